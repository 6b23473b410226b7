// Album generation: 20 photographs of 12 MP as panels at typical shown
// sizes, composed over a colour background into 1920 x 1080, then the album
// file (header and PNG payload) and the wallpaper bitmap written. The
// program's portable pipeline (loader, area shrink to the shown size, framed
// panels drawn back to front, album writer, BMP writer) against its floor:
// libjpeg-turbo decoding the same 20 files into one reused buffer, plus
// libpng encoding the 1920 x 1080 result at the album's settings. scripts/bench
// times Pillow doing the same composition and saves.
//
//   album_bench run DIR OUT RUNS  prints {"ours": [...], "floor": [...]}:
//                                 processor milliseconds per generation
//   album_bench layout DIR        prints the panels' places as JSON, for the peer
//   album_bench drop DIR RUNS     prints {"ours": [...]}: processor milliseconds
//                                 to decode the photographs and shrink each to
//                                 its panel's size, one after the other: what
//                                 a drop of them must at least do
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "bench/floor.h"
#include "album/album_file.h"
#include "album/compose.h"
#include "bench/album_layout.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/resize.h"
#include "loader/loader.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;

using namespace bench_album;

std::vector<fs::path> Photos(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".jpg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The program's generation, from the files to the two written files.
bool Generate(const std::vector<fs::path>& files, const fs::path& out) {
  // The screen-sized picture: allocated once per generation.
  uint8_t* screen = DibCreate24(kScreenW, kScreenH);
  if (!screen) return false;
  Canvas24 canvas = CanvasOfDib(screen);
  FillCanvas(canvas, kBackground);
  bool ok = true;
  for (size_t i = 0; i < files.size() && ok; ++i) {
    // One full-size picture alive at a time.
    uint8_t* dib = nullptr;
    if (LoadPicture(files[i], &dib, 0, nullptr, 0, nullptr, nullptr) < 0) {
      ok = false;
      break;
    }
    const DibHeader& h = *DibHead(dib);
    const Place p = PlaceOf(int(i), h.width, h.height);
    uint8_t* shown = nullptr;
    const ResizeResult r = DibResize(dib, p.w, p.h, nullptr, &shown);
    DibFree(dib);
    if (r != ResizeResult::kResized) {
      ok = false;
      break;
    }
    PanelPlacement panel;
    panel.dib = shown;
    panel.x = p.x;
    panel.y = p.y;
    panel.w = p.w;
    panel.h = p.h;
    panel.frame = kFrame;
    panel.frameColour = kFrameColour;
    ok = DrawFramedPanel(canvas, panel);
    DibFree(shown);
  }
  ok = ok && WriteAlbumFile(out / "20260101000000.ALB", screen, 24, u"bench", "20260101000000") == AlbumWriteResult::kOk;
  ok = ok && WriteBmpFile(out / "Parlourscape.BMP", screen, size_t(DibPackedSize(*DibHead(screen))));
  DibFree(screen);
  return ok;
}

// The floor's encode: RGB rows at libpng's defaults, as the album's payload.
bool EncodePng(const std::vector<uint8_t>& rgb, const fs::path& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  else if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, kScreenW, kScreenH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kScreenH; ++y) {
      png_bytep row = const_cast<png_bytep>(rgb.data() + size_t(y) * kScreenW * 3);
      png_write_rows(png, &row, 1);
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  std::fclose(f);
  return ok;
}

// The floor's picture: what the composition gives, so the encoder sees the
// same content.
std::vector<uint8_t> ComposedRgb(const fs::path& out) {
  std::vector<uint8_t> rgb(size_t(kScreenW) * kScreenH * 3);
  uint8_t* dib = nullptr;
  if (ReadAlbumPicture(out / "20260101000000.ALB", &dib) < 0) return rgb;
  Canvas24 c = CanvasOfDib(dib);
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      const ColorRef p = CanvasPixel(c, x, y);
      uint8_t* o = rgb.data() + (size_t(y) * kScreenW + x) * 3;
      o[0] = uint8_t(RgbRed(p));
      o[1] = uint8_t(RgbGreen(p));
      o[2] = uint8_t(RgbBlue(p));
    }
  DibFree(dib);
  return rgb;
}

