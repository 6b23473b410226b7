/*
 * Runs ConvertDibTo24 over pictures of several depths and compares the pixels with the source,
 * then checks what it and PackForScreen do with input they refuse. Block() copies test bytes into
 * a DibAlloc block, because the converter works through a pointer to the caller's block and may
 * put another one there. Messages records the message boxes, and the tests expect none: a failed
 * conversion passes its text back through the failure pointer.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/convert_win.h"
#include "image/dib.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/message_recorder_win.h"
#include "ui/message_box.h"

namespace {

// The caller owns the result and releases it with DibFree.
uint8_t* Block(const std::vector<uint8_t>& bytes) {
  uint8_t* dib = DibAlloc(bytes.size());
  std::memcpy(dib, bytes.data(), bytes.size());
  return dib;
}

// Every box a warning under the program's caption.
struct Messages : MessageRecorder {
  Messages() {
    answer = [](const ui::MessageBoxCall& c) {
      EXPECT_EQ(c.caption, L"Parlourscape");
      EXPECT_TRUE(c.type & MB_ICONWARNING);
      return IDOK;
    };
  }
};

TEST(ConvertDibTo24, AnyDepthBecomesTheSamePictureIn24Bits) {
  HDC screen = GetDC(nullptr);
  // This picture has to survive 4 bits per pixel, so that one source serves all the palette
  // layouts. The odd width leaves a half-used byte in a 4-bit row: 13 pixels take 6.5 bytes.
  const Picture palette = PalettePicture(13, 7, 16, 3);
  const Picture any = RandomPicture(13, 7, 4);
  const struct {
    const char* what;
    BmpSpec layout;
    const Picture* pic;
  } cases[] = {
      {"8-bit", EncodeUncompressed(palette, 8), &palette},
      {"4-bit", EncodeUncompressed(palette, 4), &palette},
      {"32-bit", EncodeUncompressed(any, 32), &any},
      {"24-bit", EncodeUncompressed(any, 24), &any},
      {"24-bit top-down", EncodeUncompressed(any, 24, true), &any},
      {"RLE8", EncodeRle(palette, 8), &palette},
      {"RLE4", EncodeRle(palette, 4), &palette},
  };
  Messages messages;
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = PackedDib(c.layout);
    // Blocks in the program always hold their rows' size, run-length ones too.
    bytes.resize(std::max<size_t>(bytes.size(), size_t(DibPackedSize(*DibHead(bytes.data())))));
    uint8_t* dib = Block(bytes);
    ASSERT_TRUE(ConvertDibTo24(screen, &dib, bytes.size())) << c.what;
    EXPECT_TRUE(DibIsCanonical24(dib)) << c.what;
    EXPECT_EQ(DibHead(dib)->size, 40u);
    EXPECT_EQ(DibHead(dib)->clrUsed, 0u);
    const Picture out = PictureOfDib(dib);
    EXPECT_TRUE(out.pixels == c.pic->pixels) << c.what;
    DibFree(dib);
  }
  EXPECT_TRUE(messages.texts.empty());
  ReleaseDC(nullptr, screen);
}

TEST(ConvertDibTo24, ARefusedPictureIsKeptAndReported) {
  HDC screen = GetDC(nullptr);
  BmpSpec layout = EncodeUncompressed(RandomPicture(4, 4, 1), 24);
  std::vector<uint8_t> bytes = PackedDib(layout);
  // Offset 14 is the low byte of the header's bit count, after 4 bytes each of size, width and
  // height and 2 of planes; the high byte is already 0 for a depth of 24.
  bytes[14] = 7;  // seven bits per pixel
  uint8_t* dib = Block(bytes);
  uint8_t* const before = dib;
  Messages messages;
  const wchar_t* failure = nullptr;
  EXPECT_FALSE(ConvertDibTo24(screen, &dib, bytes.size(), &failure));
  ASSERT_NE(failure, nullptr);
  EXPECT_STREQ(failure, L"读取BMP信息失败。");
  // A sound header in a block too short for its rows is refused the same way.
  std::vector<uint8_t> whole = PackedDib(layout);
  uint8_t* shortBlock = Block(whole);
  failure = nullptr;
  // The block itself is whole; it is the size passed in that is one byte short.
  EXPECT_FALSE(ConvertDibTo24(screen, &shortBlock, whole.size() - 1, &failure));
  ASSERT_NE(failure, nullptr);
  EXPECT_STREQ(failure, L"读取BMP信息失败。");
  DibFree(shortBlock);
  EXPECT_EQ(dib, before) << "the caller's block is neither freed nor replaced";
  EXPECT_EQ(std::vector<uint8_t>(dib, dib + bytes.size()), bytes);
  EXPECT_TRUE(messages.texts.empty()) << "the caller shows the warning";
  DibFree(dib);
  ReleaseDC(nullptr, screen);
}

TEST(PackForScreen, UnknownKindsAreRefusedWithoutAMessage) {
  Messages messages;
  const std::vector<uint8_t> src(8, 0xFF);
  uint8_t* out = nullptr;
  const wchar_t* failure = nullptr;
  EXPECT_FALSE(PackForScreen(1, 1, 1, src.data(), &out, &failure));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(failure, nullptr);
  ASSERT_TRUE(PackForScreen(3, 1, 1, src.data(), &out));
  // The pixel is stored low byte first, 0xDF then 0xFF: every bit is set but bit 5.
  EXPECT_EQ(out[0] | out[1] << 8, 0xFFDF);
  DibFree(out);
  EXPECT_TRUE(messages.texts.empty());
}

}  // namespace
