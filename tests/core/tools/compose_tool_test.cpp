/*
 * Runs the compose tool in-process on a small album and compares its output with a picture
 * computed independently. Layout() describes the album and Expected() paints the same one pixel by
 * pixel, so the two must be changed together. The fixture writes the source pictures to a
 * temporary folder, and Run() passes the arguments on and keeps the error text in err_. Other
 * tests check that wrong arguments exit with 2, that unusable files exit with 1, and that neither
 * leaves an output file.
 */
#include "tools/compose_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "album/album_file.h"
#include "album/album_layout.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "loader/loader.h"
#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;

constexpr ColorRef kInk = MakeRgb(1, 2, 3);
constexpr ColorRef kPaper = MakeRgb(250, 240, 230);
constexpr ColorRef kFrame = MakeRgb(200, 100, 0);

Rgb RgbOf(ColorRef c) { return {uint8_t(RgbRed(c)), uint8_t(RgbGreen(c)), uint8_t(RgbBlue(c))}; }

class ComposeTool : public ::testing::Test {
 protected:
  // The pictures are stored uncompressed at 24 bits, so their pixels come back exactly and can be
  // compared without tolerance.
  void SetUp() override {
    dir_ = fs::u8path(TempDir("compose-tool"));
    source_ = RandomPicture(6, 4, 11);
    wall_ = RandomPicture(3, 2, 12);
    WriteFileBytes((dir_ / "a.bmp").string(), BmpFileBytes(EncodeUncompressed(source_, 24)));
    WriteFileBytes((dir_ / "w.bmp").string(), BmpFileBytes(EncodeUncompressed(wall_, 24)));
  }

  // A 20 x 12 album: the checkered pattern, the wallpaper tiled over the left
  // half, a framed and mirrored panel, and over it an unframed one.
  AlbumLayout Layout() const {
    AlbumLayout l;
    l.width = 20;
    l.height = 12;
    l.title = "Tool test";
    l.background.mode = 2;
    // Expected() never paints with this colour: in mode 2 the pattern has to cover it completely.
    l.background.colour = MakeRgb(9, 9, 9);
    // 170 is 10101010 in binary and 85 is 01010101, so the ink moves by one pixel from row to row.
    // It falls where x + y is even, as at (0,0) and (1,1).
    l.background.pattern = "170 85 170 85 170 85 170 85";
    l.background.patternInk = kInk;
    l.background.patternPaper = kPaper;
    LayoutWallpaper w;
    w.path = (dir_ / "w.bmp").u8string();
    w.tile = 1;
    // The right and bottom edges are exclusive: the tiles cover x 0 to 9 and y 0 to 11.
    w.right = 10;
    w.bottom = 12;
    l.background.wallpapers = {w};
    LayoutPanel back;
    back.path = (dir_ / "a.bmp").u8string();
    back.x = 2;
    back.y = 3;
    // The outer size includes the frame: 8 x 6 less one pixel on each side leaves 6 x 4, the
    // picture's own size, so nothing is scaled.
    back.width = 8;
    back.height = 6;
    back.curW = 6;
    back.curH = 4;
    back.frame = 1;
    back.frameColour = kFrame;
    back.edits = {{PanelEditKind::kMirror}};
    // The copy keeps the path and the 6 x 4 picture size. Without a frame the outer size must
    // shrink to match.
    LayoutPanel front = back;
    front.x = 7;
    front.y = 6;
    front.width = 6;
    front.height = 4;
    front.frame = 0;
    front.edits.clear();
    l.panels = {back, front};
    return l;
  }

  // The same album worked out pixel by pixel.
  Picture Expected() const {
    // The layers are painted from the bottom up, each overwriting the last, so the order of these
    // loops is the stacking order.
    Picture p;
    p.width = 20;
    p.height = 12;
    p.pixels.resize(20 * 12);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x) p.at(x, y) = RgbOf((x + y) % 2 == 0 ? kInk : kPaper);
    // The 3 x 2 wallpaper repeats from the corner, so (4,3) shows its pixel (1,1).
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 10; ++x) p.at(x, y) = wall_.at(x % 3, y % 2);
    // Fills the whole outer rectangle; the picture painted next leaves a border one pixel wide.
    for (int y = 3; y < 9; ++y)
      for (int x = 2; x < 10; ++x) p.at(x, y) = RgbOf(kFrame);
    // The picture starts at (2 + 1, 3 + 1), and 5 - x mirrors it left to right.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) p.at(3 + x, 4 + y) = source_.at(5 - x, y);
    // Covers the back panel where they overlap, x 7 to 9 and y 6 to 8.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) p.at(7 + x, 6 + y) = source_.at(x, y);
    return p;
  }

  int Run(const std::vector<std::string>& args) {
    // Cleared so that a check on the message can't match text from an earlier run.
    err_.clear();
    std::vector<fs::path> paths;
    for (const std::string& a : args) paths.push_back(fs::u8path(a));
    return RunComposeTool(args, paths, nullptr, &err_);
  }

  std::string Path(const char* name) const { return (dir_ / name).u8string(); }

  fs::path dir_;
  Picture source_, wall_;
  std::string err_;
};

