// The single-picture window's preview of a 12 MP JPEG given on the command
// line: the program's portable path to the picture in the preview box (the
// reduced decode and its interpolated shrink) against its floor,
// libjpeg-turbo decoding the same file at full size and nothing else. What
// the window does after showing the preview (the loader at full size and the
// BMP work file) is timed too, as "ready": until then the set button waits.
//
//   direct_bench run JPEG WORKDIR RUNS  prints {"ours": [...], "floor": [...],
//                                       "ready": [...]}: processor
//                                       milliseconds per preview
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// jpeglib.h wants size_t and FILE declared before it.
#include <jpeglib.h>

#include "bench/floor.h"
#include "desktop/quick_preview.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "loader/loader.h"

namespace fs = std::filesystem;

namespace {

// The preview box of dialog 158 at the usual 96 dpi: 180 x 135 dialog units.
constexpr int kBoxWidth = 270, kBoxHeight = 220;

// What the window does from the command-line path to the drawn preview.
bool Preview(const fs::path& jpeg) {
  size_t bytes = 0;
  uint8_t* preview = QuickPreviewPicture(jpeg, kBoxWidth, kBoxHeight, &bytes);
  if (!preview) return false;
  DibFree(preview);
  return true;
}

// And what it does next, with the preview showing: the full-size picture
// becomes the work file.
bool Ready(const fs::path& jpeg, const fs::path& workFile) {
  uint8_t* dib = nullptr;
  const int size = LoadPicture(jpeg, &dib, 0, nullptr, 0, nullptr, nullptr);
  if (size < 0) return false;
  const bool written = WriteBmpFile(workFile, dib, size_t(size));
  DibFree(dib);
  return written;
}

int Run(const fs::path& jpeg, const fs::path& dir, int runs) {
  fs::create_directories(dir);
  const fs::path work = dir / "DirectWall-bench.BMP";
  std::vector<uint8_t> rows;
  std::vector<double> ours, floor, ready;
  for (int r = -1; r < runs; ++r) {
    double t = CpuMs();
    if (!DecodeJpegFloor(jpeg, 1, &rows)) return 1;
    if (r >= 0) floor.push_back(CpuMs() - t);
    t = CpuMs();
    if (!Preview(jpeg)) return 1;
    const double shown = CpuMs();
    if (r >= 0) ours.push_back(shown - t);
    if (!Ready(jpeg, work)) return 1;
    if (r >= 0) ready.push_back(CpuMs() - t);
  }
  fs::remove(work);
  auto list = [](const std::vector<double>& v) {
    std::string s;
    for (double x : v) s += (s.empty() ? "" : ", ") + std::to_string(x);
    return s;
  };
  std::printf("{\"ours\": [%s], \"floor\": [%s], \"ready\": [%s]}\n", list(ours).c_str(), list(floor).c_str(),
              list(ready).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "run") == 0) return Run(argv[2], argv[3], std::atoi(argv[4]));
  std::fprintf(stderr, "usage: direct_bench run JPEG WORKDIR RUNS\n");
  return 2;
}
