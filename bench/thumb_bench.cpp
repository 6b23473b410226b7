// Thumbnails of a folder of photographs: the program's portable pipeline
// (loader with the size hint, the DCT-scaled JPEG decode, area shrink to the
// edge, centring on the white canvas) against its floor, libjpeg-turbo
// decoding the same files at 1/8 scale and nothing else. scripts/bench times
// Pillow's thumbnail (draft mode) on the same files and prints the ratios.
//
//   thumb_bench make DIR          writes the 20 photographs (12 MP JPEGs)
//   thumb_bench run DIR EDGE RUNS prints {"ours": [...], "floor": [...]}:
//                                 processor milliseconds per pass over DIR
//   thumb_bench parallel DIR EDGE RUNS
//                                 prints {"all": [...], "one": [...]}: wall
//                                 milliseconds per pass over DIR with one
//                                 worker per core (ui/parallel.h, as the
//                                 browsers spread their thumbnails) and with
//                                 one worker
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// jpeglib.h wants size_t and FILE declared before it.
#include <jpeglib.h>

#include "bench/floor.h"
#include "bench/photo.h"
#include "formats/jpeg_io.h"
#include "image/dib.h"
#include "image/thumbnail.h"
#include "loader/loader.h"
#include "ui/parallel.h"

namespace fs = std::filesystem;

namespace {

int Make(const fs::path& dir) {
  fs::create_directories(dir);
  for (int i = 0; i < 20; ++i) {
    // Every fifth photograph is a portrait; scripts/bench re-encodes every
    // fourth as progressive.
    const bool portrait = i % 5 == 1;
    uint8_t* photo = MakePhoto(portrait ? 3000 : 4000, portrait ? 4000 : 3000, uint32_t(100 + i));
    char name[32];
    std::snprintf(name, sizeof name, "photo%02d.jpg", i);
    const bool ok = photo && WriteJpegFile(photo, dir / name, 90);
    DibFree(photo);
    if (!ok) return 1;
  }
  return 0;
}

// The program's pipeline for one file; the canvas is the build's one.
bool Thumbnail(const fs::path& path, int edge, ThumbnailMaker* maker, uint8_t* canvas) {
  uint8_t* dib = nullptr;
  if (LoadPicture(path, &dib, edge, nullptr, 0, nullptr, nullptr) < 0) return false;
  const uint8_t* reduced = maker->Reduce(dib, edge, nullptr);
  const bool ok = reduced && PlaceOnThumbnailCanvas(reduced, edge, canvas);
  DibFree(dib);
  return ok;
}

int Run(const fs::path& dir, int edge, int runs) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".jpg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) return 1;
  ThumbnailMaker maker;
  std::vector<uint8_t> canvas(size_t(edge) * edge * 3), rows;
  std::vector<double> ours, floor;
  // One warm pass each (file cache, allocator), then passes in turn so that
  // both sides see the same state of the machine.
  for (int r = -1; r < runs; ++r) {
    double t = CpuMs();
    for (const auto& p : files)
      if (!DecodeJpegFloor(p, 8, &rows)) return 1;
    if (r >= 0) floor.push_back(CpuMs() - t);
    t = CpuMs();
    for (const auto& p : files)
      if (!Thumbnail(p, edge, &maker, canvas.data())) return 1;
    if (r >= 0) ours.push_back(CpuMs() - t);
  }
  auto list = [](const std::vector<double>& v) {
    std::string s;
    for (double x : v) s += (s.empty() ? "" : ", ") + std::to_string(x);
    return s;
  };
  std::printf("{\"files\": %zu, \"ours\": [%s], \"floor\": [%s]}\n", files.size(), list(ours).c_str(),
              list(floor).c_str());
  return 0;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One pass over the files with `workers` threads, each with a maker and a
// canvas of its own taken from a pool, as the browsers do.
bool ParallelPass(const std::vector<fs::path>& files, int edge, int workers) {
  struct Tools {
    ThumbnailMaker maker;
    std::vector<uint8_t> canvas;
  };
  std::mutex mutex;
  std::vector<std::unique_ptr<Tools>> pool;
  for (int w = 0; w < workers; ++w) {
    pool.push_back(std::make_unique<Tools>());
    pool.back()->canvas.resize(size_t(edge) * edge * 3);
  }
  std::atomic<bool> failed{false};
  ui::ForEachParallel(
      int(files.size()), workers,
      [&](int i) {
        std::unique_ptr<Tools> tools;
        {
          std::lock_guard<std::mutex> lock(mutex);
          tools = std::move(pool.back());
          pool.pop_back();
        }
        if (!Thumbnail(files[size_t(i)], edge, &tools->maker, tools->canvas.data())) failed = true;
        std::lock_guard<std::mutex> lock(mutex);
        pool.push_back(std::move(tools));
      },
      [&] { return failed.load(); });
  return !failed;
}

int RunParallel(const fs::path& dir, int edge, int runs) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".jpg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) return 1;
  const int all = ui::WorkersFor(int(files.size()), ui::CoreCount());
  std::vector<double> many, one;
  // A warm pass, then the two in turn.
  for (int r = -1; r < runs; ++r) {
    double t = WallMs();
    if (!ParallelPass(files, edge, all)) return 1;
    if (r >= 0) many.push_back(WallMs() - t);
    t = WallMs();
    if (!ParallelPass(files, edge, 1)) return 1;
    if (r >= 0) one.push_back(WallMs() - t);
  }
  auto list = [](const std::vector<double>& v) {
    std::string s;
    for (double x : v) s += (s.empty() ? "" : ", ") + std::to_string(x);
    return s;
  };
  std::printf("{\"files\": %zu, \"workers\": %d, \"all\": [%s], \"one\": [%s]}\n", files.size(), all,
              list(many).c_str(), list(one).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "make") == 0) return Make(argv[2]);
  if (argc >= 5 && std::strcmp(argv[1], "run") == 0) return Run(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (argc >= 5 && std::strcmp(argv[1], "parallel") == 0)
    return RunParallel(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  std::fprintf(stderr, "usage: thumb_bench make DIR | thumb_bench run DIR EDGE RUNS | thumb_bench parallel DIR EDGE RUNS\n");
  return 2;
}
