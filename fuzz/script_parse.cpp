// Feeds arbitrary bytes to the input-script parser. A script it accepts has commands on
// increasing lines, and every wait a finite count within the parser's bounds (whole for
// frames), so that playing it converts no count out of range.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/script/Script.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::Script;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Script::Error error{};
  const auto script = Script::Parse(text, &error);
  if (!script) {
    Check(error.line >= 1 && !error.message.empty(), "a refused script names no line or reason");
    return 0;
  }
  int line = 0;
  for (const Script::Command& command : script->commands()) {
    Check(command.line > line, "commands are not on increasing lines");
    line = command.line;
    if (command.kind == Script::Kind::WaitFrames) {
      Check(std::isfinite(command.amount) && command.amount >= 0 && command.amount <= 1e9 &&
                command.amount == std::floor(command.amount),
            "a frame count out of bounds passed");
      (void)uint64_t(command.amount);
    } else if (command.kind == Script::Kind::WaitSeconds) {
      Check(std::isfinite(command.amount) && command.amount >= 0 && command.amount <= 1e7,
            "a wait in seconds out of bounds passed");
    }
  }
  return 0;
}
