#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <vector>

#include "engine/core/HeapWarmer.h"

// The warming works on glibc's own heap; a sanitiser's allocator has one of its own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define RB_GLIBC_HEAP 1
#include <malloc.h>
#endif

namespace engine {
namespace {

#if defined(RB_GLIBC_HEAP)
long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The page faults taken while a screen's worth of small allocations (4 MiB in 1 KiB pieces, each
// written) is made, the heap first emptied back to the system, after warming `warm` bytes. Unused
// where the test below is skipped (another heap than glibc's, or the sanitisers' own).
[[maybe_unused]] long FaultsOfABuild(size_t warm) {
  constexpr size_t kPiece = 1024;
  constexpr size_t kTotal = 4 * 1024 * 1024;
  ::malloc_trim(0);
  HeapWarmer::Warm(warm);
  std::vector<char*> pieces;
  pieces.reserve(kTotal / kPiece);
  const long before = MinorFaults();
  for (size_t done = 0; done < kTotal; done += kPiece) {
    auto* piece = static_cast<char*>(std::malloc(kPiece));
    static_cast<volatile char*>(piece)[0] = 1;
    static_cast<volatile char*>(piece)[kPiece - 1] = 1;
    pieces.push_back(piece);
  }
  const long faults = MinorFaults() - before;
  for (char* piece : pieces) std::free(piece);
  return faults;
}
#endif

TEST(HeapWarmerTest, AllocationsAfterAWarmFindTheirPagesInMemory) {
#if !defined(RB_GLIBC_HEAP)
  GTEST_SKIP() << "the warming works on glibc's own heap";
#else
  const long cold = FaultsOfABuild(0);
  EXPECT_EQ(HeapWarmer::lastWarmed(), 0u);
  const long warm = FaultsOfABuild(6 * 1024 * 1024);
  EXPECT_GE(HeapWarmer::lastWarmed(), 5u * 1024 * 1024);
  // 4 MiB is about a thousand pages: cold, nearly every one faults; warmed, nearly none.
  EXPECT_GT(cold, 500) << "the heap was not emptied, so the comparison says nothing";
  EXPECT_LT(warm, cold / 10) << "cold " << cold << ", warm " << warm;
  HeapWarmer::Warm(0);
#endif
}

}  // namespace
}  // namespace engine
