#include "image/filters.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define PS_X86 1
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>
#define PS_SSSE3 __attribute__((target("ssse3")))
#define PS_AVX2 __attribute__((target("avx2,fma")))
#endif

namespace {

// ---------------------------------------------------------------------------
// Picture access

struct Rows {
  uint8_t* bits;
  int width;
  int rows;  // |height|
  size_t stride;
  uint8_t* Row(int i) const { return bits + size_t(i) * stride; }
};

Rows RowsOf(uint8_t* dib) {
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
constexpr Lanes kChannel[3][3] = {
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
constexpr Lanes kBlueGreen[2][2] = {{BlueGreen(0, 0), BlueGreen(0, 1)}, {BlueGreen(8, 1), BlueGreen(8, 2)}};
constexpr Lanes kRed16[2][2] = {{Red16(0, 0), Red16(0, 1)}, {Red16(8, 1), Red16(8, 2)}};
// Vector k of a group whose pixel i has the value of byte i of a vector.
constexpr Lanes SpreadPixel(int k) {
  Lanes r{};
  for (int l = 0; l < 16; ++l) r.v[l] = uint8_t((16 * k + l) / 3);
  return r;
}
constexpr Lanes kSpread[3] = {SpreadPixel(0), SpreadPixel(1), SpreadPixel(2)};
// Vector k of a group mirrored (pixel i takes pixel 15 - i), from vector s.
constexpr Lanes Mirrored(int k, int s) {
  Lanes r{};
  for (int l = 0; l < 16; ++l) {
    const int j = 16 * k + l;
    r.v[l] = From(3 * (15 - j / 3) + j % 3, s);
  }
  return r;
}
constexpr Lanes kMirrored[3][3] = {
    {Mirrored(0, 0), Mirrored(0, 1), Mirrored(0, 2)},
    {Mirrored(1, 0), Mirrored(1, 1), Mirrored(1, 2)},
    {Mirrored(2, 0), Mirrored(2, 1), Mirrored(2, 2)},
};

// ---------------------------------------------------------------------------
// Grey: v = (b + g + r) div 3. For sums up to 765, (s * 21846) >> 16 is s / 3.

void GreyScalar(uint8_t* p, int n) {
  for (int x = 0; x < n; ++x, p += 3) {
    const uint8_t v = uint8_t((p[0] + p[1] + p[2]) / 3);
    p[0] = p[1] = p[2] = v;
  }
}

void RotateScalar(uint8_t* p, int n) {
  for (int x = 0; x < n; ++x, p += 3) {
    const uint8_t b = p[0];
    p[0] = p[1];
    p[1] = p[2];
    p[2] = b;
  }
}

void MirrorScalar(uint8_t* row, int lo, int hi) {  // pixels lo..hi-1
  for (uint8_t *a = row + 3 * lo, *z = row + 3 * (hi - 1); a < z; a += 3, z -= 3) {
    for (int c = 0; c < 3; ++c) {
      const uint8_t t = a[c];
      a[c] = z[c];
      z[c] = t;
    }
  }
}

// Luminance keys 30 r + 59 g + 11 b for the sepia table.
void SepiaKeysScalar(const uint8_t* p, int n, uint16_t* keys) {
  for (int x = 0; x < n; ++x, p += 3) keys[x] = uint16_t(11 * p[0] + 59 * p[1] + 30 * p[2]);
}

// Pixels given as 32-bit blue, green, red, x into their three bytes. Each
// four-byte store spills into the next pixel, which its own store then
// covers; the last pixel is stored in three bytes, so nothing after it is
// touched.
void PackPixelsScalar(const uint32_t* e, int n, uint8_t* out) {
  if (n <= 0) return;
  for (int i = 0; i + 1 < n; ++i) std::memcpy(out + 3 * i, e + i, 4);
  const uint32_t last = e[n - 1];
  out[3 * (n - 1)] = uint8_t(last);
  out[3 * (n - 1) + 1] = uint8_t(last >> 8);
  out[3 * (n - 1) + 2] = uint8_t(last >> 16);
}

#ifdef PS_X86

inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Table(const Lanes& l) { return _mm_load_si128(reinterpret_cast<const __m128i*>(l.v)); }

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

// Mirror, SSE2: a group is mirrored by reversing its 48 bytes, which also
// reverses the bytes inside each pixel; the first and third byte of every
// pixel are then exchanged back by taking them two bytes further on or back.
inline __m128i ReverseBytes(__m128i x) {
  x = _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3));
  x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
  x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
  return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}

struct Group {
  __m128i v0, v1, v2;
};

inline Group MirrorGroupSse2(const Group& s) {
  const __m128i r0 = ReverseBytes(s.v2), r1 = ReverseBytes(s.v1), r2 = ReverseBytes(s.v0);
  const __m128i ahead0 = _mm_or_si128(_mm_srli_si128(r0, 2), _mm_slli_si128(r1, 14));
  const __m128i ahead1 = _mm_or_si128(_mm_srli_si128(r1, 2), _mm_slli_si128(r2, 14));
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

inline Group LoadGroup(const uint8_t* p) { return Group{Load(p), Load(p + 16), Load(p + 32)}; }
inline void StoreGroup(uint8_t* p, const Group& g) {
  Store(p, g.v0);
  Store(p + 16, g.v1);
  Store(p + 32, g.v2);
}

void MirrorSse2(uint8_t* row, int n) {
  int lo = 0, hi = n;
  for (; hi - lo >= 32; lo += 16, hi -= 16) {
    uint8_t* a = row + 3 * lo;
    uint8_t* z = row + 3 * (hi - 16);
    const Group left = LoadGroup(a), right = LoadGroup(z);
    StoreGroup(a, MirrorGroupSse2(right));
    StoreGroup(z, MirrorGroupSse2(left));
  }
  MirrorScalar(row, lo, hi);
}

// Sepia keys, SSE2: the group is split into its blue, green and red planes
// by four rounds of byte interleaving, then weighed in 16 bits.
inline void SplitPlanes(const uint8_t* p, __m128i* b, __m128i* g, __m128i* r) {
  __m128i x = Load(p), y = Load(p + 16), z = Load(p + 32);
  for (int round = 0; round < 4; ++round) {
    const __m128i nx = _mm_unpacklo_epi8(x, _mm_unpackhi_epi64(y, y));
    const __m128i ny = _mm_unpacklo_epi8(_mm_unpackhi_epi64(x, x), z);
    const __m128i nz = _mm_unpacklo_epi8(y, _mm_unpackhi_epi64(z, z));
    x = nx;
    y = ny;
    z = nz;
  }
  *b = x;
  *g = y;
  *r = z;
}

void SepiaKeysSse2(const uint8_t* p, int n, uint16_t* keys) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i wb = _mm_set1_epi16(11), wg = _mm_set1_epi16(59), wr = _mm_set1_epi16(30);
  int x = 0;
  for (; x + 16 <= n; x += 16, p += 48) {
    __m128i b, g, r;
    SplitPlanes(p, &b, &g, &r);
    const __m128i lo = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb), _mm_mullo_epi16(_mm_unpacklo_epi8(g, zero), wg)),
        _mm_mullo_epi16(_mm_unpacklo_epi8(r, zero), wr));
    const __m128i hi = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb), _mm_mullo_epi16(_mm_unpackhi_epi8(g, zero), wg)),
        _mm_mullo_epi16(_mm_unpackhi_epi8(r, zero), wr));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(keys + x), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(keys + x + 8), hi);
  }
  SepiaKeysScalar(p, n - x, keys + x);
}

