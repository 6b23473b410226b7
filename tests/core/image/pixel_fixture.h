// Pictures and helpers shared by the filter and resampler tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/dib.h"
#include "image/filters.h"
#include "image/progress.h"

namespace pixel_test {

// A canonical 24-bit picture as one block of exactly its packed size, so that
// the sanitizers catch any read or write past it. Pixels and padding are
// random; the padding is remembered to show that nobody writes it.
struct Dib24 {
  std::vector<uint8_t> block;

  Dib24(int width, int height, uint32_t seed) {
    DibHeader h{};
    h.size = 40;
    h.width = width;
    h.height = height;
    h.planes = 1;
    h.bitCount = 24;
    block.resize(size_t(DibPackedSize(h)));
    std::mt19937 rng(seed);
    for (uint8_t& b : block) b = uint8_t(rng());
    std::memcpy(block.data(), &h, sizeof h);
  }
  uint8_t* dib() { return block.data(); }
  const DibHeader& head() const { return *DibHead(block.data()); }
  int width() const { return head().width; }
  int height() const { return head().height; }
  int rows() const { return int(DibAbsHeight(head())); }
  size_t stride() const { return size_t(DibStride(head().width, 24)); }
  uint8_t* bits() { return block.data() + 40; }
  const uint8_t* bits() const { return block.data() + 40; }
  uint8_t* px(int x, int row) { return bits() + size_t(row) * stride() + 3 * size_t(x); }
  // Fills every pixel (not the padding) with f(x, row, channel).
  template <class F>
  void Paint(F f) {
    for (int r = 0; r < rows(); ++r)
      for (int x = 0; x < width(); ++x)
        for (int c = 0; c < 3; ++c) px(x, r)[c] = uint8_t(f(x, r, c));
  }
  // The padding bytes of every row, in order.
  std::vector<uint8_t> Padding() const {
    std::vector<uint8_t> out;
    const size_t used = 3 * size_t(width());
    for (int r = 0; r < rows(); ++r)
      for (size_t i = used; i < stride(); ++i) out.push_back(bits()[size_t(r) * stride() + i]);
    return out;
  }
};

// The same picture from a packed DIB the code under test made (its own
// stride, any block size).
inline Dib24 CopyOf(const uint8_t* dib) {
  const DibHeader& h = *DibHead(dib);
  Dib24 d(h.width, h.height, 0);
  std::memcpy(d.block.data(), dib, d.block.size());
  return d;
}

// Records what a long operation reports.
struct Recorder final : ProgressSink {
  std::vector<std::string> calls;
  void SetRange(int lo, int hi) override { calls.push_back("range " + std::to_string(lo) + " " + std::to_string(hi)); }
  void SetPos(int pos) override { calls.push_back("pos " + std::to_string(pos)); }
  std::vector<int> Positions() const {
    std::vector<int> out;
    for (const std::string& c : calls)
      if (c.rfind("pos ", 0) == 0) out.push_back(std::stoi(c.substr(4)));
    return out;
  }
};

// Runs `body` once for every instruction-set level of the pixel loops.
template <class F>
void EachSimdLevel(F body) {
  for (int level = 0; level <= int(BestSimdLevel()); ++level) {
    UseSimdLevel(SimdLevel(level));
    SCOPED_TRACE("simd level " + std::to_string(level));
    body();
  }
  UseSimdLevel(BestSimdLevel());
}

// Describes the first differing byte of two equally sized blocks.
inline std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t stride) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      const size_t at = i < 40 ? i : i - 40;
      return (i < 40 ? "header byte " : "row " + std::to_string(at / stride) + " byte ") +
             std::to_string(i < 40 ? i : at % stride) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    }
  return "";
}

}  // namespace pixel_test
