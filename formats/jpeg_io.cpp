#include "formats/jpeg_io.h"

// jpeglib.h expects size_t and FILE to be declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstring>
#include <system_error>

#include "formats/exif.h"
#include "image/file_io.h"
#include "image/filters.h"

// libjpeg reports errors through the error manager's exit routine, which
// jumps back with longjmp. Every setjmp below sits in a small function whose
// frame owns nothing with a destructor; the decompressor and the picture live
// in a plain record that the calling function releases.

namespace {

// A progressive file can ask for any number of scans over the whole picture;
// real encoders use about a dozen. More than this is a file built to burn time.
constexpr int kMaxScans = 500;

std::atomic<bool> gAutoOrient{true};

struct JumpingErrors {
  jpeg_error_mgr pub;  // first, so that the library's pointer is ours too
  std::jmp_buf jump;
};

void ExitByJump(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JumpingErrors*>(cinfo->err)->jump, 1);
}
// The program shows no decoder texts; warnings about damaged data are not
// worth a message either (the picture still comes out).
void DiscardMessage(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) cinfo->err->error_exit(cinfo);
}

void UseJumpingErrors(jpeg_error_mgr* err) {
  jpeg_std_error(err);
  err->error_exit = ExitByJump;
  err->output_message = DiscardMessage;
}

// The file source: like the library's stdio source, but with a 64 KB buffer.
// libjpeg-turbo takes its fast Huffman path only while a few KB of input are
// buffered, so the stdio source's 4 KB buffer sends most of every fill down
// the slow path; this alone makes thumbnails of photographs markedly faster.
constexpr size_t kFileSourceBytes = 64 * 1024;

struct FileSource {
  jpeg_source_mgr pub;  // first, so that the library's pointer is ours too
  FILE* file;
  JOCTET* buffer;
  bool atStart;
};

void InitFileSource(j_decompress_ptr c) { reinterpret_cast<FileSource*>(c->src)->atStart = true; }

boolean FillFileSource(j_decompress_ptr c) {
  FileSource* s = reinterpret_cast<FileSource*>(c->src);
  size_t got = std::fread(s->buffer, 1, kFileSourceBytes, s->file);
  if (got == 0) {
    if (s->atStart) ERREXIT(c, JERR_INPUT_EMPTY);
    // A truncated file ends as if its end-of-image marker were there.
    WARNMS(c, JWRN_JPEG_EOF);
    s->buffer[0] = 0xFF;
    s->buffer[1] = JPEG_EOI;
    got = 2;
  }
  s->pub.next_input_byte = s->buffer;
  s->pub.bytes_in_buffer = got;
  s->atStart = false;
  return TRUE;
}

void SkipFileSource(j_decompress_ptr c, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = c->src;
  while (size_t(count) > src->bytes_in_buffer) {
    count -= long(src->bytes_in_buffer);
    FillFileSource(c);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= size_t(count);
}

void TermFileSource(j_decompress_ptr) {}

void UseFileSource(j_decompress_ptr c, FILE* file) {
  auto* s = static_cast<FileSource*>(
      (*c->mem->alloc_small)(reinterpret_cast<j_common_ptr>(c), JPOOL_PERMANENT, sizeof(FileSource)));
  s->buffer = static_cast<JOCTET*>(
      (*c->mem->alloc_large)(reinterpret_cast<j_common_ptr>(c), JPOOL_PERMANENT, kFileSourceBytes));
  s->file = file;
  s->pub.init_source = InitFileSource;
  s->pub.fill_input_buffer = FillFileSource;
  s->pub.skip_input_data = SkipFileSource;
  s->pub.resync_to_restart = jpeg_resync_to_restart;
  s->pub.term_source = TermFileSource;
  s->pub.bytes_in_buffer = 0;
  s->pub.next_input_byte = nullptr;
  c->src = &s->pub;
}

struct JpegReader {
  jpeg_decompress_struct cinfo;
  JumpingErrors errors;
  jpeg_progress_mgr progress;
  FILE* file = nullptr;
  const uint8_t* data = nullptr;
  size_t size = 0;
  int sizeHint = 0;
  uint64_t maxPixels = kDibMaxPixels;
  bool dcOnly = false;  // progressive, decoded at 1/8: the DC scans suffice
  bool autoOrient = true;
  int orientation = kExifNone;  // from the first Exif block, read with the header

  JSAMPARRAY row = nullptr;  // one decoder row, from the library's pool
  uint8_t* dib = nullptr;

  JpegReader() {
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&progress, 0, sizeof progress);
  }
  // Destroying is safe on a zeroed or half-created decompressor.
  ~JpegReader() {
    jpeg_destroy_decompress(&cinfo);
    DibFree(dib);
  }
};

