// Channel rotation, inversion and filling with one colour.
#include "image/filters.h"

#include <algorithm>
#include <cstring>

#include "image/pixel_loops.h"

namespace {

using namespace pixel_loops;

void RotateScalar(uint8_t* p, int n) {
  for (int x = 0; x < n; ++x, p += 3) {
    const uint8_t b = p[0];
    p[0] = p[1];
    p[1] = p[2];
    p[2] = b;
  }
}

#ifdef PS_X86

// Rotation, SSE2: blue and green take the next byte, red the byte two back;
// all within the pixel, so every group is read whole before it is written.
void RotateSse2(uint8_t* p, int n) {
  const __m128i r0 = Table(kChannel[0][2]), r1 = Table(kChannel[1][2]), r2 = Table(kChannel[2][2]);
  int x = 0;
  for (; x + 16 <= n; x += 16, p += 48) {
    const __m128i v0 = Load(p), v1 = Load(p + 16), v2 = Load(p + 32);
    const __m128i next0 = _mm_or_si128(_mm_srli_si128(v0, 1), _mm_slli_si128(v1, 15));
    const __m128i next1 = _mm_or_si128(_mm_srli_si128(v1, 1), _mm_slli_si128(v2, 15));
    const __m128i next2 = _mm_srli_si128(v2, 1);
    const __m128i back0 = _mm_slli_si128(v0, 2);
    const __m128i back1 = _mm_or_si128(_mm_slli_si128(v1, 2), _mm_srli_si128(v0, 14));
    const __m128i back2 = _mm_or_si128(_mm_slli_si128(v2, 2), _mm_srli_si128(v1, 14));
    Store(p, _mm_or_si128(_mm_and_si128(r0, back0), _mm_andnot_si128(r0, next0)));
    Store(p + 16, _mm_or_si128(_mm_and_si128(r1, back1), _mm_andnot_si128(r1, next1)));
    Store(p + 32, _mm_or_si128(_mm_and_si128(r2, back2), _mm_andnot_si128(r2, next2)));
  }
  RotateScalar(p, n - x);
}

#endif  // PS_X86

using RowFn = void (*)(uint8_t* row, int width);

RowFn RotateKernel() {
#ifdef PS_X86
  if (CurrentSimdLevel() >= SimdLevel::kSse2) return RotateSse2;
#endif
  return RotateScalar;
}

}  // namespace

bool DibInvertColours(uint8_t* dib, ProgressSink* progress) {
  return EachRow(dib, progress, [](uint8_t* row, int width) {
    const size_t n = 3 * size_t(width);
    for (size_t i = 0; i < n; ++i) row[i] = uint8_t(255 - row[i]);
  });
}

bool DibRotateChannels(uint8_t* dib, ProgressSink* progress) {
  const RowFn rotate = RotateKernel();
  return EachRow(dib, progress, rotate);
}

bool DibFillColour(uint8_t* dib, ColorRef colour, ProgressSink* progress) {
  const uint8_t pixel[3] = {uint8_t(RgbBlue(colour)), uint8_t(RgbGreen(colour)), uint8_t(RgbRed(colour))};
  const uint8_t* first = nullptr;
  return EachRow(dib, progress, [&](uint8_t* row, int width) {
    const size_t n = 3 * size_t(width);
    if (first) {
      std::memcpy(row, first, n);
      return;
    }
    // The first row is built by doubling, the others are copies of it.
    std::memcpy(row, pixel, 3);
    for (size_t done = 3; done < n;) {
      const size_t take = done < n - done ? done : n - done;
      std::memcpy(row + done, row, take);
      done += take;
    }
    first = row;
  });
}
