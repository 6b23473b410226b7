#include "image/filters.h"

#include <algorithm>
#include <cstring>

#include "image/pixel_loops.h"

namespace {

using namespace pixel_loops;

// Grey: v = (b + g + r) div 3. For sums up to 765, (s * 21846) >> 16 is s / 3.

void GreyScalar(uint8_t* p, int n) {
  for (int x = 0; x < n; ++x, p += 3) {
    const uint8_t v = uint8_t((p[0] + p[1] + p[2]) / 3);
    p[0] = p[1] = p[2] = v;
  }
}

#ifdef PS_X86

// Grey, SSE2. For every byte position the sum of it and the next two bytes,
// divided by 3; only the lanes where a pixel starts are kept, then copied
// into the two bytes after them.
inline __m128i ThirdOfTriples(const uint8_t* p) {
  const __m128i zero = _mm_setzero_si128(), third = _mm_set1_epi16(21846);
  const __m128i a = Load(p), b = Load(p + 1), c = Load(p + 2);
  const __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                                   _mm_unpacklo_epi8(c, zero));
  const __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                                   _mm_unpackhi_epi8(c, zero));
  return _mm_packus_epi16(_mm_mulhi_epu16(lo, third), _mm_mulhi_epu16(hi, third));
}

inline __m128i Triplicate(__m128i q, __m128i prev) {
  return _mm_or_si128(_mm_or_si128(q, _mm_or_si128(_mm_slli_si128(q, 1), _mm_slli_si128(q, 2))),
                      _mm_or_si128(_mm_srli_si128(prev, 15), _mm_srli_si128(prev, 14)));
}

void GreySse2(uint8_t* p, int n) {
  const __m128i s0 = Table(kChannel[0][0]), s1 = Table(kChannel[1][0]), s2 = Table(kChannel[2][0]);
  int x = 0;
  // The last vector reads two bytes past its group: keep them in the row.
  for (; x + 17 <= n; x += 16, p += 48) {
    const __m128i q0 = _mm_and_si128(ThirdOfTriples(p), s0);
    const __m128i q1 = _mm_and_si128(ThirdOfTriples(p + 16), s1);
    const __m128i q2 = _mm_and_si128(ThirdOfTriples(p + 32), s2);
    Store(p, Triplicate(q0, _mm_setzero_si128()));
    Store(p + 16, Triplicate(q1, q0));
    Store(p + 32, Triplicate(q2, q1));
  }
  GreyScalar(p, n - x);
}

PS_SSSE3 void GreySsse3(uint8_t* p, int n) {
  const __m128i ones = _mm_set1_epi8(1), third = _mm_set1_epi16(21846);
  int x = 0;
  for (; x + 16 <= n; x += 16, p += 48) {
    const __m128i v0 = Load(p), v1 = Load(p + 16), v2 = Load(p + 32);
    const __m128i lo = _mm_add_epi16(_mm_maddubs_epi16(Gather(v0, v1, kBlueGreen[0][0], kBlueGreen[0][1]), ones),
                                     Gather(v0, v1, kRed16[0][0], kRed16[0][1]));
    const __m128i hi = _mm_add_epi16(_mm_maddubs_epi16(Gather(v1, v2, kBlueGreen[1][0], kBlueGreen[1][1]), ones),
                                     Gather(v1, v2, kRed16[1][0], kRed16[1][1]));
    const __m128i grey = _mm_packus_epi16(_mm_mulhi_epu16(lo, third), _mm_mulhi_epu16(hi, third));
    Store(p, _mm_shuffle_epi8(grey, Table(kSpread[0])));
    Store(p + 16, _mm_shuffle_epi8(grey, Table(kSpread[1])));
    Store(p + 32, _mm_shuffle_epi8(grey, Table(kSpread[2])));
  }
  GreyScalar(p, n - x);
}

#endif  // PS_X86

using RowFn = void (*)(uint8_t* row, int width);

RowFn GreyKernel() {
  switch (CurrentSimdLevel()) {
#ifdef PS_X86
    case SimdLevel::kAvx2:
    case SimdLevel::kSsse3: return GreySsse3;
    case SimdLevel::kSse2: return GreySse2;
#endif
    default: return GreyScalar;
  }
}

}  // namespace

bool DibMakeGrey(uint8_t* dib, ProgressSink* progress) {
  const RowFn grey = GreyKernel();
  return EachRow(dib, progress, grey);
}
