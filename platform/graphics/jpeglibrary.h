// The JPEG codec's library (libjpeg), loaded when the program first reads
// or writes a JPEG picture: a start that shows none does not load it.
#pragma once

#include <string>

// jpeglib.h uses size_t and FILE without declaring them.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace gfx {

// The entry points the JPEG reader and writer call, under the library's own
// names (jpeg_create_compress and jpeg_create_decompress are the library's
// macros over jpeg_CreateCompress and jpeg_CreateDecompress).
#define KORVI_JPEG_ENTRIES(X) \
  X(jpeg_CreateCompress)      \
  X(jpeg_CreateDecompress)    \
  X(jpeg_destroy_compress)    \
  X(jpeg_destroy_decompress)  \
  X(jpeg_finish_compress)     \
  X(jpeg_finish_decompress)   \
  X(jpeg_mem_dest)            \
  X(jpeg_mem_src)             \
  X(jpeg_read_header)         \
  X(jpeg_read_scanlines)      \
  X(jpeg_set_defaults)        \
  X(jpeg_set_quality)         \
  X(jpeg_start_compress)      \
  X(jpeg_start_decompress)    \
  X(jpeg_std_error)           \
  X(jpeg_write_scanlines)

struct TJpegLibrary {
#define KORVI_JPEG_ENTRY(name) decltype(&::name) name = nullptr;
  KORVI_JPEG_ENTRIES(KORVI_JPEG_ENTRY)
#undef KORVI_JPEG_ENTRY
};

// Loads the library on the first call (once, for the life of the process;
// threads calling together wait for one load) and returns its entry points;
// null when it or an entry point is missing, and then `why`, when given,
// names the library and what is missing.
const TJpegLibrary* JpegLibrary(std::string* why = nullptr);

}  // namespace gfx
