// Shared pieces of the pixel loops: the instruction-set macros, row access
// for 24-bit pictures, and the lane tables the vector kernels shuffle with.
// Included only by the filter files of this folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/dib.h"
#include "image/filters.h"
#include "image/progress.h"

#if defined(__x86_64__) || defined(__i386__)
#define PS_X86 1
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>
#define PS_SSSE3 __attribute__((target("ssse3")))
#define PS_AVX2 __attribute__((target("avx2,fma")))
#endif

namespace pixel_loops {

// Picture access

struct Rows {
  uint8_t* bits;
  int width;
  int rows;  // |height|
  size_t stride;
  uint8_t* Row(int i) const { return bits + size_t(i) * stride; }
};

inline Rows RowsOf(uint8_t* dib) {
  const DibHeader& h = *DibHead(dib);
  return Rows{dib + sizeof(DibHeader), h.width, int(DibAbsHeight(h)), size_t(DibStride(h.width, 24))};
}

// Runs `op(row, width)` over every row of a bottom-up picture, reporting
// progress before each row. Pictures with no positive height are left alone.
template <class RowOp>
bool EachRow(uint8_t* dib, ProgressSink* progress, RowOp op) {
  if (!DibIsFilterable(dib)) return false;
  if (DibHead(dib)->height <= 0) return true;
  const Rows r = RowsOf(dib);
  const ItemProgress report(progress, r.rows);
  for (int i = 0; i < r.rows; ++i) {
    report.Before(i);
    op(r.Row(i), r.width);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Lane tables for the vector loops. A group is 16 pixels, 48 bytes, three
// vectors; vector k of a group starts at byte 16k, whose channel is k % 3.

struct alignas(16) Lanes {
  uint8_t v[16];
};

// Lanes of vector k that hold channel c.
constexpr Lanes ChannelLanes(int k, int c) {
  Lanes r{};
  for (int l = 0; l < 16; ++l) r.v[l] = (16 * k + l) % 3 == c ? 0xFF : 0;
  return r;
}
inline constexpr Lanes kChannel[3][3] = {
    {ChannelLanes(0, 0), ChannelLanes(0, 1), ChannelLanes(0, 2)},
    {ChannelLanes(1, 0), ChannelLanes(1, 1), ChannelLanes(1, 2)},
    {ChannelLanes(2, 0), ChannelLanes(2, 1), ChannelLanes(2, 2)},
};

// Byte shuffle control that takes group byte `index` when it lies in vector
// s, and zero otherwise.
constexpr uint8_t From(int index, int s) {
  return index >= 16 * s && index < 16 * s + 16 ? uint8_t(index - 16 * s) : uint8_t(0x80);
}
// Blue and green of pixels base..base+7 as byte pairs.
constexpr Lanes BlueGreen(int base, int s) {
  Lanes r{};
  for (int i = 0; i < 8; ++i) {
    r.v[2 * i] = From(3 * (base + i), s);
    r.v[2 * i + 1] = From(3 * (base + i) + 1, s);
  }
  return r;
}
// Red of pixels base..base+7 as 16-bit values.
constexpr Lanes Red16(int base, int s) {
  Lanes r{};
  for (int i = 0; i < 8; ++i) {
    r.v[2 * i] = From(3 * (base + i) + 2, s);
    r.v[2 * i + 1] = 0x80;
  }
  return r;
}
// Pixels 0..7 lie in vectors 0 and 1, pixels 8..15 in vectors 1 and 2.
inline constexpr Lanes kBlueGreen[2][2] = {{BlueGreen(0, 0), BlueGreen(0, 1)}, {BlueGreen(8, 1), BlueGreen(8, 2)}};
inline constexpr Lanes kRed16[2][2] = {{Red16(0, 0), Red16(0, 1)}, {Red16(8, 1), Red16(8, 2)}};
// Vector k of a group whose pixel i has the value of byte i of a vector.
constexpr Lanes SpreadPixel(int k) {
  Lanes r{};
  for (int l = 0; l < 16; ++l) r.v[l] = uint8_t((16 * k + l) / 3);
  return r;
}
inline constexpr Lanes kSpread[3] = {SpreadPixel(0), SpreadPixel(1), SpreadPixel(2)};
// Vector k of a group mirrored (pixel i takes pixel 15 - i), from vector s.
constexpr Lanes Mirrored(int k, int s) {
  Lanes r{};
  for (int l = 0; l < 16; ++l) {
    const int j = 16 * k + l;
    r.v[l] = From(3 * (15 - j / 3) + j % 3, s);
  }
  return r;
}
inline constexpr Lanes kMirrored[3][3] = {
    {Mirrored(0, 0), Mirrored(0, 1), Mirrored(0, 2)},
    {Mirrored(1, 0), Mirrored(1, 1), Mirrored(1, 2)},
    {Mirrored(2, 0), Mirrored(2, 1), Mirrored(2, 2)},
};
#ifdef PS_X86


inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Table(const Lanes& l) { return _mm_load_si128(reinterpret_cast<const __m128i*>(l.v)); }

// A group of 16 pixels in three vectors.
struct Group {
  __m128i v0, v1, v2;
};
inline Group LoadGroup(const uint8_t* p) { return Group{Load(p), Load(p + 16), Load(p + 32)}; }
inline void StoreGroup(uint8_t* p, const Group& g) {
  Store(p, g.v0);
  Store(p + 16, g.v1);
  Store(p + 32, g.v2);
}

// SSSE3: byte shuffles gather blue+green pairs and reds straight into 16-bit
// lanes, eight pixels at a time.
PS_SSSE3 inline __m128i Gather(__m128i a, __m128i b, const Lanes& fromA, const Lanes& fromB) {
  return _mm_or_si128(_mm_shuffle_epi8(a, Table(fromA)), _mm_shuffle_epi8(b, Table(fromB)));
}

#endif  // PS_X86

}  // namespace pixel_loops
