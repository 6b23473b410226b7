/*
 * Turns pictures into BMP files and packed DIBs, and reads the pixels of 24-bit DIBs back for
 * comparison. An encoder fills a BmpSpec with the header fields, the colour table or masks, and
 * the pixel data as stored; the byte functions then lay those parts out without checking that they
 * agree, so a test can alter a spec in between. Palette encoders number colours in order of first
 * appearance. Separate helpers read and write whole files and hand out temporary folders, which a
 * static list remembers until the program ends.
 */
#include "tests/support/bmp_builder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>

// The generator depends on nothing but the seed, so the same arguments give the same picture
// again.
Picture RandomPicture(int width, int height, uint32_t seed) {
  Picture p{width, height, std::vector<Rgb>(size_t(width) * height)};
  std::mt19937 rng(seed);
  for (Rgb& c : p.pixels) c = Rgb{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
  return p;
}

Picture PalettePicture(int width, int height, int colours, uint32_t seed) {
  Picture pal = RandomPicture(colours, 1, seed);
  Picture p{width, height, std::vector<Rgb>(size_t(width) * height)};
  // A seed of its own keeps the choice of indices from replaying the numbers that made the
  // colours.
  std::mt19937 rng(seed + 1);
  // Runs of equal colours as well as noise, so that RLE uses both modes.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The pattern works in blocks of 5 pixels and shifts by one block per row. In row 0, x 0 to
      // 4 get random indices and x 5 to 14 all get index 0, a run of ten. Both remainders need
      // `colours` to be at least 1.
      int index = (x / 5 + y) % 3 == 0 ? int(rng() % unsigned(colours)) : (y % colours);
      p.at(x, y) = pal.pixels[size_t(index)];
    }
  return p;
}

Picture PictureOfDib(const uint8_t* dib) {
  const DibHeader& h = *DibHead(dib);
  Picture p{h.width, h.height, std::vector<Rgb>(size_t(h.width) * h.height)};
  const uint8_t* bits = DibBits(dib);
  const size_t stride = size_t(DibStride(h.width, 24));
  for (int y = 0; y < h.height; ++y) {
    // The bottom row is stored first: with a height of 6, picture row 0 is stored row 5.
    const uint8_t* row = bits + stride * size_t(h.height - 1 - y);
    for (int x = 0; x < h.width; ++x) p.at(x, y) = Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
  }
  return p;
}

std::vector<uint8_t> PackedDib(const BmpSpec& s) {
  std::vector<uint8_t> out(s.headerSize, 0);
  DibHeader h{};
  h.size = s.headerSize;
  h.width = s.width;
  h.height = s.height;
  h.planes = 1;
  h.bitCount = s.bitCount;
  h.compression = s.compression;
  h.sizeImage = s.sizeImage;
  h.clrUsed = s.clrUsed;
  // A header size larger than the structure leaves the extra bytes zero; a smaller one cuts off
  // the last fields.
  std::memcpy(out.data(), &h, std::min<size_t>(sizeof h, s.headerSize));
  // Lowest byte first, so a palette entry 0x00RRGGBB is stored as blue, green, red, 0.
  for (uint32_t v : s.table)
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  out.insert(out.end(), s.bits.begin(), s.bits.end());
  return out;
}

std::vector<uint8_t> BmpFileBytes(const BmpSpec& s) {
  std::vector<uint8_t> dib = PackedDib(s);
  std::vector<uint8_t> out(14 + dib.size(), 0);
  uint32_t total = uint32_t(out.size());
  // For a 40-byte header and 256 table entries this gives 14 + 40 + 1024 = 1078.
  uint32_t offset = uint32_t(14 + s.headerSize + 4 * s.table.size());
  out[0] = 'B';
  out[1] = 'M';
  std::memcpy(&out[2], &total, 4);
  std::memcpy(&out[10], &offset, 4);
  std::memcpy(&out[14], dib.data(), dib.size());
  return out;
}

std::vector<uint8_t> CoreBmpFileBytes(const BmpSpec& s) {
  std::vector<uint8_t> out(14 + 12, 0);
  out[0] = 'B';
  out[1] = 'M';
  // Stores the low byte first and drops everything above 16 bits.
  auto put16 = [&](size_t at, unsigned v) { out[at] = uint8_t(v); out[at + 1] = uint8_t(v >> 8); };
  out[14] = 12;
  put16(18, unsigned(s.width));
  put16(20, unsigned(s.height));
  put16(22, 1);
  put16(24, s.bitCount);
  for (uint32_t v : s.table)
    for (int i = 0; i < 3; ++i) out.push_back(uint8_t(v >> (8 * i)));
  // Taken before the pixel data is appended, so it marks their start: 26 + 3 * 16 = 74 with 16
  // entries.
  const uint32_t offset = uint32_t(out.size());
  out.insert(out.end(), s.bits.begin(), s.bits.end());
  const uint32_t total = uint32_t(out.size());
  std::memcpy(&out[2], &total, 4);
  std::memcpy(&out[10], &offset, 4);
  return out;
}