// SSSE3: byte shuffles gather blue+green pairs and reds straight into 16-bit
// lanes, eight pixels at a time.
PS_SSSE3 inline __m128i Gather(__m128i a, __m128i b, const Lanes& fromA, const Lanes& fromB) {
  return _mm_or_si128(_mm_shuffle_epi8(a, Table(fromA)), _mm_shuffle_epi8(b, Table(fromB)));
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

PS_SSSE3 inline __m128i MirrorVector(const Group& s, int k) {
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

PS_SSSE3 void SepiaKeysSsse3(const uint8_t* p, int n, uint16_t* keys) {
  const __m128i blueGreen = _mm_set1_epi16(11 | 59 << 8), red = _mm_set1_epi16(30);
  int x = 0;
  for (; x + 16 <= n; x += 16, p += 48) {
    const __m128i v0 = Load(p), v1 = Load(p + 16), v2 = Load(p + 32);
    const __m128i lo =
        _mm_add_epi16(_mm_maddubs_epi16(Gather(v0, v1, kBlueGreen[0][0], kBlueGreen[0][1]), blueGreen),
                      _mm_mullo_epi16(Gather(v0, v1, kRed16[0][0], kRed16[0][1]), red));
    const __m128i hi =
        _mm_add_epi16(_mm_maddubs_epi16(Gather(v1, v2, kBlueGreen[1][0], kBlueGreen[1][1]), blueGreen),
                      _mm_mullo_epi16(Gather(v1, v2, kRed16[1][0], kRed16[1][1]), red));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(keys + x), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(keys + x + 8), hi);
  }
  SepiaKeysScalar(p, n - x, keys + x);
}

// Four pixels of a vector lose their fourth bytes and close up to twelve.
constexpr Lanes kDropFourth = {{0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0x80, 0x80, 0x80, 0x80}};

PS_SSSE3 void PackPixelsSsse3(const uint32_t* e, int n, uint8_t* out) {
  const __m128i drop = Table(kDropFourth);
  int i = 0;
  for (; i + 16 <= n; i += 16, out += 48) {
    const __m128i* v = reinterpret_cast<const __m128i*>(e + i);
    const __m128i c0 = _mm_shuffle_epi8(_mm_loadu_si128(v), drop), c1 = _mm_shuffle_epi8(_mm_loadu_si128(v + 1), drop);
    const __m128i c2 = _mm_shuffle_epi8(_mm_loadu_si128(v + 2), drop), c3 = _mm_shuffle_epi8(_mm_loadu_si128(v + 3), drop);
    Store(out, _mm_or_si128(c0, _mm_slli_si128(c1, 12)));
    Store(out + 16, _mm_or_si128(_mm_srli_si128(c1, 4), _mm_slli_si128(c2, 8)));
    Store(out + 32, _mm_or_si128(_mm_srli_si128(c2, 8), _mm_slli_si128(c3, 4)));
  }
  PackPixelsScalar(e + i, n - i, out);
}

#endif  // PS_X86

// ---------------------------------------------------------------------------
// Kernel choice

struct SepiaTable;

using RowFn = void (*)(uint8_t* row, int width);
using KeysFn = void (*)(const uint8_t* row, int width, uint16_t* keys);
using PackFn = void (*)(const uint32_t* pixels, int n, uint8_t* out);
using SepiaFn = void (*)(uint8_t* row, int width, const SepiaTable& table);

struct Kernels {
  RowFn grey;
  RowFn rotate;
  RowFn mirror;
  KeysFn sepiaKeys;
  PackFn pack;
  SepiaFn sepia;
};

void MirrorScalarRow(uint8_t* row, int n) { MirrorScalar(row, 0, n); }
void SepiaByTable(uint8_t* p, int n, const SepiaTable& table);
#ifdef PS_X86
void SepiaAvx2(uint8_t* p, int n, const SepiaTable& table);
#endif

const Kernels kScalarKernels = {GreyScalar,       RotateScalar,    MirrorScalarRow,
                                SepiaKeysScalar,  PackPixelsScalar, SepiaByTable};
#ifdef PS_X86
const Kernels kSse2Kernels = {GreySse2, RotateSse2, MirrorSse2, SepiaKeysSse2, PackPixelsScalar, SepiaByTable};
const Kernels kSsse3Kernels = {GreySsse3, RotateSse2, MirrorSsse3, SepiaKeysSsse3, PackPixelsSsse3, SepiaByTable};
const Kernels kAvx2Kernels = {GreySsse3, RotateSse2, MirrorSsse3, SepiaKeysSsse3, PackPixelsSsse3, SepiaAvx2};
#endif

SimdLevel DetectLevel() {
#ifdef PS_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return SimdLevel::kAvx2;
  if (__builtin_cpu_supports("ssse3")) return SimdLevel::kSsse3;
  return SimdLevel::kSse2;
#else
  return SimdLevel::kScalar;
#endif
}

SimdLevel g_level = BestSimdLevel();

const Kernels& K() {
#ifdef PS_X86
  switch (g_level) {
    case SimdLevel::kAvx2: return kAvx2Kernels;
    case SimdLevel::kSsse3: return kSsse3Kernels;
    case SimdLevel::kSse2: return kSse2Kernels;
    case SimdLevel::kScalar: break;
  }
#endif
  return kScalarKernels;
}

// ---------------------------------------------------------------------------
// Sepia

// The filter as defined, in double precision.
uint32_t SepiaExact(int r, int g, int b) {
  const double y = 0.30 * r + 0.59 * g + 0.11 * b;
  const double o = y <= 127 ? y : 255 - y;
  const double t = o * 61 / 127;
  int nb = int(y - t + 0.5);
  int ng = int(y + o * 6.1 / 127 + 0.5);
  int nr = int(y + t + 0.5);
  if (nb < 0) nb = 0;
  if (ng > 255) ng = 255;
  if (nr > 255) nr = 255;
  return uint32_t(nb) | uint32_t(ng) << 8 | uint32_t(nr) << 16;
}

// The result depends on the colour only through n = 100 Y = 30 r + 59 g + 11 b:
// with o = 100 times the tint base, blue = (127 n - 61 o + 6350) div 12700,
// green = (1270 n + 61 o + 63500) div 127000 and red = (127 n + 61 o + 6350)
// div 12700, exactly. Where one of these divisions comes out whole, or n sits
// on the mid-tone boundary, the double-precision rounding decides, and may
// differ between colours of equal n. Those few keys are tried with every
// colour that has them; where the colours disagree (two keys) the key is
// marked and its pixels are computed one by one.
constexpr uint32_t kSepiaByColour = 0x01000000;
constexpr int kSepiaKeys = 25501;
// The vector loop compares every key with the marked ones; a table with
// more of them than this leaves that loop unused.
constexpr int kSepiaMarkSlots = 2;

// The one result all colours with key n give, or kSepiaByColour.
uint32_t SepiaOfAllColours(int n) {
  uint32_t common = 0;
  bool first = true;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g) {
      const int rest = n - 30 * r - 59 * g;
      if (rest < 0 || rest % 11 != 0 || rest / 11 > 255) continue;
      const uint32_t e = SepiaExact(r, g, rest / 11);
      if (first) common = e;
      else if (e != common) return kSepiaByColour;
      first = false;
    }
  return common;
}

