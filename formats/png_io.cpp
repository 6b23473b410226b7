#include "formats/png_io.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "image/file_io.h"

// libpng reports errors with longjmp. Every setjmp below sits in a small
// function whose frame owns nothing with a destructor; the structures and
// buffers live in a plain record that the calling function releases.

namespace {

// Deflate cannot shrink data by more than about 1032:1, so a picture whose
// rows would need more than this many times the bytes the source still holds
// is a lie, refused before anything is allocated for it.
constexpr uint64_t kMaxInflateRatio = 1100;
constexpr uint64_t kUnknownSize = std::numeric_limits<uint64_t>::max();

// Where the PNG bytes come from: an open file or a block of memory.
struct Source {
  FILE* file = nullptr;
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

void ReadSourceBytes(png_structp png, png_bytep out, size_t count) {
  Source* src = static_cast<Source*>(png_get_io_ptr(png));
  if (src->file) {
    if (std::fread(out, 1, count, src->file) != count) png_error(png, "unexpected end of file");
    return;
  }
  if (src->size - src->pos < count) png_error(png, "unexpected end of data");
  std::memcpy(out, src->data + src->pos, count);
  src->pos += count;
}

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Source source;
  uint64_t available = kUnknownSize;  // bytes of the stream, when known
  uint64_t maxPixels = kDibMaxPixels;

  // The plan, fixed once the header is read.
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int passes = 1;
  bool alpha = false;        // rows carry alpha: composited into the DIB
  int channels = 0;          // per pixel as libpng delivers them
  size_t rowBytes = 0;       // as libpng delivers them
  uint16_t bitCount = 0;     // of the DIB
  uint32_t tableEntries = 0;
  uint8_t table[256][4] = {};  // blue, green, red, 0

  uint8_t* dib = nullptr;
  size_t dibBytes = 0;
  uint8_t* scratch = nullptr;  // libpng's rows of an alpha picture

  ~PngReader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    DibFree(dib);
    std::free(scratch);
  }
};

int SourceChannels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
  }
}

