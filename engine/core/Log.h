#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine log. Lines go to stderr and to every installed sink, in the order installed.
// Sinks are process-wide: the log must work before an engine exists and after it is gone.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Tests silence stderr so that expected warnings do not flood the output.
  static void SetStderrEnabled(bool enabled);
};

const char* ToString(LogLevel level);

}  // namespace engine
