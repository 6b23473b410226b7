// Benchmarks of the pixel operations on photograph-like pictures (see
// photo.h). Every figure is warm: the pictures, the output blocks and the
// resamplers' scratch memory are made once and reused, and the colour
// filters get a fresh copy of the picture outside the timed part. The turns
// and the conversions to 24 bits return a new block by design, so they
// allocate (and free) one per run. scripts/bench runs this together with the
// same work in Pillow and prints one table.
//
//   image_bench [--dump DIR] [Google Benchmark flags]
// --dump writes the pictures as raw top-first RGB for the Pillow side.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/photo.h"
#include "image/dib.h"
#include "image/filters.h"
#include "image/resize.h"

namespace {

struct Pictures {
  uint8_t* large = MakePhoto(4224, 3168, 1);   // a camera photo, to shrink to a screen
  uint8_t* small = MakePhoto(1000, 750, 2);    // to enlarge
  uint8_t* screen = MakePhoto(1920, 1080, 3);  // the filters' picture
  uint8_t* shrunk = DibCreate24(1920, 1080);
  uint8_t* enlarged = DibCreate24(1920, 1440);
  uint8_t* work = DibClone(screen, size_t(DibPackedSize(*DibHead(screen))));
  std::vector<uint8_t> copy = std::vector<uint8_t>(size_t(DibPackedSize(*DibHead(screen))));
  std::vector<uint8_t> paletted, withAlpha;
  ResampleScratch scratch;

  Pictures() {
    // The screen picture at 8 bits (a 3-3-2 palette) and at 32 bits.
    const DibHeader& h = *DibHead(screen);
    const size_t s24 = size_t(DibStride(h.width, 24)), s8 = size_t(DibStride(h.width, 8));
    DibHeader h8 = h, h32 = h;
    h8.bitCount = 8;
    h32.bitCount = 32;
    paletted.assign(40 + 1024 + s8 * size_t(h.height), 0);
    withAlpha.assign(40 + 4 * size_t(h.width) * size_t(h.height), 0);
    std::memcpy(paletted.data(), &h8, 40);
    std::memcpy(withAlpha.data(), &h32, 40);
    for (int i = 0; i < 256; ++i) {
      uint8_t* e = &paletted[40 + 4 * size_t(i)];
      e[0] = uint8_t((i & 3) * 85);
      e[1] = uint8_t(((i >> 2) & 7) * 255 / 7);
      e[2] = uint8_t((i >> 5) * 255 / 7);
    }
    const uint8_t* src = DibBits(screen);
    for (int y = 0; y < h.height; ++y)
      for (int x = 0; x < h.width; ++x) {
        const uint8_t* p = src + size_t(y) * s24 + 3 * size_t(x);
        paletted[40 + 1024 + size_t(y) * s8 + size_t(x)] = uint8_t((p[2] >> 5) << 5 | (p[1] >> 5) << 2 | p[0] >> 6);
        uint8_t* q = &withAlpha[40 + 4 * (size_t(y) * size_t(h.width) + size_t(x))];
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
        q[3] = 255;
      }
  }
  size_t ScreenBytes() const { return copy.size(); }
};

Pictures& P() {
  static Pictures p;
  return p;
}

// Writes a picture as raw RGB, top row first.
bool Dump(const uint8_t* dib, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const DibHeader& h = *DibHead(dib);
  const size_t stride = size_t(DibStride(h.width, 24));
  std::vector<uint8_t> line(3 * size_t(h.width));
  for (int y = h.height - 1; y >= 0; --y) {
    const uint8_t* row = DibBits(dib) + size_t(y) * stride;
    for (int x = 0; x < h.width; ++x) {
      line[3 * size_t(x)] = row[3 * x + 2];
      line[3 * size_t(x) + 1] = row[3 * x + 1];
      line[3 * size_t(x) + 2] = row[3 * x];
    }
    std::fwrite(line.data(), 1, line.size(), f);
  }
  return std::fclose(f) == 0;
}

void SetBytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_Memcpy(benchmark::State& state) {
  Pictures& p = P();
  for (auto _ : state) {
    std::memcpy(p.copy.data(), p.screen, p.ScreenBytes());
    benchmark::ClobberMemory();
  }
  SetBytes(state, p.ScreenBytes());
}

void BM_Shrink(benchmark::State& state) {
  Pictures& p = P();
  for (auto _ : state) {
    if (!DibShrinkInto(p.large, p.shrunk, nullptr, &p.scratch)) state.SkipWithError("shrink failed");
    benchmark::ClobberMemory();
  }
}

void BM_Enlarge(benchmark::State& state) {
  Pictures& p = P();
  for (auto _ : state) {
    if (!DibEnlargeInto(p.small, p.enlarged, nullptr, &p.scratch)) state.SkipWithError("enlarge failed");
    benchmark::ClobberMemory();
  }
}

// A colour filter on a fresh copy of the screen picture each time; the copy
// is not timed.
template <class F>
void Filter(benchmark::State& state, F filter) {
  Pictures& p = P();
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(p.work, p.screen, p.ScreenBytes());
    state.ResumeTiming();
    if (!filter(p.work)) state.SkipWithError("filter refused the picture");
    benchmark::ClobberMemory();
  }
  SetBytes(state, p.ScreenBytes());
}

