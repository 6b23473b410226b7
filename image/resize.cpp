#include "image/resize.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image/dib.h"
#include "image/filters.h"

#if defined(__x86_64__) || defined(__i386__)
#define PS_X86 1
#include <emmintrin.h>
#endif

ScratchBlock::~ScratchBlock() { std::free(data_); }

void* ScratchBlock::Get(size_t bytes) {
  if (data_ && bytes <= size_) return data_;
  std::free(data_);
  data_ = std::malloc(bytes ? bytes : 1);
  size_ = data_ ? bytes : 0;
  return data_;
}

namespace {

template <class T>
T* Take(ScratchBlock& block, size_t count) {
  return static_cast<T*>(block.Get(count * sizeof(T)));
}

struct Picture {
  uint8_t* bits;
  int w;
  int h;
  size_t stride;
  uint8_t* Row(int i) const { return bits + size_t(i) * stride; }
};

Picture PictureOf(const uint8_t* dib) {
  const DibHeader& h = *DibHead(dib);
  return Picture{const_cast<uint8_t*>(dib) + sizeof(DibHeader), h.width, h.height, size_t(DibStride(h.width, 24))};
}

bool Usable(const uint8_t* dib) { return DibIsFilterable(dib) && DibHead(dib)->height > 0; }

uint64_t Gcd(uint64_t a, uint64_t b) {
  while (b) {
    const uint64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// ===========================================================================
// Shrinking by exact area averaging
//
// Target pixel j of an axis covers source span [j s/t, (j+1) s/t). Measured
// in units of 1/t source pixels (divided by g = gcd(s, t)), every overlap with
// a source pixel is a whole number and the overlaps of one target pixel add
// up to s/g. A target byte is then sum / units + 1/2 rounded down, computed
// exactly in integers.
//
// The same average computed in double precision, as a plain loop over the
// source pixels with floating-point band edges, agrees with it except where
// the exact value lies within a few ulps of a rounding boundary: there the
// floating-point noise decides. Such bytes (found exactly from the integer
// remainder) are recomputed that plain way, so the result is the same byte
// for byte, only faster.

struct Span {
  uint32_t first;
  uint32_t count;
  uint32_t offset;  // of its weights
};

// Spans and weights of target length t from source length s >= t. Returns
// the weight sum of every span; *widest receives the largest count.
uint32_t AreaSpans(uint32_t s, uint32_t t, Span* spans, uint32_t* weights, uint32_t* widest) {
  const uint64_t g = Gcd(s, t);
  uint32_t offset = 0;
  *widest = 0;
  for (uint32_t j = 0; j < t; ++j) {
    const uint64_t lo = uint64_t(j) * s, hi = uint64_t(j + 1) * s;  // in units of 1/t
    const uint32_t first = uint32_t(lo / t), last = uint32_t((hi - 1) / t);
    spans[j] = Span{first, last - first + 1, offset};
    for (uint32_t c = first; c <= last; ++c) {
      const uint64_t a = lo > uint64_t(c) * t ? lo : uint64_t(c) * t;
      const uint64_t b = hi < uint64_t(c + 1) * t ? hi : uint64_t(c + 1) * t;
      weights[offset++] = uint32_t((b - a) / g);
    }
    if (last - first + 1 > *widest) *widest = last - first + 1;
  }
  return uint32_t(s / g);
}

// The plain floating-point average of target pixel (i, j) of all three bytes.
void AreaPixelPlain(const Picture& src, double rx, double ry, int i, int j, uint8_t* out) {
  const double top = i * ry, bottom = (i + 1) * ry;
  const double left = j * rx, right = (j + 1) * rx;
  const size_t end = src.stride * size_t(src.h);
  double sum[3] = {0, 0, 0}, total = 0;
  const int k1 = int(std::ceil(bottom)), c1 = int(std::ceil(right));
  for (int k = int(std::floor(top)); k < k1; ++k) {
    for (int c = int(std::floor(left)); c < c1; ++c) {
      const double weight = (std::fmin(bottom, k + 1.0) - std::fmax(double(k), top)) *
                            (std::fmin(c + 1.0, right) - std::fmax(double(c), left));
      const size_t at = size_t(k) * src.stride + 3 * size_t(c);
      for (int ch = 0; ch < 3; ++ch)
        if (at + ch < end) sum[ch] += weight * src.bits[at + ch];
      total += weight;
    }
  }
  for (int ch = 0; ch < 3; ++ch) out[ch] = uint8_t(int(sum[ch] / total + 0.5));
}

// How far the plain computation can stray from the exact average, as a
// fraction of a byte: edges j s/t carry up to 2.0001 u L of error (u = 2^-53,
// L the longest source side), so each weight up to 4 of those plus 4 u; the
// weighted mean moves by at most 255 per unit of weight error, and the sums
// of up to n terms, the division and the + 1/2 add their own rounding. Twice
// that, for margin.
double PlainSlack(int w, int h, uint32_t widestX, uint32_t widestY) {
  const double u = std::ldexp(1.0, -53);
  const double longest = w > h ? w : h;
  const double n = (widestX + 2.0) * (widestY + 2.0);  // the plain loops may visit one more on each side
  const double weightError = 4 * 2.0001 * u * longest + 4 * u;
  return 2 * (255 * n * weightError + 255 * (2 * n + 4) * u + 256 * u);
}

// Rounds sum / units + 1/2 down, exactly, and tells whether the plain
// computation could have come out otherwise: bit 8 of the result is set when
// the remainder lies within the slack of a rounding boundary.
class AreaRounding {
 public:
  static constexpr uint32_t kDoubtful = 0x100;

  AreaRounding(uint64_t units, double slack) : twice_(2 * units), units_(units) {
    near_ = uint64_t(double(twice_) * slack) + 1;
#ifdef __SIZEOF_INT128__
    // floor(n / d) = (n m) >> 64 with m = floor(2^64 / d) + 1 while n d < 2^64;
    // here n < 511 units <= 511 x 2^27 and d = 2 units <= 2^28.
    magic_ = uint64_t((static_cast<unsigned __int128>(1) << 64) / twice_) + 1;
#else
    inverse_ = 1.0 / double(twice_);
#endif
  }

  uint32_t Round(uint64_t sum) const {
    const uint64_t n = 2 * sum + units_;
#ifdef __SIZEOF_INT128__
    const uint64_t q = uint64_t((static_cast<unsigned __int128>(n) * magic_) >> 64);
    const uint64_t r = n - q * twice_;
#else
    int64_t q = int64_t(double(n) * inverse_);
    int64_t rs = int64_t(n) - q * int64_t(twice_);
    if (rs < 0) {
      --q;
      rs += int64_t(twice_);
    } else if (rs >= int64_t(twice_)) {
      ++q;
      rs -= int64_t(twice_);
    }
    const uint64_t r = uint64_t(rs);
#endif
    return uint32_t(q) | (r < near_ || r > twice_ - near_ ? kDoubtful : 0);
  }

 private:
  uint64_t twice_;
  uint64_t units_;
  uint64_t near_;
#ifdef __SIZEOF_INT128__
  uint64_t magic_;
#else
  double inverse_;
#endif
};

// Sums of weight x byte down the rows of one band, for every byte of a row.
// The sums stay below 255 x (h / g) < 2^24.
void AddRow(const uint8_t* row, uint32_t weight, uint32_t* v, size_t n) {
  for (size_t b = 0; b < n; ++b) v[b] += weight * row[b];
}

#ifdef PS_X86
// Two rows at once: their bytes interleaved as 16-bit pairs, each pair
// weighed and added by one multiply-add (weights below 2^15).
void AddRowPair(const uint8_t* r0, const uint8_t* r1, uint32_t w0, uint32_t w1, uint32_t* v, size_t n) {
  const __m128i zero = _mm_setzero_si128(), w = _mm_set1_epi32(int(w0 | w1 << 16));
  size_t b = 0;
  for (; b + 16 <= n; b += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + b));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + b));
    const __m128i alo = _mm_unpacklo_epi8(a, zero), ahi = _mm_unpackhi_epi8(a, zero);
    const __m128i clo = _mm_unpacklo_epi8(c, zero), chi = _mm_unpackhi_epi8(c, zero);
    const __m128i sums[4] = {_mm_madd_epi16(_mm_unpacklo_epi16(alo, clo), w),
                             _mm_madd_epi16(_mm_unpackhi_epi16(alo, clo), w),
                             _mm_madd_epi16(_mm_unpacklo_epi16(ahi, chi), w),
                             _mm_madd_epi16(_mm_unpackhi_epi16(ahi, chi), w)};
    for (int k = 0; k < 4; ++k) {
      __m128i* at = reinterpret_cast<__m128i*>(v + b + 4 * k);
      _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), sums[k]));
    }
  }
  for (; b < n; ++b) v[b] += w0 * r0[b] + w1 * r1[b];
}
#endif

