// Writes the exact pre-flop equity table: every heads-up matchup class enumerated over all
// 1,712,304 boards. `make equity-table` runs it; the output depends on nothing but this program,
// so any thread count gives the same bytes.
//
//   equity_table_tool [-j THREADS] OUTPUT
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "range/equity/EquityTable.h"
#include "range/equity/HandEvaluator.h"
#include "range/equity/MatchupClasses.h"

// Parses the arguments, lets a pool of threads fill one count per matchup class, then serialises
// the counts and puts the file in place. The workers share only the two atomic counters and the
// counts vector, which is read after all of them are joined. The exit code is 2 for bad arguments
// and 1 when the file cannot be written or renamed.
int main(int argc, char** argv) {
  // hardware_concurrency() may return 0 when the number is unknown; without the max no worker
  // would start.
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::string output;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-j" && i + 1 < argc) {
      const std::string_view n = argv[++i];
      if (std::from_chars(n.data(), n.data() + n.size(), threads).ec != std::errc() || threads == 0) {
        std::fprintf(stderr, "equity_table_tool: -j wants a positive number, not %s\n", argv[i]);
        return 2;
      }
    } else if (output.empty() && !arg.starts_with("-")) {
      output = arg;
    } else {
      std::fprintf(stderr, "usage: equity_table_tool [-j THREADS] OUTPUT\n");
      return 2;
    }
  }
  if (output.empty()) {
    std::fprintf(stderr, "usage: equity_table_tool [-j THREADS] OUTPUT\n");
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  // The result is dropped: the call makes sure the instance is first asked for here, before the
  // pool starts.
  HandEvaluator::Instance();
  const MatchupClasses& classes = MatchupClasses::Instance();
  std::vector<uint32_t> counts(MatchupClasses::kClassCount);
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      // next++ hands each id to exactly one thread, so slow classes don't hold up a fixed share. A
      // thread stops at its first id past the end.
      for (int id = next++; id < MatchupClasses::kClassCount; id = next++) {
        const auto m = classes.Representative(id);
        const auto [h0, h1] = MatchupClasses::ComboCards(m.heroCombo);
        const auto [v0, v1] = MatchupClasses::ComboCards(m.villainCombo);
        // Each id has its own slot in a vector that never grows here, so no lock is needed and
        // finishing order doesn't matter.
        counts[static_cast<size_t>(id)] = MatchupCount::Enumerate(h0, h1, v0, v1).HalfBoards();
        const int finished = ++done;
        if (finished % 4700 == 0)
          std::fprintf(stderr, "%d %%\n", finished * 100 / MatchupClasses::kClassCount);
      }
    });
  }
  for (auto& thread : pool) thread.join();

  const std::vector<uint8_t> bytes = EquityTable(counts).Serialise();
  const std::string temporary = output + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check below also sees a late write error.
    out.close();
    if (!out) {
      std::fprintf(stderr, "equity_table_tool: cannot write %s\n", temporary.c_str());
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::fprintf(stderr, "equity_table_tool: cannot rename %s to %s: %s\n", temporary.c_str(), output.c_str(),
                 std::strerror(errno));
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "wrote %s: %zu classes, %zu bytes, CRC-32 %08x, %.1f s on %u threads\n",
               output.c_str(), counts.size(), bytes.size(),
               EquityTable::Crc32(std::span(bytes).first(bytes.size() - 4)), seconds, threads);
  return 0;
}
