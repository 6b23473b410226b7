// Mirroring, flipping and the half turn, in place.
#include "image/filters.h"

#include <algorithm>
#include <cstring>

#include "image/pixel_loops.h"

namespace {

using namespace pixel_loops;

// Two pointers walk inwards and swap whole pixels, so the byte order inside a pixel stays. For lo
// 0 and hi 5, pixels 0 and 4 and then 1 and 3 change places, and pixel 2 stays. An empty range
// does nothing.
void MirrorScalar(uint8_t* row, int lo, int hi) {  // pixels lo..hi-1
  for (uint8_t *a = row + 3 * lo, *z = row + 3 * (hi - 1); a < z; a += 3, z -= 3) {
    for (int c = 0; c < 3; ++c) {
      const uint8_t t = a[c];
      a[c] = z[c];
      z[c] = t;
    }
  }
}

void MirrorScalarRow(uint8_t* row, int n) { MirrorScalar(row, 0, n); }

#ifdef PS_X86

// Mirror, SSE2: a group is mirrored by reversing its 48 bytes, which also
// reverses the bytes inside each pixel; the first and third byte of every
// pixel are then exchanged back by taking them two bytes further on or back.
inline __m128i ReverseBytes(__m128i x) {
  // Reverses the four dwords, then the words in each dword, then the bytes in each word: the first
  // four bytes go from 12 13 14 15 to 14 15 12 13 to 15 14 13 12.
  x = _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3));
  x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
  x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
  return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}

inline Group MirrorGroupSse2(const Group& s) {
  const __m128i r0 = ReverseBytes(s.v2), r1 = ReverseBytes(s.v1), r2 = ReverseBytes(s.v0);
  const __m128i ahead0 = _mm_or_si128(_mm_srli_si128(r0, 2), _mm_slli_si128(r1, 14));
  const __m128i ahead1 = _mm_or_si128(_mm_srli_si128(r1, 2), _mm_slli_si128(r2, 14));
  // Zeros shifted in at the end do no harm: bytes 46 and 47 of the group are the second and third
  // of their pixel, and only first bytes are taken from ahead. The same holds for back0 at the
  // start.
  const __m128i ahead2 = _mm_srli_si128(r2, 2);
  const __m128i back0 = _mm_slli_si128(r0, 2);
  const __m128i back1 = _mm_or_si128(_mm_slli_si128(r1, 2), _mm_srli_si128(r0, 14));
  const __m128i back2 = _mm_or_si128(_mm_slli_si128(r2, 2), _mm_srli_si128(r1, 14));
  auto pick = [](int k, __m128i ahead, __m128i same, __m128i back) {
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(Table(kChannel[k][0]), ahead),
                                     _mm_and_si128(Table(kChannel[k][1]), same)),
                        _mm_and_si128(Table(kChannel[k][2]), back));
  };
  return Group{pick(0, ahead0, r0, back0), pick(1, ahead1, r1, back1), pick(2, ahead2, r2, back2)};
}

void MirrorSse2(uint8_t* row, int n) {
  int lo = 0, hi = n;
  // With 32 pixels left the two groups of 16 can't overlap. Both are loaded before the first
  // store, which overwrites the left one. A row of 70 takes two rounds and leaves pixels 32 to 37
  // to the scalar loop.
  for (; hi - lo >= 32; lo += 16, hi -= 16) {
    uint8_t* a = row + 3 * lo;
    uint8_t* z = row + 3 * (hi - 16);
    const Group left = LoadGroup(a), right = LoadGroup(z);
    StoreGroup(a, MirrorGroupSse2(right));
    StoreGroup(z, MirrorGroupSse2(left));
  }
  MirrorScalar(row, lo, hi);
}

PS_SSSE3 inline __m128i MirrorVector(const Group& s, int k) {
  // The byte shuffle writes zero where an index has its top bit set, so the three partial results
  // can be merged with OR.
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(s.v0, Table(kMirrored[k][0])),
                                   _mm_shuffle_epi8(s.v1, Table(kMirrored[k][1]))),
                      _mm_shuffle_epi8(s.v2, Table(kMirrored[k][2])));
}

PS_SSSE3 void MirrorSsse3(uint8_t* row, int n) {
  int lo = 0, hi = n;
  for (; hi - lo >= 32; lo += 16, hi -= 16) {
    uint8_t* a = row + 3 * lo;
    uint8_t* z = row + 3 * (hi - 16);
    const Group left = LoadGroup(a), right = LoadGroup(z);
    StoreGroup(a, Group{MirrorVector(right, 0), MirrorVector(right, 1), MirrorVector(right, 2)});
    StoreGroup(z, Group{MirrorVector(left, 0), MirrorVector(left, 1), MirrorVector(left, 2)});
  }
  MirrorScalar(row, lo, hi);
}

#endif  // PS_X86

using RowFn = void (*)(uint8_t* row, int width);

RowFn MirrorKernel() {
  switch (CurrentSimdLevel()) {
#ifdef PS_X86
    // There is no wider kernel for AVX2; it shares the SSSE3 one.
    case SimdLevel::kAvx2:
    case SimdLevel::kSsse3: return MirrorSsse3;
    case SimdLevel::kSse2: return MirrorSse2;
#endif
    default: return MirrorScalarRow;
  }
}

void SwapBytes(uint8_t* a, uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t t = a[i];
    a[i] = b[i];
    b[i] = t;
  }
}

}  // namespace

bool DibMirrorLeftRight(uint8_t* dib) {
  if (!DibIsFilterable(dib)) return false;
  const Rows r = RowsOf(dib);
  const RowFn mirror = MirrorKernel();
  for (int i = 0; i < r.rows; ++i) mirror(r.Row(i), r.width);
  return true;
}

bool DibFlipTopBottom(uint8_t* dib) {
  if (!DibIsFilterable(dib)) return false;
  const Rows r = RowsOf(dib);
  // Half the rows, rounded down: of 5 rows, 0 and 4 and then 1 and 3 are exchanged, and row 2
  // stays.
  for (int i = 0; i < r.rows / 2; ++i) SwapBytes(r.Row(i), r.Row(r.rows - 1 - i), 3 * size_t(r.width));
  return true;
}

bool DibRotate180(uint8_t* dib) {
  if (!DibIsFilterable(dib)) return false;
  // Mirror and flip in one pass over the row pairs.
  const Rows r = RowsOf(dib);
  const RowFn mirror = MirrorKernel();
  for (int i = 0, j = r.rows - 1; i <= j; ++i, --j) {
    mirror(r.Row(i), r.width);
    // The middle row of an odd count has no partner: it is mirrored once and not swapped. A second
    // mirroring would undo the first.
    if (i == j) break;
    mirror(r.Row(j), r.width);
    SwapBytes(r.Row(i), r.Row(j), 3 * size_t(r.width));
  }
  return true;
}