struct SepiaTable {
  uint32_t entry[kSepiaKeys];
  uint16_t marked[kSepiaMarkSlots];  // unused slots hold 0xFFFF, no key
  bool allMarkedListed = true;
  SepiaTable() {
    for (uint16_t& m : marked) m = 0xFFFF;
    int count = 0;
    for (int n = 0; n < kSepiaKeys; ++n) {
      const int64_t o = n <= 12700 ? n : 25500 - n;
      const int64_t bn = 127 * int64_t(n) - 61 * o + 6350, gn = 1270 * int64_t(n) + 61 * o + 63500,
                    rn = 127 * int64_t(n) + 61 * o + 6350;
      int64_t b = bn / 12700, g = gn / 127000, r = rn / 12700;
      if (b < 0) b = 0;
      if (g > 255) g = 255;
      if (r > 255) r = 255;
      entry[n] = uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16;
      if (bn % 12700 != 0 && gn % 127000 != 0 && rn % 12700 != 0 && n != 12700) continue;
      entry[n] = SepiaOfAllColours(n);
      if (entry[n] != kSepiaByColour) continue;
      if (count < kSepiaMarkSlots) marked[count] = uint16_t(n);
      else allMarkedListed = false;
      ++count;
    }
  }
};

const SepiaTable& Sepia() {
  static const SepiaTable table;
  return table;
}

