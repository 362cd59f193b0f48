#pragma once

#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace engine {

// The platform of tests and of an engine no backend has set up: the clipboard is a string in
// memory, text input is only a flag, and addresses are recorded instead of opened.
class NullPlatform : public Platform {
 public:
  void ReadClipboard(ClipboardDone done) override { done(clipboard_); }
  Result<void> WriteClipboard(std::string_view utf8) override {
    clipboard_ = std::string(utf8);
    return {};
  }
  void SetTextInputEnabled(bool enabled) override { textInput_ = enabled; }
  bool textInputEnabled() const override { return textInput_; }

  const std::string& clipboard() const { return clipboard_; }
  const std::vector<std::string>& openedAddresses() const { return opened_; }

 protected:
  void LaunchAddress(const std::string& url) override { opened_.push_back(url); }

 private:
  std::string clipboard_;
  bool textInput_ = false;
  std::vector<std::string> opened_;
};

}  // namespace engine