void BandSums(const Picture& src, const Span& band, const uint32_t* weights, uint32_t* v) {
  const size_t n = 3 * size_t(src.w);
  std::memset(v, 0, n * sizeof *v);
  const uint32_t* w = weights + band.offset;
  uint32_t t = 0;
#ifdef PS_X86
  for (; t + 1 < band.count && w[t] < 32768 && w[t + 1] < 32768; t += 2)
    AddRowPair(src.Row(int(band.first + t)), src.Row(int(band.first + t + 1)), w[t], w[t + 1], v, n);
#endif
  for (; t < band.count; ++t) AddRow(src.Row(int(band.first + t)), w[t], v, n);
}

template <class Acc>
bool Shrink(const Picture& src, const Picture& dst, ProgressSink* progress, ResampleScratch& scratch) {
  const int w = src.w, h = src.h, W = dst.w, H = dst.h;
  Span* xs = Take<Span>(scratch.taps, size_t(W) + size_t(H));
  uint32_t* xw = Take<uint32_t>(scratch.weights, size_t(w) + size_t(W) + size_t(h) + size_t(H));
  uint32_t* band = Take<uint32_t>(scratch.line, 3 * size_t(w));
  if (!xs || !xw || !band) return false;
  Span* ys = xs + W;
  uint32_t* yw = xw + w + W;
  uint32_t widestX, widestY;
  const uint64_t unitsX = AreaSpans(uint32_t(w), uint32_t(W), xs, xw, &widestX);
  const uint64_t unitsY = AreaSpans(uint32_t(h), uint32_t(H), ys, yw, &widestY);
  const AreaRounding rounding(unitsX * unitsY, PlainSlack(w, h, widestX, widestY));
  const double rx = double(w) / W, ry = double(h) / H;

  // Down the band's rows first, then across: each target pixel then costs
  // a few multiplications per channel on the band sums.
  const ItemProgress report(progress, H);
  for (int i = 0; i < H; ++i) {
    report.Before(i);
    BandSums(src, ys[i], yw, band);
    uint8_t* out = dst.Row(i);
    for (int j = 0; j < W; ++j, out += 3) {
      const Span& s = xs[j];
      const uint32_t* a = xw + s.offset;
      const uint32_t* p = band + 3 * size_t(s.first);
      Acc b = 0, g = 0, r = 0;
      for (uint32_t t = 0; t < s.count; ++t, p += 3) {
        b += Acc(a[t]) * p[0];
        g += Acc(a[t]) * p[1];
        r += Acc(a[t]) * p[2];
      }
      const uint32_t q0 = rounding.Round(b), q1 = rounding.Round(g), q2 = rounding.Round(r);
      out[0] = uint8_t(q0);
      out[1] = uint8_t(q1);
      out[2] = uint8_t(q2);
      if ((q0 | q1 | q2) & AreaRounding::kDoubtful) AreaPixelPlain(src, rx, ry, i, j, out);
    }
  }
  return true;
}

