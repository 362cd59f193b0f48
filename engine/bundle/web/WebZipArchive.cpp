// The page's half of ZipArchive: the entries' data are inflated by the browser
// (DecompressionStream('deflate-raw')), one piece at a time, after the shared reading
// (engine/bundle/ZipArchive.cpp) has checked the archive as stored. The browser answers each
// piece in a later turn of its event loop, so the outcome reaches the caller from there.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/bundle/ZipArchive.h"
#include "engine/core/web/WebSystem.h"

namespace {

// Inflates data[0..size) as raw deflate and hands the outcome to rb_web_zip_inflated: kind 0
// with the bytes (malloc'd, for the program to free), 1 damaged data with the browser's reason,
// 2 more than maxBytes (the stream is cancelled there, so a bomb never takes more). The input
// is copied first: the program's memory may grow and move while the browser works.
// clang-format off
EM_JS(void, rb_zip_inflate, (int id, const uint8_t* data, int size, double maxBytes), {
  const input = HEAPU8.slice(data, data + size);
  const finish = (kind, chunks, total, error) => {
    const out = Module.rb.newBytes(chunks, total);
    Module._rb_web_zip_inflated(id, kind, out, total, error ? Module.rb.newString(error) : 0);
    if (Module.rb.backend) Module.rb.backend.wake();
  };
  (async () => {
    const chunks = [];
    let total = 0;
    try {
      const reader = new Blob([input]).stream().pipeThrough(new DecompressionStream("deflate-raw")).getReader();
      for (;;) {
        const part = await reader.read();
        if (part.done) break;
        total += part.value.length;
        if (total > maxBytes) {
          reader.cancel().catch(() => {});
          return finish(2, [], 0, "");
        }
        chunks.push(part.value);
      }
    } catch (e) {
      return finish(1, [], 0, String(e && e.message || e));
    }
    finish(0, chunks, total, "");
  })();
});
// clang-format on

// One archive being read: its bytes (which the reading's pieces point into), the reading, the
// piece the browser works on and who waits for the outcome.
struct Opening {
  std::shared_ptr<const std::string> bytes;
  std::unique_ptr<engine::ZipArchive::Reading> reading;
  size_t next = 0;
  std::function<void(engine::Result<engine::ZipArchive>)> done;
};

std::unordered_map<int, std::unique_ptr<Opening>>& Openings() {
  static std::unordered_map<int, std::unique_ptr<Opening>> openings;
  return openings;
}

// Asks the browser for the next piece, or hands over the archive when none is left.
void Continue(int id) {
  auto it = Openings().find(id);
  Opening& opening = *it->second;
  if (opening.next == opening.reading->pieces().size()) {
    auto done = std::move(opening.done);
    auto archive = std::move(*opening.reading).Finish();
    Openings().erase(it);
    done(std::move(archive));
    return;
  }
  const engine::ZipArchive::Reading::Piece& piece = opening.reading->pieces()[opening.next];
  rb_zip_inflate(id, reinterpret_cast<const uint8_t*>(piece.deflated.data()), int(piece.deflated.size()),
                 double(piece.maxBytes));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void rb_web_zip_inflated(int id, int kind, char* data, int size,
                                                         char* error) {
  const std::string why = engine::web::TakeString(error);
  std::string bytes(data != nullptr ? data : "", data != nullptr ? size_t(size) : 0);
  std::free(data);
  auto it = Openings().find(id);
  if (it == Openings().end()) return;
  Opening& opening = *it->second;
  const uint64_t maxBytes = opening.reading->pieces()[opening.next].maxBytes;
  engine::Result<std::string> inflated =
      kind == 0   ? engine::Result<std::string>(std::move(bytes))
      : kind == 2 ? engine::Fail(std::string(engine::ZipArchive::kInflateTooLarge) +
                                 std::to_string(maxBytes) + " bytes")
                  : engine::Fail("inflate: damaged data (" + why + ")");
  if (auto taken = opening.reading->Take(opening.next, std::move(inflated)); !taken) {
    auto done = std::move(opening.done);
    Openings().erase(it);
    done(engine::Error{taken.error()});
    return;
  }
  ++opening.next;
  Continue(id);
}

namespace engine {

void ZipArchive::OpenMemoryAsync(std::shared_ptr<const std::string> bytes, const Limits& limits,
                                 std::function<void(Result<ZipArchive>)> done) {
  static int lastId = 0;
  auto opening = std::make_unique<Opening>();
  opening->bytes = std::move(bytes);
  auto reading = Reading::Begin(*opening->bytes, limits);
  if (!reading) {
    done(Error{reading.error()});
    return;
  }
  opening->reading = std::make_unique<Reading>(std::move(*reading));
  opening->done = std::move(done);
  const int id = ++lastId;
  Openings().emplace(id, std::move(opening));
  Continue(id);
}

}  // namespace engine