// A chunk at a time: keys, table entries, the rare pixels whose key does
// not decide computed from their own bytes, then all written at once.
void SepiaByTable(uint8_t* row, int width, const SepiaTable& table) {
  constexpr int kChunk = 512;
  uint16_t keys[kChunk];
  uint32_t pixels[kChunk];
  const Kernels& k = K();
  for (int x0 = 0; x0 < width; x0 += kChunk) {
    const int n = width - x0 < kChunk ? width - x0 : kChunk;
    uint8_t* p = row + 3 * size_t(x0);
    k.sepiaKeys(p, n, keys);
    uint32_t any = 0;
    for (int i = 0; i < n; ++i) {
      const uint32_t e = table.entry[keys[i]];
      pixels[i] = e;
      any |= e;
    }
    if (any & kSepiaByColour)
      for (int i = 0; i < n; ++i)
        if (pixels[i] & kSepiaByColour) pixels[i] = SepiaExact(p[3 * i + 2], p[3 * i + 1], p[3 * i]);
    k.pack(pixels, n, p);
  }
}

#ifdef PS_X86

// AVX2 works on 16 pixels, 48 bytes, loaded as bytes 0..31 and 16..47: the
// low half of each register serves pixels 0..7, the high half pixels 8..15.
// Byte shuffles only move bytes within a half.
struct alignas(32) Lanes32 {
  uint8_t v[32];
};