// ===========================================================================
// Enlarging by cubic convolution (parameter -1), separable

double Cubic(double t) {
  if (t < 1) return 1.0 - 2.0 * t * t + t * t * t;
  if (t < 2) return 4.0 - 8.0 * t + 5.0 * t * t - t * t * t;
  return 0.0;
}

struct CubicTap {
  uint32_t at[4];  // source indices m-1 .. m+2, clamped
  double w[4];
  bool copy;       // weights 0, 1, 0, 0: the sample is the source's own
};

// Target index t of length q takes source position t p / (q + q/p - 1).
void CubicTaps(int p, int q, CubicTap* taps) {
  const double scale = double(q) + double(q) / p - 1.0;
  for (int t = 0; t < q; ++t) {
    const double pos = double(t) * p / scale;
    const int m = int(pos);
    const double x = pos - m;
    CubicTap& tap = taps[t];
    for (int k = 0; k < 4; ++k) {
      int at = m - 1 + k;
      if (at < 0) at = 0;
      if (at > p - 1) at = p - 1;
      tap.at[k] = uint32_t(at);
    }
    tap.w[0] = Cubic(x + 1);
    tap.w[1] = Cubic(x);
    tap.w[2] = Cubic(1 - x);
    tap.w[3] = Cubic(2 - x);
    tap.copy = tap.w[0] == 0 && tap.w[1] == 1 && tap.w[2] == 0 && tap.w[3] == 0;
  }
}

// Below 0 (or not a number) is 0, above 255 is 255, else truncated. The four
// weights add up to one, but in double precision a flat colour c comes out
// as c - 4e-16 at about half of the positions, and plain truncation made it
// one level darker there. A sum that falls short of a whole number by no
// more than rounding noise (far below 1e-9) therefore counts as that number.
constexpr double kRoundingNoise = 1e-9;

