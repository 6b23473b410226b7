// The browsers' plain functions: thumbnail edge and screen-depth rules,
// fitting, the thumbnail pixels themselves, the size format, folder paths and
// listing order, archive member tests, and control anchoring.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "browser/archive_list_dlg.h"
#include "browser/folder_listing.h"
#include "browser/thumbnail.h"
#include "image/dib.h"
#include "res/resource.h"
#include "tests/support/bmp_builder.h"
#include "tests/win/browser/browser_fixtures.h"
#include "ui/anchor.h"

namespace {

using namespace browser;
using browser_test::Solid;

// The rows stand on both sides of each boundary: 999 stays bare while 1000 gets the first comma.
// 4294967295 doesn't fit a signed 32-bit int, so the parameter has to be 64 bits wide, and -1234
// shows that the sign takes no part in the grouping.
TEST(BrowserThumbnail, FormatWithSeparatorsGroupsByThree) {
  const struct {
    long long v;
    const wchar_t* text;
  } cases[] = {{0, L"0"},           {7, L"7"},         {999, L"999"},         {1000, L"1,000"},
               {12345, L"12,345"},  {400, L"400"},     {1234567, L"1,234,567"}, {52428800, L"52,428,800"},
               {-1234, L"-1,234"},  {4294967295LL, L"4,294,967,295"}};
  for (const auto& c : cases) EXPECT_EQ(FormatWithSeparators(c.v), c.text) << c.v;
}

// A stored value passes through only if it is exactly 32, 48, 64, 80 or 96. Anything else becomes
// 64 with no rounding to a neighbour: 95 gives 64, not 96, and zero, negative and huge values end
// there too.
TEST(BrowserThumbnail, ThumbnailEdgeFromTheRegistryIsOneOfTheSheetsValues) {
  const struct {
    int stored, edge;
  } cases[] = {{32, 32}, {48, 48}, {64, 64}, {80, 80}, {96, 96}, {0, 64},    {16, 64},
               {50, 64}, {112, 64}, {-64, 64}, {33, 64}, {1 << 30, 64}, {95, 64}};
  for (const auto& c : cases) EXPECT_EQ(ThumbSizeFromSetting(c.stored), c.edge) << c.stored;
}

// The browser kind changes the outcome at 4 bits, where a folder gets pack kind 2 and an archive
// 1. Depths 15 and 1 get the same answer as 24: 3 bytes, pack kind 0, thumbnails on. At 8 and 4
// bits thumbnails are off.
TEST(BrowserThumbnail, ScreenDepthRules) {
  const struct {
    int bits;
    BrowserKind kind;
    int bytes, pack;
    bool thumbs;
  } cases[] = {
      {32, BrowserKind::kFolder, 4, 4, true},  {24, BrowserKind::kFolder, 3, 0, true},
      {16, BrowserKind::kArchive, 2, 3, true}, {8, BrowserKind::kFolder, 1, 2, false},
      {4, BrowserKind::kFolder, 1, 2, false},  {4, BrowserKind::kArchive, 1, 1, false},
      {15, BrowserKind::kFolder, 3, 0, true},  {1, BrowserKind::kArchive, 3, 0, true},
  };
  for (const auto& c : cases) {
    const ScreenRule r = ScreenRuleFor(c.bits, c.kind);
    EXPECT_EQ(r.bytesPerPixel, c.bytes) << c.bits;
    EXPECT_EQ(r.packKind, c.pack) << c.bits;
    EXPECT_EQ(r.thumbnails, c.thumbs) << c.bits;
  }
  // Only 0, 1 and 2 select the lower depths; 3 and even a negative index end at ILC_COLOR24. The
  // casts keep the comparison between unsigned values, since the ILC_ macros are plain ints.
  EXPECT_EQ(ImageListColourFlag(0), UINT(ILC_COLOR4));
  EXPECT_EQ(ImageListColourFlag(1), UINT(ILC_COLOR8));
  EXPECT_EQ(ImageListColourFlag(2), UINT(ILC_COLOR16));
  EXPECT_EQ(ImageListColourFlag(3), UINT(ILC_COLOR24));
  EXPECT_EQ(ImageListColourFlag(-5), UINT(ILC_COLOR24));
}

// The canvas pixel at (x, y) of a 24-bit thumbnail (top row first).
Rgb At24(const std::vector<uint8_t>& px, int s, int x, int y) {
  // Canvas rows follow each other without padding, unlike DIB rows, and each pixel is stored blue,
  // green, red. With s = 64, pixel (1, 2) starts at byte (2 * 64 + 1) * 3 = 387.
  const uint8_t* p = &px[(size_t(y) * s + x) * 3];
  return Rgb{p[2], p[1], p[0]};
}

// As the loader hands a picture over: the block and the size it reports.
bool MakeThumbnailOf(uint8_t* dib, ThumbCanvas& canvas, const ThumbReport& report, std::vector<uint8_t>* px) {
  // The null test must come first because DibHead's result is dereferenced. When the header can't
  // be used to compute a size, 40 is reported, the length of a bare BITMAPINFOHEADER, and the
  // refusal is left to MakeThumbnail.
  const size_t bytes = dib && DibHeaderIsSane(*DibHead(dib)) ? size_t(DibPackedSize(*DibHead(dib))) : 40;
  return MakeThumbnail(dib, bytes, canvas, report, px);
}

// Builds the block with DibAlloc because MakeThumbnail takes ownership of it. The tests pass the
// result straight on and must not free it, whether the call succeeds or refuses.
uint8_t* DibOf(const Picture& p, uint16_t bits = 24) {
  std::vector<uint8_t> packed = PackedDib(EncodeUncompressed(p, bits));
  uint8_t* dib = DibAlloc(packed.size());
  std::memcpy(dib, packed.data(), packed.size());
  return dib;
}

TEST(BrowserThumbnail, SmallPictureSitsCentredOnWhiteAtItsOwnSize) {
  // 40 x 30 in 64: columns 12..51, rows 17..46, every pixel unchanged and the
  // top row on top.
  const Picture pic = RandomPicture(40, 30, 7);
  ThumbCanvas canvas;
  // Prepare has to run before a picture is drawn: it fixes the edge and, through the screen rule,
  // the bytes per pixel of the output. At24 relies on the 24-bit rule used here.
  ASSERT_TRUE(canvas.Prepare(64, ScreenRuleFor(24, BrowserKind::kFolder)));
  std::vector<uint8_t> px;
  ASSERT_TRUE(MakeThumbnailOf(DibOf(pic), canvas, ThumbReport{}, &px));
  // Stops the test if the buffer has another size, since At24 indexes it without a bounds check.
  ASSERT_EQ(px.size(), size_t(64 * 64 * 3));
  const Rgb white{255, 255, 255};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // The margins are (64 - 40) / 2 = 12 and (64 - 30) / 2 = 17, and the far limits are
      // exclusive: 12 + 40 = 52 and 17 + 30 = 47.
      const bool inside = x >= 12 && x < 52 && y >= 17 && y < 47;
      const Rgb want = inside ? pic.at(x - 12, y - 17) : white;
      ASSERT_EQ(At24(px, 64, x, y), want) << x << "," << y;
    }
}

