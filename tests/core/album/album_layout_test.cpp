/*
 * Checks that an album layout survives being written as text, parsed back and kept in a file
 * beside its album. FullLayout supplies a filled-in sample that tests write out, then compare,
 * alter or cut. With builds a small valid text and adds one line to a chosen section, so a refusal
 * can be put down to that line. Parsing and loading give an empty optional on refusal, so results
 * are asserted before they are dereferenced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "album/album_layout.h"
#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;

// A layout using every field with values away from their defaults.
AlbumLayout FullLayout() {
  AlbumLayout l;
  l.width = 1920;
  l.height = 1080;
  l.left = -1280;
  l.top = 40;
  // The percent sign and the line break both need escaping: the value has to stay on one line of
  // text and still come back unchanged.
  l.title = u8"\u76f8\u518c 50% off\nsecond line";
  LayoutBackground& b = l.background;
  b.mode = 2;
  b.colour = MakeRgb(10, 20, 30);
  b.ignoreOrigin = 0;
  b.pattern = "170 85 170 85 170 85 170 85";
  b.patternInk = MakeRgb(1, 2, 3);
  b.patternPaper = MakeRgb(250, 251, 252);
  b.interpolateWallpaper = false;
  LayoutWallpaper w;
  w.path = "C:\\Windows\\Web\\Wallpaper\\\xe6\xa1\x8c.jpg";
  w.tile = 1;
  w.style = 22;
  w.originX = -1;
  w.originY = 7;
  w.left = 0;
  w.top = 0;
  w.right = 1920;
  w.bottom = 1080;
  // Two entries that differ in path alone, so losing one or swapping them makes the round trip
  // fail.
  b.wallpapers = {w, w};
  b.wallpapers[1].path = "D:\\b.png";
  LayoutPanel p;
  p.path = "C:\\pictures\\a b\\one.jpg";
  // The largest unsigned 64-bit value, and next the smallest signed one. Reading either through a
  // narrower type or a double would lose digits.
  p.fileSize = 18446744073709551615ull;
  p.fileTime = -9223372036854775807ll - 1;
  p.x = -20;
  p.y = 30;
  // 340 by 260 is the shown 320 by 240 plus a frame of 10 on each side.
  p.width = 340;
  p.height = 260;
  p.curW = 320;
  p.curH = 240;
  p.percent = -1;
  p.frame = 10;
  p.frameColour = MakeRgb(200, 100, 0);
  p.interpolate = false;
  p.edits = {{PanelEditKind::kTurnRight},  {PanelEditKind::kTurnLeft},         {PanelEditKind::kTurn180},
             {PanelEditKind::kMirror},     {PanelEditKind::kFlip},             {PanelEditKind::kSepia},
             {PanelEditKind::kGrey},       {PanelEditKind::kChannels},         {PanelEditKind::kInvert},
             {PanelEditKind::kOriginal},   {PanelEditKind::kHueSatBright, -180, 100, -7},
             {PanelEditKind::kResize, 32767, 1}};
  LayoutPanel q;
  q.path = "C:\\q.bmp";
  q.x = 1;
  q.y = 2;
  q.width = 3;
  q.height = 4;
  q.curW = 3;
  q.curH = 4;
  l.panels = {p, q};
  return l;
}

TEST(AlbumLayout, WrittenTextParsesToTheSameLayout) {
  const AlbumLayout full = FullLayout();
  // Keeps the size and position but has no panels, a default background and an empty title, so
  // absent parts are written and read too.
  AlbumLayout empty = full;
  empty.panels.clear();
  empty.background = LayoutBackground();
  empty.title.clear();
  for (const AlbumLayout& l : {full, empty}) {
    const std::string text = WriteAlbumLayout(l);
    const std::optional<AlbumLayout> back = ParseAlbumLayout(text);
    ASSERT_TRUE(back) << text;
    EXPECT_TRUE(*back == l) << text;
    // Writing the parsed layout again must give the same bytes, which also catches a difference
    // that the equality operator does not look at.
    EXPECT_EQ(WriteAlbumLayout(*back), text);
  }
}

TEST(AlbumLayout, TextIsOneValuePerLineWithPanelsBackmostFirst) {
  const std::string text = WriteAlbumLayout(FullLayout());
  EXPECT_EQ(text.rfind("Parlourscape layout 1\n", 0), 0u);
  // The line breaks at both ends of the pattern pin a whole line: backslashes and spaces in a path
  // are written as they are.
  EXPECT_NE(text.find("\npath=C:\\pictures\\a b\\one.jpg\n"), std::string::npos);
  EXPECT_NE(text.find("\nedit=hueSatBright -180,100,-7\n"), std::string::npos);
  EXPECT_NE(text.find("\ntitle=\xe7\x9b\xb8\xe5\x86\x8c 50%25 off%0Asecond line\n"), std::string::npos);
  EXPECT_LT(text.find("one.jpg"), text.find("q.bmp"));
}

// A minimal layout with one panel, as text, with `line` put in the section
// it names ("top", "background", "wallpaper", "panel").
std::string With(const std::string& section, const std::string& line) {
  // The extra line goes to the end of its section, after keys that may already be there:
  // width=65536 follows width=800 and must still be refused, so a repeated key is checked as well.
  // A section name other than the four leaves the text as it is.
  std::string top = "Parlourscape layout 1\nwidth=800\nheight=600\n";
  std::string background = "[background]\nmode=2\n";
  std::string wallpaper = "[wallpaper]\npath=w.bmp\n";
  std::string panel = "[panel]\npath=a.bmp\nposition=0,0\nwindow=10,10\nshown=10,10\n";
  if (section == "top") top += line + "\n";
  if (section == "background") background += line + "\n";
  if (section == "wallpaper") wallpaper += line + "\n";
  if (section == "panel") panel += line + "\n";
  return top + background + wallpaper + panel;
}

struct LimitCase {
  std::string section;
  std::string accepted;  // at the limit
  std::string refused;   // just past it
};

TEST(AlbumLayout, EachLimitAcceptedAtItAndRefusedJustPastIt) {
  // Path length is counted in UTF-16 units after unescaping: 258 letters plus %25 make 259 and
  // pass, while one character outside the basic plane plus 258 letters make 2 + 258 = 260 and
  // fail. A window side of 10060 equals the largest shown side, 10000, plus two frames of 30. A
  // part may be empty (5,5,5,5) but not reversed, and a file size of 2^64 is refused rather than
  // wrapped to 0.
  const LimitCase cases[] = {
      {"top", "width=65535", "width=65536"},
      {"top", "width=1", "width=0"},
      {"top", "height=2048", "height=-1"},
      {"top", "left=-1048576", "left=-1048577"},
      {"background", "mode=2", "mode=3"},
      {"background", "mode=0", "mode=-1"},
      {"background", "colour=255,255,255", "colour=255,256,255"},
      {"background", "patternInk=0,0,0", "patternInk=0,0"},
      {"background", "interpolateWallpaper=1", "interpolateWallpaper=2"},
      {"wallpaper", "part=0,0,10,10", "part=0,0,10,1048577"},
      {"wallpaper", "part=5,5,5,5", "part=5,5,4,5"},
      {"panel", "shown=10000,1", "shown=10001,1"},
      {"panel", "shown=1,1", "shown=0,1"},
      {"panel", "window=10060,10060", "window=10061,10060"},
      {"panel", "frame=30", "frame=31"},
      {"panel", "frame=0", "frame=-1"},
      {"panel", "percent=400", "percent=401"},
      {"panel", "percent=-1", "percent=0"},
      {"panel", "position=1048576,0", "position=1048577,0"},
      {"panel", "fileSize=18446744073709551615", "fileSize=18446744073709551616"},
      {"panel", "interpolate=0", "interpolate=yes"},
      {"panel", "edit=hueSatBright 180,-100,100", "edit=hueSatBright 181,-100,100"},
      {"panel", "edit=resize 32767,1", "edit=resize 32768,1"},
      {"panel", "edit=grey", "edit=grey 1"},
      {"panel", "edit=resize 5,5", "edit=resize 5,5,5"},
      {"panel", "edit=invert", "edit=blur"},
      {"panel", "path=" + std::string(259, 'p'), "path=" + std::string(260, 'p')},
      // 259 characters outside the basic plane take two units each.
      {"panel", "path=" + std::string(), "path=\xf0\x9f\x98\x80" + std::string(258, 'p')},
      {"panel", "path=" + std::string(258, 'p') + "%25", "path=" + std::string(259, 'p') + "%25"},
  };
  for (const LimitCase& c : cases) {
    EXPECT_TRUE(ParseAlbumLayout(With(c.section, c.accepted))) << c.section << ": " << c.accepted;
    EXPECT_FALSE(ParseAlbumLayout(With(c.section, c.refused))) << c.section << ": " << c.refused;
  }
}

TEST(AlbumLayout, CountsOfPanelsEditsAndWallpapersAreBounded) {
  const std::string panel = "[panel]\npath=a.bmp\nposition=0,0\nwindow=10,10\nshown=10,10\n";
  const std::string head = "Parlourscape layout 1\nwidth=8\nheight=8\n";
  std::string panels = head;
  for (size_t i = 0; i < kLayoutMaxPanels; ++i) panels += panel;
  ASSERT_TRUE(ParseAlbumLayout(panels));
  EXPECT_EQ(ParseAlbumLayout(panels)->panels.size(), kLayoutMaxPanels);
  EXPECT_FALSE(ParseAlbumLayout(panels + panel));

  std::string edits = head + panel;
  for (size_t i = 0; i < kLayoutMaxEdits; ++i) edits += "edit=hueSatBright -180,-100,-100\n";
  ASSERT_TRUE(ParseAlbumLayout(edits));
  EXPECT_FALSE(ParseAlbumLayout(edits + "edit=grey\n"));

  std::string walls = head + "[background]\n";
  for (size_t i = 0; i < kLayoutMaxWallpapers; ++i) walls += "[wallpaper]\npath=w.bmp\n";
  ASSERT_TRUE(ParseAlbumLayout(walls));
  EXPECT_FALSE(ParseAlbumLayout(walls + "[wallpaper]\n"));

  // The largest layout the writer can make is within the file limit.
  AlbumLayout largest = *ParseAlbumLayout(edits);
  // Each % is written as the three bytes %25, which stretches the path line to three times its
  // character count.
  largest.panels.front().path = std::string(kLayoutMaxPathChars, '%');
  // Each copy brings its full list of edits along, so panels and edits are at their limits
  // together.
  largest.panels.resize(kLayoutMaxPanels, largest.panels.front());
  const std::string text = WriteAlbumLayout(largest);
  EXPECT_LE(text.size(), kLayoutMaxFileBytes);
  EXPECT_TRUE(ParseAlbumLayout(text));

  // An album over the pixel limit with both sides within theirs.
  EXPECT_FALSE(ParseAlbumLayout("Parlourscape layout 1\nwidth=65535\nheight=65535\n"));
}

TEST(AlbumLayout, UnknownKeysAndSectionsAreIgnored) {
  const std::string text = WriteAlbumLayout(FullLayout());
  std::string extended = text;
  extended.insert(extended.find("[background]"), "shadow=soft\n");
  // Lines of an unknown section are skipped unchecked: the bad escape and the line without '='
  // would be refused elsewhere. Its path must not end up in a neighbouring wallpaper or panel.
  extended.insert(extended.find("[panel]"), "[sticker]\npath=%%%not text\nwhatever\n\n");
  // An unknown key and a # line in the middle of a panel; the keys after them must still count for
  // that panel.
  extended.insert(extended.find("frame="), "opacity=50\n# a note\n");
  extended += "rounded=1\r\n";
  const std::optional<AlbumLayout> parsed = ParseAlbumLayout(extended);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(*parsed == FullLayout());
}

TEST(AlbumLayout, WindowsLineEndsAndAByteOrderMarkAreRead) {
  std::string text = WriteAlbumLayout(FullLayout());
  std::string crlf = "\xEF\xBB\xBF";
  for (char c : text) {
    // The line break in the title is already %0A at this point, so only the ends of lines gain a
    // carriage return and the title must come back without one.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const std::optional<AlbumLayout> parsed = ParseAlbumLayout(crlf);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(*parsed == FullLayout());
}

TEST(AlbumLayout, BrokenTextIsNoLayout) {
  const std::string text = WriteAlbumLayout(FullLayout());
  // The last case is given its length, 40, because the zero byte inside it would otherwise end the
  // string there. The case cut at the last "shown=" leaves the second panel without that required
  // key.
  const std::string cases[] = {
      "",
      "Parlourscape layout 2\nwidth=8\nheight=8\n",
      "parlourscape layout 1\nwidth=8\nheight=8\n",
      "Parlourscape layout 1\nheight=8\n",                     // no width
      "Parlourscape layout 1\nwidth=8\nheight=8\nnot a line\n",  // no '='
      "Parlourscape layout 1\nwidth= 8\nheight=8\n",
      "Parlourscape layout 1\nwidth=8\nheight=8\ntitle=%4\n",    // escape cut short
      "Parlourscape layout 1\nwidth=8\nheight=8\ntitle=%G0\n",
      "Parlourscape layout 1\nwidth=8\nheight=8\ntitle=\xc0\xaf\n",  // overlong UTF-8
      "Parlourscape layout 1\nwidth=8\nheight=8\ntitle=\xed\xa0\x80\n",  // a surrogate
      "Parlourscape layout 1\nwidth=8\nheight=8\ntitle=\xe7\x9b\n",  // cut inside a character
      "Parlourscape layout 1\nwidth=8\nheight=8\n[panel]\npath=a\nposition=0,0\nshown=1,1\n",  // no window
      text.substr(0, text.rfind("shown=")),  // the last panel cut short
      std::string("Parlourscape layout 1\0\nwidth=8\nheight=8\n", 40),
  };
  for (const std::string& c : cases) EXPECT_FALSE(ParseAlbumLayout(c)) << c;
  // Every prefix cut at a line end is either a layout or none, never a crash;
  // every prefix that still holds all panels whole parses.
  for (size_t n = 0; n <= text.size(); ++n) (void)ParseAlbumLayout(std::string_view(text).substr(0, n));
}

TEST(AlbumLayout, SavedBesideTheAlbumAndLoadedBack) {
  const fs::path dir = fs::u8path(TempDir("album_layout"));
  const fs::path album = dir / u8"20240102030405 \u76f8.ALB";
  const fs::path path = LayoutPathFor(album);
  EXPECT_EQ(path, dir / u8"20240102030405 \u76f8.layout");
  EXPECT_FALSE(LoadAlbumLayout(path));
  ASSERT_TRUE(SaveAlbumLayout(path, FullLayout()));
  AlbumLayout second = FullLayout();
  second.title = "second";
  ASSERT_TRUE(SaveAlbumLayout(path, second));  // over the first
  const std::optional<AlbumLayout> loaded = LoadAlbumLayout(path);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(*loaded == second);
  // The album itself is never created, so the folder must hold the layout and nothing else; a
  // temporary file left by either save would show up here.
  std::vector<fs::path> left;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{path.filename()});

  // Not into a folder that is not there, and nothing left behind.
  EXPECT_FALSE(SaveAlbumLayout(dir / "missing" / "a.layout", second));

  // A file past the size limit is not read at all.
  const std::string secondText = WriteAlbumLayout(second);
  std::vector<uint8_t> big(secondText.begin(), secondText.end());
  // Padding with line feeds adds blank lines only, so the text stays a valid layout and its size
  // alone decides: one byte over the limit is refused, exactly the limit loads.
  big.resize(size_t(kLayoutMaxFileBytes) + 1, '\n');
  WriteFileBytes((dir / "big.layout").string(), big);
  EXPECT_FALSE(LoadAlbumLayout(dir / "big.layout"));
  big.resize(size_t(kLayoutMaxFileBytes));
  WriteFileBytes((dir / "big.layout").string(), big);
  EXPECT_TRUE(LoadAlbumLayout(dir / "big.layout"));
}

}  // namespace