inline uint8_t Sample(double v) {
  if (!(v >= 0)) return 0;
  if (v > 255) return 255;
  return uint8_t(int(v + kRoundingNoise));
}

// out[b] = Sample(w0 r0[b] + w1 r1[b] + w2 r2[b] + w3 r3[b]), summed in that order.
void CubicSpan(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, const uint8_t* r3, const double* w,
               uint8_t* out, size_t n) {
  size_t b = 0;
#ifdef PS_X86
  const __m128i zero = _mm_setzero_si128();
  const __m128d w0 = _mm_set1_pd(w[0]), w1 = _mm_set1_pd(w[1]), w2 = _mm_set1_pd(w[2]), w3 = _mm_set1_pd(w[3]);
  const __m128d lo = _mm_setzero_pd(), hi = _mm_set1_pd(255.0), noise = _mm_set1_pd(kRoundingNoise);
  struct Eight {
    __m128d v[4];
  };
  auto widen = [&](const uint8_t* p) {
    const __m128i x16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i a = _mm_unpacklo_epi16(x16, zero), c = _mm_unpackhi_epi16(x16, zero);
    return Eight{{_mm_cvtepi32_pd(a), _mm_cvtepi32_pd(_mm_unpackhi_epi64(a, a)), _mm_cvtepi32_pd(c),
                  _mm_cvtepi32_pd(_mm_unpackhi_epi64(c, c))}};
  };
  for (; b + 8 <= n; b += 8) {
    const Eight a = widen(r0 + b), c = widen(r1 + b), d = widen(r2 + b), e = widen(r3 + b);
    __m128i q[4];
    for (int k = 0; k < 4; ++k) {
      __m128d v = _mm_add_pd(_mm_mul_pd(w0, a.v[k]), _mm_mul_pd(w1, c.v[k]));
      v = _mm_add_pd(v, _mm_mul_pd(w2, d.v[k]));
      v = _mm_add_pd(v, _mm_mul_pd(w3, e.v[k]));
      // max(v, 0) gives 0 for a NaN as well.
      q[k] = _mm_cvttpd_epi32(_mm_add_pd(_mm_min_pd(_mm_max_pd(v, lo), hi), noise));
    }
    const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(q[0], q[1]), _mm_unpacklo_epi64(q[2], q[3]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + b), _mm_packus_epi16(words, words));
  }
#endif
  for (; b < n; ++b) out[b] = Sample(w[0] * r0[b] + w[1] * r1[b] + w[2] * r2[b] + w[3] * r3[b]);
}

bool Enlarge(const Picture& src, const Picture& dst, ProgressSink* progress, ResampleScratch& scratch) {
  const int w = src.w, h = src.h, W = dst.w, H = dst.h;
  CubicTap* xt = Take<CubicTap>(scratch.taps, size_t(W) + size_t(H));
  double* line = Take<double>(scratch.line, 3 * size_t(w) + 4);
  // Intermediate: H rows of the source's width and stride.
  uint8_t* mid = Take<uint8_t>(scratch.middle, size_t(H) * src.stride);
  if (!xt || !line || !mid) return false;
  CubicTap* yt = xt + W;
  CubicTaps(w, W, xt);
  CubicTaps(h, H, yt);

  // First pass, vertical, a strip of columns at a time: the strips are the
  // steps of the progress report.
  const ItemProgress columns(progress, w, 50);
  const int strip = columns.step();
  for (int c0 = 0; c0 < w; c0 += strip) {
    columns.Before(c0);
    const int c1 = c0 + strip < w ? c0 + strip : w;
    const size_t b0 = 3 * size_t(c0), n = 3 * size_t(c1 - c0);
    for (int i = 0; i < H; ++i) {
      const CubicTap& t = yt[i];
      uint8_t* out = mid + size_t(i) * src.stride + b0;
      if (t.copy) {
        std::memcpy(out, src.Row(int(t.at[1])) + b0, n);
        continue;
      }
      CubicSpan(src.Row(int(t.at[0])) + b0, src.Row(int(t.at[1])) + b0, src.Row(int(t.at[2])) + b0,
                src.Row(int(t.at[3])) + b0, t.w, out, n);
    }
  }

  // Second pass, horizontal, row by row.
  const ItemProgress rows(progress, H, 50, 50);
  for (int i = 0; i < H; ++i) {
    rows.Before(i);
    const uint8_t* row = mid + size_t(i) * src.stride;
    uint8_t* out = dst.Row(i);
    for (size_t b = 0; b < 3 * size_t(w); ++b) line[b] = row[b];
    for (int j = 0; j < W; ++j, out += 3) {
      const CubicTap& t = xt[j];
      const uint8_t* one = row + 3 * size_t(t.at[1]);
      if (t.copy) {
        out[0] = one[0];
        out[1] = one[1];
        out[2] = one[2];
        continue;
      }
      const double* p0 = line + 3 * size_t(t.at[0]);
      const double* p1 = line + 3 * size_t(t.at[1]);
      const double* p2 = line + 3 * size_t(t.at[2]);
      const double* p3 = line + 3 * size_t(t.at[3]);
      for (int ch = 0; ch < 3; ++ch)
        out[ch] = Sample(t.w[0] * p0[ch] + t.w[1] * p1[ch] + t.w[2] * p2[ch] + t.w[3] * p3[ch]);
    }
  }
  return true;
}

