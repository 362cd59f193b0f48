/*
 * Looks up one address in a JSON file and caches it in state held per engine. The getter goes
 * through ReadDeveloperPageUrl, which loads the text and hands it to ParseDeveloperPageUrl. The
 * setter fills the same cached slot, so an address set before the first lookup means the getter
 * does not read the file.
 */
#include "popups/AppSettings.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace {

struct Loaded {
  // Unset means not looked up yet; an empty string is a finished lookup that found no address, so
  // a missing file is neither tried nor logged again by the getter.
  std::optional<std::string> developerPageUrl;
};

Loaded& State() { return engine::Engine::Current().Statics<Loaded>(); }

}  // namespace

std::string AppSettings::ReadDeveloperPageUrl(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Warning("AppSettings: " + file.filename().string() + " not found; no developer page is set");
    return "";
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseDeveloperPageUrl(text, file.filename().string());
}

std::string AppSettings::ParseDeveloperPageUrl(std::string_view text, const std::string& fileName) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // ends in the branch below.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) {
    engine::Log::Error("AppSettings: " + fileName + " is not a JSON object");
    return "";
  }
  const auto it = document.find("developerPageUrl");
  if (it == document.end()) return "";
  if (!it->is_string()) {
    engine::Log::Error("AppSettings: developerPageUrl in " + fileName + " is not a string");
    return "";
  }
  return it->get<std::string>();
}

const std::string& AppSettings::developerPageUrl() {
  Loaded& loaded = State();
  if (!loaded.developerPageUrl)
    loaded.developerPageUrl = ReadDeveloperPageUrl(engine::Resources::Root() / kFileName);
  return *loaded.developerPageUrl;
}

void AppSettings::SetDeveloperPageUrl(std::string url) { State().developerPageUrl = std::move(url); }
