#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The app's few settings that are not user data, read from the packaged file "settings.json"
// at the root of the resource folder:
//
//   { "developerPageUrl": "https://…" }
//
// developerPageUrl is the address the settings banner opens (the maker's developer page in the
// app store). Empty, missing, or a file that is absent or unreadable all mean "no page": the
// banner then logs that and opens nothing. The packaged file is read once per engine.
class AppSettings {
 public:
  AppSettings() = delete;

  static constexpr const char* kFileName = "settings.json";

  // The address from the packaged settings file (read on first use), or the one set since.
  static const std::string& developerPageUrl();
  // Replaces the address for the running engine, for a build that learns it another way.
  static void SetDeveloperPageUrl(std::string url);

  // Reads developerPageUrl from a settings file; "" (after a logged line when the file is
  // there but faulty) when the file is missing, is not a JSON object or lacks a string value.
  static std::string ReadDeveloperPageUrl(const std::filesystem::path& file);
  // The same for the text of a settings file; fileName names it in the log.
  static std::string ParseDeveloperPageUrl(std::string_view text, const std::string& fileName);
};