std::string List(const std::vector<double>& v) {
  std::string s;
  for (double x : v) s += (s.empty() ? "" : ", ") + std::to_string(x);
  return s;
}

int Run(const fs::path& dir, const fs::path& out, int runs) {
  const std::vector<fs::path> files = Photos(dir);
  if (files.empty()) return 1;
  fs::create_directories(out);
  if (!Generate(files, out)) return 1;
  const std::vector<uint8_t> rgb = ComposedRgb(out);
  std::vector<uint8_t> rows;
  std::vector<double> ours, floor;
  for (int r = -1; r < runs; ++r) {
    double t = CpuMs();
    for (const auto& p : files)
      if (!DecodeJpegFloor(p, 1, &rows)) return 1;
    if (!EncodePng(rgb, out / "floor.png")) return 1;
    if (r >= 0) floor.push_back(CpuMs() - t);
    t = CpuMs();
    if (!Generate(files, out)) return 1;
    if (r >= 0) ours.push_back(CpuMs() - t);
  }
  std::printf("{\"files\": %zu, \"ours\": [%s], \"floor\": [%s]}\n", files.size(), List(ours).c_str(),
              List(floor).c_str());
  return 0;
}

// The pictures of a drop decoded and shrunk to the panels' sizes, one at a
// time, nothing kept.
bool DecodeAndShrink(const std::vector<fs::path>& files) {
  for (size_t i = 0; i < files.size(); ++i) {
    uint8_t* dib = nullptr;
    if (LoadPicture(files[i], &dib, 0, nullptr, 0, nullptr, nullptr) < 0) return false;
    const DibHeader& h = *DibHead(dib);
    const Place p = PlaceOf(int(i), h.width, h.height);
    uint8_t* shown = nullptr;
    const ResizeResult r = DibResize(dib, p.w, p.h, nullptr, &shown);
    DibFree(dib);
    DibFree(shown);
    if (r != ResizeResult::kResized) return false;
  }
  return true;
}

int DropFloor(const fs::path& dir, int runs) {
  const std::vector<fs::path> files = Photos(dir);
  if (files.empty()) return 1;
  std::vector<double> ours;
  for (int r = -1; r < runs; ++r) {
    const double t = CpuMs();
    if (!DecodeAndShrink(files)) return 1;
    if (r >= 0) ours.push_back(CpuMs() - t);
  }
  std::printf("{\"files\": %zu, \"ours\": [%s]}\n", files.size(), List(ours).c_str());
  return 0;
}

int Layout(const fs::path& dir) {
  std::string s;
  int i = 0;
  for (const auto& p : Photos(dir)) {
    // The natural size, from the header alone.
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return 1;
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    jpeg_read_header(&c, TRUE);
    const Place pl = PlaceOf(i++, int(c.image_width), int(c.image_height));
    jpeg_destroy_decompress(&c);
    std::fclose(f);
    char item[160];
    std::snprintf(item, sizeof item, "%s[\"%s\", %d, %d, %d, %d]", s.empty() ? "" : ", ", p.filename().c_str(), pl.x,
                  pl.y, pl.w, pl.h);
    s += item;
  }
  std::printf("{\"screen\": [%d, %d], \"frame\": %d, \"panels\": [%s]}\n", kScreenW, kScreenH, kFrame, s.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "run") == 0) return Run(argv[2], argv[3], std::atoi(argv[4]));
  if (argc >= 3 && std::strcmp(argv[1], "layout") == 0) return Layout(argv[2]);
  if (argc >= 4 && std::strcmp(argv[1], "drop") == 0) return DropFloor(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: album_bench run DIR OUT RUNS | album_bench layout DIR | album_bench drop DIR RUNS\n");
  return 2;
}