bool CreateDecompressor(JpegReader* r) {
  r->cinfo.err = &r->errors.pub;
  UseJumpingErrors(&r->errors.pub);
  if (setjmp(r->errors.jump)) return false;
  jpeg_create_decompress(&r->cinfo);
  return true;
}

// The reduction for a size hint: the longer side at least twice the hint is
// cut by 1/2, 1/4 or 1/8 (a request for 1/16 is met with 1/8).
unsigned ScaleDenominator(unsigned width, unsigned height, int hint) {
  if (hint <= 0) return 1;
  const unsigned longer = std::max(width, height);
  if (longer < 2u * unsigned(hint)) return 1;
  const unsigned ratio = longer / unsigned(hint);
  return ratio >= 16 ? 16 : ratio >= 8 ? 8 : ratio >= 4 ? 4 : 2;
}

// Reads the header, chooses the output and starts decompression. The size
// is checked before the library allocates anything for the picture.
bool StartDecompress(JpegReader* r) {
  if (setjmp(r->errors.jump)) return false;
  jpeg_decompress_struct* c = &r->cinfo;
  if (r->file) UseFileSource(c, r->file);
  else jpeg_mem_src(c, r->data, static_cast<unsigned long>(r->size));
  // Progressive pictures keep all coefficients in memory; bound that too.
  c->mem->max_memory_to_use = long(PictureReadLimit());
  r->progress.progress_monitor = LimitScans;
  c->progress = &r->progress;
  if (r->autoOrient) jpeg_save_markers(c, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(c, TRUE);
  // The saved segments live in the picture's pool, which finishing the
  // decode releases: take the orientation now.
  for (jpeg_saved_marker_ptr m = c->marker_list; r->autoOrient && m; m = m->next) {
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || std::memcmp(m->data, "Exif\0\0", 6) != 0) continue;
    r->orientation = ReadExifOrientation(m->data, m->data_length);
    break;  // only the first Exif block counts
  }

  if (c->image_width < 1 || c->image_height < 1) return false;
  if (uint64_t(c->image_width) * c->image_height > 64 * r->maxPixels) return false;
  switch (c->num_components) {
    case 1: c->out_color_space = JCS_GRAYSCALE; break;
    // Three components come out in the DIB's own byte order, straight into
    // its rows: no second pass over the picture.
    case 3: c->out_color_space = JCS_EXT_BGR; break;
    case 4: c->out_color_space = JCS_CMYK; break;  // YCCK is turned into CMYK by the library
    default: return false;
  }
  c->scale_num = 1;
  c->scale_denom = ScaleDenominator(c->image_width, c->image_height, r->sizeHint);
  if (c->scale_denom > 1) {
    // A reduced decode feeds a thumbnail or a preview that is shrunk again:
    // plain chroma replication and the fast inverse DCT cost nothing
    // visible there and save a good part of the decode.
    c->do_fancy_upsampling = FALSE;
    c->dct_method = JDCT_IFAST;
  }

  jpeg_calc_output_dimensions(c);
  // At 1/8 an output pixel is its block's DC coefficient (halved chroma
  // also takes its first few coefficients, which only shade it inside 2 x 2
  // pixels: without them a ramp is off by a few levels there).
  // A progressive file sends the DC of the whole picture first, so the
  // scans after it, most of the file, need not be read for a thumbnail.
  r->dcOnly = c->progressive_mode && c->min_DCT_scaled_size == 1;
  if (r->dcOnly) {
    c->buffered_image = TRUE;
    c->do_block_smoothing = FALSE;
  }
  DibHeader h{};
  h.size = sizeof(DibHeader);
  h.width = int32_t(std::min<JDIMENSION>(c->output_width, 0x7FFFFFFF));
  h.height = int32_t(std::min<JDIMENSION>(c->output_height, 0x7FFFFFFF));
  h.planes = 1;
  h.bitCount = 24;
  if (!DibHeaderIsSane(h) || uint64_t(h.width) * uint64_t(h.height) > r->maxPixels) return false;
  if (!DibFitsReadLimit(h)) return false;

  jpeg_start_decompress(c);
  if (c->output_components != 1 && c->output_components != 3 && c->output_components != 4) return false;
  if (c->output_width != JDIMENSION(h.width) || c->output_height != JDIMENSION(h.height)) return false;
  r->row = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                   c->output_width * JDIMENSION(c->output_components), 1);
  return true;
}

