/*
 * Lists the paths from the same constants and helpers that the popup and its banner look up, with
 * the two titles marked as text.
 */
#include "popups/SettingPaths.h"

NodePathTable SettingPaths::All() {
  using Kind = NodePath::Kind;
  NodePathTable table = {{kTitle, Kind::Text}, {kLanguageTitle, Kind::Text}};
  for (const char* language : {"English", "Japanese"}) {
    table.push_back({LanguageTarget(language)});
    table.push_back({LanguageSelected(language)});
  }
  table.push_back({kBackTarget});
  table.push_back({kBanner});
  // These constants start at the banner's node, so the prefix makes them popup paths, such as
  // "QuendrixBanner/ClickTarget".
  for (const char* part : {kBannerJapanese, kBannerEnglish, kBannerTarget})
    table.push_back({std::string(kBanner) + "/" + part});
  return table;
}
