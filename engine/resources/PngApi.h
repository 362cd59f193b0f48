#pragma once

#include <png.h>

#include <cassert>

#include "engine/core/Result.h"

namespace engine {

// Every libpng function the image decoder and the PNG writer call, named once. The list
// declares the table's pointers and binds them when the library is opened (PngApi.cpp).
#define RB_PNG_FUNCTIONS(X)                                                                              \
  X(png_create_read_struct)                                                                              \
  X(png_create_info_struct) X(png_destroy_read_struct) X(png_set_longjmp_fn) X(png_longjmp) X(png_error) \
      X(png_get_error_ptr) X(png_get_io_ptr) X(png_set_read_fn) X(png_set_user_limits)                   \
          X(png_set_chunk_malloc_max) X(png_read_info) X(png_get_IHDR) X(png_set_strip_16)               \
              X(png_set_palette_to_rgb) X(png_set_expand_gray_1_2_4_to_8) X(png_get_valid)               \
                  X(png_set_tRNS_to_alpha) X(png_set_gray_to_rgb) X(png_set_filler)                      \
                      X(png_set_interlace_handling) X(png_read_update_info) X(png_get_rowbytes)          \
                          X(png_read_row) X(png_read_end) X(png_image_write_to_file) X(png_image_free)

// libpng (and zlib under it), opened when the first PNG is read or written rather than linked,
// so that the command-line runs that draw nothing start without them.
struct PngApi {
#define RB_PNG_DECLARE(name) decltype(&::name) name;
  RB_PNG_FUNCTIONS(RB_PNG_DECLARE)
#undef RB_PNG_DECLARE

  // The table, loaded on the first call, or why libpng cannot be loaded.
  static const Result<const PngApi*>& Get();
};

}  // namespace engine
