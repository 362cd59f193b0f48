#include "engine/resources/LaterFile.h"

#include <fstream>
#include <iterator>

#include "engine/resources/Resources.h"

namespace engine {

std::unique_ptr<LaterFile> LaterFile::Read(const std::string& path, Process process) {
  auto file = std::make_unique<LaterFile>();
  // The folder is found here: it belongs to the running engine, which the thread must not touch.
  const std::string full = (Resources::Root() / path).string();
  file->thread_ = std::thread([full, process = std::move(process), done = file->done_] {
    std::ifstream in(full, std::ios::binary);
    if (!in) {
      process(std::nullopt, "cannot open " + full);
    } else {
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (in.bad()) {
        process(std::nullopt, "cannot read " + full);
      } else {
        process(std::move(bytes), "");
      }
    }
    done->store(true, std::memory_order_release);
  });
  return file;
}

LaterFile::~LaterFile() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace engine