void BM_Grey(benchmark::State& s) { Filter(s, [](uint8_t* d) { return DibMakeGrey(d, nullptr); }); }
void BM_Sepia(benchmark::State& s) { Filter(s, [](uint8_t* d) { return DibMakeSepia(d, nullptr); }); }
void BM_Invert(benchmark::State& s) { Filter(s, [](uint8_t* d) { return DibInvertColours(d, nullptr); }); }
void BM_RotateChannels(benchmark::State& s) { Filter(s, [](uint8_t* d) { return DibRotateChannels(d, nullptr); }); }
void BM_Fill(benchmark::State& s) { Filter(s, [](uint8_t* d) { return DibFillColour(d, MakeRgb(200, 120, 40), nullptr); }); }
void BM_HueSatBright(benchmark::State& s) {
  Filter(s, [](uint8_t* d) { return DibAdjustHueSatBright(d, 30, 20, 10, nullptr); });
}

// The geometric transforms need no fresh copy: any picture costs the same.
void BM_Mirror(benchmark::State& state) {
  Pictures& p = P();
  for (auto _ : state) {
    DibMirrorLeftRight(p.work);
    benchmark::ClobberMemory();
  }
  SetBytes(state, p.ScreenBytes());
}

void BM_Flip(benchmark::State& state) {
  Pictures& p = P();
  for (auto _ : state) {
    DibFlipTopBottom(p.work);
    benchmark::ClobberMemory();
  }
  SetBytes(state, p.ScreenBytes());
}

void BM_Rotate180(benchmark::State& state) {
  Pictures& p = P();
  for (auto _ : state) {
    DibRotate180(p.work);
    benchmark::ClobberMemory();
  }
  SetBytes(state, p.ScreenBytes());
}

template <uint8_t* (*Turn)(const uint8_t*)>
void BM_Turn(benchmark::State& state) {
  Pictures& p = P();
  for (auto _ : state) {
    uint8_t* t = Turn(p.screen);
    benchmark::DoNotOptimize(t);
    DibFree(t);
  }
  SetBytes(state, p.ScreenBytes());
}

void Convert(benchmark::State& state, const std::vector<uint8_t>& dib) {
  for (auto _ : state) {
    uint8_t* out = DibConvertTo24(dib.data(), dib.size());
    if (!out) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(out);
    DibFree(out);
  }
  SetBytes(state, dib.size());
}

void BM_Convert8To24(benchmark::State& s) { Convert(s, P().paletted); }
void BM_Convert32To24(benchmark::State& s) { Convert(s, P().withAlpha); }

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

#define PS_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest)
PS_BENCH(BM_Memcpy);
PS_BENCH(BM_Shrink);
PS_BENCH(BM_Enlarge);
PS_BENCH(BM_Grey);
PS_BENCH(BM_Sepia);
PS_BENCH(BM_Invert);
PS_BENCH(BM_RotateChannels);
PS_BENCH(BM_Fill);
PS_BENCH(BM_HueSatBright);
PS_BENCH(BM_Mirror);
PS_BENCH(BM_Flip);
PS_BENCH(BM_Rotate180);
PS_BENCH(BM_Turn<DibTurnClockwise>)->Name("BM_TurnClockwise");
PS_BENCH(BM_Turn<DibTurnCounterClockwise>)->Name("BM_TurnCounterClockwise");
PS_BENCH(BM_Convert8To24);
PS_BENCH(BM_Convert32To24);

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--dump" && i + 1 < argc) {
      const std::string dir = argv[++i];
      Pictures& p = P();
      const bool ok = Dump(p.large, dir + "/large.rgb") && Dump(p.small, dir + "/small.rgb") &&
                      Dump(p.screen, dir + "/screen.rgb");
      if (!ok) {
        std::fprintf(stderr, "cannot write the pictures to %s\n", dir.c_str());
        return 1;
      }
      continue;
    }
    args.push_back(argv[i]);
  }
  int n = int(args.size());
  benchmark::AddCustomContext("simd", std::to_string(int(CurrentSimdLevel())) + " (0 scalar, 1 SSE2, 2 SSSE3, 3 AVX2)");
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
