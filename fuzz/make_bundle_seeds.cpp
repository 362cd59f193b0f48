// Writes the seed bundles of fuzz_zip_bundle: small zip archives of packaged files, of the
// kinds a downloaded bundle holds (a scene file, a sprite sheet with its image, images, a
// sound, a folder entry), built with the tests' zip builder.
//   make_bundle_seeds <resources folder> <output folder> <audio seed folder>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ZipBuilder.h"

namespace {

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_bundle_seeds RESOURCES OUT AUDIO_SEEDS\n";
    return 2;
  }
  const std::filesystem::path resources = argv[1], out = argv[2], audio = argv[3];
  std::filesystem::create_directories(out);
  using Entry = ZipBuilder::Entry;
  try {
    const std::string face = Read(resources / "Layout/UI/Face_40x34.png");
    Write(out / "scene.zip",
          ZipBuilder::Build({{"Start/StartScene.json", Read(resources / "Start/StartScene.json")},
                             {"ui/Face_40x34.png", face}}));
    Write(out / "sheet.zip",
          ZipBuilder::Build(
              {{"ui/QuendrixBanner.png", Read(resources / "Layout/Popup_Setting/QuendrixBanner.png")},
               {"ui/QuendrixBanner.sprites.json",
                Read(resources / "Layout/Popup_Setting/QuendrixBanner.sprites.json")}}));
    Write(out / "images.zip", ZipBuilder::Build({{"ui/", "", ZipBuilder::Kind::Directory},
                                                 {"ui/WhiteRect.png", Read(resources / "L4/WhiteRect.png")},
                                                 {"ui/Face_40x34.png", face},
                                                 {"notes.txt", "a text entry"}}));
    Write(out / "sound.zip", ZipBuilder::Build({{"sound/tone.wav", Read(audio / "mono16.wav")},
                                                {"sound/tone.ogg", Read(audio / "mono.ogg")}}));
    Write(out / "empty.zip", ZipBuilder::Build(std::vector<Entry>{}));
  } catch (const std::exception& e) {
    std::cerr << "make_bundle_seeds: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
