/*
 * Builds a synthetic picture pixel by pixel from hashed numbers, so the same size and seed repeat
 * the same picture. Hash scrambles integer coordinates, Unit maps the bits to a fraction, and
 * ValueNoise blends the fractions at lattice corners. MakePhoto sums seven noise layers on a
 * vertical gradient, tints the sum with two more, paints blobs over it and adds grain before
 * clamping to bytes.
 */
#include "bench/photo.h"

#include <cmath>
#include <vector>

#include "image/dib.h"

namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215/16777216
// and never 1.
float Unit(uint32_t h) { return float(h >> 8) * (1.0f / 16777216.0f); }

// Smooth noise in 0..1 with lattice spacing `scale` pixels.
class ValueNoise {
 public:
  ValueNoise(float scale, uint32_t seed) : inv_(1.0f / scale), seed_(seed) {}
  // x and y must not be negative: int() cuts toward zero, and only then gives the cell's lower
  // corner.
  float At(float x, float y) const {
    const float fx = x * inv_, fy = y * inv_;
    const int ix = int(fx), iy = int(fy);
    float tx = fx - float(ix), ty = fy - float(iy);
    // Eases the fraction so that its slope is zero at the lattice lines, where neighbouring cells
    // would otherwise meet in a crease; 0.25 becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = Unit(Hash(uint32_t(ix), uint32_t(iy), seed_)), b = Unit(Hash(uint32_t(ix + 1), uint32_t(iy), seed_));
    const float c = Unit(Hash(uint32_t(ix), uint32_t(iy + 1), seed_)),
                d = Unit(Hash(uint32_t(ix + 1), uint32_t(iy + 1), seed_));
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
  }

 private:
  float inv_;
  uint32_t seed_;
};

struct Blob {
  float cx, cy, rx, ry;
  float r, g, b;
};

}  // namespace

uint8_t* MakePhoto(int width, int height, uint32_t seed) {
  uint8_t* dib = DibCreate24(width, height);
  if (!dib) return nullptr;
  const float size = float(width > height ? width : height);
  // Structure scales relative to the picture, so every size looks alike.
  const float scales[] = {0.25f, 0.11f, 0.05f, 0.022f, 0.01f, 0.0045f, 0.002f};
  const float amps[] = {0.30f, 0.18f, 0.11f, 0.07f, 0.045f, 0.03f, 0.02f};
  std::vector<ValueNoise> octaves;
  // The 1.5 keeps the spacing above one pixel at any size: the finest layer gets 9.5 pixels for a
  // size of 4000 and 1.7 for 100.
  for (int i = 0; i < 7; ++i) octaves.emplace_back(scales[i] * size + 1.5f, seed * 31 + uint32_t(i));
  const ValueNoise castA(0.3f * size, seed + 101), castB(0.17f * size, seed + 202);
  std::vector<Blob> blobs;
  for (uint32_t i = 0; i < 40; ++i) {
    const uint32_t h = Hash(i, 7, seed);
    blobs.push_back(Blob{Unit(h) * float(width), Unit(Hash(i, 8, seed)) * float(height),
                         (0.01f + 0.08f * Unit(Hash(i, 9, seed))) * size, (0.01f + 0.06f * Unit(Hash(i, 10, seed))) * size,
                         Unit(Hash(i, 11, seed)), Unit(Hash(i, 12, seed)), Unit(Hash(i, 13, seed))});
  }
  const size_t stride = size_t(DibStride(width, 24));
  uint8_t* bits = DibBits(dib);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bits + size_t(height - 1 - y) * stride;  // y from the top
    const float sky = 0.72f - 0.3f * float(y) / float(height);
    for (int x = 0; x < width; ++x) {
      const float fx = float(x), fy = float(y);
      float lum = sky;
      for (int i = 0; i < 7; ++i) lum += amps[i] * (octaves[size_t(i)].At(fx, fy) - 0.5f);
      const float ca = castA.At(fx, fy) - 0.5f, cb = castB.At(fx, fy) - 0.5f;
      float r = lum + 0.25f * ca, g = lum + 0.1f * cb - 0.05f * ca, b = lum - 0.2f * ca + 0.15f * cb + 0.08f * (1 - fy / float(height));
      // Where blobs overlap the last one wins, since each hit overwrites the colour; lum - sky
      // carries the noise into its shade.
      for (const Blob& o : blobs) {
        if (std::fabs(fx - o.cx) > o.rx || std::fabs(fy - o.cy) > o.ry) continue;
        const float dx = (fx - o.cx) / o.rx, dy = (fy - o.cy) / o.ry;
        if (dx * dx + dy * dy < 1) {
          const float shade = 0.6f + 0.8f * (lum - sky);
          r = o.r * shade;
          g = o.g * shade;
          b = o.b * shade;
        }
      }
      // At most 3 levels of 255 either way, and the same for all three channels, so grain shifts
      // brightness and not tint.
      const float grain = (Unit(Hash(uint32_t(x), uint32_t(y), seed ^ 0xABCDu)) - 0.5f) * (6.0f / 255.0f);
      const float c[3] = {b + grain, g + grain, r + grain};
      for (int k = 0; k < 3; ++k) {
        const float v = c[k] * 255.0f;
        row[3 * x + k] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : int(v));
      }
    }
  }
  return dib;
}