std::vector<uint8_t> GappedBmpFileBytes(const BmpSpec& s, size_t gap, uint8_t fill) {
  std::vector<uint8_t> out = BmpFileBytes(s);
  uint32_t offset;
  std::memcpy(&offset, &out[10], 4);
  // The old offset says where to insert; afterwards both header fields must grow. With no table
  // and a gap of 10, the offset goes from 54 to 64.
  out.insert(out.begin() + offset, gap, fill);
  offset += uint32_t(gap);
  const uint32_t total = uint32_t(out.size());
  std::memcpy(&out[2], &total, 4);
  std::memcpy(&out[10], &offset, 4);
  return out;
}

namespace {
uint32_t ToEntry(const Rgb& c) { return uint32_t(c.b) | uint32_t(c.g) << 8 | uint32_t(c.r) << 16; }

// Maps each colour to its position in `table`; the two grow together and must stay in step. The
// limit is tested only for a new colour, so exactly `maxColours` of them still fit.
std::map<uint32_t, unsigned> BuildPalette(const Picture& pic, unsigned maxColours, std::vector<uint32_t>* table) {
  std::map<uint32_t, unsigned> index;
  for (const Rgb& c : pic.pixels) {
    uint32_t e = ToEntry(c);
    if (!index.count(e)) {
      if (index.size() == maxColours) throw std::runtime_error("too many colours for the depth");
      unsigned i = unsigned(index.size());
      index[e] = i;
      table->push_back(e);
    }
  }
  return index;
}

// Rounds a row up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
// units, 12 bytes.
size_t Stride(int width, int bits) { return size_t((width * bits + 31) / 32 * 4); }
}  // namespace

BmpSpec EncodeUncompressed(const Picture& pic, uint16_t bitCount, bool topDown) {
  BmpSpec s;
  s.width = pic.width;
  s.height = topDown ? -pic.height : pic.height;
  s.bitCount = bitCount;
  const size_t stride = Stride(pic.width, bitCount);
  s.bits.assign(stride * size_t(pic.height), 0);
  std::map<uint32_t, unsigned> index;
  if (bitCount <= 8) {
    index = BuildPalette(pic, 1u << bitCount, &s.table);
    // clrUsed stays 0, which in a BMP means a full table for the depth, so the unused entries must
    // be present too.
    s.table.resize(size_t(1) << bitCount, 0);
  }
  for (int y = 0; y < pic.height; ++y) {
    uint8_t* row = &s.bits[stride * size_t(topDown ? y : pic.height - 1 - y)];
    for (int x = 0; x < pic.width; ++x) {
      const Rgb& c = pic.at(x, y);
      switch (bitCount) {
        case 1: case 4: case 8: {
          unsigned perByte = 8u / bitCount;
          // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
          // 0. The OR relies on the buffer starting out zero.
          unsigned shift = 8 - bitCount * (unsigned(x) % perByte + 1);
          row[unsigned(x) / perByte] |= uint8_t(index[ToEntry(c)] << shift);
          break;
        }
        case 24: row[3 * x] = c.b; row[3 * x + 1] = c.g; row[3 * x + 2] = c.r; break;
        case 32: row[4 * x] = c.b; row[4 * x + 1] = c.g; row[4 * x + 2] = c.r; row[4 * x + 3] = 0x5A; break;
        default: throw std::runtime_error("use Encode16 for 16 bits");
      }
    }
  }
  return s;
}

BmpSpec Encode16(const Picture& pic, uint32_t rm, uint32_t gm, uint32_t bm) {
  BmpSpec s;
  s.width = pic.width;
  s.height = pic.height;
  s.bitCount = 16;
  // Without masks, the compression stays plain and the table empty, which is how a BMP says 5-5-5.
  if (rm | gm | bm) {
    s.compression = kDibBitfields;
    s.table = {rm, gm, bm};
  } else {
    rm = 0x7C00; gm = 0x03E0; bm = 0x001F;
  }
  // Fits an 8-bit value into a mask made of one run of 1 to 8 set bits, dropping the low bits.
  // Mask 0x07E0 gives shift 5 and 6 bits, so 200 becomes 50 << 5 = 0x0640.
  auto put = [](uint32_t mask, uint8_t v) {
    int shift = 0, bits = 0;
    while (!((mask >> shift) & 1)) ++shift;
    while ((mask >> (shift + bits)) & 1) ++bits;
    return (uint32_t(v) >> (8 - bits)) << shift;
  };
  const size_t stride = Stride(pic.width, 16);
  s.bits.assign(stride * size_t(pic.height), 0);
  for (int y = 0; y < pic.height; ++y) {
    uint8_t* row = &s.bits[stride * size_t(pic.height - 1 - y)];
    for (int x = 0; x < pic.width; ++x) {
      const Rgb& c = pic.at(x, y);
      uint32_t px = put(rm, c.r) | put(gm, c.g) | put(bm, c.b);
      row[2 * x] = uint8_t(px);
      row[2 * x + 1] = uint8_t(px >> 8);
    }
  }
  return s;
}