TEST(BrowserThumbnail, WidePictureIsReducedAndSitsFromRow16) {
  // 200 x 100 in 64 becomes 64 x 32: rows 16..47 hold the picture. The left
  // half red and the right half blue stay so after the reduction.
  Picture pic = Solid(200, 100, Rgb{255, 0, 0});
  for (int y = 0; y < 100; ++y)
    for (int x = 100; x < 200; ++x) pic.at(x, y) = Rgb{0, 0, 255};
  pic.at(0, 0) = Rgb{0, 255, 0};  // marks the top-left corner
  ThumbCanvas canvas;
  ASSERT_TRUE(canvas.Prepare(64, ScreenRuleFor(24, BrowserKind::kFolder)));
  std::vector<uint8_t> px;
  ASSERT_TRUE(MakeThumbnailOf(DibOf(pic), canvas, ThumbReport{}, &px));
  const Rgb white{255, 255, 255};
  for (int x = 0; x < 64; ++x) {
    // Rows 15 and 48 are the last ones outside the band, so a placement that is off by one row
    // shows up here.
    EXPECT_EQ(At24(px, 64, x, 15), white) << x;
    EXPECT_EQ(At24(px, 64, x, 48), white) << x;
  }
  // Columns 10 and 50 map back to about 31 and 156 in the source, far from the seam at 100, so
  // averaging can't mix the two colours.
  EXPECT_EQ(At24(px, 64, 10, 30), (Rgb{255, 0, 0}));
  EXPECT_EQ(At24(px, 64, 50, 30), (Rgb{0, 0, 255}));
  EXPECT_EQ(At24(px, 64, 10, 47), (Rgb{255, 0, 0}));
  // The green corner blends into the first reduced pixel, top left.
  EXPECT_GT(At24(px, 64, 0, 16).g, 0);
  // Row 47 is the bottom of the band. Green here would mean that the picture was drawn upside
  // down.
  EXPECT_EQ(At24(px, 64, 0, 47).g, 0);
}

