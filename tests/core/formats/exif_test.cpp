#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "formats/exif.h"
#include "formats/jpeg_io.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// An RGB JPEG of `pic`, encoded with libjpeg directly at quality 100.
Bytes EncodeJpeg(const Picture& pic) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = JDIMENSION(pic.width);
  c.image_height = JDIMENSION(pic.height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(pic.width) * 3);
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < pic.width; ++x) {
      const Rgb& p = pic.at(x, int(c.next_scanline));
      row[3 * x] = p.r, row[3 * x + 1] = p.g, row[3 * x + 2] = p.b;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// An APP1 segment (marker, length, payload) inserted right after SOI.
Bytes Splice(const Bytes& jpeg, const Bytes& payload) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  const size_t length = payload.size() + 2;
  out.insert(out.end(), {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)});
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// Writes integers in one TIFF byte order.
struct TiffWriter {
  bool little;
  Bytes bytes;
  void U16(unsigned v) {
    if (little) bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
    else bytes.insert(bytes.end(), {uint8_t(v >> 8), uint8_t(v)});
  }
  void U32(uint32_t v) {
    if (little) bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    else bytes.insert(bytes.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  }
};

struct Entry {
  unsigned tag, type;
  uint32_t count, value;
};

// "Exif\0\0", a TIFF header and IFD0 at offset 8 with the given entries (a
// SHORT value sits in the first two bytes of the value field) and the given
// offset of the next IFD.
Bytes ExifBlock(bool little, const std::vector<Entry>& entries, uint32_t nextIfd = 0) {
  TiffWriter w{little, {}};
  w.bytes = {'E', 'x', 'i', 'f', 0, 0};
  w.bytes.push_back(little ? 'I' : 'M');
  w.bytes.push_back(little ? 'I' : 'M');
  w.U16(42);
  w.U32(8);
  w.U16(unsigned(entries.size()));
  for (const Entry& e : entries) {
    w.U16(e.tag);
    w.U16(e.type);
    w.U32(e.count);
    if (e.type == 3 && e.count == 1) {
      w.U16(e.value);
      w.U16(0);
    } else {
      w.U32(e.value);
    }
  }
  w.U32(nextIfd);
  return w.bytes;
}

Bytes OrientationBlock(bool little, unsigned orientation) {
  // A resolution entry before it, as cameras write, so the search must step.
  return ExifBlock(little, {{0x011A, 5, 1, 0x100}, {0x0112, 3, 1, orientation}});
}

// The picture as it should be seen: four quadrants of different colours on
// a 64 x 32 picture (blocks of 16 pixels, so that halved chroma keeps them).
const Rgb kQuadrant[4] = {{220, 30, 30}, {30, 200, 40}, {40, 50, 220}, {240, 240, 240}};
Picture Upright(int w, int h) {
  Picture p{w, h, std::vector<Rgb>(size_t(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.at(x, y) = kQuadrant[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
  return p;
}

// The picture a camera stores for `upright` with the given orientation: the
// stored pixel (sx, sy) belongs at the upright position the tag describes.
Picture Stored(const Picture& up, int orientation) {
  const int W = up.width, H = up.height;
  const bool swap = orientation >= 5;
  Picture s{swap ? H : W, swap ? W : H, {}};
  s.pixels.resize(size_t(W) * H);
  for (int sy = 0; sy < s.height; ++sy) {
    for (int sx = 0; sx < s.width; ++sx) {
      int vx = sx, vy = sy;
      switch (orientation) {
        case 2: vx = W - 1 - sx; break;
        case 3: vx = W - 1 - sx, vy = H - 1 - sy; break;
        case 4: vy = H - 1 - sy; break;
        case 5: vx = sy, vy = sx; break;
        case 6: vx = W - 1 - sy, vy = sx; break;
        case 7: vx = W - 1 - sy, vy = H - 1 - sx; break;
        case 8: vx = sy, vy = H - 1 - sx; break;
      }
      s.at(sx, sy) = up.at(vx, vy);
    }
  }
  return s;
}

// True when every quadrant's centre has that quadrant's colour.
::testing::AssertionResult ShowsUpright(const uint8_t* dib, int w, int h) {
  if (!dib) return ::testing::AssertionFailure() << "no picture";
  if (DibHead(dib)->width != w || DibHead(dib)->height != h)
    return ::testing::AssertionFailure() << "size " << DibHead(dib)->width << " x " << DibHead(dib)->height;
  const Picture got = PictureOfDib(dib);
  for (int q = 0; q < 4; ++q) {
    const int x = (q & 1) ? 3 * w / 4 : w / 4, y = (q & 2) ? 3 * h / 4 : h / 4;
    const Rgb& p = got.at(x, y);
    const Rgb& want = kQuadrant[q];
    if (std::abs(p.r - want.r) > 16 || std::abs(p.g - want.g) > 16 || std::abs(p.b - want.b) > 16)
      return ::testing::AssertionFailure() << "quadrant " << q << " is " << int(p.r) << "," << int(p.g) << ","
                                           << int(p.b);
  }
  return ::testing::AssertionSuccess();
}

struct ReadDib {
  DibBlock dib;
  int result = 0;
};

class ExifTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir("exif-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(std::random_device{}()));
  }
  void TearDown() override {
    SetJpegAutoOrient(true);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void ReadFile(const Bytes& bytes, int hint, ReadDib* out) {
    const std::string path = dir_ + "/in.jpg";
    WriteFileBytes(path, bytes);
    out->result = ReadJpegFile(path, hint, out->dib.out());
  }
  std::string dir_;
};

TEST_F(ExifTest, EveryOrientationStandsUprightInBothByteOrders) {
  const Picture up = Upright(64, 32);
  for (bool little : {true, false}) {
    for (int o = 1; o <= 8; ++o) {
      SCOPED_TRACE(::testing::Message() << (little ? "II" : "MM") << " orientation " << o);
      const Bytes jpeg = Splice(EncodeJpeg(Stored(up, o)), OrientationBlock(little, unsigned(o)));
      ReadDib file;
      ReadFile(jpeg, 0, &file);
      ASSERT_GT(file.result, 0);
      EXPECT_EQ(uint64_t(file.result), DibPackedSize(*DibHead(file.dib.get())));
      EXPECT_TRUE(ShowsUpright(file.dib.get(), 64, 32));
      ReadDib mem;
      mem.result = ReadJpegMemory(jpeg.data(), jpeg.size(), 0, mem.dib.out());
      ASSERT_GT(mem.result, 0);
      EXPECT_TRUE(ShowsUpright(mem.dib.get(), 64, 32));
    }
  }
}

TEST_F(ExifTest, ReducedDecodeIsOrientedToo) {
  const Picture up = Upright(512, 256);
  for (int o : {3, 6, 7, 8}) {
    SCOPED_TRACE(o);
    ReadDib got;
    ReadFile(Splice(EncodeJpeg(Stored(up, o)), OrientationBlock(false, unsigned(o))), 64, &got);
    ASSERT_GT(got.result, 0);
    EXPECT_TRUE(ShowsUpright(got.dib.get(), 64, 32));  // 1/8 of 512 x 256
  }
}

TEST_F(ExifTest, SwitchedOffKeepsTheStoredPicture) {
  const Picture up = Upright(64, 32);
  const Picture stored = Stored(up, 6);
  const Bytes jpeg = Splice(EncodeJpeg(stored), OrientationBlock(true, 6));
  SetJpegAutoOrient(false);
  ReadDib got;
  ReadFile(jpeg, 0, &got);
  ASSERT_GT(got.result, 0);
  EXPECT_EQ(DibHead(got.dib.get())->width, 32);
  EXPECT_EQ(DibHead(got.dib.get())->height, 64);
  EXPECT_FALSE(ShowsUpright(got.dib.get(), 32, 64));
}

// Blocks that must be ignored: the picture comes out as stored, undamaged.
TEST_F(ExifTest, BrokenBlocksAreIgnored) {
  const Bytes good = OrientationBlock(true, 6);
  std::vector<std::pair<const char*, Bytes>> cases;
  for (size_t cut : {size_t(3), size_t(6), size_t(10), size_t(14), size_t(16), size_t(27), good.size() - 3})
    cases.push_back({"truncated", Bytes(good.begin(), good.begin() + cut)});
  {
    Bytes b = good;
    b[6] = 'I', b[7] = 'M';  // no byte order
    cases.push_back({"byte order", b});
  }
  {
    Bytes b = good;
    b[8] = 43;  // not the TIFF magic 42
    cases.push_back({"magic", b});
  }
  for (uint32_t ifd : {0u, 4u, 0xFFFFu, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
    Bytes b = good;
    b[10] = uint8_t(ifd), b[11] = uint8_t(ifd >> 8), b[12] = uint8_t(ifd >> 16), b[13] = uint8_t(ifd >> 24);
    cases.push_back({"IFD0 offset out of range", b});
  }
  {
    Bytes b = good;
    b[14] = 0xFF, b[15] = 0xFF;  // entry count far beyond the block
    cases.push_back({"entry count", b});
  }
  // IFD0's next offset pointing back at itself, and at the header.
  cases.push_back({"looping IFD", ExifBlock(true, {{0x0100, 3, 1, 64}}, 8)});
  cases.push_back({"looping IFD to header", ExifBlock(false, {{0x0100, 3, 1, 64}}, 0)});
  cases.push_back({"value 0", ExifBlock(true, {{0x0112, 3, 1, 0}})});
  cases.push_back({"value 9", ExifBlock(false, {{0x0112, 3, 1, 9}})});
  cases.push_back({"wrong type", ExifBlock(true, {{0x0112, 4, 1, 6}})});
  cases.push_back({"count 2", ExifBlock(true, {{0x0112, 3, 2, 6}})});
  cases.push_back({"not Exif", Bytes{'E', 'x', 'i', 'F', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0}});

  const Picture stored = Stored(Upright(64, 32), 6);  // 32 x 64 as stored
  const Bytes plain = EncodeJpeg(stored);
  for (const auto& [what, block] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(ReadExifOrientation(block.data(), block.size()), kExifNone);
    ReadDib got;
    ReadFile(Splice(plain, block), 0, &got);
    ASSERT_GT(got.result, 0);
    EXPECT_EQ(DibHead(got.dib.get())->width, 32);
    EXPECT_EQ(DibHead(got.dib.get())->height, 64);
  }
  EXPECT_EQ(ReadExifOrientation(nullptr, 0), kExifNone);
}

TEST(ExifParse, ReadsTheTagWhereverItSitsInIfd0) {
  for (bool little : {true, false}) {
    const Bytes b = ExifBlock(little, {{0x010F, 2, 4, 0x41424300}, {0x0110, 2, 4, 0}, {0x0112, 3, 1, 8}});
    EXPECT_EQ(ReadExifOrientation(b.data(), b.size()), kExifTurnedRight);
  }
}

// An XMP packet is an APP1 segment too: the Exif one after it is still
// found, and a second Exif block is not read.
TEST_F(ExifTest, TheFirstExifSegmentCounts) {
  const Picture up = Upright(64, 32);
  const std::string xmpText = "http://ns.adobe.com/xap/1.0/";
  const Bytes xmp(xmpText.begin(), xmpText.end() + 1);
  const Bytes jpeg = Splice(Splice(Splice(EncodeJpeg(Stored(up, 3)), OrientationBlock(false, 6)),
                                   OrientationBlock(true, 3)),
                            xmp);
  ReadDib got;
  ReadFile(jpeg, 0, &got);
  ASSERT_GT(got.result, 0);
  EXPECT_TRUE(ShowsUpright(got.dib.get(), 64, 32));
}

}  // namespace
