#include "engine/core/HeapWarmer.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace engine {
namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// The block that keeps the warmed memory from being the free end of the heap.
std::unique_ptr<char, FreeDeleter>& Fence() {
  static std::unique_ptr<char, FreeDeleter> fence;
  return fence;
}

size_t& LastWarmed() {
  static size_t bytes = 0;
  return bytes;
}

}  // namespace

void HeapWarmer::Warm(size_t bytes) {
  Fence().reset();
  LastWarmed() = 0;
#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
  // glibc serves requests below 128 KiB from its heap and maps larger ones apart, returning
  // those to the system when they are freed; 64 KiB blocks stay in the heap.
  constexpr size_t kBlock = 64 * 1024;
  const size_t page = size_t(::sysconf(_SC_PAGESIZE) > 0 ? ::sysconf(_SC_PAGESIZE) : 4096);
  std::vector<char*> blocks;
  blocks.reserve(bytes / kBlock + 1);
  for (size_t done = 0; done < bytes; done += kBlock) {
    auto* block = static_cast<char*>(std::malloc(kBlock));
    if (!block) break;
    // Volatile, so the writes are not dropped as stores to memory that is freed unread.
    for (size_t i = 0; i < kBlock; i += page) static_cast<volatile char*>(block)[i] = 0;
    blocks.push_back(block);
  }
  // The last block, carved from the end of the heap after the others, stays allocated: a small
  // one could come from a free slot anywhere in the heap and would leave the others at its end.
  if (blocks.empty()) return;
  Fence().reset(blocks.back());
  blocks.pop_back();
  for (char* block : blocks) std::free(block);
  LastWarmed() = blocks.size() * kBlock;
#else
  (void)bytes;
#endif
}

size_t HeapWarmer::lastWarmed() { return LastWarmed(); }

}  // namespace engine
