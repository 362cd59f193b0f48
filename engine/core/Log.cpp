/*
 * Formats log lines to stderr and hands them to the installed sinks. The settings live in one
 * process-wide LogState behind a mutex: adding, removing and silencing change it under the lock,
 * while Write copies what it needs under the lock, then prints and calls the sinks without it.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  bool toStderr = true;
};

LogState& State() {
  // Built on the first call, so logging works even from another file's static initialiser.
  static LogState state;
  return state;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  auto& state = State();
  // Pool threads may log too; sinks are copied so that a sink may log or remove itself.
  std::vector<std::pair<int, Sink>> sinks;
  bool toStderr;
  {
    std::lock_guard lock(state.mutex);
    sinks = state.sinks;
    toStderr = state.toStderr;
  }
  if (toStderr) {
    // The precision bounds the print, since a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
  }
  // With the mutex released, a sink removed by another thread meanwhile may still get this line.
  for (auto& [id, sink] : sinks) sink(level, text);
}

int Log::AddSink(Sink sink) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  int id = state.nextId++;
  state.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetStderrEnabled(bool enabled) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.toStderr = enabled;
}

}  // namespace engine
