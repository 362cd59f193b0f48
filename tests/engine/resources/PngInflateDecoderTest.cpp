// The PNG decoder on the project's own inflate (the page's, for downloaded images) against the
// desktop's libpng reading of the same files: every kind of PNG the writer makes must decode to
// the very same pixels, and damaged files must be refused by both.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/bundle/PngInflateDecoder.h"
#include "engine/resources/ImageDecoder.h"
#include "tests/support/PngFixture.h"

using namespace engine;

namespace {

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The same bounds as the reference decoder's, so that a size refused by one is refused by the
// other.
const PngInflateDecoder::Limits kLimits{.maxSide = ImageDecoder::kMaxSide,
                                        .maxPixels = ImageDecoder::kMaxPixels};

// One image for libpng to write. Colour type and depth must be a pair that PNG permits, because
// they go into the header unchanged and libpng stops with an error on others.
struct Kind {
  int colour;  // PNG colour type
  int depth;
  bool interlaced;
  uint32_t width, height;
  int filters;  // libpng's PNG_FILTER_* mask: one filter, or all for its choice row by row
  // Asks for a tRNS chunk. It stays false for colour types 4 and 6, which carry alpha in their
  // pixels and may have no such chunk.
  bool transparency;
};

// Samples per pixel: three for RGB, two for grey with alpha, four for RGBA, and one for grey or a
// palette index.
int Channels(int colour) { return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1; }

// libpng requires that an error handler does not return, so this jumps back to the setjmp in
// Encode.
void OnWriteError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWrite(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// What libpng is given to write; plain, so that its error jump skips no destructor.
struct Encoding {
  // The pointers are borrowed from WritePng's local vectors and string, which must stay alive and
  // unresized until Encode returns.
  const Kind* kind;
  std::string* out;
  png_bytep* rows;
  png_color* palette;
  int paletteSize;
  png_byte* alpha;
  int alphaSize;
  png_color_16 key;
};

// Writes one image into the output string and returns false if libpng reports an error; the string
// may then hold the beginning of a file. Both libpng structures are destroyed on either way out.
bool Encode(const Encoding& e) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnWriteError, nullptr);
  png_infop info = png_create_info_struct(png);
  // The jump target must be set before the calls below, since an error in one of them lands here.
  // The two pointers are assigned before it and not changed until they are destroyed, so their
  // values survive the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const Kind& k = *e.kind;
  png_set_write_fn(png, e.out, OnWrite, nullptr);
  png_set_IHDR(png, info, k.width, k.height, k.depth, k.colour,
               k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, k.filters);
  if (k.colour == 3) png_set_PLTE(png, info, e.palette, e.paletteSize);
  // A palette takes one alpha per entry from the array. Grey and RGB pass a count of 0, so the
  // single transparent colour in the key applies instead.
  if (k.transparency) png_set_tRNS(png, info, e.alpha, k.colour == 3 ? e.alphaSize : 0, &e.key);
  png_write_info(png, info);
  // For Adam7, libpng goes over these same full-width rows once per pass and picks out the pixels
  // itself, so the caller does not rearrange them.
  png_write_image(png, e.rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Random rows in the file's sample layout, with a transparent colour (or palette alpha) that
// some of the pixels have.
std::string WritePng(const Kind& k, unsigned seed) {
  // The generator's sequence is fixed by the standard, so a kind and a seed give the same samples
  // on every run. Changing the order of the draws below changes the test images.
  std::mt19937 random(seed);
  // Rows are rounded up to whole bytes: 17 one-bit grey pixels take (17 + 7) / 8 = 3 bytes, and 9
  // RGBA pixels of depth 16 take 72.
  const size_t rowBytes = (size_t{k.width} * size_t(Channels(k.colour) * k.depth) + 7) / 8;
  std::vector<std::vector<png_byte>> rows(k.height, std::vector<png_byte>(rowBytes));
  for (auto& row : rows)
    for (auto& b : row) b = png_byte(random());
  // A run of equal rows, so that the Up and Paeth filters and long matches meet zeros too.
  if (k.height > 2) rows[1] = rows[0];
  // Taken once the rows have their final size; resizing a row afterwards would leave its pointer
  // dangling.
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  // A palette has an entry for each index the depth can express, 4 at depth 2, so random samples
  // never point past it. Other colour types get one unused entry.
  std::vector<png_color> palette(size_t{1} << (k.colour == 3 ? k.depth : 0));
  for (auto& c : palette) c = {png_byte(random()), png_byte(random()), png_byte(random())};
  // Covers just over half of a large palette: 9 of 16 entries at depth 4, 129 of 256 at depth 8.
  // The entries after these have no stored alpha and count as opaque, so both cases are met; at
  // depth 1 both entries are covered.
  std::vector<png_byte> alpha(palette.size() / 2 + 1);
  for (auto& a : alpha) a = png_byte(random());
  // The transparent colour is the first pixel's, read back from its samples.
  png_color_16 key{};
  // Reads sample i of the first row, with the high byte first at depth 16. Below 8 bits it ignores
  // i and takes the leftmost sample of the first byte: at depth 2, 0xB4 >> 6 gives 2. That is
  // enough, because RGB exists only at depths 8 and 16 and grey asks for sample 0 alone.
  const auto sample = [&](int i) -> png_uint_16 {
    const png_byte* p = rows[0].data();
    if (k.depth == 16) return png_uint_16(p[2 * i] << 8 | p[2 * i + 1]);
    if (k.depth == 8) return p[i];
    return png_uint_16(p[0] >> (8 - k.depth));
  };
  // Taking the key from a real pixel ensures that at least one pixel matches it; a random key at
  // depth 16 would almost surely match none. For a palette the key stays zero and the alpha array
  // is used.
  if (k.colour == 0) key.gray = sample(0);
  if (k.colour == 2) key.red = sample(0), key.green = sample(1), key.blue = sample(2);

  std::string out;
  const Encoding encoding{
      &k, &out, pointers.data(), palette.data(), int(palette.size()), alpha.data(), int(alpha.size()), key};
  EXPECT_TRUE(Encode(encoding)) << "libpng could not write the case";
  return out;
}

// A PNG chunk without its length and CRC, which are produced again when the file is assembled.
struct Chunk {
  std::string type, data;
};
// Splits a file into its chunks without checking signature or CRCs. Each step needs 12 bytes for
// length, type and CRC, so the walk stops at a tail too short for a chunk.
std::vector<Chunk> Chunks(const std::string& png) {
  std::vector<Chunk> chunks;
  for (size_t at = 8; at + 12 <= png.size();) {
    const auto* p = reinterpret_cast<const uint8_t*>(png.data() + at);
    // PNG lengths are big-endian and count the data alone, so an IHDR of 13 bytes advances the
    // position by 25.
    const size_t length = size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
    chunks.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
    at += length + 12;
  }
  return chunks;
}
// Writes the signature and then each chunk with a CRC that fits its present data. An edited chunk
// therefore passes the CRC check and reaches the later check that a case is about.
std::string Assemble(const std::vector<Chunk>& chunks) {
  std::string png = "\x89PNG\r\n\x1a\n";
  for (const Chunk& c : chunks) testsupport::png_detail::Chunk(png, c.type.c_str(), c.data);
  return png;
}

TEST(PngInflateDecoderTest, DecodesEveryKindOfPngToLibpngsPixels) {
  constexpr int kAll = PNG_ALL_FILTERS;
  const std::vector<Kind> kinds = {
      // Each filter alone, on RGBA and on a one-byte-a-pixel image, odd sizes.
      {6, 8, false, 13, 7, PNG_FILTER_NONE, false},
      {6, 8, false, 13, 7, PNG_FILTER_SUB, false},
      {6, 8, false, 13, 7, PNG_FILTER_UP, false},
      {6, 8, false, 13, 7, PNG_FILTER_AVG, false},
      {6, 8, false, 13, 7, PNG_FILTER_PAETH, false},
      {0, 8, false, 9, 5, PNG_FILTER_AVG, false},
      {0, 8, false, 9, 5, PNG_FILTER_PAETH, false},
      // Every colour type and depth, with and without transparency, through all filters.
      {0, 1, false, 17, 5, kAll, false},
      {0, 2, false, 11, 4, kAll, true},
      {0, 4, false, 7, 6, kAll, true},
      {0, 8, false, 31, 9, kAll, true},
      {0, 16, false, 5, 5, kAll, true},
      {2, 8, false, 19, 11, kAll, false},
      {2, 8, false, 19, 11, kAll, true},
      {2, 16, false, 6, 3, kAll, true},
      {3, 1, false, 23, 3, kAll, true},
      {3, 2, false, 9, 9, kAll, false},
      {3, 4, false, 5, 8, kAll, true},
      {3, 8, false, 33, 17, kAll, true},
      {3, 8, false, 8, 8, kAll, false},
      {4, 8, false, 12, 5, kAll, false},
      {4, 16, false, 3, 7, kAll, false},
      {6, 16, false, 9, 4, kAll, false},
      {6, 8, false, 1, 1, kAll, false},
      {6, 8, false, 300, 2, kAll, false},
      // Adam7: sizes under 8 leave passes empty; odd sizes cut them short.
      {6, 8, true, 1, 1, kAll, false},
      {6, 8, true, 3, 2, kAll, false},
      {6, 8, true, 37, 29, kAll, false},
      {0, 1, true, 13, 11, kAll, false},
      {0, 4, true, 10, 9, kAll, true},
      {3, 2, true, 17, 6, kAll, true},
      {3, 8, true, 9, 17, kAll, true},
      {2, 16, true, 11, 5, kAll, true},
      {4, 8, true, 6, 13, kAll, false},
      {0, 16, true, 8, 8, PNG_FILTER_PAETH, true},
  };
  // Each kind gets a seed of its own, so no two cases share their random bytes.
  unsigned seed = 1;
  for (const Kind& k : kinds) {
    const std::string what = "colour " + std::to_string(k.colour) + ", depth " + std::to_string(k.depth) +
                             (k.interlaced ? ", Adam7" : "") + ", " + std::to_string(k.width) + " x " +
                             std::to_string(k.height) + ", filters " + std::to_string(k.filters) +
                             (k.transparency ? ", tRNS" : "");
    const std::string png = WritePng(k, seed++);
    const auto reference = ImageDecoder::DecodePng(Bytes(png), "r.png");
    // The assertion ends the test here, because the lines below dereference the result.
    ASSERT_TRUE(reference.ok()) << what << ": " << reference.error();
    const auto decoded = PngInflateDecoder::Decode(Bytes(png), kLimits, "d.png");
    ASSERT_TRUE(decoded.ok()) << what << ": " << decoded.error();
    EXPECT_EQ(decoded->width, uint32_t((*reference)->width)) << what;
    EXPECT_EQ(decoded->height, uint32_t((*reference)->height)) << what;
    // Comparing inside EXPECT_TRUE keeps the pixel arrays out of the failure message.
    EXPECT_TRUE(decoded->rgba == (*reference)->rgba) << what;
  }
}

// Files libpng takes although they are not as a writer makes them: the image data in many
// chunks, an ancillary chunk with a bad CRC or of an unknown kind, a palette shorter than the
// indexes (black, opaque beyond), tRNS where libpng ignores it, junk after the zlib stream and
// after IEND.
TEST(PngInflateDecoderTest, TakesWhatLibpngTakes) {
  const std::string rgba = WritePng({6, 8, false, 21, 13, PNG_ALL_FILTERS, false}, 7);
  const std::string palette = WritePng({3, 8, false, 21, 13, PNG_ALL_FILTERS, true}, 8);
  // Replaces each IDAT by an empty one followed by pieces of at most 17 bytes; 40 bytes would
  // become 17, 17 and 6. The pieces stay adjacent, as PNG demands, and form one zlib stream, so a
  // decoder must carry its state across chunk borders.
  const auto split = [](std::string png) {
    auto chunks = Chunks(png);
    std::vector<Chunk> out;
    for (const Chunk& c : chunks) {
      if (c.type != "IDAT") {
        out.push_back(c);
        continue;
      }
      out.push_back({"IDAT", ""});
      for (size_t at = 0; at < c.data.size(); at += 17) out.push_back({"IDAT", c.data.substr(at, 17)});
    }
    return Assemble(out);
  };
  // Inserts before the first chunk of the given type and then stops, since the insertion shifts
  // the chunk just found to the next index. If the type is absent, the file keeps its chunks as
  // they were.
  const auto insertBefore = [](const std::string& png, const std::string& before, Chunk chunk) {
    auto chunks = Chunks(png);
    for (size_t i = 0; i < chunks.size(); ++i)
      if (chunks[i].type == before) {
        chunks.insert(chunks.begin() + long(i), chunk);
        break;
      }
    return Assemble(chunks);
  };
  const auto edit = [](const std::string& png, const std::string& type, auto change) {
    auto chunks = Chunks(png);
    for (Chunk& c : chunks)
      if (c.type == type) change(c.data);
    return Assemble(chunks);
  };
  // The explicit length of 10 keeps the zero byte between keyword and text, where a plain literal
  // would end.
  std::string badAncillaryCrc = insertBefore(rgba, "IDAT", {"tEXt", std::string("Comment\0hi", 10)});
  // Four bytes of type and ten of data lie before offset 14, so this flips a bit in the first byte
  // of the CRC. It is done on the assembled file because Assemble would write a matching one.
  badAncillaryCrc[badAncillaryCrc.find("tEXt") + 14] ^= 1;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A lower-case first letter marks a chunk as ancillary, so a decoder may skip prVt and zzZz
  // without knowing them. PLTE holds three bytes per entry, hence 9 bytes for 3 entries.
  const std::vector<Case> cases = {
      {"the image data in many chunks, one empty", split(rgba)},
      {"an ancillary chunk with a bad CRC", badAncillaryCrc},
      {"unknown ancillary chunks before and after the pixels",
       insertBefore(insertBefore(rgba, "IDAT", {"prVt", "x"}), "IEND", {"zzZz", ""})},
      {"junk after IEND", rgba + "some bytes after the end"},
      {"junk after the zlib stream", edit(rgba, "IDAT", [](std::string& d) { d += "trailing"; })},
      {"a palette of 3 entries for indexes up to 255",
       edit(palette, "PLTE", [](std::string& d) { d.resize(9); })},
      {"a tRNS chunk before PLTE, ignored", insertBefore(palette, "PLTE", {"tRNS", "\x10\x20"})},
      {"a tRNS of the wrong length, ignored", insertBefore(rgba, "IDAT", {"tRNS", "\x01\x02\x03"})},
      {"a tRNS after the image data, ignored", insertBefore(palette, "IEND", {"tRNS", "\x00"})},
      {"a suggested palette in an RGB image",
       insertBefore(WritePng({2, 8, false, 5, 5, PNG_ALL_FILTERS, false}, 9), "IDAT", {"PLTE", "abcdef"})},
  };
  for (const Case& c : cases) {
    // libpng must take the file first; otherwise the case would say nothing about agreement.
    const auto reference = ImageDecoder::DecodePng(Bytes(c.bytes), "r.png");
    ASSERT_TRUE(reference.ok()) << c.what << ": " << reference.error();
    const auto decoded = PngInflateDecoder::Decode(Bytes(c.bytes), kLimits, "d.png");
    ASSERT_TRUE(decoded.ok()) << c.what << ": " << decoded.error();
    EXPECT_TRUE(decoded->rgba == (*reference)->rgba) << c.what;
  }
}

TEST(PngInflateDecoderTest, RefusesDamagedFilesWithTheReason) {
  const std::string good = WritePng({6, 8, false, 21, 13, PNG_ALL_FILTERS, false}, 3);
  const auto chunks = Chunks(good);
  // Applies a change to a fresh copy of the good file's chunks, so that no case sees the damage of
  // another.
  const auto with = [&](auto change) {
    auto copy = chunks;
    change(copy);
    return Assemble(copy);
  };
  // Returns a reference into the given vector, so that callers can edit or replace the data in
  // place. A type that is not there throws, so a wrongly built case cannot pass unnoticed.
  const auto chunkOf = [](std::vector<Chunk>& c, const char* type) -> std::string& {
    for (Chunk& chunk : c)
      if (chunk.type == type) return chunk.data;
    throw std::logic_error("no such chunk");
  };
  std::string badCrc = good;
  // Changes the sixth data byte in the finished file, leaving the old CRC in place.
  badCrc[good.find("IDAT") + 9] ^= 0x40;
  // The chunk's length field comes before its type, so this is where IEND begins and the IDAT
  // chunk ends. Cutting 30 bytes earlier lands in the image data; cutting 4 later keeps only
  // IEND's length.
  const size_t idatEnd = good.find("IEND") - 4;
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
    // libpng refuses it too; it lets image data that inflate to more than the image pass.
    bool libpngRefuses = true;
  };
  // A 9 x 7 one-bit grey image whose deflate data turn damaged only after its last row (found by
  // fuzzing): libpng stops reading at the last row and lets the rest pass.
  const std::string damagedAfterRows(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
      "\x00\x00\x00\x09\x00\x00\x00\x07\x01\x00\x00\x00\x01\x85\xe7\x6a"
      "\x5b\x00\x00\x00\x28\x49\x44\x41\x54\x78\x9c\x63\x62\x64\x59\xcb"
      "\x30\x8f\x69\x0e\xf3\x42\xc6\x6f\xcc\x51\x0c\xcd\x0c\xdb\x99\x39"
      "\x59\xae\x31\x1d\x60\x61\x16\x8f\x61\x49\xb1\x01\x2a\x7f\x2e\x07"
      "\xe9\x8b\x26\x9a\x14\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
      "\x82",
      97);
  // The good file's chunks are IHDR, IDAT and IEND, in that order. In the IHDR data, bytes 0 to 3
  // are the width, 8 the depth, 9 the colour type and 12 the interlace method; the width 0x2329 is
  // 9001, above the limit of 8192. In the zlib header, the low four bits of the first byte name
  // the method, 8 for deflate, so 0x79 names 9.
  const std::vector<Case> cases = {
      {"empty", "", "d.png: not a PNG image"},
      {"another signature", "\x89PNG\r\n\x1b\n" + good.substr(8), "d.png: not a PNG image"},
      {"no IHDR first", with([](auto& c) { std::swap(c[0], c[1]); }), "missing IHDR"},
      {"a bad CRC in the image data", badCrc, "CRC error"},
      {"cut in the image data", good.substr(0, idatEnd - 30), "the file ends early"},
      {"cut before IEND", good.substr(0, idatEnd + 4), "the file ends early"},
      {"no IDAT", with([](auto& c) { c.erase(c.begin() + 1); }), "missing IDAT before IEND"},
      {"a palette image without PLTE",
       [&] {
         auto grey = Chunks(WritePng({0, 8, false, 21, 13, PNG_ALL_FILTERS, false}, 4));
         // Eight-bit grey and eight-bit palette images have the same row layout, so after this
         // change the palette is all that is missing.
         chunkOf(grey, "IHDR")[9] = 3;
         return Assemble(grey);
       }(),
       "missing PLTE"},
      {"depth 16 for a palette", with([&](auto& c) {
         chunkOf(c, "IHDR")[8] = 16;
         chunkOf(c, "IHDR")[9] = 3;
       }),
       "invalid bit depth"},
      {"colour type 5", with([&](auto& c) { chunkOf(c, "IHDR")[9] = 5; }), "invalid colour type"},
      {"interlace method 2", with([&](auto& c) { chunkOf(c, "IHDR")[12] = 2; }), "unknown interlace method"},
      {"wider than the decoder takes",
       with([&](auto& c) { chunkOf(c, "IHDR").replace(0, 4, std::string("\x00\x00\x23\x29", 4)); }),
       "the image is 9001 x 13 pixels"},
      {"an unknown critical chunk", with([](auto& c) {
         // The upper-case first letter makes the chunk critical: a decoder that does not know it
         // may not skip it.
         c.insert(c.begin() + 1, {"CRIT", "x"});
       }),
       "unknown critical chunk"},
      {"a zlib header of another method", with([&](auto& c) { chunkOf(c, "IDAT")[0] = 0x79; }),
       "unknown compression method"},
      {"a zlib header that fails its check", with([&](auto& c) { chunkOf(c, "IDAT")[1] ^= 1; }),
       "incorrect header check"},
      {"deflate data cut short",
       with([&](auto& c) { chunkOf(c, "IDAT").resize(chunkOf(c, "IDAT").size() / 2); }),
       "inflate: damaged data"},
      {"a filter type of 5", with([&](auto& c) {
         // A row is 85 bytes, one filter byte and 21 x 4 of pixels. The size goes into compress as
         // the room available and comes back as the length used, so the string is shortened
         // afterwards.
         uLongf size = 14 * 85;
         std::string raw(size_t{13} * 85, '\0');
         // PNG defines filter types 0 to 4, so 5 is the first invalid one; it stands at the start
         // of the first row.
         raw[0] = 5;
         std::string packed(size, '\0');
         compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()));
         packed.resize(size);
         chunkOf(c, "IDAT") = packed;
       }),
       "bad adaptive filter value"},
      {"too little image data", with([&](auto& c) {
         // The stream is valid but inflates to 4 bytes, not even one row of 85.
         uLongf size = 200;
         std::string packed(size, '\0');
         compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>("\0\0\0\0"),
                  4);
         packed.resize(size);
         chunkOf(c, "IDAT") = packed;
       }),
       "not enough image data"},
      {"a wrong Adler-32", with([&](auto& c) { chunkOf(c, "IDAT").back() ^= 1; }), "incorrect data check"},
      {"damage in the image data after the last row", Assemble(Chunks(damagedAfterRows)),
       "too much image data", false},
      {"more image data than the image", with([&](auto& c) {
         uLongf size = 4000;
         // Fourteen rows for an image of 13: the stream is sound and only its last 85 bytes are
         // surplus.
         std::string raw(size_t{14} * 85, '\0');
         std::string packed(size, '\0');
         compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()));
         packed.resize(size);
         chunkOf(c, "IDAT") = packed;
       }),
       "too much image data", false},
  };
  for (const Case& c : cases) {
    const auto decoded = PngInflateDecoder::Decode(Bytes(c.bytes), kLimits, "d.png");
    ASSERT_FALSE(decoded.ok()) << c.what;
    EXPECT_EQ(decoded.error().rfind("d.png: ", 0), 0u) << c.what << ": " << decoded.error();
    EXPECT_NE(decoded.error().find(c.message), std::string::npos) << c.what << ": " << decoded.error();
    // The reference's verdict is checked in both directions, so the cases marked false must be
    // accepted by libpng, not merely left out.
    EXPECT_EQ(ImageDecoder::DecodePng(Bytes(c.bytes), "r.png").ok(), !c.libpngRefuses) << c.what;
  }
}

}  // namespace