uint8_t OverWhite(unsigned value, unsigned alpha) {
  return uint8_t((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Fills the colour table once libpng knows the final layout: a grey ramp
// for grey pictures, the palette (transparent entries laid over white) for
// palette pictures.
void BuildTable(PngReader* r, int colorType) {
  r->tableEntries = r->bitCount <= 8 ? 1u << r->bitCount : 0;
  if (!r->tableEntries) return;
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(r->png, r->info, &palette, &count);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_tRNS(r->png, r->info, &alphas, &alphaCount, nullptr);
    if (!alphas) alphaCount = 0;
    count = std::min<int>(count, int(r->tableEntries));
    for (int i = 0; i < count; ++i) {
      unsigned a = i < alphaCount ? alphas[i] : 255;
      r->table[i][0] = OverWhite(palette[i].blue, a);
      r->table[i][1] = OverWhite(palette[i].green, a);
      r->table[i][2] = OverWhite(palette[i].red, a);
    }
    return;
  }
  for (uint32_t i = 0; i < r->tableEntries; ++i) {
    uint8_t v = uint8_t(255 * i / (r->tableEntries - 1));
    r->table[i][0] = r->table[i][1] = r->table[i][2] = v;
  }
}

// Reads the header, chooses the transformations and works out the DIB's
// layout. Refuses pictures that are too large or that the source cannot
// possibly hold.
bool PlanPicture(PngReader* r) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_set_read_fn(r->png, &r->source, ReadSourceBytes);
  png_set_user_limits(r->png, png_uint_32(kDibMaxEdge), png_uint_32(kDibMaxEdge));
  // Only IHDR, PLTE, tRNS, IDAT and IEND matter here. Every other chunk is
  // skipped unread, so that a text or profile chunk claiming gigabytes
  // costs neither memory nor time.
  png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(r->png, r->info);

  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(r->png, r->info, &r->width, &r->height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
  if (r->width < 1 || r->height < 1 || uint64_t(r->width) * r->height > r->maxPixels) return false;
  const uint64_t rawRowBytes = (uint64_t(r->width) * SourceChannels(colorType) * bitDepth + 7) / 8 + 1;
  if (r->available != kUnknownSize && rawRowBytes * r->height / kMaxInflateRatio > r->available) return false;

  const bool hasTrns = png_get_valid(r->png, r->info, PNG_INFO_tRNS) != 0;
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth == 2) {
    // Four grey levels as 0..3 would be near black against a 256-entry
    // ramp: widen them to 0, 85, 170, 255 instead.
    png_set_expand_gray_1_2_4_to_8(r->png);
  } else if (bitDepth == 2) {
    png_set_packing(r->png);
  }
  if (bitDepth == 16) png_set_strip_16(r->png);
  if (hasTrns && colorType != PNG_COLOR_TYPE_PALETTE) png_set_tRNS_to_alpha(r->png);
  png_set_bgr(r->png);
  r->passes = png_set_interlace_handling(r->png);
  png_read_update_info(r->png, r->info);

  r->channels = png_get_channels(r->png, r->info);
  r->rowBytes = png_get_rowbytes(r->png, r->info);
  const int depth = png_get_bit_depth(r->png, r->info);
  r->alpha = (png_get_color_type(r->png, r->info) & PNG_COLOR_MASK_ALPHA) != 0;
  if (r->alpha) {
    if (depth != 8 || (r->channels != 2 && r->channels != 4)) return false;
    r->bitCount = r->channels == 2 ? 8 : 24;
  } else {
    r->bitCount = uint16_t(r->channels * depth);
  }
  if (r->bitCount != 1 && r->bitCount != 4 && r->bitCount != 8 && r->bitCount != 24) return false;
  if (colorType == PNG_COLOR_TYPE_PALETTE && r->bitCount > 8) return false;
  BuildTable(r, colorType);
  return true;
}

// Lays one row of libpng's grey-alpha or blue-green-red-alpha pixels over
// white into a DIB row.
void CompositeRow(const PngReader& r, const uint8_t* in, uint8_t* out) {
  for (png_uint_32 x = 0; x < r.width; ++x, in += r.channels) {
    if (r.channels == 2) {
      *out++ = OverWhite(in[0], in[1]);
    } else {
      *out++ = OverWhite(in[0], in[3]);
      *out++ = OverWhite(in[1], in[3]);
      *out++ = OverWhite(in[2], in[3]);
    }
  }
}

// Reads every row of every pass, top row first. Rows of a picture without
// alpha go straight into their DIB row, where libpng merges the interlace
// passes. Rows with alpha go through the scratch buffer (one row, or the
// whole picture when passes must be merged) and are laid over white.
bool ReadRows(PngReader* r) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  const size_t stride = size_t(DibStride(r->width, r->bitCount));
  uint8_t* bits = DibBits(r->dib);
  const bool wholeScratch = r->alpha && r->passes > 1;
  for (int pass = 0; pass < r->passes; ++pass) {
    for (png_uint_32 y = 0; y < r->height; ++y) {
      uint8_t* dibRow = bits + size_t(r->height - 1 - y) * stride;
      if (!r->alpha) {
        png_read_row(r->png, dibRow, nullptr);
      } else if (!wholeScratch) {
        png_read_row(r->png, r->scratch, nullptr);
        CompositeRow(*r, r->scratch, dibRow);
      } else {
        png_read_row(r->png, r->scratch + size_t(y) * r->rowBytes, nullptr);
      }
    }
  }
  if (wholeScratch) {
    for (png_uint_32 y = 0; y < r->height; ++y)
      CompositeRow(*r, r->scratch + size_t(y) * r->rowBytes, bits + size_t(r->height - 1 - y) * stride);
  }
  png_read_end(r->png, nullptr);
  return true;
}

