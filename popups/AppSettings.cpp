#include "popups/AppSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace {

struct Loaded {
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
  const nlohmann::json document = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) {
    engine::Log::Error("AppSettings: " + file.filename().string() + " is not a JSON object");
    return "";
  }
  const auto it = document.find("developerPageUrl");
  if (it == document.end()) return "";
  if (!it->is_string()) {
    engine::Log::Error("AppSettings: developerPageUrl in " + file.filename().string() + " is not a string");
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