// Scaled by 32 / 1000 the single column would shrink to width 0, so the width is held at 1. It
// then sits at (32 - 1) / 2 = 15 and covers the full height.
TEST(BrowserThumbnail, TallThinPictureKeepsOneColumn) {
  ThumbCanvas canvas;
  ASSERT_TRUE(canvas.Prepare(32, ScreenRuleFor(24, BrowserKind::kFolder)));
  std::vector<uint8_t> px;
  ASSERT_TRUE(MakeThumbnailOf(DibOf(Solid(1, 1000, Rgb{0, 0, 0})), canvas, ThumbReport{}, &px));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(At24(px, 32, x, y), x == 15 ? (Rgb{0, 0, 0}) : (Rgb{255, 255, 255})) << x << "," << y;
}

TEST(BrowserThumbnail, PackedForThirtyTwoAndSixteenBitScreens) {
  // A 48 x 48 picture fills the 48 canvas completely, so the first bytes of the buffer belong to
  // the picture and not to the white margin.
  const Picture pic = Solid(48, 48, Rgb{200, 100, 40});
  ThumbCanvas canvas;
  std::vector<uint8_t> px;
  ASSERT_TRUE(canvas.Prepare(48, ScreenRuleFor(32, BrowserKind::kFolder)));
  ASSERT_TRUE(MakeThumbnailOf(DibOf(pic), canvas, ThumbReport{}, &px));
  ASSERT_EQ(px.size(), size_t(48 * 48 * 4));
  EXPECT_EQ(px[0], 40);
  EXPECT_EQ(px[1], 100);
  EXPECT_EQ(px[2], 200);
  EXPECT_EQ(px[3], 255);

  // The same canvas and vector are used again: preparing anew switches the format, and the output
  // drops from 9216 to 4608 bytes.
  ASSERT_TRUE(canvas.Prepare(48, ScreenRuleFor(16, BrowserKind::kFolder)));
  ASSERT_TRUE(MakeThumbnailOf(DibOf(pic), canvas, ThumbReport{}, &px));
  ASSERT_EQ(px.size(), size_t(48 * 48 * 2));
  // The low byte comes first. Red 200 / 8 = 25 goes to bit 11, green 100 / 8 = 12 to bit 6 and
  // blue 40 / 8 = 5 to bit 0, together 51973. Green keeps five bits here, so bit 5 stays clear.
  const unsigned word = px[0] | px[1] << 8;
  EXPECT_EQ(word, (200u / 8) * 2048 + (100u / 8) * 64 + 40u / 8);
}

TEST(BrowserThumbnail, PalettePicturesAreConvertedAndBrokenOnesRefused) {
  ThumbCanvas canvas;
  ASSERT_TRUE(canvas.Prepare(64, ScreenRuleFor(24, BrowserKind::kFolder)));
  std::vector<uint8_t> px;
  const Picture pic = PalettePicture(20, 10, 4, 3);
  ASSERT_TRUE(MakeThumbnailOf(DibOf(pic, 8), canvas, ThumbReport{}, &px));
  // The 20 x 10 picture starts at column (64 - 20) / 2 = 22 and row (64 - 10) / 2 = 27, so this is
  // its top-left pixel.
  EXPECT_EQ(At24(px, 64, 22, 27), pic.at(0, 0));

  // A header that claims more than any reader takes: refused and freed.
  uint8_t* bad = DibOf(Solid(2, 2, Rgb{1, 2, 3}));
  DibHead(bad)->bitCount = 7;
  EXPECT_FALSE(MakeThumbnailOf(bad, canvas, ThumbReport{}, &px));
  EXPECT_FALSE(MakeThumbnailOf(nullptr, canvas, ThumbReport{}, &px));
  // A block shorter than its header implies: refused and freed.
  uint8_t* shortBlock = DibOf(Solid(8, 8, Rgb{1, 2, 3}));
  // MakeThumbnail is called directly because the helper would report the full size. Rows of 24
  // bytes need no padding, so the header implies 40 + 192 = 232 bytes and 231 are claimed.
  EXPECT_FALSE(MakeThumbnail(shortBlock, 40 + 8 * 8 * 3 - 1, canvas, ThumbReport{}, &px));
}

