// Sepia: a brown tint by luminance.
#include "image/filters.h"

#include <algorithm>
#include <cstring>

#include "image/pixel_loops.h"

namespace {

using namespace pixel_loops;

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

using KeysFn = void (*)(const uint8_t* row, int width, uint16_t* keys);
using PackFn = void (*)(const uint32_t* pixels, int n, uint8_t* out);

// The key and packing loops of the current instruction set.
struct SepiaLoops {
  KeysFn keys;
  PackFn pack;
};

SepiaLoops CurrentSepiaLoops() {
  switch (CurrentSimdLevel()) {
#ifdef PS_X86
    case SimdLevel::kAvx2:
    case SimdLevel::kSsse3: return {SepiaKeysSsse3, PackPixelsSsse3};
    case SimdLevel::kSse2: return {SepiaKeysSse2, PackPixelsScalar};
#endif
    default: return {SepiaKeysScalar, PackPixelsScalar};
  }
}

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
  const SepiaLoops k = CurrentSepiaLoops();
  for (int x0 = 0; x0 < width; x0 += kChunk) {
    const int n = width - x0 < kChunk ? width - x0 : kChunk;
    uint8_t* p = row + 3 * size_t(x0);
    k.keys(p, n, keys);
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

}  // namespace

bool DibMakeSepia(uint8_t* dib, ProgressSink* progress) {
  const SepiaTable& table = Sepia();
#ifdef PS_X86
  if (CurrentSimdLevel() >= SimdLevel::kAvx2)
    return EachRow(dib, progress, [&](uint8_t* row, int width) { SepiaAvx2(row, width, table); });
#endif
  return EachRow(dib, progress, [&](uint8_t* row, int width) { SepiaByTable(row, width, table); });
}
