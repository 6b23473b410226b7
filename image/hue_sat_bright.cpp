// Hue, saturation and brightness in an integer lightness-saturation model.
#include "image/filters.h"

#include <algorithm>
#include <cstring>

#include "image/pixel_loops.h"

namespace {

using namespace pixel_loops;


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
}  // namespace

bool DibAdjustHueSatBright(uint8_t* dib, int hueShift, int sat, int bright, ProgressSink* progress) {
  if (!DibIsFilterable(dib)) return false;
  if (hueShift == 0 && sat == 0 && bright == 0) return true;
  HsbTables tables;
  BuildHsbTables(hueShift, sat, bright, &tables);
  const Reciprocals& rc = Recip();
  return EachRow(dib, progress, [&](uint8_t* row, int width) { HsbRow(row, width, tables, rc); });
}