// Control that takes group byte j into the half of its pixel when the load
// from byte 16 s holds it there.
constexpr uint8_t FromHalf(int j, int half, int s) {
  const int at = j - 16 * half - 16 * s;
  return at >= 0 && at < 16 ? uint8_t(at) : uint8_t(0x80);
}
// Blue and green of each pixel as a byte pair, or red and zero.
constexpr Lanes32 SepiaKeyBytes(bool red, int s) {
  Lanes32 r{};
  for (int half = 0; half < 2; ++half)
    for (int i = 0; i < 8; ++i) {
      const int j = 3 * (8 * half + i);
      r.v[16 * half + 2 * i] = FromHalf(red ? j + 2 : j, half, s);
      r.v[16 * half + 2 * i + 1] = red ? uint8_t(0x80) : FromHalf(j + 1, half, s);
    }
  return r;
}
constexpr Lanes32 kSepiaBlueGreen[2] = {SepiaKeyBytes(false, 0), SepiaKeyBytes(false, 1)};
constexpr Lanes32 kSepiaRed[2] = {SepiaKeyBytes(true, 0), SepiaKeyBytes(true, 1)};

// The results come as blue 0..7 and green 0..7 of a half's pixels, and red
// 0..7. A spread control writes group bytes low..low+15 from the low half's
// pixels and high..high+15 from the high half's: the ends as bytes 0..15 and
// 32..47, the middle as bytes 8..39 (one store over both halves).
constexpr Lanes32 SepiaSpread(int low, int high, bool red) {
  Lanes32 r{};
  for (int half = 0; half < 2; ++half)
    for (int k = 0; k < 16; ++k) {
      const int j = (half ? high : low) + k, c = j % 3, i = j / 3 % 8;
      if (red) r.v[16 * half + k] = c == 2 ? uint8_t(i) : uint8_t(0x80);
      else r.v[16 * half + k] = c == 0 ? uint8_t(i) : c == 1 ? uint8_t(8 + i) : uint8_t(0x80);
    }
  return r;
}
constexpr Lanes32 kSepiaEnds[2] = {SepiaSpread(0, 32, false), SepiaSpread(0, 32, true)};
constexpr Lanes32 kSepiaMiddle[2] = {SepiaSpread(8, 24, false), SepiaSpread(8, 24, true)};

PS_AVX2 inline __m256i Table32(const Lanes32& l) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(l.v));
}

// Blue, green and red of eight keys in single precision: with
// P = (n + 50) / 100, blue = P - 61 o / 12700, green = P + 61 o / 127000 and
// red = P + 61 o / 12700, truncated (o from n as above). A quotient that is
// not whole lies at least 1/12700 (green 1/127000) from the next integer,
// farther than the rounding of these few steps, so such keys truncate as
// the integer division does; the few unmarked keys with a whole quotient
// come out as all their colours do (the tests try every colour at every
// level).
struct SepiaLanes {
  __m256i b, g, r;
};

PS_AVX2 inline SepiaLanes SepiaOfKeys(__m256i n) {
  const __m256 nf = _mm256_cvtepi32_ps(n);
  const __m256 of = _mm256_blendv_ps(nf, _mm256_sub_ps(_mm256_set1_ps(25500), nf),
                                     _mm256_cmp_ps(nf, _mm256_set1_ps(12700), _CMP_GT_OQ));
  const __m256 p = _mm256_fmadd_ps(nf, _mm256_set1_ps(0.01f), _mm256_set1_ps(0.5f));
  const __m256 tint = _mm256_set1_ps(61.0f / 12700), greenTint = _mm256_set1_ps(61.0f / 127000);
  return SepiaLanes{_mm256_cvttps_epi32(_mm256_fnmadd_ps(of, tint, p)),
                    _mm256_cvttps_epi32(_mm256_fmadd_ps(of, greenTint, p)),
                    _mm256_cvttps_epi32(_mm256_fmadd_ps(of, tint, p))};
}

