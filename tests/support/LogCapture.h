#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

// Keeps every line logged while it lives, in order, and keeps them off stderr so that the
// warnings a test provokes on purpose do not flood the output. Lines may come from pool threads;
// read the lists once the threads that log are done.
//
// Captures may nest (a fixture's and one inside a test): stderr comes back when the last goes.
class LogCapture {
 public:
  LogCapture() {
    if (Depth()++ == 0) engine::Log::SetStderrEnabled(false);
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
      std::lock_guard lock(mutex_);
      logs.emplace_back(level, std::string(text));
      if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
      if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
  }
  ~LogCapture() {
    engine::Log::RemoveSink(sink_);
    if (--Depth() == 0) engine::Log::SetStderrEnabled(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The texts logged at one level, in order.
  std::vector<std::string> Logged(engine::LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [l, text] : logs)
      if (l == level) out.push_back(text);
    return out;
  }
  // Every error on its own line, for a failure message.
  std::string AllErrors() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    return all;
  }
  void ClearLog() {
    std::lock_guard lock(mutex_);
    logs.clear();
    warnings.clear();
    errors.clear();
  }

  std::vector<std::pair<engine::LogLevel, std::string>> logs;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;

 private:
  static int& Depth() {
    static int depth = 0;
    return depth;
  }
  mutable std::mutex mutex_;
  int sink_ = 0;
};

}  // namespace testsupport
