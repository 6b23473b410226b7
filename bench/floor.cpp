/*
 * Decodes a JPEG through libjpeg into a caller's buffer and reads the process's CPU clock, so a
 * benchmark can time the bare library; the file is opened and closed outside Decode, which a fatal
 * library error leaves by longjmp.
 */
#include "bench/floor.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <ctime>

// jpeglib.h wants size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

struct JpegError {
  // Must stay the first member: the library hands back only a pointer to it, which OnJpegError
  // casts to the whole JpegError to reach jump.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }

// Owns nothing with a destructor: the jump may leave it at any point.
bool Decode(FILE* f, unsigned denominator, std::vector<uint8_t>* rows) {
  jpeg_decompress_struct c;
  JpegError err;
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  jpeg_create_decompress(&c);
  jpeg_stdio_src(&c, f);
  jpeg_read_header(&c, TRUE);
  c.scale_num = 1;
  c.scale_denom = denominator;
  jpeg_start_decompress(&c);
  const size_t stride = size_t(c.output_width) * c.output_components;
  if (rows->size() < stride * c.output_height) rows->resize(stride * c.output_height);
  while (c.output_scanline < c.output_height) {
    // output_scanline moves on as rows are read, so it both places the next row and ends the loop.
    JSAMPROW row = rows->data() + stride * c.output_scanline;
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return true;
}

}  // namespace

double CpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool DecodeJpegFloor(const std::filesystem::path& path, unsigned denominator, std::vector<uint8_t>* rows) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const bool ok = Decode(f, denominator, rows);
  std::fclose(f);
  return ok;
}
