#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// A resource file that nothing needs at start-up, read away from the frame: on the desktop from
// the resource folder on a thread of its own, on a page fetched from the page's folder (such files
// are left out of the start-up pack). `process` gets the bytes, or nothing and the reason; on the
// desktop it runs on the reading thread, so it may take milliseconds, and on a page on the main
// thread between frames. Poll done() from the main thread (a routine, once a frame) and read what
// `process` left once it is true. Dropping the object waits for the thread.
class LaterFile {
 public:
  using Process = std::function<void(std::optional<std::vector<uint8_t>> bytes, const std::string& error)>;

  // `path` below the resource folder, such as "Equity/preflop-equity.bin"; the page fetches the
  // file of that name beside itself.
  static std::unique_ptr<LaterFile> Read(const std::string& path, Process process);

  LaterFile() = default;
  ~LaterFile();
  LaterFile(const LaterFile&) = delete;
  LaterFile& operator=(const LaterFile&) = delete;

  bool done() const { return done_->load(std::memory_order_acquire); }

 private:
  // Shared with the reading thread or the page's completion, which may outlive this object on a
  // page.
  std::shared_ptr<std::atomic<bool>> done_ = std::make_shared<std::atomic<bool>>(false);
  std::thread thread_;
};

}  // namespace engine
