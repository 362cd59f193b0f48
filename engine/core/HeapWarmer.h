#pragma once

#include <cstddef>

namespace engine {

// Takes the first touch of fresh heap memory out of a frame that must not run long. Building a
// large screen (the editor: hundreds of nodes and components copied from their templates)
// allocates several megabytes the process never used before, and the kernel hands every new
// page in at its first write: on the machines measured that was a third of the frame in which
// the editor is built. Warm does that work ahead, in a frame with time to spare, so that the
// build's allocations find pages that are already in memory.
//
// It allocates `bytes` in blocks the allocator carves from its heap (smaller than the size it
// maps separately), writes one byte per page, keeps the last block allocated and frees the
// rest. The freed memory lies below that block, so the allocator cannot give it back to the
// system as it would a free end of the heap; the next allocations are cut from it. The last
// block is freed by the next Warm or at exit. Where there is no such heap (the page's
// build, other C libraries) it does nothing.
class HeapWarmer {
 public:
  HeapWarmer() = delete;

  static void Warm(size_t bytes);
  // Bytes warmed by the last Warm (0 where it does nothing), for tests.
  static size_t lastWarmed();
};

}  // namespace engine