BmpSpec EncodeRle(const Picture& pic, uint16_t bitCount) {
  BmpSpec s;
  s.width = pic.width;
  s.height = pic.height;
  s.bitCount = bitCount;
  s.compression = bitCount == 8 ? kDibRle8 : kDibRle4;
  std::map<uint32_t, unsigned> index = BuildPalette(pic, 1u << bitCount, &s.table);
  s.table.resize(size_t(1) << bitCount, 0);
  std::vector<uint8_t>& o = s.bits;
  for (int y = pic.height - 1; y >= 0; --y) {
    std::vector<unsigned> row;
    for (int x = 0; x < pic.width; ++x) row.push_back(index[ToEntry(pic.at(x, y))]);
    size_t x = 0;
    while (x < row.size()) {
      // The count is a single byte, hence the limit of 255.
      size_t run = 1;
      while (x + run < row.size() && row[x + run] == row[x] && run < 255) ++run;
      // Absolute mode needs at least 3 pixels, because 0 followed by 0, 1 or 2 is an escape code.
      // One or two pixels left at the end of a row therefore go out as runs.
      if (run >= 2 || row.size() - x < 3) {
        o.push_back(uint8_t(run));
        // An RLE4 run alternates between the two halves of its byte, so both carry the same index.
        o.push_back(uint8_t(bitCount == 8 ? row[x] : (row[x] << 4 | row[x])));
        x += run;
        continue;
      }
      // Absolute run up to the next repeat.
      size_t n = 1;
      while (x + n < row.size() && n < 255 && !(x + n + 1 < row.size() && row[x + n] == row[x + n + 1])) ++n;
      // Too short for absolute mode: one pixel goes out as a run of 1 and the scan resumes at the
      // next. Longer stretches stop before a repeat, so in RLE8 the indices 1 2 3 4 4 become 0 3 1
      // 2 3 0, then 2 4.
      if (n < 3) {
        o.push_back(1);
        o.push_back(uint8_t(bitCount == 8 ? row[x] : (row[x] << 4 | row[x])));
        ++x;
        continue;
      }
      o.push_back(0);
      o.push_back(uint8_t(n));
      size_t bytes = 0;
      if (bitCount == 8) {
        for (size_t i = 0; i < n; ++i) o.push_back(uint8_t(row[x + i]));
        bytes = n;
      } else {
        for (size_t i = 0; i < n; i += 2)
          o.push_back(uint8_t(row[x + i] << 4 | (i + 1 < n ? row[x + i + 1] : 0)));
        bytes = (n + 1) / 2;
      }
      // Absolute data is padded to an even number of bytes. The count above is in pixels, not
      // bytes: 5 pixels in RLE4 take 3 bytes and one of padding.
      if (bytes & 1) o.push_back(0);
      x += n;
    }
    // 0 0 ends each row, the last included; 0 1 after the loop ends the bitmap.
    o.push_back(0);
    o.push_back(0);
  }
  o.push_back(0);
  o.push_back(1);
  s.sizeImage = uint32_t(o.size());
  return s;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives the same empty result as an empty file.
  if (!f) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

namespace {
// The folders TempDir handed out, removed when the test program ends.
class TempFolders {
 public:
  ~TempFolders() {
    for (const std::filesystem::path& p : made_) {
      // The error code form keeps the destructor from throwing when a folder cannot be removed,
      // and the loop goes on to the next.
      std::error_code ec;
      std::filesystem::remove_all(p, ec);
    }
  }
  void Add(const std::filesystem::path& p) { made_.push_back(p); }

 private:
  std::vector<std::filesystem::path> made_;
};
TempFolders& Made() {
  static TempFolders folders;
  return folders;
}
}  // namespace

std::string TempDir(const std::string& name) {
  namespace fs = std::filesystem;
  // Test programs of runs side by side share the temporary folder (native
  // runs all of /tmp): a random part and a count keep every folder apart.
  static const unsigned run = std::random_device{}();
  static unsigned count = 0;
  char unique[32];
  std::snprintf(unique, sizeof unique, "-%08x-%u", run, ++count);
  fs::path dir = fs::temp_directory_path() / ("ps-test-" + name + unique);
  std::error_code ec;
  fs::remove_all(dir, ec);
  // Has no error code, so a folder that cannot be created throws here and is never added to the
  // list.
  fs::create_directories(dir);
  Made().Add(dir);
  return dir.string();
}
