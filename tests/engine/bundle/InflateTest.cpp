// The project's own raw-deflate decoder (the browser reads zip entries with it) against zlib's
// encoder: every kind of block it writes, at every level, comes back byte for byte; damaged,
// cut and oversized streams fail instead of giving wrong or unbounded data.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "engine/bundle/Inflate.h"

namespace engine {
namespace {

std::string Deflate(const std::string& data, int level, int strategy = Z_DEFAULT_STRATEGY) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
  std::string out(deflateBound(&z, uLong(data.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string Random(size_t n, uint32_t seed, int alphabet) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(random() % uint32_t(alphabet));
  return s;
}

TEST(Inflate, GivesBackWhatZlibDeflated) {
  std::string repeated;
  for (int i = 0; i < 2000; ++i) repeated += "{\"Fold\":0,\"Call\":0,\"Raise\":1},";
  const struct {
    const char* what;
    std::string data;
  } inputs[] = {
      {"nothing", ""},
      {"one byte", "x"},
      {"text", "Range Brush keeps four slots of 169 hands. レンジ"},
      {"long repeats with overlapping matches", std::string(70000, 'a') + "b" + std::string(300, 'a')},
      {"a range text", repeated},
      {"random bytes (stored blocks)", Random(200000, 7, 256)},
      {"few symbols (dynamic codes)", Random(100000, 9, 5)},
  };
  for (const auto& input : inputs)
    for (int level : {0, 1, 6, 9}) {
      SCOPED_TRACE(std::string(input.what) + " at level " + std::to_string(level));
      auto inflated = InflateRaw(Deflate(input.data, level), input.data.size() + 1);
      ASSERT_TRUE(inflated) << inflated.error();
      EXPECT_EQ(*inflated, input.data);
    }
  // Fixed codes only, and Huffman codes without matches.
  for (int strategy : {Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE}) {
    auto inflated = InflateRaw(Deflate(repeated, 9, strategy), repeated.size());
    ASSERT_TRUE(inflated) << inflated.error();
    EXPECT_EQ(*inflated, repeated);
  }
}

TEST(Inflate, RefusesDamagedCutAndOversizedStreams) {
  const std::string data = Random(50000, 3, 16);
  const std::string deflated = Deflate(data, 9);
  // Cut anywhere: an error, never a short result taken for the whole.
  for (size_t cut : {size_t(0), size_t(1), deflated.size() / 2, deflated.size() - 1})
    EXPECT_FALSE(InflateRaw(deflated.substr(0, cut), data.size())) << "cut at " << cut;
  // One byte short of the room it needs: refused before it grows past the cap.
  auto capped = InflateRaw(deflated, data.size() - 1);
  ASSERT_FALSE(capped);
  EXPECT_EQ(capped.error(),
            "inflate: the data inflate to more than " + std::to_string(data.size() - 1) + " bytes");
  // A bomb: megabytes of zeros from a few hundred bytes, against a small cap.
  EXPECT_FALSE(InflateRaw(Deflate(std::string(8 << 20, '\0'), 9), 1 << 20));
  // Block type 3 does not exist; a stored block's length must match its complement.
  EXPECT_FALSE(InflateRaw(std::string("\x07", 1), 100));
  EXPECT_FALSE(InflateRaw(std::string("\x01\x05\x00\x00\x00hello", 10), 100));
  // A distance reaching before the start (fixed codes: literal 'a', then length 3 at distance 2).
  auto early = InflateRaw(std::string("\x4b\x04\x42\x00", 4), 100);
  ASSERT_FALSE(early);
  EXPECT_NE(early.error().find("before the start"), std::string::npos) << early.error();
}

TEST(Inflate, Crc32MatchesZlib) {
  for (const std::string& s : {std::string(), std::string("a"), Random(100000, 5, 256)})
    EXPECT_EQ(Crc32(s), uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size()))));
}

}  // namespace
// A zlib stream (as a PNG's image data are) with bytes after it: the data come back, the
// checksum is checked, the stream's end is found where the trailing bytes start, and Adler-32
// agrees with zlib's over runs long enough to need its sums reduced.
TEST(Inflate, ZlibStreamsEndAtTheirChecksum) {
  const std::string data = Random(70000, 5, 7);
  uLongf size = compressBound(uLong(data.size()));
  std::string stream(size, '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(stream.data()), &size,
                     reinterpret_cast<const Bytef*>(data.data()), uLong(data.size())),
            Z_OK);
  stream.resize(size);
  const auto inflated = InflateZlib(stream + "trailing", data.size());
  ASSERT_TRUE(inflated.ok()) << inflated.error();
  EXPECT_EQ(inflated->bytes, data);
  EXPECT_EQ(inflated->consumed, stream.size());
  EXPECT_EQ(Adler32(data), adler32(1, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));

  std::string badChecksum = stream;
  badChecksum.back() ^= 1;
  const struct {
    const char* what;
    std::string stream;
    const char* message;
  } cases[] = {
      {"a wrong checksum", badChecksum, "incorrect data check"},
      {"no checksum", stream.substr(0, stream.size() - 4), "cut short before the checksum"},
      {"a header that fails its check", std::string("\x78\x9d") + stream.substr(2), "incorrect header check"},
      {"a preset dictionary", std::string("\x78\xbb") + stream.substr(2), "needs a dictionary"},
      {"a 64 KiB window", std::string("\x88\x98") + stream.substr(2), "invalid window size"},
      {"one byte", stream.substr(0, 1), "cut short"},
  };
  for (const auto& c : cases) {
    const auto result = InflateZlib(c.stream, data.size());
    ASSERT_FALSE(result.ok()) << c.what;
    EXPECT_NE(result.error().find(c.message), std::string::npos) << c.what << ": " << result.error();
  }
}

}  // namespace engine
