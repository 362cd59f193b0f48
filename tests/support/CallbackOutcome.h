#pragma once

#include <functional>
#include <string>
#include <thread>

namespace testsupport {

// What the success and error callbacks of one request saw: how often each ran, the text of
// the last call, and whether any ran on a thread other than the one that made this object.
struct CallbackOutcome {
  using Callback = std::function<void(const std::string&)>;

  int successes = 0;
  int errors = 0;
  std::string text;
  bool offMainThread = false;
  std::thread::id mainThread = std::this_thread::get_id();

  int calls() const { return successes + errors; }
  Callback success() {
    return [this](const std::string& body) {
      ++successes;
      text = body;
      offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
    };
  }
  Callback error() {
    return [this](const std::string& description) {
      ++errors;
      text = description;
      offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
    };
  }
};

}  // namespace testsupport
