#include "editor/RedoHistory.h"

#include "engine/core/Engine.h"

namespace {

struct RedoState {
  std::deque<RedoHistory::Entry> entries;
};

}  // namespace

std::deque<RedoHistory::Entry>& RedoHistory::entries() {
  return engine::Engine::Current().Statics<RedoState>().entries;
}

void RedoHistory::Push(RangeParams range, OutOfRangeMap flags) {
  auto& list = entries();
  // Only undo pushes, and the undo history holds at most kLimit snapshots, so this cap is
  // reached only by undoing a full history; the oldest state goes, as in the undo history.
  if (list.size() >= kLimit) list.pop_front();
  list.push_back({std::move(range), std::move(flags)});
}

std::optional<RedoHistory::Entry> RedoHistory::Pop() {
  auto& list = entries();
  if (list.empty()) return std::nullopt;
  Entry entry = std::move(list.back());
  list.pop_back();
  return entry;
}

void RedoHistory::Clear() { entries().clear(); }

size_t RedoHistory::size() { return entries().size(); }