uint8_t Product255(unsigned a, unsigned b) { return uint8_t((a * b + 127) / 255); }

// One decoded grey or CMYK scan line into blue-green-red DIB pixels.
void ConvertLine(const JpegReader& r, const JSAMPLE* in, uint8_t* out) {
  const JDIMENSION width = r.cinfo.output_width;
  switch (r.cinfo.output_components) {
    case 1:
      for (JDIMENSION x = 0; x < width; ++x, out += 3) out[0] = out[1] = out[2] = in[x];
      break;
    default: {
      // Photoshop writes CMYK with every sample inverted and marks such files
      // with its Adobe segment; other writers store plain ink amounts.
      const bool inverted = r.cinfo.saw_Adobe_marker;
      for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        unsigned c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        out[0] = Product255(y, k);
        out[1] = Product255(m, k);
        out[2] = Product255(c, k);
      }
      break;
    }
  }
}

// True once every component's DC coefficients are known but for at most
// their last bit. Encoders send the DC first with that bit held back and
// refine it only after most of the detail, so waiting for it would read
// nearly the whole file; without it a pixel of the 1/8 picture is at most
// one DC quantisation step darker, below a grey level at usual qualities.
bool DcComplete(const jpeg_decompress_struct& c) {
  for (int ci = 0; ci < c.num_components; ++ci)
    if (c.coef_bits[ci][0] < 0 || c.coef_bits[ci][0] > 1) return false;
  return true;
}

// Decodes every scan line, top first, into DIB row height - 1 - line.
bool ReadScanlines(JpegReader* r) {
  if (setjmp(r->errors.jump)) return false;
  jpeg_decompress_struct* c = &r->cinfo;
  if (r->dcOnly) {
    // Reads scans until the DC is complete (or the file ends), then shows
    // the picture as it stands; the rest of the file is left unread.
    for (;;) {
      const int got = jpeg_consume_input(c);
      if (got == JPEG_SUSPENDED) return false;
      if (got == JPEG_REACHED_EOI || (got == JPEG_SCAN_COMPLETED && DcComplete(*c))) break;
    }
    jpeg_start_output(c, c->input_scan_number);
  }
  const size_t stride = size_t(DibStride(c->output_width, 24));
  uint8_t* bits = DibBits(r->dib);
  while (c->output_scanline < c->output_height) {
    const JDIMENSION line = c->output_scanline;
    uint8_t* out = bits + size_t(c->output_height - 1 - line) * stride;
    if (c->out_color_space == JCS_EXT_BGR) {
      JSAMPROW direct = out;
      if (jpeg_read_scanlines(c, &direct, 1) != 1) return false;
      continue;
    }
    if (jpeg_read_scanlines(c, r->row, 1) != 1) return false;
    ConvertLine(*r, r->row[0], out);
  }
  if (r->dcOnly) {
    jpeg_finish_output(c);
    jpeg_abort_decompress(c);
  } else {
    jpeg_finish_decompress(c);
  }
  return true;
}

// Turns or mirrors the decoded picture so that it shows the way the camera
// meant. The mirror and half-turn work in place; a quarter turn makes a new
// block, and when memory for it is short the picture stays as stored rather
// than being lost.
void Orient(JpegReader* r) {
  uint8_t* const dib = r->dib;
  bool mirrorFirst = false;
  int quarter = 0;  // 1 clockwise, -1 counter-clockwise
  switch (r->orientation) {
    case kExifMirrored: DibMirrorLeftRight(dib); return;
    case kExifUpsideDown: DibRotate180(dib); return;
    case kExifFlipped: DibFlipTopBottom(dib); return;
    case kExifTransposed: mirrorFirst = true, quarter = -1; break;
    case kExifTurnedLeft: quarter = 1; break;
    case kExifTransverse: mirrorFirst = true, quarter = 1; break;
    case kExifTurnedRight: quarter = -1; break;
    default: return;
  }
  uint8_t* turned = quarter > 0 ? DibTurnClockwise(dib) : DibTurnCounterClockwise(dib);
  if (!turned) return;
  // Mirroring the turned picture top to bottom is the same as mirroring the
  // stored one left to right before the turn.
  if (mirrorFirst) DibFlipTopBottom(turned);
  DibFree(dib);
  r->dib = turned;
}

