/*
 * Turns resource paths into shared assets by trying registered extensions under a root folder, and
 * keeps each file's assets for the current engine. A load looks first at the remembered choice,
 * then at files already read, and last at the disk, where the extension picks the loader. The root
 * and the caches belong to the engine and have no lock, while the loader list is process-wide and
 * guarded by a mutex. Bytes from elsewhere go through the same loaders, but their results are not
 * stored.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/resources/NodeTemplate.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/SceneFileReader.h"
#include "engine/resources/Sprite.h"
#include "engine/resources/SpriteSheet.h"
#include "engine/resources/TextAsset.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr const char* kSheetSuffix = ".sprites.json";

using Assets = std::vector<std::shared_ptr<Asset>>;

// One extension belongs to one entry: RegisterLoader removes the old entry before it adds a new
// one.
struct LoaderEntry {
  AssetType type;
  std::string extension;
  Resources::Loader loader;
};

// The image, or nothing after logging why it was refused (not a PNG, damaged, too large).
std::shared_ptr<const Image> DecodeLogged(std::span<const uint8_t> bytes, const std::string& fileName) {
  auto image = ImageDecoder::DecodePng(bytes, fileName);
  if (!image) {
    Log::Error("Resources: " + image.error());
    return nullptr;
  }
  return std::move(*image);
}

// The rect covers the whole image, so a 64 by 32 PNG gives one sprite with the rect 0, 0, 64, 32.
Assets LoadPng(std::span<const uint8_t> bytes, const std::string& name, const std::string& fileName) {
  auto image = DecodeLogged(bytes, fileName);
  if (!image) return {};
  return {std::make_shared<Sprite>(name, image, PixelRect{0, 0, image->width, image->height})};
}

Assets LoadScene(std::span<const uint8_t> bytes, const std::string& name, const std::string& fileName) {
  auto result = SceneFileReader::Read(bytes, name, fileName);
  if (!result.root) {
    Log::Error("Resources: " + result.error);
    return {};
  }
  return {std::make_shared<NodeTemplate>(name, std::move(result.root))};
}

Assets LoadText(std::span<const uint8_t> bytes, const std::string& name, const std::string&) {
  return {std::make_shared<TextAsset>(name, std::string(bytes.begin(), bytes.end()))};
}

// Loaders are process-wide (see RegisterLoader); the built-in ones come first so that a
// module's registration of the same extension replaces them.
struct LoaderRegistry {
  std::mutex mutex;
  // The order matters for AssetType::Any, which tries ".json", then ".png", then ".txt", then
  // whatever modules have added.
  std::vector<LoaderEntry> entries{{AssetType::NodeTemplate, ".json", LoadScene},
                                   {AssetType::Sprite, ".png", LoadPng},
                                   {AssetType::Text, ".txt", LoadText}};
};
LoaderRegistry& Loaders() {
  // Built on first use, so a module may register a loader even from a static initialiser that runs
  // before this file's own.
  static LoaderRegistry registry;
  return registry;
}

// Returns copies so that the lock is released before a loader runs. The mutex is not recursive,
// and a scene's loader comes back here when it loads sprites.
std::vector<LoaderEntry> LoadersFor(AssetType type) {
  auto& r = Loaders();
  std::lock_guard lock(r.mutex);
  std::vector<LoaderEntry> out;
  for (auto& e : r.entries)
    if (type == AssetType::Any || e.type == type) out.push_back(e);
  return out;
}

// Per-engine state: the root and every file read so far.
struct ResourcesState {
  // Unset until Root() is first asked. An empty path is a real answer, meaning that the search
  // found no folder, and it keeps the search from being repeated.
  std::optional<fs::path> root;
  // Resource path + extension ("L4/WhiteRect.png") -> the file's assets.
  std::unordered_map<std::string, Assets> files;
  // (type, resource path) -> the file key chosen for it, so repeated loads touch no disk.
  std::map<std::pair<AssetType, std::string>, std::string, std::less<>> chosen;
};
ResourcesState& State() { return Engine::Current().Statics<ResourcesState>(); }

bool IsRegularFile(const fs::path& p) {
  // The error_code overload turns a failed query into false instead of an exception.
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::shared_ptr<Asset> FirstOfType(const Assets& assets, AssetType type) {
  for (auto& a : assets)
    if (type == AssetType::Any || a->type() == type) return a;
  return nullptr;
}

std::string LastPiece(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The outcome of a disk search. It carries its own copy of the loader entry, so later
// registrations do not affect it.
struct Found {
  std::string key;  // resource path + extension
  fs::path file;
  LoaderEntry entry;
};

// Finds the file a path names for a type: the first registered extension that exists.
std::optional<Found> FindFile(std::string_view path, AssetType type, bool logErrors) {
  const fs::path root = Resources::Root();
  // The path is checked before the root, so a malformed path is reported as such even when there
  // is no resource folder.
  auto base = Resources::Resolve(root, path);
  if (!base) {
    if (logErrors)
      Log::Error("Resources: refused the path \"" + std::string(path) +
                 "\": a resource path is relative, with no empty, \".\" or \"..\" pieces");
    return std::nullopt;
  }
  // With an empty root the joined path would be relative to the working directory, so the disk is
  // not searched at all.
  if (!root.empty()) {
    for (auto& entry : LoadersFor(type)) {
      fs::path file = *base;
      // Appends rather than replaces, so a dot within the name survives: "Card.v2" becomes
      // "Card.v2.png", not "Card.png".
      file += entry.extension;
      if (IsRegularFile(file))
        return Found{std::string(path) + entry.extension, std::move(file), std::move(entry)};
    }
  }
  if (logErrors)
    Log::Error("Resources: no " + std::string(ToString(type)) + " at \"" + std::string(path) + "\" in " +
               (root.empty() ? std::string("(no resource folder)") : root.string()));
  return std::nullopt;
}

// Reads and decodes one file, or serves it from the cache.
const Assets* LoadFile(const Found& found, std::string_view path) {
  auto& state = State();
  // The key includes the extension but not the asked type, so Any and Sprite requests that reach
  // the same PNG share one entry.
  if (auto it = state.files.find(found.key); it != state.files.end()) return &it->second;
  auto bytes = ReadFile(found.file);
  if (!bytes) {
    Log::Error("Resources: cannot read " + found.key);
    return nullptr;
  }
  const std::string name = LastPiece(path);
  Assets assets;
  fs::path sheet = found.file;
  // Swaps the last extension only: "As.png" looks for "As.sprites.json" in the same folder.
  sheet.replace_extension(kSheetSuffix);
  // A sheet beside a PNG takes this branch in place of the registered loader. If the sheet cannot
  // be read the load fails; it does not fall back to the whole image.
  if (found.entry.type == AssetType::Sprite && found.entry.extension == ".png" && IsRegularFile(sheet)) {
    auto sheetBytes = ReadFile(sheet);
    if (!sheetBytes) {
      Log::Error("Resources: cannot read " + std::string(path) + kSheetSuffix);
      return nullptr;
    }
    auto image = DecodeLogged(*bytes, found.key);
    if (!image) return nullptr;
    for (auto& s : SpriteSheet::Cut(
             image, std::string_view(reinterpret_cast<const char*>(sheetBytes->data()), sheetBytes->size()),
             std::string(path) + kSheetSuffix))
      assets.push_back(std::move(s));
  } else {
    assets = found.entry.loader(*bytes, name, found.key);
  }
  // Failures are not cached, so the next load reads the file again and can succeed once the file
  // is mended.
  if (assets.empty()) return nullptr;  // the loader logged why
  // Looked up afresh because the loader may itself have added files to the map. The returned
  // pointer survives later insertions, since unordered_map keeps its elements in place, but not
  // SetRoot or ClearCache.
  return &state.files.emplace(found.key, std::move(assets)).first->second;
}

const Assets* LoadAssets(std::string_view path, AssetType type) {
  auto& state = State();
  // The type is part of the key because one path can name different files: with both "X.json" and
  // "X.png" present, Any chooses the first and Sprite the second.
  if (auto it = state.chosen.find(std::pair(type, std::string(path))); it != state.chosen.end()) {
    if (auto f = state.files.find(it->second); f != state.files.end()) return &f->second;
  }
  // A file already read for another type (Any, or a sprite load of a scene's sheet) is reused
  // without looking at the disk again.
  if (Resources::Resolve(".", path)) {
    // The check above discards the resolved path; it only keeps a malformed path from being
    // matched against cached keys.
    for (auto& entry : LoadersFor(type)) {
      std::string key = std::string(path) + entry.extension;
      if (auto f = state.files.find(key); f != state.files.end()) {
        state.chosen.insert_or_assign(std::pair(type, std::string(path)), std::move(key));
        return &f->second;
      }
    }
  }
  auto found = FindFile(path, type, true);
  if (!found) return nullptr;
  const Assets* assets = LoadFile(*found, path);
  if (assets) state.chosen.insert_or_assign(std::pair(type, std::string(path)), found->key);
  return assets;
}

}  // namespace

fs::path Resources::Root() {
  auto& state = State();
  // Found once per engine and then kept, so a later change of the environment has no effect.
  if (!state.root) state.root = ResourceFolder::Find();
  return *state.root;
}

void Resources::SetRoot(fs::path root) {
  auto& state = State();
  state.root = std::move(root);
  // Cache keys are relative to the root, so entries from the old folder would otherwise answer for
  // the new one.
  state.files.clear();
  state.chosen.clear();
}

std::optional<fs::path> Resources::Resolve(const fs::path& root, std::string_view path) {
  if (path.empty() || path.front() == '/') return std::nullopt;
  fs::path out = root;
  size_t start = 0;
  // The bound includes path.size() so that a trailing slash yields one last empty piece and is
  // refused: for "L4/", start reaches 3, equal to the size. "L4/WhiteRect" ends normally, with
  // start at 13 and size 12.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view piece = path.substr(start, end - start);
    if (piece.empty() || piece == "." || piece == "..") return std::nullopt;
    for (char c : piece)
      if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    out /= std::string(piece);
    start = end + 1;
  }
  return out;
}

std::shared_ptr<Asset> Resources::Load(std::string_view path, AssetType type) {
  const Assets* assets = LoadAssets(path, type);
  if (!assets) return nullptr;
  // For a sheet this is its first sprite; LoadAllSprites returns the rest as well.
  auto asset = FirstOfType(*assets, type);
  if (!asset) Log::Error("Resources: \"" + std::string(path) + "\" holds no " + ToString(type));
  return asset;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path) {
  // The unchecked cast relies on Load returning null or an asset whose type() is Sprite.
  return std::static_pointer_cast<Sprite>(Load(path, AssetType::Sprite));
}

std::shared_ptr<NodeTemplate> Resources::LoadNodeTemplate(std::string_view path) {
  return std::static_pointer_cast<NodeTemplate>(Load(path, AssetType::NodeTemplate));
}

std::vector<std::shared_ptr<Sprite>> Resources::LoadAllSprites(std::string_view path) {
  std::vector<std::shared_ptr<Sprite>> sprites;
  if (const Assets* assets = LoadAssets(path, AssetType::Sprite))
    for (auto& a : *assets)
      if (a->type() == AssetType::Sprite) sprites.push_back(std::static_pointer_cast<Sprite>(a));
  return sprites;
}

bool Resources::Exists(std::string_view path, AssetType type) {
  // Asks the disk, not the cache, and a malformed path simply counts as missing.
  return FindFile(path, type, false).has_value();
}

void Resources::RegisterLoader(AssetType type, std::vector<std::string> extensions, Loader loader) {
  assert(type != AssetType::Any && loader && "a loader makes one type of asset");
  auto& r = Loaders();
  std::lock_guard lock(r.mutex);
  for (auto& ext : extensions) {
    assert(ext.size() > 1 && ext.front() == '.' && "extensions start with a dot");
    // Matches on the extension alone, so a new loader replaces the old one even for another asset
    // type. It also goes to the end of the list, which puts it last in the order that Any tries.
    std::erase_if(r.entries, [&](const LoaderEntry& e) { return e.extension == ext; });
    r.entries.push_back({type, ext, loader});
  }
}

std::vector<std::shared_ptr<Asset>> Resources::LoadFromBytes(std::span<const uint8_t> bytes,
                                                             std::string_view nameWithExtension,
                                                             AssetType type) {
  const std::string fileName(nameWithExtension);
  const std::string leaf = LastPiece(nameWithExtension);
  // The longest registered extension that ends the name wins (".json" and ".sprites.json"
  // style suffixes stay apart).
  std::optional<LoaderEntry> match;
  for (auto& e : LoadersFor(AssetType::Any)) {
    // Skips names that are nothing but an extension, such as ".png", which would leave the asset
    // without a name.
    if (leaf.size() <= e.extension.size()) continue;
    const std::string tail = leaf.substr(leaf.size() - e.extension.size());
    // Case is ignored here, so "As.PNG" finds the ".png" loader; the name passed on is the first 6
    // - 4 = 2 characters, "As".
    if (!std::equal(tail.begin(), tail.end(), e.extension.begin(), e.extension.end(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      continue;
    if (!match || e.extension.size() > match->extension.size()) match = e;
  }
  if (!match) {
    Log::Error("Resources: no loader for " + fileName);
    return {};
  }
  // Checked after matching against all loaders, so the error can say what the file is instead of
  // claiming that no loader exists.
  if (type != AssetType::Any && match->type != type) {
    Log::Error("Resources: " + fileName + " is a " + ToString(match->type) + ", not a " + ToString(type));
    return {};
  }
  return match->loader(bytes, leaf.substr(0, leaf.size() - match->extension.size()), fileName);
}

std::vector<std::shared_ptr<Sprite>> Resources::LoadSpriteSheetFromBytes(std::span<const uint8_t> pngBytes,
                                                                         std::string_view sheetJson,
                                                                         std::string_view name) {
  const std::string fileName(name);
  auto image = DecodeLogged(pngBytes, fileName + ".png");
  if (!image) return {};
  return SpriteSheet::Cut(image, sheetJson, fileName + kSheetSuffix);
}

void Resources::ClearCache() {
  auto& state = State();
  // Both maps go together, since each chosen key points into files. The root stays, unlike in
  // SetRoot.
  state.files.clear();
  state.chosen.clear();
}

}  // namespace engine
