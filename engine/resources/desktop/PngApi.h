#pragma once

#include <png.h>

#include <cassert>

#include "engine/core/Result.h"
#include "engine/core/SharedLibrary.h"

namespace engine {

// Every libpng function the image decoder and the PNG writer call, named once (see
// RB_SHARED_LIBRARY_TABLE), as members without libpng's prefix: `Png().read_info(...)`.
#define RB_PNG_FUNCTIONS(X)           \
  X(png_, create_read_struct)         \
  X(png_, create_info_struct)         \
  X(png_, destroy_read_struct)        \
  X(png_, set_longjmp_fn)             \
  X(png_, longjmp)                    \
  X(png_, error)                      \
  X(png_, get_error_ptr)              \
  X(png_, get_io_ptr)                 \
  X(png_, set_read_fn)                \
  X(png_, set_user_limits)            \
  X(png_, set_chunk_malloc_max)       \
  X(png_, read_info)                  \
  X(png_, get_IHDR)                   \
  X(png_, set_strip_16)               \
  X(png_, set_palette_to_rgb)         \
  X(png_, set_expand_gray_1_2_4_to_8) \
  X(png_, get_valid)                  \
  X(png_, set_tRNS_to_alpha)          \
  X(png_, set_gray_to_rgb)            \
  X(png_, set_filler)                 \
  X(png_, set_interlace_handling)     \
  X(png_, read_update_info)           \
  X(png_, get_rowbytes)               \
  X(png_, read_row)                   \
  X(png_, read_end)                   \
  X(png_, image_write_to_file)        \
  X(png_, image_free)

// libpng (and zlib under it), opened when the first PNG is read or written rather than linked,
// so that the command-line runs that draw nothing start without them.
struct PngApi {
  RB_SHARED_LIBRARY_TABLE(RB_PNG_FUNCTIONS)

  // The table, loaded on the first call, or why libpng cannot be loaded.
  static const Result<const PngApi*>& Get();
};

}  // namespace engine
