#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Asset.h"

namespace engine {

class NodeTemplate;
class Sprite;

// The packaged resources, loaded by resource path: a path relative to the resource root,
// with "/" between folders and without the file extension ("Layout/Title/Layout_Title",
// "L4/WhiteRect", "CommonImage/CardImage/As"). Which files a path may name is decided by the
// loaders registered for each asset type:
//   NodeTemplate  <path>.json          a scene file (see engine/resources/SCENE_FORMAT.md)
//   Sprite        <path>.png           the whole image, or the sheet described by
//                                      <path>.sprites.json beside it
//   Text          <path>.txt
//   AudioClip     registered by the audio module
// Loaded assets are cached per engine: a second load of the same path and type returns the
// same object, without reading the file again. Failures log an error that names the path and
// return nullptr (or an empty vector); nothing throws.
class Resources {
 public:
  // Turns the bytes of one file into its assets. `name` is the file name without folder and
  // without extension; `fileName` is what error messages should name (a resource path, or an
  // archive entry). Returns no assets (after logging why) when the bytes are not valid.
  using Loader = std::function<std::vector<std::shared_ptr<Asset>>(
      std::span<const uint8_t> bytes, const std::string& name, const std::string& fileName)>;

  // The resource folder, as ResourceFolder::Find() names it when first asked. SetRoot overrides
  // it for the current engine (tests point it at their fixtures).
  static std::filesystem::path Root();
  static void SetRoot(std::filesystem::path root);

  // Loads the asset at a resource path. Any tries the registered extensions in the order of
  // registration and takes the first file that exists (a file of that path already in the
  // cache is taken first, so keep one file per resource path).
  static std::shared_ptr<Asset> Load(std::string_view path, AssetType type = AssetType::Any);
  static std::shared_ptr<Sprite> LoadSprite(std::string_view path);
  static std::shared_ptr<NodeTemplate> LoadNodeTemplate(std::string_view path);
  // Every sprite of one image: the whole image as one sprite, or all the named sprites of
  // its sheet in the sheet's order. Empty (after a logged error) when there is no image.
  static std::vector<std::shared_ptr<Sprite>> LoadAllSprites(std::string_view path);
  // Whether a file for the path and type exists, without loading it and without logging; for
  // callers that probe a path that may legitimately be missing.
  static bool Exists(std::string_view path, AssetType type = AssetType::Any);

  // Adds a loader for files with one of the extensions (".wav", ".ogg"; with the dot). A
  // later registration of an extension replaces an earlier one. Loaders are process-wide, so
  // a module registers once and every engine uses them.
  static void RegisterLoader(AssetType type, std::vector<std::string> extensions, Loader loader);

  // Runs the loader that matches the extension of `nameWithExtension` ("As.png",
  // "Layout_Title.json") on bytes that came from elsewhere (an asset bundle). With a type
  // other than Any the file's loader must be registered for that type. Not cached.
  static std::vector<std::shared_ptr<Asset>> LoadFromBytes(std::span<const uint8_t> bytes,
                                                           std::string_view nameWithExtension,
                                                           AssetType type = AssetType::Any);
  // The sprites of a sheet whose image and description both came from elsewhere.
  static std::vector<std::shared_ptr<Sprite>> LoadSpriteSheetFromBytes(std::span<const uint8_t> pngBytes,
                                                                       std::string_view sheetJson,
                                                                       std::string_view name);

  // Checks a resource path: relative, "/"-separated, no empty, "." or ".." pieces, no
  // backslashes or drive letters. Returns the file path under root without extension, or
  // nothing when the path would leave the root.
  static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root,
                                                      std::string_view path);

  // Drops every cached asset of the current engine (assets already handed out stay valid).
  static void ClearCache();
};

}  // namespace engine
