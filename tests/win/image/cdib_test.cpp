/*
 * Checks CDib by drawing into a 24-bit memory bitmap and reading the pixels back. Canvas owns that
 * bitmap and its device context; a test hands dc() to Draw or DrawPart, and At() then returns what
 * GDI left in the bits. The tests cover an empty object, a load with a reference context, which
 * gives 24 bits, and one without, which keeps the file's depth.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "image/dib.h"
#include "image/dib_win.h"
#include "tests/support/bmp_builder.h"

namespace {

// A 24-bit DIB section to draw into, read back as a Picture.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down, so rows read in order
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bmp_);
    // The fill makes a pixel that no drawing touched read back as (127, 127, 127).
    memset(bits_, 0x7F, size_t(Stride()) * h);
  }
  ~Canvas() {
    // A bitmap cannot be deleted while a context has it selected, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  Rgb At(int x, int y) const {
    // GDI may batch its calls; without the flush the bits could be read before the drawing reaches
    // them.
    GdiFlush();
    const uint8_t* p = bits_ + size_t(Stride()) * y + 3 * x;
    return Rgb{p[2], p[1], p[0]};
  }

 private:
  // Rows are padded to whole 4-byte units: 7 pixels take 21 bytes and a stride of 24.
  int Stride() const { return (w_ * 3 + 3) & ~3; }
  int w_, h_;
  HDC dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
  uint8_t* bits_ = nullptr;
};

TEST(CDib, EmptyPictureDrawsNothing) {
  CDib dib;
  Canvas canvas(4, 4);
  EXPECT_FALSE(dib.Draw(canvas.dc(), 0, 0, 4, 4));
  EXPECT_FALSE(dib.DrawPart(canvas.dc(), 0, 0, 0, 0, 4, 4));
  EXPECT_EQ(dib.DrawHandle(), nullptr);
}

TEST(CDib, LoadsWithAReferenceContextAndDrawsThePicture) {
  std::string dir = TempDir("cdib");
  Picture pic = PalettePicture(7, 5, 50, 3);
  WriteFileBytes(dir + "\\p8.bmp", BmpFileBytes(EncodeUncompressed(pic, 8)));
  HDC screen = GetDC(nullptr);
  CDib dib;
  ASSERT_TRUE(dib.LoadBmpFile(dir + "\\p8.bmp", 0, screen));
  ReleaseDC(nullptr, screen);
  ASSERT_NE(dib.DrawHandle(), nullptr);
  ASSERT_TRUE(DibIsCanonical24(dib.GetDib()));
  ASSERT_TRUE(DibIsCanonical24(dib.GetOriginal()));

  Canvas canvas(7, 5);
  ASSERT_TRUE(dib.Draw(canvas.dc(), 0, 0, 7, 5));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(canvas.At(x, y), pic.at(x, y)) << x << "," << y;

  // A part: source (2, 1) 3x2 lands at (0, 0), unscaled. DrawDib's source
  // rectangle counts rows from the top of the picture.
  Canvas part(3, 2);
  ASSERT_TRUE(dib.DrawPart(part.dc(), 0, 0, 2, 1, 3, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(part.At(x, y), pic.at(x + 2, y + 1)) << x << "," << y;

  dib.Free();
  EXPECT_EQ(dib.DrawHandle(), nullptr);
  EXPECT_TRUE(dib.IsEmpty());
}

TEST(CDib, LoadWithoutReferenceKeepsTheFileDepth) {
  std::string dir = TempDir("cdib-raw");
  WriteFileBytes(dir + "\\p4.bmp", BmpFileBytes(EncodeUncompressed(PalettePicture(5, 3, 16, 4), 4)));
  CDib dib;
  ASSERT_TRUE(dib.LoadBmpFile(dir + "\\p4.bmp", 0, nullptr));
  EXPECT_EQ(DibHead(dib.GetDib())->bitCount, 4);
  EXPECT_NE(dib.DrawHandle(), nullptr);
  // The object still holds p4.bmp here, so the failed load has to drop an earlier picture.
  EXPECT_FALSE(dib.LoadBmpFile(dir + "\\missing.bmp", 0, nullptr));
  EXPECT_EQ(dib.DrawHandle(), nullptr) << "a failed load leaves the object empty";
}

}  // namespace
