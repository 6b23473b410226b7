/*
 * Checks the shortcut that turns a JPEG file directly into a small picture for a preview box.
 * Solid-colour files are written to a temporary folder, and the result is compared with the size
 * PreviewPlacement computes and with the original colour. Input the shortcut does not handle must
 * give a null pointer and a byte count of zero.
 */
#include "desktop/quick_preview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/wall_geometry.h"
#include "formats/jpeg_io.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBoxWidth = 270, kBoxHeight = 220;

// With a single colour, scaling leaves the expected value the same at every pixel.
Picture SolidPicture(int width, int height, Rgb colour) {
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(size_t(width) * size_t(height), colour);
  return p;
}

class QuickPreviewTest : public ::testing::Test {
 protected:
  // The error_code overload keeps a failed clean-up from throwing out of the test.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The
  // packed picture is a temporary that lives until the end of the full expression, so its data()
  // stays valid during the write.
  fs::path WriteJpeg(const std::string& name, int width, int height, Rgb colour) {
    const fs::path path = dir_ / name;
    EXPECT_TRUE(WriteJpegFile(PackedDib(EncodeUncompressed(SolidPicture(width, height, colour), 24)).data(), path, 95));
    return path;
  }
  fs::path dir_ = fs::path(TempDir("quick-preview"));
};

// Big photographs come out at their preview size, whatever reduction the
// decoder chose; the rounding of a reduced side may move a side by a pixel.
TEST_F(QuickPreviewTest, JpegsComeOutAtTheirPlaceInTheBox) {
  // The last two sizes already fit the box and are not enlarged; 600 x 200 is too large in width
  // only.
  struct Case {
    int width, height;
  } cases[] = {{2400, 1800}, {2401, 1799}, {1200, 800}, {700, 1300}, {600, 200}, {250, 180}, {40, 30}};
  const Rgb colour{30, 140, 200};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const fs::path jpeg = WriteJpeg("p.jpg", c.width, c.height, colour);
    size_t bytes = 0;
    const DibBlock preview(QuickPreviewPicture(jpeg, kBoxWidth, kBoxHeight, &bytes));
    ASSERT_TRUE(preview);
    EXPECT_EQ(bytes, size_t(DibPackedSize(*DibHead(preview.get()))));
    const WallRect want = PreviewPlacement(c.width, c.height, kBoxWidth, kBoxHeight);
    const Picture got = PictureOfDib(preview.get());
    EXPECT_LE(std::abs(got.width - want.width), 1);
    EXPECT_LE(std::abs(got.height - want.height), 1);
    const Rgb middle = got.pixels[size_t(got.height / 2) * size_t(got.width) + size_t(got.width / 2)];
    // The limit is on the sum over the three channels, leaving room for JPEG loss: being off by 3
    // in each still passes.
    EXPECT_LE(std::abs(middle.r - colour.r) + std::abs(middle.g - colour.g) + std::abs(middle.b - colour.b), 9);
  }
}

TEST_F(QuickPreviewTest, OtherFilesAreLeftToTheFullLoad) {
  // The bitmap is a sound picture in another format. The broken file opens with a JPEG signature
  // but stops within its header, so a matching start is not enough.
  const fs::path bmp = dir_ / "p.bmp", broken = dir_ / "broken.jpg", empty = dir_ / "empty.jpg";
  WriteFileBytes(bmp.string(), BmpFileBytes(EncodeUncompressed(SolidPicture(900, 700, Rgb{1, 2, 3}), 24)));
  WriteFileBytes(broken.string(), {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3});
  WriteFileBytes(empty.string(), {});
  for (const fs::path& path : {bmp, broken, empty, dir_ / "missing.jpg"}) {
    SCOPED_TRACE(path.string());
    // Starts non-zero to show that a refusal resets the count.
    size_t bytes = 7;
    EXPECT_EQ(QuickPreviewPicture(path, kBoxWidth, kBoxHeight, &bytes), nullptr);
    EXPECT_EQ(bytes, 0u);
  }
  size_t bytes = 0;
  // The file itself is a good JPEG, so only the zero box width can cause the refusal.
  EXPECT_EQ(QuickPreviewPicture(WriteJpeg("ok.jpg", 900, 700, Rgb{5, 5, 5}), 0, kBoxHeight, &bytes), nullptr)
      << "no box";
}

}  // namespace