// Converts whole groups up to the first one holding a marked key, which it
// leaves alone; returns how many it converted. It calls nothing, so that
// its constants can stay in registers.
PS_AVX2 __attribute__((noinline)) int SepiaGroupsAvx2(uint8_t* p, int groups, const SepiaTable& table) {
  const __m256i blueGreen = _mm256_set1_epi16(11 | 59 << 8), red = _mm256_set1_epi16(30);
  __m256i marked[kSepiaMarkSlots];
  for (int i = 0; i < kSepiaMarkSlots; ++i) marked[i] = _mm256_set1_epi16(int16_t(table.marked[i]));
  for (int done = 0; done < groups; ++done, p += 48) {
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16));
    const __m256i bg = _mm256_or_si256(_mm256_shuffle_epi8(lo, Table32(kSepiaBlueGreen[0])),
                                       _mm256_shuffle_epi8(hi, Table32(kSepiaBlueGreen[1])));
    const __m256i rz = _mm256_or_si256(_mm256_shuffle_epi8(lo, Table32(kSepiaRed[0])),
                                       _mm256_shuffle_epi8(hi, Table32(kSepiaRed[1])));
    const __m256i key = _mm256_add_epi16(_mm256_maddubs_epi16(bg, blueGreen), _mm256_maddubs_epi16(rz, red));
    __m256i hit = _mm256_cmpeq_epi16(key, marked[0]);
    for (int i = 1; i < kSepiaMarkSlots; ++i) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi16(key, marked[i]));
    if (_mm256_movemask_epi8(hit)) return done;
    // Pixels 0..3 and 8..11 in the first, 4..7 and 12..15 in the second;
    // the packs below put them back in order.
    const __m256i zero = _mm256_setzero_si256();
    const SepiaLanes a = SepiaOfKeys(_mm256_unpacklo_epi16(key, zero));
    const SepiaLanes c = SepiaOfKeys(_mm256_unpackhi_epi16(key, zero));
    // Saturation clamps green and red to 255; blue never falls below 0.
    const __m256i blueGreenOut =
        _mm256_packus_epi16(_mm256_packs_epi32(a.b, c.b), _mm256_packs_epi32(a.g, c.g));
    const __m256i redOut = _mm256_packus_epi16(_mm256_packs_epi32(a.r, c.r), zero);
    const __m256i ends = _mm256_or_si256(_mm256_shuffle_epi8(blueGreenOut, Table32(kSepiaEnds[0])),
                                         _mm256_shuffle_epi8(redOut, Table32(kSepiaEnds[1])));
    const __m256i middle = _mm256_or_si256(_mm256_shuffle_epi8(blueGreenOut, Table32(kSepiaMiddle[0])),
                                           _mm256_shuffle_epi8(redOut, Table32(kSepiaMiddle[1])));
    Store(p, _mm256_castsi256_si128(ends));
    Store(p + 32, _mm256_extracti128_si256(ends, 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 8), middle);
  }
  return groups;
}

// Groups holding a marked key, and the last pixels, go through the table.
void SepiaAvx2(uint8_t* p, int n, const SepiaTable& table) {
  int groups = table.allMarkedListed ? n / 16 : 0;
  for (;;) {
    const int done = SepiaGroupsAvx2(p, groups, table);
    p += 48 * size_t(done);
    n -= 16 * done;
    groups -= done;
    if (groups == 0) break;
    SepiaByTable(p, 16, table);
    p += 48;
    n -= 16;
    --groups;
  }
  SepiaByTable(p, n, table);
}

#endif  // PS_X86

// ---------------------------------------------------------------------------
// Hue, saturation and brightness

// Exact division of 0 <= n < 65536 by 1 <= d <= 510 as (n * m) >> 32 with
// m = floor(2^32 / d) + 1: the error n (m d - 2^32) / (d 2^32) stays below
// 1/d because n d < 2^32.
struct Reciprocals {
  uint64_t m[511];
  Reciprocals() {
    m[0] = 0;
    for (uint64_t d = 1; d < 511; ++d) m[d] = (uint64_t(1) << 32) / d + 1;
  }
  unsigned Div(unsigned n, unsigned d) const { return unsigned((n * m[d]) >> 32); }
  // Truncating toward zero, as integer division does; without a branch.
  int DivSigned(int n, unsigned d) const {
    const int sign = n >> 31;
    const int q = int(Div(unsigned((n ^ sign) - sign), d));
    return (q ^ sign) - sign;
  }
};

const Reciprocals& Recip() {
  static const Reciprocals r;
  return r;
}

// The hue circle's ramps: a channel is m1 + (m2 - m1) x ramp div 60, which
// is m1 + (m2 - m1) x a div 60 below 60, m2 below 180, m1 from 240 on and
// m1 + (m2 - m1) x (240 - a) div 60 in between.
constexpr unsigned HueRamp(int a) { return unsigned(a < 60 ? a : a < 180 ? 60 : a >= 240 ? 0 : 240 - a); }