TEST(BrowserFolderListing, PathsAreNormalisedAndLongOnesRefused) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"C:\\Pictures\\2004\\..", L"C:\\Pictures\\"}, {L"C:\\A\\B\\..", L"C:\\A\\"}, {L"C:\\A", L"C:\\A\\"},
      {L"C:\\A\\", L"C:\\A\\"},                        {L"C:/A/B/..", L"C:/A\\"},     {L"C:\\..", L"C:\\"},
  };
  // A trailing ".." removes the folder before it but never climbs above the root. Forward slashes
  // inside the path are left alone, while the separator added at the end is a backslash.
  for (const auto& c : cases) {
    std::wstring out;
    EXPECT_TRUE(NormaliseFolderPath(c.in, &out)) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
  std::wstring out;
  // 255 characters and the separator leave room for "*.*": 259 in all.
  EXPECT_TRUE(NormaliseFolderPath(L"C:\\" + std::wstring(252, L'a'), &out));
  EXPECT_EQ(out.size(), 256u);
  // One more character gives 257 with the separator and 260 with "*.*", which leaves no place for
  // the terminating null in a MAX_PATH buffer.
  EXPECT_FALSE(NormaliseFolderPath(L"C:\\" + std::wstring(253, L'a'), &out));
  EXPECT_FALSE(NormaliseFolderPath(L"C:\\" + std::wstring(400, L'a'), &out));
}

TEST(BrowserFolderListing, SortPutsParentFoldersFilesAndCapitalsFirst) {
  DirEntry e[6] = {};
  const struct {
    int type;
    const wchar_t* name;
  } in[] = {{kDirFile, L"b.jpg"}, {kDirFolder, L"Sub"}, {kDirFile, L"A.bmp"}, {kDirParent, L".."},
            {kDirFolder, L"a"},   {kDirEnd, L""}};
  for (int i = 0; i < 6; ++i) {
    e[i].type = in[i].type;
    wcscpy(e[i].name, in[i].name);
  }
  // The count includes the end marker, which must stay last. Names compare by character code
  // within a group, so "Sub" precedes "a", and the group outranks the name, so folder "a" precedes
  // "A.bmp".
  SortEntries(e, 6);
  const wchar_t* want[] = {L"..", L"Sub", L"a", L"A.bmp", L"b.jpg", L""};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(e[i].name, want[i]) << i;
  EXPECT_EQ(e[5].type, kDirEnd);
}

// The ratio is a percentage rounded down and capped at 100: 999 of 1000 gives 99, 1200 of 1000
// gives 100. An original size of 0 must not be divided by; it yields 0 for an empty member and 100
// otherwise. 52428800 * 100 exceeds 32 bits, so the product needs a wider type.
TEST(BrowserArchive, CompressionRatios) {
  const struct {
    uint32_t compressed, original;
    int ratio;
  } ratios[] = {{400, 1000, 40}, {1200, 1000, 100}, {0, 0, 0}, {5, 0, 100}, {1, 0, 100},
                {52428800, 52428800, 100}, {0xFFFFFFFF, 0xFFFFFFFF, 100}, {999, 1000, 99}};
  for (const auto& r : ratios) EXPECT_EQ(CompressionRatio(r.compressed, r.original), r.ratio) << r.compressed;
}