int Decode(JpegReader* r, uint8_t** dib) {
  if (!CreateDecompressor(r)) return kJpegCannotDecode;
  if (!StartDecompress(r)) return kJpegCannotDecode;
  r->dib = DibCreate24(int32_t(r->cinfo.output_width), int32_t(r->cinfo.output_height));
  if (!r->dib) return kJpegCannotDecode;
  if (!ReadScanlines(r)) return kJpegCannotDecode;
  Orient(r);
  const int bytes = int(DibPackedSize(*DibHead(r->dib)));
  *dib = r->dib;
  r->dib = nullptr;
  return bytes;
}

struct JpegWriter {
  jpeg_compress_struct cinfo;
  JumpingErrors errors;

  JpegWriter() { std::memset(&cinfo, 0, sizeof cinfo); }
  ~JpegWriter() { jpeg_destroy_compress(&cinfo); }
};

bool CreateCompressor(JpegWriter* w) {
  w->cinfo.err = &w->errors.pub;
  UseJumpingErrors(&w->errors.pub);
  if (setjmp(w->errors.jump)) return false;
  jpeg_create_compress(&w->cinfo);
  return true;
}

// Compresses the picture top row first. Rows are turned into red-green-blue
// order in a row of the library's own pool, so the caller's DIB stays intact.
bool Compress(JpegWriter* w, const uint8_t* dib, FILE* out, int quality) {
  if (setjmp(w->errors.jump)) return false;
  jpeg_compress_struct* c = &w->cinfo;
  const DibHeader& h = *DibHead(dib);
  jpeg_stdio_dest(c, out);
  c->image_width = JDIMENSION(h.width);
  c->image_height = JDIMENSION(h.height);
  c->input_components = 3;
  c->in_color_space = JCS_RGB;
  jpeg_set_defaults(c);
  jpeg_set_quality(c, quality, TRUE);
  jpeg_start_compress(c, TRUE);
  JSAMPARRAY row = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE, c->image_width * 3, 1);
  const size_t stride = size_t(DibStride(h.width, 24));
  const uint8_t* bits = DibBits(dib);
  while (c->next_scanline < c->image_height) {
    const uint8_t* in = bits + size_t(c->image_height - 1 - c->next_scanline) * stride;
    JSAMPLE* px = row[0];
    for (JDIMENSION x = 0; x < c->image_width; ++x, in += 3, px += 3) {
      px[0] = in[2];
      px[1] = in[1];
      px[2] = in[0];
    }
    jpeg_write_scanlines(c, row, 1);
  }
  jpeg_finish_compress(c);
  return true;
}

}  // namespace

int ReadJpegFile(const std::filesystem::path& path, int sizeHint, uint8_t** dib) {
  *dib = nullptr;
  FilePtr f = FileOpen(path, "rb");
  if (!f) return kJpegCannotOpen;
  JpegReader r;
  r.file = f.get();
  r.sizeHint = sizeHint;
  r.autoOrient = JpegAutoOrient();
  return Decode(&r, dib);
}

int ReadJpegMemory(const uint8_t* data, size_t size, int sizeHint, uint8_t** dib, uint64_t maxPixels) {
  *dib = nullptr;
  if (!data || size == 0) return kJpegCannotDecode;
  JpegReader r;
  r.data = data;
  r.size = size;
  r.sizeHint = sizeHint;
  r.maxPixels = std::min(maxPixels, kDibMaxPixels);
  r.autoOrient = JpegAutoOrient();
  return Decode(&r, dib);
}

bool SetJpegAutoOrient(bool on) { return gAutoOrient.exchange(on, std::memory_order_relaxed); }
bool JpegAutoOrient() { return gAutoOrient.load(std::memory_order_relaxed); }

bool WriteJpegFile(const uint8_t* dib, const std::filesystem::path& path, int quality) {
  if (!DibIsCanonical24(dib) || !DibHeaderIsSane(*DibHead(dib))) return false;
  // JPEG's own limit on either side.
  if (DibHead(dib)->width > JPEG_MAX_DIMENSION || DibHead(dib)->height > JPEG_MAX_DIMENSION) return false;
  JpegWriter w;
  if (!CreateCompressor(&w)) return false;
  FilePtr f = FileOpen(path, "wb");
  if (!f) return false;
  bool ok = Compress(&w, dib, f.get(), std::clamp(quality, 0, 100));
  ok = std::fclose(f.release()) == 0 && ok;
  std::error_code ec;
  if (!ok && std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
  return ok;
}