// An unreadable file gives a default Picture, so callers check the size before they touch pixels.
Picture ReadBmp(const fs::path& path) {
  BmpBlock b;
  if (!ReadBmpBlock(path, 0, &b)) return Picture();
  const DibBlock dib(b.dib);
  return PictureOfDib(dib.get());
}

TEST_F(ComposeTool, ComposesTheLayoutAsWorkedOutByHand) {
  ASSERT_TRUE(SaveAlbumLayout(dir_ / "a.layout", Layout()));
  ASSERT_EQ(Run({Path("a.layout"), "-o", Path("out.bmp")}), 0) << err_;
  const Picture got = ReadBmp(dir_ / "out.bmp");
  const Picture want = Expected();
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  EXPECT_TRUE(got.pixels == want.pixels);

  // A smaller screen shows the top-left part of the same arrangement.
  ASSERT_EQ(Run({Path("a.layout"), "--screen", "8x5", "-o", Path("small.BMP")}), 0) << err_;
  const Picture small = ReadBmp(dir_ / "small.BMP");
  ASSERT_EQ(small.width, 8);
  ASSERT_EQ(small.height, 5);
  // The small screen crops and doesn't scale, so each pixel equals the one at the same place in
  // the full picture.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(small.at(x, y) == want.at(x, y)) << x << "," << y;

  // An album file with the layout's title, and a PNG, hold the same picture.
  ASSERT_EQ(Run({Path("a.layout"), "-o", Path("out.ALB")}), 0) << err_;
  AlbumHeader header;
  ASSERT_TRUE(ReadAlbumHeader(dir_ / "out.ALB", &header));
  EXPECT_EQ(AlbumTitle(header), u"Tool test");
  ASSERT_EQ(Run({Path("a.layout"), "-o", Path("out.png")}), 0) << err_;
  for (const char* name : {"out.ALB", "out.png"}) {
    DibBlock dib;
    ASSERT_GT(LoadPicture(dir_ / name, dib.out(), 0, nullptr, 0, nullptr, nullptr), 0) << name;
    // The loaded block may have another layout of pixels, so both formats are brought to 24 bits
    // before comparing.
    const DibBlock dib24(DibConvertTo24(dib.get(), size_t(DibPackedSize(*DibHead(dib.get())))));
    EXPECT_TRUE(PictureOfDib(dib24.get()).pixels == want.pixels) << name;
  }
}

TEST_F(ComposeTool, WrongArgumentsExitWithTwoAndSayHowToCallIt) {
  // The layout is valid, so exit code 2 can come just from the arguments.
  ASSERT_TRUE(SaveAlbumLayout(dir_ / "a.layout", Layout()));
  const std::string layout = Path("a.layout"), out = Path("out.png");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {layout},
      {"-o", out},
      {layout, "-o"},
      {layout, "-o", Path("out.gif")},
      {layout, layout, "-o", out},
      {layout, "--screen", "0x5", "-o", out},
      {layout, "--screen", "65536x1", "-o", out},
      {layout, "--screen", "12", "-o", out},
      {layout, "--screen", "12x", "-o", out},
      {layout, "--screen"},
      {layout, "--frame", "-o", out},
  };
  for (const std::vector<std::string>& args : cases) {
    EXPECT_EQ(Run(args), 2) << (args.empty() ? "" : args.back());
    EXPECT_NE(err_.find("usage: compose"), std::string::npos) << err_;
  }
  EXPECT_FALSE(fs::exists(dir_ / "out.png"));
}

TEST_F(ComposeTool, ABadLayoutOrAMissingPictureExitsWithOneAndNamesTheFile) {
  WriteFileBytes(Path("garbage.layout"), {'P', 'a', 'r', 'l', 0, 1, 2});
  AlbumLayout far = Layout();
  // Nothing but this width differs from the layout that composes correctly, so it alone causes the
  // rejection.
  far.panels[0].curW = 10001;
  const std::string farText = WriteAlbumLayout(far);
  WriteFileBytes(Path("far.layout"), std::vector<uint8_t>(farText.begin(), farText.end()));
  for (const char* name : {"missing.layout", "garbage.layout", "far.layout"}) {
    EXPECT_EQ(Run({Path(name), "-o", Path("out.png")}), 1) << name;
    // A missing file and an unparsable one give the same message, each with its own name in it.
    EXPECT_NE(err_.find(name), std::string::npos) << err_;
    EXPECT_NE(err_.find("not a layout"), std::string::npos) << err_;
  }
  AlbumLayout gone = Layout();
  // This layout parses, so the run gets as far as loading the pictures and fails on the second
  // panel.
  gone.panels[1].path = Path("gone.bmp");
  ASSERT_TRUE(SaveAlbumLayout(dir_ / "gone.layout", gone));
  EXPECT_EQ(Run({Path("gone.layout"), "-o", Path("out.png")}), 1);
  EXPECT_NE(err_.find("gone.bmp: cannot read the panel's picture"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(dir_ / "out.png"));
}

}  // namespace