bool Fits(const uint8_t* src, const uint8_t* dst) { return Usable(src) && Usable(dst); }

}  // namespace

uint8_t* DibCreateLike(const uint8_t* like, int width, int height) {
  if (width <= 0 || height <= 0 || width > kDibMaxEdge || height > kDibMaxEdge) return nullptr;
  DibHeader head = *DibHead(like);
  head.width = width;
  head.height = height;
  const size_t image = size_t(DibStride(width, 24)) * size_t(height);
  if (uint64_t(width) * uint64_t(height) > kDibMaxPixels || image + sizeof head > kDibMaxBytes) return nullptr;
  // A size field that says anything keeps saying the truth.
  if (head.sizeImage) head.sizeImage = uint32_t(image);
  uint8_t* dib = DibAlloc(sizeof head + image + 20);
  if (!dib) return nullptr;
  std::memcpy(dib, &head, sizeof head);
  std::memset(dib + sizeof head, 0, image + 20);
  return dib;
}

bool DibShrinkInto(const uint8_t* src, uint8_t* dst, ProgressSink* progress, ResampleScratch* scratch) {
  if (!Fits(src, dst)) return false;
  const Picture s = PictureOf(src), d = PictureOf(dst);
  if (d.w > s.w || d.h > s.h) return false;
  ResampleScratch local;
  ResampleScratch& use = scratch ? *scratch : local;
  // Exact sums stay within 32 bits for all but the largest odd ratios.
  const uint64_t units = uint64_t(s.w / Gcd(s.w, d.w)) * (s.h / Gcd(s.h, d.h));
  if (255 * units < (uint64_t(1) << 32)) return Shrink<uint32_t>(s, d, progress, use);
  return Shrink<uint64_t>(s, d, progress, use);
}

bool DibEnlargeInto(const uint8_t* src, uint8_t* dst, ProgressSink* progress, ResampleScratch* scratch) {
  if (!Fits(src, dst)) return false;
  const Picture s = PictureOf(src), d = PictureOf(dst);
  if (d.w < s.w || d.h < s.h) return false;
  ResampleScratch local;
  return Enlarge(s, d, progress, scratch ? *scratch : local);
}

ResizeResult DibResize(const uint8_t* dib, int width, int height, ProgressSink* progress, uint8_t** out,
                       ResampleScratch* kept) {
  *out = nullptr;
  if (!Usable(dib) || width <= 0 || height <= 0) return ResizeResult::kFailed;
  const int w = DibHead(dib)->width, h = DibHead(dib)->height;
  if (width == w && height == h) return ResizeResult::kSameSize;
  if (progress) progress->SetRange(0, 100);
  ResampleScratch local;
  ResampleScratch& scratch = kept ? *kept : local;
  const bool narrower = width <= w, lower = height <= h;
  if (narrower == lower || width == w || height == h) {
    uint8_t* result = DibCreateLike(dib, width, height);
    if (!result) return ResizeResult::kFailed;
    const bool ok = narrower && lower ? DibShrinkInto(dib, result, progress, &scratch)
                                      : DibEnlargeInto(dib, result, progress, &scratch);
    if (!ok) {
      DibFree(result);
      return ResizeResult::kFailed;
    }
    *out = result;
    return ResizeResult::kResized;
  }
  // One side grows, the other shrinks: shrink the one, then enlarge the other.
  uint8_t* middle = DibCreateLike(dib, narrower ? width : w, narrower ? h : height);
  uint8_t* result = DibCreateLike(dib, width, height);
  bool ok = middle && result && DibShrinkInto(dib, middle, progress, &scratch) &&
            DibEnlargeInto(middle, result, progress, &scratch);
  DibFree(middle);
  if (!ok) {
    DibFree(result);
    return ResizeResult::kFailed;
  }
  if (progress) progress->SetRange(0, 100);
  *out = result;
  return ResizeResult::kResized;
}
