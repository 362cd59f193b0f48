#include "engine/resources/ImageDecoder.h"

#include <atomic>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "engine/resources/desktop/PngApi.h"

namespace engine {
namespace {

// The loaded libpng; DecodePng checks that it loads before anything here runs.
const PngApi& Png() { return **PngApi::Get(); }

// png_jmpbuf, spelled out: the macro names libpng's function directly, and here it is reached
// through the table.
std::jmp_buf& JumpBuffer(png_structp png) {
  return *Png().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf));
}

// Ancillary chunks (text, colour profiles) are inflated by libpng into memory of their own;
// none that a sprite carries comes near this.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;

// libpng reports errors by longjmp; everything that a jump may skip lives in this plain struct,
// and the functions that call into libpng hold no object with a destructor.
struct PngReading {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t at = 0;
  char message[200] = "";
};

void OnError(png_structp png, png_const_charp text) {
  auto* reading = static_cast<PngReading*>(Png().get_error_ptr(png));
  std::strncpy(reading->message, text != nullptr ? text : "unknown error", sizeof reading->message - 1);
  Png().longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t length) {
  auto* reading = static_cast<PngReading*>(Png().get_io_ptr(png));
  if (reading->size - reading->at < length) Png().error(png, "the file ends early");
  std::memcpy(out, reading->data + reading->at, length);
  reading->at += length;
}

// Reads the header and sets the transforms that turn every kind of PNG into 8-bit RGBA:
// palettes and grey expanded, 16-bit samples cut to their high byte, transparency as alpha, an
// opaque alpha added where the file has none. Interlaced files are read pass by pass.
bool ReadHeader(PngReading& r, png_uint_32* width, png_uint_32* height, int* passes) {
  if (setjmp(JumpBuffer(r.png))) return false;
  Png().set_read_fn(r.png, &r, OnRead);
  Png().set_user_limits(r.png, ImageDecoder::kMaxSide, ImageDecoder::kMaxSide);
  Png().set_chunk_malloc_max(r.png, kMaxChunkBytes);
  Png().read_info(r.png, r.info);
  int depth = 0, colour = 0;
  Png().get_IHDR(r.png, r.info, width, height, &depth, &colour, nullptr, nullptr, nullptr);
  if (depth == 16) Png().set_strip_16(r.png);
  if (colour == PNG_COLOR_TYPE_PALETTE) Png().set_palette_to_rgb(r.png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) Png().set_expand_gray_1_2_4_to_8(r.png);
  if (Png().get_valid(r.png, r.info, PNG_INFO_tRNS)) Png().set_tRNS_to_alpha(r.png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) Png().set_gray_to_rgb(r.png);
  Png().set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
  *passes = Png().set_interlace_handling(r.png);
  Png().read_update_info(r.png, r.info);
  if (Png().get_rowbytes(r.png, r.info) != size_t{*width} * 4) Png().error(r.png, "unexpected row layout");
  return true;
}

bool ReadPixels(PngReading& r, uint8_t* pixels, png_uint_32 width, png_uint_32 height, int passes) {
  if (setjmp(JumpBuffer(r.png))) return false;
  const size_t rowBytes = size_t{width} * 4;
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) Png().read_row(r.png, pixels + rowBytes * y, nullptr);
  Png().read_end(r.png, nullptr);
  return true;
}

}  // namespace

void ImageDecoder::PreparePngs(const std::vector<std::span<const uint8_t>>&, std::function<void()> done) {
  done();
}

Result<std::shared_ptr<const Image>> ImageDecoder::DecodePng(std::span<const uint8_t> bytes,
                                                             const std::string& fileName) {
  auto size = ReadPngSize(bytes, fileName);
  if (!size) return Error{size.error()};
  if (const auto& api = PngApi::Get(); !api) return Fail(fileName + ": " + api.error());
  PngReading reading;
  reading.data = bytes.data();
  reading.size = bytes.size();
  reading.png = Png().create_read_struct(PNG_LIBPNG_VER_STRING, &reading, OnError, OnWarning);
  if (reading.png != nullptr) reading.info = Png().create_info_struct(reading.png);
  if (reading.info == nullptr) {
    Png().destroy_read_struct(&reading.png, nullptr, nullptr);
    return Fail(fileName + ": out of memory for the PNG decoder");
  }
  png_uint_32 width = 0, height = 0;
  int passes = 1;
  std::shared_ptr<Image> image;
  bool ok = ReadHeader(reading, &width, &height, &passes);
  // The header libpng read is the one checked above.
  if (ok && (width != uint32_t(size->width) || height != uint32_t(size->height))) {
    std::strncpy(reading.message, "inconsistent header", sizeof reading.message - 1);
    ok = false;
  }
  if (ok) {
    image = std::make_shared<Image>();
    image->width = size->width;
    image->height = size->height;
    image->rgba.resize(size->bytes());
    ok = ReadPixels(reading, image->rgba.data(), width, height, passes);
  }
  Png().destroy_read_struct(&reading.png, &reading.info, nullptr);
  if (!ok) return Fail(fileName + ": damaged PNG image (" + reading.message + ")");
  image->id = NextImageId();
  return std::shared_ptr<const Image>(std::move(image));
}

}  // namespace engine
