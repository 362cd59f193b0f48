/*
 * Hands heap-allocated completions over by atomic pointer exchange, so exactly one side ends up
 * owning each.
 */
#include "l4/services/L4_WWWCompletionSlot.h"

#include <utility>

L4_WWWCompletionSlot::~L4_WWWCompletionSlot() { Clear(); }

void L4_WWWCompletionSlot::Store(Completion completion) {
  auto* fresh = new Completion(std::move(completion));
  // An empty slot yields null, and deleting null does nothing.
  delete slot_.exchange(fresh, std::memory_order_acq_rel);
}

std::unique_ptr<L4_WWWCompletionSlot::Completion> L4_WWWCompletionSlot::Take() {
  return std::unique_ptr<Completion>(slot_.exchange(nullptr, std::memory_order_acquire));
}

void L4_WWWCompletionSlot::Clear() { Take().reset(); }