TEST(BrowserAnchor, ControlsKeepTheirMarginsOrDistances) {
  const RECT window0{100, 100, 500, 400};
  const RECT control{110, 120, 300, 350};
  const RECT window1{100, 100, 700, 300};  // 200 wider, 100 lower
  const struct {
    int mode;
    RECT want;
  } cases[] = {
      {ui::kAnchorHeight, {110, 120, 300, 250}},      {ui::kAnchorWidth, {110, 120, 500, 350}},
      {ui::kAnchorBoth, {110, 120, 500, 250}},        {ui::kAnchorBottomLeft, {110, 20, 300, 250}},
      {ui::kAnchorTopRight, {310, 120, 500, 350}},    {ui::kAnchorBottomRight, {310, 20, 500, 250}},
  };
  for (const auto& c : cases) {
    ui::AnchorRecord r{1, c.mode, 0, 0, 0};
    // Measuring comes before placing, as it records the distances to the first window. The right
    // margin is 500 - 300 = 200 and the bottom one 400 - 350 = 50, so in the second window those
    // edges land at 700 - 200 = 500 and 300 - 50 = 250. Corner modes keep the size of 190 x 230
    // and move the other edges along.
    ui::AnchorMeasure(&r, control, window0);
    const RECT got = ui::AnchorPlace(r, control, window1);
    EXPECT_EQ(got.left, c.want.left) << c.mode;
    EXPECT_EQ(got.top, c.want.top) << c.mode;
    EXPECT_EQ(got.right, c.want.right) << c.mode;
    EXPECT_EQ(got.bottom, c.want.bottom) << c.mode;
  }
  // Shrunk below the margins: an empty control, never a negative size.
  ui::AnchorRecord r{1, ui::kAnchorBoth, 0, 0, 0};
  ui::AnchorMeasure(&r, control, window0);
  // The right edge would be 150 - 200 = -50, left of the control's own left edge at 110.
  const RECT tiny = ui::AnchorPlace(r, control, RECT{100, 100, 150, 150});
  EXPECT_EQ(tiny.right, tiny.left);
  EXPECT_EQ(tiny.bottom, tiny.top);
}

}  // namespace

namespace {

TEST(BrowserThumbnail, PreviewShowsThePictureCentredOnWhiteInTheProgressWindow) {
  CThumbProgressDlg progress;
  ASSERT_TRUE(IsWindow(progress.hwnd()));
  browser_test::Pump();
  ThumbCanvas canvas;
  ASSERT_TRUE(canvas.Prepare(64, ScreenRuleFor(24, BrowserKind::kFolder)));
  ThumbReport report;
  report.previewBox = progress.PictureBox();
  report.lowerBar = progress.LowerBar();
  std::vector<uint8_t> px;
  ASSERT_TRUE(MakeThumbnailOf(DibOf(browser_test::Solid(200, 100, Rgb{255, 0, 0})), canvas, report, &px));
  RECT r{};
  GetClientRect(progress.PictureBox(), &r);
  HDC dc = GetDC(progress.PictureBox());
  // The pixels are read back from the window itself. A 200 x 100 picture leaves white margins when
  // fitted, so the centre is red and a point near the corner is white.
  const COLORREF centre = GetPixel(dc, r.right / 2, r.bottom / 2);
  const COLORREF corner = GetPixel(dc, 2, 2);
  ReleaseDC(progress.PictureBox(), dc);
  EXPECT_EQ(centre, RGB(255, 0, 0));
  EXPECT_EQ(corner, RGB(255, 255, 255));
  EXPECT_EQ(SendMessageW(progress.LowerBar(), PBM_GETPOS, 0, 0), 0) << "back to 0 after the reduction";
}

TEST(BrowserThumbnail, TheProgressWindowAdapterDrivesTheRealWindow) {
  browser::ThumbProgressOf<CThumbProgressDlg> p(nullptr);
  ASSERT_TRUE(IsWindow(p.Window()));
  p.SetMessage(L"正在生成目录列表");
  p.SetItemName(L"准备中...");
  wchar_t text[100] = {};
  GetWindowTextW(p.dialog().Text(), text, 100);
  EXPECT_STREQ(text, L"正在生成目录列表");
  GetWindowTextW(p.dialog().ItemName(), text, 100);
  EXPECT_STREQ(text, L"准备中...");
  EXPECT_EQ(p.UpperBar(), p.dialog().UpperBar());
  EXPECT_EQ(p.PictureBox(), p.dialog().PictureBox());
  EXPECT_FALSE(p.Interrupted());
  // SendMessageW returns only after the window procedure has handled the click, so the flag can be
  // tested at once without a message loop.
  SendMessageW(p.Window(), WM_COMMAND, MAKEWPARAM(IDC_THUMB_INTERRUPT, BN_CLICKED), 0);
  EXPECT_TRUE(p.Interrupted());
}

}  // namespace