// Everything of one call that depends on a single value, worked out once.
struct HsbTables {
  uint8_t sat[256];     // saturation after the change
  uint8_t bright[256];  // channel after the brightness change
  // By hue before the shift, -60..299, offset by 60: the ramps of the three
  // channels (bytes 0, 1, 2) at the shifted hue h: h + 120, h and h - 120.
  uint32_t ramps[360];
};

void BuildHsbTables(int hueShift, int sat, int bright, HsbTables* t) {
  for (int s = 0; s < 256; ++s) {
    int v = s;
    if (sat < 0) v = int(s * 0.01 * (sat + 100));
    else if (sat > 0) v = s + int((255 - s) * 0.01 * sat);
    t->sat[s] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  for (int y = 0; y < 256; ++y) {
    int v = y;
    if (bright < 0) v = int((bright + 100) * y * 0.01);
    else if (bright > 0) v = y + int(bright * ((255 - y) * 0.01));
    t->bright[y] = uint8_t(v);
  }
  for (int raw = -60; raw < 300; ++raw) {
    const int hue = raw < 0 ? raw + 360 : raw;
    int h = hueShift + hue;
    if (h < 0) h += 360;
    else if (h >= 360) h -= 360;
    const int a1 = h + 120 >= 360 ? h - 240 : h + 120, a3 = h < 120 ? h + 240 : h - 120;
    t->ramps[raw + 60] = HueRamp(a1) | HueRamp(h) << 8 | HueRamp(a3) << 16;
  }
}

// Mostly without branches on the pixel's values: in a photograph the
// strongest channel changes from one pixel to the next.
void HsbRow(uint8_t* p, int width, const HsbTables& t, const Reciprocals& rc) {
  for (int x = 0; x < width; ++x, p += 3) {
    const int x1 = p[0], x2 = p[1], x3 = p[2];
    const int mx = std::max(x1, std::max(x2, x3)), mn = std::min(x1, std::min(x2, x3));
    const unsigned l = unsigned(mx + mn) >> 1, d = unsigned(mx - mn);
    // A grey pixel has d = 0, and dividing by the reciprocal of 0 gives 0.
    const unsigned s0 = rc.Div(d * 255, l >= 128 ? unsigned(510 - mx - mn) : unsigned(mx + mn));
    // The first byte wins a tie for the maximum, then the second.
    int num = x1 - x2, from = 240;
    if (x2 == mx) {
      num = x3 - x1;
      from = 120;
    }
    if (x1 == mx) {
      num = x2 - x3;
      from = 0;
    }
    const uint32_t ramps = t.ramps[rc.DivSigned(num * 60, d) + from + 60];
    const unsigned s = t.sat[s0];
    const unsigned m2 = l >= 128 ? s + l - l * s / 255 : l * (s + 255) / 255;
    const unsigned m1 = 2 * l - m2, dm = m2 - m1;
    p[0] = t.bright[m1 + dm * (ramps & 0xFF) / 60];
    p[1] = t.bright[m1 + dm * ((ramps >> 8) & 0xFF) / 60];
    p[2] = t.bright[m1 + dm * (ramps >> 16) / 60];
  }
}

// ---------------------------------------------------------------------------
// Quarter turns

uint8_t* Turn(const uint8_t* dib, bool clockwise) {
  if (!DibIsFilterable(dib) || DibHead(dib)->height <= 0) return nullptr;
  const DibHeader& old = *DibHead(dib);
  const int w = old.width, h = old.height;
  const size_t oldStride = size_t(DibStride(w, 24)), newStride = size_t(DibStride(h, 24));
  // Twenty spare bytes at the end, as every turned block has always had.
  uint8_t* out = DibAlloc(sizeof(DibHeader) + newStride * size_t(w) + 20);
  if (!out) return nullptr;
  DibHeader head = old;
  head.width = h;
  head.height = w;
  if (head.sizeImage) head.sizeImage = uint32_t(newStride * size_t(w));
  std::memcpy(out, &head, sizeof head);
  const uint8_t* src = dib + sizeof(DibHeader);
  uint8_t* dst = out + sizeof(DibHeader);
  // Padding of the new rows and the spare tail are zero.
  for (int r = 0; r < w; ++r) std::memset(dst + size_t(r) * newStride + 3 * size_t(h), 0, newStride - 3 * size_t(h));
  std::memset(dst + newStride * size_t(w), 0, 20);
  // Tiles keep the columns being read in the cache.
  constexpr int kTile = 32;
  for (int r0 = 0; r0 < h; r0 += kTile) {
    const int r1 = r0 + kTile < h ? r0 + kTile : h;
    for (int c0 = 0; c0 < w; c0 += kTile) {
      const int c1 = c0 + kTile < w ? c0 + kTile : w;
      for (int c = c0; c < c1; ++c) {
        // Clockwise: (r, c) goes to row w-1-c, column r; else to row c,
        // column h-1-r.
        uint8_t* line = dst + size_t(clockwise ? w - 1 - c : c) * newStride;
        for (int r = r0; r < r1; ++r) {
          const uint8_t* s = src + size_t(r) * oldStride + 3 * size_t(c);
          std::memcpy(line + 3 * size_t(clockwise ? r : h - 1 - r), s, 3);
        }
      }
    }
  }
  return out;
}

void SwapBytes(uint8_t* a, uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t t = a[i];
    a[i] = b[i];
    b[i] = t;
  }
}

}  // namespace