int ReadFromSource(PngReader* r, uint8_t** dib) {
  r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!r->png) return kPngCannotDecode;
  r->info = png_create_info_struct(r->png);
  if (!r->info) return kPngCannotDecode;
  if (!PlanPicture(r)) return kPngCannotDecode;

  DibHeader h{};
  h.size = sizeof(DibHeader);
  h.width = int32_t(r->width);
  h.height = int32_t(r->height);
  h.planes = 1;
  h.bitCount = r->bitCount;
  if (!DibHeaderIsSane(h) || DibStride(h.width, h.bitCount) < (r->alpha ? 0 : r->rowBytes)) return kPngCannotDecode;
  // Over the read limit (lowered for fuzzing) is too large, like any other
  // size the program refuses.
  if (!DibFitsReadLimit(h)) return kPngCannotDecode;
  r->dibBytes = size_t(DibPackedSize(h));
  r->dib = DibAlloc(r->dibBytes);
  if (!r->dib) return kPngOutOfMemory;
  std::memset(r->dib, 0, r->dibBytes);
  std::memcpy(r->dib, &h, sizeof h);
  std::memcpy(r->dib + sizeof h, r->table, 4 * size_t(r->tableEntries));
  if (r->alpha) {
    const uint64_t scratchBytes = uint64_t(r->rowBytes) * (r->passes > 1 ? r->height : 1);
    if (scratchBytes > PictureReadLimit()) return kPngCannotDecode;
    r->scratch = static_cast<uint8_t*>(std::malloc(size_t(scratchBytes)));
    if (!r->scratch) return kPngOutOfMemory;
  }
  if (!ReadRows(r)) return kPngCannotDecode;
  *dib = r->dib;
  r->dib = nullptr;
  return int(r->dibBytes);
}

// Writes the picture rows, top row first; the caller owns the structures.
bool WriteRows(png_structp png, png_infop info, FILE* out, const uint8_t* dib) {
  if (setjmp(png_jmpbuf(png))) return false;
  const DibHeader& h = *DibHead(dib);
  png_init_io(png, out);
  png_set_IHDR(png, info, png_uint_32(h.width), png_uint_32(h.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  const size_t stride = size_t(DibStride(h.width, 24));
  const uint8_t* bits = DibBits(dib);
  for (int32_t y = 0; y < h.height; ++y) {
    png_bytep row = const_cast<png_bytep>(bits + size_t(h.height - 1 - y) * stride);
    png_write_rows(png, &row, 1);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

int ReadPngStream(FILE* file, uint8_t** dib) {
  *dib = nullptr;
  PngReader r;
  r.source.file = file;
  const int64_t remaining = FileRemaining(file);
  if (remaining >= 0) r.available = uint64_t(remaining);
  return ReadFromSource(&r, dib);
}

int ReadPngFile(const std::filesystem::path& path, uint64_t skip, uint8_t** dib) {
  *dib = nullptr;
  FilePtr f = FileOpen(path, "rb");
  if (!f) return kPngCannotOpen;
  if (!FileSeek(f.get(), skip)) return kPngCannotDecode;
  return ReadPngStream(f.get(), dib);
}

int ReadPngMemory(const uint8_t* data, size_t size, uint8_t** dib, uint64_t maxPixels) {
  *dib = nullptr;
  PngReader r;
  r.source.data = data;
  r.source.size = size;
  r.available = size;
  r.maxPixels = std::min(maxPixels, kDibMaxPixels);
  return ReadFromSource(&r, dib);
}

bool WritePngFile(const uint8_t* dib, FILE* open) {
  if (!open || !DibIsCanonical24(dib) || !DibHeaderIsSane(*DibHead(dib))) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  bool ok = info && WriteRows(png, info, open, dib);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  // Buffered bytes that cannot be written are a failed write, not a success.
  return std::fflush(open) == 0 && !std::ferror(open) && ok;
}

bool WritePngFile(const uint8_t* dib, const std::filesystem::path& path) {
  if (!DibIsCanonical24(dib)) return false;
  FilePtr f = FileOpen(path, "wb");
  if (!f) return false;
  bool ok = WritePngFile(dib, f.get());
  ok = std::fclose(f.release()) == 0 && ok;
  std::error_code ec;
  if (!ok && std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
  return ok;
}