// ---------------------------------------------------------------------------

bool DibIsFilterable(const uint8_t* dib) {
  if (!dib) return false;
  const DibHeader& h = *DibHead(dib);
  return h.size == sizeof(DibHeader) && h.bitCount == 24 && h.compression == kDibRgb && h.clrUsed == 0 &&
         h.width > 0;
}

bool DibMakeGrey(uint8_t* dib, ProgressSink* progress) {
  const RowFn grey = K().grey;
  return EachRow(dib, progress, grey);
}

bool DibMakeSepia(uint8_t* dib, ProgressSink* progress) {
  const SepiaTable& table = Sepia();
  const SepiaFn sepia = K().sepia;
  return EachRow(dib, progress, [&](uint8_t* row, int width) { sepia(row, width, table); });
}

bool DibInvertColours(uint8_t* dib, ProgressSink* progress) {
  return EachRow(dib, progress, [](uint8_t* row, int width) {
    const size_t n = 3 * size_t(width);
    for (size_t i = 0; i < n; ++i) row[i] = uint8_t(255 - row[i]);
  });
}

bool DibRotateChannels(uint8_t* dib, ProgressSink* progress) {
  const RowFn rotate = K().rotate;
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

bool DibAdjustHueSatBright(uint8_t* dib, int hueShift, int sat, int bright, ProgressSink* progress) {
  if (!DibIsFilterable(dib)) return false;
  if (hueShift == 0 && sat == 0 && bright == 0) return true;
  HsbTables tables;
  BuildHsbTables(hueShift, sat, bright, &tables);
  const Reciprocals& rc = Recip();
  return EachRow(dib, progress, [&](uint8_t* row, int width) { HsbRow(row, width, tables, rc); });
}

bool DibMirrorLeftRight(uint8_t* dib) {
  if (!DibIsFilterable(dib)) return false;
  const Rows r = RowsOf(dib);
  const RowFn mirror = K().mirror;
  for (int i = 0; i < r.rows; ++i) mirror(r.Row(i), r.width);
  return true;
}

bool DibFlipTopBottom(uint8_t* dib) {
  if (!DibIsFilterable(dib)) return false;
  const Rows r = RowsOf(dib);
  for (int i = 0; i < r.rows / 2; ++i) SwapBytes(r.Row(i), r.Row(r.rows - 1 - i), 3 * size_t(r.width));
  return true;
}

bool DibRotate180(uint8_t* dib) {
  if (!DibIsFilterable(dib)) return false;
  // Mirror and flip in one pass over the row pairs.
  const Rows r = RowsOf(dib);
  const RowFn mirror = K().mirror;
  for (int i = 0, j = r.rows - 1; i <= j; ++i, --j) {
    mirror(r.Row(i), r.width);
    if (i == j) break;
    mirror(r.Row(j), r.width);
    SwapBytes(r.Row(i), r.Row(j), 3 * size_t(r.width));
  }
  return true;
}

uint8_t* DibTurnClockwise(const uint8_t* dib) { return Turn(dib, true); }
uint8_t* DibTurnCounterClockwise(const uint8_t* dib) { return Turn(dib, false); }

SimdLevel BestSimdLevel() {
  static const SimdLevel best = DetectLevel();
  return best;
}

SimdLevel CurrentSimdLevel() { return g_level; }

void UseSimdLevel(SimdLevel level) { g_level = level > BestSimdLevel() ? BestSimdLevel() : level; }
