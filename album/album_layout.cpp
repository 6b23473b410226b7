/*
 * Turns an album's arrangement into line-based text and back, and saves and loads that text as a
 * file. Writing walks the AlbumLayout from the top values through the background and wallpapers to
 * the panels, escaping free text so that each value stays on one line. Reading goes line by line:
 * a section header selects which key function gets the lines that follow, and that function checks
 * the range of a value before the layout is accepted. One bad value of a known key refuses the
 * whole text, while unknown keys and sections are passed over. The edit table serves both
 * directions, so names in it are part of the file format.
 */
#include "album/album_layout.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>

#include "image/file_io.h"

namespace fs = std::filesystem;

namespace {

// The first line names the format and its version; a reader of this version
// refuses any other, so that a later format is never half understood.
constexpr std::string_view kFirstLine = "Parlourscape layout 1";

// ---- Writing --------------------------------------------------------------

// Text values are kept on one line: control characters and '%' are written
// as %XX. Backslashes, which every Windows path has, stay as they are, so
// the file reads like the paths it names.
std::string Escaped(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The unsigned type matters: with a signed char the bytes of UTF-8 above 0x7F would compare as
  // below 0x20 and index kHex with a negative number. Here they pass through unchanged, while
  // "50%" becomes "50%25" and a line feed "%0A".
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || c == '%') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// Decimal red, green, blue in that order, such as "255,128,0", which is the order ParseColour
// expects.
std::string Colour(ColorRef c) {
  return std::to_string(RgbRed(c)) + "," + std::to_string(RgbGreen(c)) + "," + std::to_string(RgbBlue(c));
}

// One row ties an edit kind to its name in the file and to its number of values. EditText searches
// by kind and ParseEdit by name, so changing a name makes layouts already saved with it
// unreadable.
struct EditName {
  PanelEditKind kind;
  std::string_view name;
  int values;  // how many numbers follow the name
};
constexpr EditName kEditNames[] = {
    {PanelEditKind::kTurnRight, "turnRight", 0}, {PanelEditKind::kTurnLeft, "turnLeft", 0},
    {PanelEditKind::kTurn180, "turn180", 0},     {PanelEditKind::kMirror, "mirror", 0},
    {PanelEditKind::kFlip, "flip", 0},           {PanelEditKind::kSepia, "sepia", 0},
    {PanelEditKind::kGrey, "grey", 0},           {PanelEditKind::kChannels, "channels", 0},
    {PanelEditKind::kInvert, "invert", 0},       {PanelEditKind::kHueSatBright, "hueSatBright", 3},
    {PanelEditKind::kResize, "resize", 2},       {PanelEditKind::kOriginal, "original", 0},
};

// A resize with a = 640 and b = 480 gives "resize 640,480"; a kind without values gives the bare
// name. A kind missing from the table comes out as "unknown", which ParseEdit refuses, so a new
// kind needs its row before it can be saved and read back.
std::string EditText(const PanelEdit& e) {
  for (const EditName& n : kEditNames) {
    if (n.kind != e.kind) continue;
    std::string s(n.name);
    if (n.values == 2) s += " " + std::to_string(e.a) + "," + std::to_string(e.b);
    if (n.values == 3) s += " " + std::to_string(e.a) + "," + std::to_string(e.b) + "," + std::to_string(e.c);
    return s;
  }
  return "unknown";
}

class Writer {
 public:
  void Line(std::string_view text) {
    out_ += text;
    out_ += '\n';
  }
  void Key(std::string_view key, const std::string& value) {
    out_ += key;
    out_ += '=';
    out_ += value;
    out_ += '\n';
  }
  template <typename T>
  void Number(std::string_view key, T value) { Key(key, std::to_string(value)); }
  // Moves the text out, so this is the last call on a Writer.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// ---- Reading --------------------------------------------------------------

template <typename T>
bool ParseNumber(std::string_view s, T lo, T hi, T* out) {
  T v{};
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  // from_chars skips no blanks and takes no plus sign, and it reports overflow through `ec`. The
  // test of `p` refuses trailing characters, as in "12px". `out` is written only after all checks
  // pass.
  if (ec != std::errc() || p != end || s.empty() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ParseInt(std::string_view s, int32_t lo, int32_t hi, int32_t* out) { return ParseNumber(s, lo, hi, out); }

bool ParseFlag(std::string_view s, bool* out) {
  if (s != "0" && s != "1") return false;
  *out = s == "1";
  return true;
}

// Numbers separated by commas, exactly `n` of them.
bool ParseList(std::string_view s, int32_t lo, int32_t hi, int32_t* out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // The last number takes all that remains, which is how surplus values are caught: with n = 2,
    // "10,20,30" leaves "20,30" for the second number, and that does not parse.
    const size_t comma = i + 1 < n ? s.find(',') : s.size();
    if (comma == std::string_view::npos) return false;
    // Earlier elements stay written when a later one fails, so callers parse into a local array
    // and copy from it only on success.
    if (!ParseInt(s.substr(0, comma), lo, hi, &out[i])) return false;
    // After the last number comma + 1 is one more than the length, and removing more than the view
    // holds is undefined; hence the minimum.
    s.remove_prefix(std::min(s.size(), comma + 1));
  }
  return true;
}

bool ParseColour(std::string_view s, ColorRef* out) {
  int32_t rgb[3];
  if (!ParseList(s, 0, 255, rgb, 3)) return false;
  *out = MakeRgb(unsigned(rgb[0]), unsigned(rgb[1]), unsigned(rgb[2]));
  return true;
}

// Lower-case digits are accepted too, though Escaped writes upper case. -1 marks any other
// character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Well-formed UTF-8 (no overlong forms, no surrogates); `units` gets its
// length in UTF-16 code units, the characters a Windows path counts.
bool Utf8Units(std::string_view s, size_t* units) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len;
    uint32_t cp;
    // The lead byte gives the length and the first bits. C0 and C1 could only start overlong forms
    // and F5 upwards would exceed 0x10FFFF, so they are refused here, as is a stray continuation
    // byte.
    if (c < 0x80) { len = 1; cp = c; }
    else if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return false;
    if (s.size() - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
      cp = (cp << 6) | (t & 0x3F);
    }
    // Catches what the lead byte alone cannot show: E0 80 80 decodes to 0, an overlong form, and
    // ED A0 80 to the surrogate 0xD800. Two-byte forms need no check, since C2 already starts at
    // 0x80.
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    // Code points from 0x10000 up take a surrogate pair in UTF-16, so they count as two.
    n += len == 4 ? 2 : 1;
    i += len;
  }
  *units = n;
  return true;
}

// The text of an escaped value, at most `maxBytes` long and well-formed
// UTF-8; `maxUnits` bounds its UTF-16 length when given.
bool ParseText(std::string_view s, size_t maxBytes, size_t maxUnits, std::string* out) {
  std::string text;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      text += s[i];
      continue;
    }
    // An escape needs the sign and two digits; "%4" at the end of a value is refused.
    if (s.size() - i < 3) return false;
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    text += char(hi * 16 + lo);
    i += 2;
  }
  size_t units = 0;
  // The limits and the UTF-8 check apply to the decoded text. "%25" therefore counts as one byte,
  // and an escape such as "%FF" cannot bring in a byte that would be refused when written plainly.
  if (text.size() > maxBytes || !Utf8Units(text, &units) || units > maxUnits) return false;
  *out = std::move(text);
  return true;
}

// The limits come to 777 bytes and 259 units. A path of 259 three-byte characters just meets both,
// whereas 260 ASCII letters pass the first and fail the second.
bool ParsePath(std::string_view s, std::string* out) {
  // A UTF-16 unit takes at most 3 bytes of UTF-8.
  return ParseText(s, 3 * kLayoutMaxPathChars, kLayoutMaxPathChars, out);
}

// Reads what EditText writes. An unknown name fails, and with it the whole layout, unlike an
// unknown key.
bool ParseEdit(std::string_view s, PanelEdit* out) {
  const size_t space = s.find(' ');
  const std::string_view name = s.substr(0, space);
  const std::string_view values = space == std::string_view::npos ? std::string_view() : s.substr(space + 1);
  for (const EditName& n : kEditNames) {
    if (n.name != name) continue;
    PanelEdit e;
    e.kind = n.kind;
    int32_t v[3] = {0, 0, 0};
    // A name without values must not even be followed by a space, so "sepia " is refused; the
    // others need exactly their number of values, as in "hueSatBright 10,-5,0".
    if (n.values == 0 ? space != std::string_view::npos : !ParseList(values, INT32_MIN, INT32_MAX, v, size_t(n.values)))
      return false;
    e.a = v[0];
    e.b = v[1];
    e.c = v[2];
    if (!PanelEditIsValid(e)) return false;
    *out = e;
    return true;
  }
  return false;
}

constexpr int32_t kC = kLayoutMaxCoordinate;
constexpr int32_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kI32Max = std::numeric_limits<int32_t>::max();

// One `key=value` of a section; false when the key is known and the value is
// not acceptable. Unknown keys are left alone, for later versions to add.
bool TopKey(std::string_view key, std::string_view v, AlbumLayout& l) {
  if (key == "width") return ParseInt(v, 1, kDibMaxEdge, &l.width);
  if (key == "height") return ParseInt(v, 1, kDibMaxEdge, &l.height);
  if (key == "left") return ParseInt(v, -kC, kC, &l.left);
  if (key == "top") return ParseInt(v, -kC, kC, &l.top);
  // UTF-8 text never has more UTF-16 units than bytes, so passing the byte limit twice leaves it
  // as the only limit that acts.
  if (key == "title") return ParseText(v, kLayoutMaxTitleBytes, kLayoutMaxTitleBytes, &l.title);
  return true;
}

bool BackgroundKey(std::string_view key, std::string_view v, LayoutBackground& b) {
  if (key == "mode") return ParseInt(v, 0, 2, &b.mode);
  if (key == "colour") return ParseColour(v, &b.colour);
  if (key == "ignoreOrigin") return ParseInt(v, kI32Min, kI32Max, &b.ignoreOrigin);
  if (key == "pattern") return ParseText(v, kLayoutMaxPatternBytes, kLayoutMaxPatternBytes, &b.pattern);
  if (key == "patternInk") return ParseColour(v, &b.patternInk);
  if (key == "patternPaper") return ParseColour(v, &b.patternPaper);
  if (key == "interpolateWallpaper") return ParseFlag(v, &b.interpolateWallpaper);
  return true;
}

bool WallpaperKey(std::string_view key, std::string_view v, LayoutWallpaper& w) {
  if (key == "path") return ParsePath(v, &w.path);
  if (key == "tile") return ParseInt(v, kI32Min, kI32Max, &w.tile);
  if (key == "style") return ParseInt(v, kI32Min, kI32Max, &w.style);
  if (key == "origin") {
    int32_t o[2];
    if (!ParseList(v, kI32Min, kI32Max, o, 2)) return false;
    w.originX = o[0];
    w.originY = o[1];
    return true;
  }
  if (key == "part") {
    int32_t r[4];
    // Right and bottom may equal left and top, giving an empty part, but may not lie before them.
    // With edges within 1048576 either way, a width is at most 2097152 and fits an int32_t.
    if (!ParseList(v, -kC, kC, r, 4) || r[2] < r[0] || r[3] < r[1]) return false;
    w.left = r[0];
    w.top = r[1];
    w.right = r[2];
    w.bottom = r[3];
    return true;
  }
  return true;
}

bool PanelKey(std::string_view key, std::string_view v, LayoutPanel& p) {
  if (key == "path") return ParsePath(v, &p.path);
  if (key == "fileSize") return ParseNumber<uint64_t>(v, 0, std::numeric_limits<uint64_t>::max(), &p.fileSize);
  if (key == "fileTime")
    return ParseNumber<int64_t>(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                &p.fileTime);
  if (key == "position") {
    int32_t xy[2];
    if (!ParseList(v, -kC, kC, xy, 2)) return false;
    p.x = xy[0];
    p.y = xy[1];
    return true;
  }
  if (key == "window") {
    int32_t wh[2];
    // The frame on both sides around the largest picture.
    if (!ParseList(v, 1, kLayoutMaxPanelWindow + 2 * kLayoutMaxFrame, wh, 2)) return false;
    p.width = wh[0];
    p.height = wh[1];
    return true;
  }
  if (key == "shown") {
    int32_t wh[2];
    if (!ParseList(v, 1, kLayoutMaxPanelWindow, wh, 2)) return false;
    p.curW = wh[0];
    p.curH = wh[1];
    return true;
  }
  // -1 and 1 to 400 are accepted. The range alone would let 0 through, so it is refused
  // separately.
  if (key == "percent") return ParseInt(v, -1, 400, &p.percent) && p.percent != 0;
  if (key == "frame") return ParseInt(v, 0, kLayoutMaxFrame, &p.frame);
  if (key == "frameColour") return ParseColour(v, &p.frameColour);
  if (key == "interpolate") return ParseFlag(v, &p.interpolate);
  // The one key here whose repeats add up: each line appends an edit, so the order of the lines is
  // the order of application.
  if (key == "edit") {
    PanelEdit e;
    if (p.edits.size() >= kLayoutMaxEdits || !ParseEdit(v, &e)) return false;
    p.edits.push_back(e);
    return true;
  }
  return true;
}

}  // namespace

// The comparisons below build on one another up to AlbumLayout and cover each field of their
// structs. A new field must be added here as well, or layouts differing only in it compare equal.
bool operator==(const LayoutWallpaper& a, const LayoutWallpaper& b) {
  return a.path == b.path && a.tile == b.tile && a.style == b.style && a.originX == b.originX &&
         a.originY == b.originY && a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool operator==(const LayoutBackground& a, const LayoutBackground& b) {
  return a.mode == b.mode && a.colour == b.colour && a.ignoreOrigin == b.ignoreOrigin && a.pattern == b.pattern &&
         a.patternInk == b.patternInk && a.patternPaper == b.patternPaper &&
         a.interpolateWallpaper == b.interpolateWallpaper && a.wallpapers == b.wallpapers;
}

bool operator==(const LayoutPanel& a, const LayoutPanel& b) {
  return a.path == b.path && a.fileSize == b.fileSize && a.fileTime == b.fileTime && a.x == b.x && a.y == b.y &&
         a.width == b.width && a.height == b.height && a.curW == b.curW && a.curH == b.curH &&
         a.percent == b.percent && a.frame == b.frame && a.frameColour == b.frameColour &&
         a.interpolate == b.interpolate && a.edits == b.edits;
}

bool operator==(const AlbumLayout& a, const AlbumLayout& b) {
  return a.width == b.width && a.height == b.height && a.left == b.left && a.top == b.top && a.title == b.title &&
         a.background == b.background && a.panels == b.panels;
}

// The top values must come before the first section, because the parser starts among them and no
// header leads back there. Limits are not checked while writing: a layout beyond them produces
// text that ParseAlbumLayout refuses.
std::string WriteAlbumLayout(const AlbumLayout& l) {
  Writer w;
  w.Line(kFirstLine);
  w.Number("width", l.width);
  w.Number("height", l.height);
  w.Number("left", l.left);
  w.Number("top", l.top);
  w.Key("title", Escaped(l.title));
  const LayoutBackground& b = l.background;
  w.Line("");
  w.Line("[background]");
  w.Number("mode", b.mode);
  w.Key("colour", Colour(b.colour));
  w.Number("ignoreOrigin", b.ignoreOrigin);
  w.Key("pattern", Escaped(b.pattern));
  w.Key("patternInk", Colour(b.patternInk));
  w.Key("patternPaper", Colour(b.patternPaper));
  w.Number("interpolateWallpaper", int(b.interpolateWallpaper));
  // One section for each wallpaper, in vector order; the parser appends in the order it meets
  // them, so the order survives the round trip.
  for (const LayoutWallpaper& p : b.wallpapers) {
    w.Line("");
    w.Line("[wallpaper]");
    w.Key("path", Escaped(p.path));
    w.Number("tile", p.tile);
    w.Number("style", p.style);
    w.Key("origin", std::to_string(p.originX) + "," + std::to_string(p.originY));
    w.Key("part", std::to_string(p.left) + "," + std::to_string(p.top) + "," + std::to_string(p.right) + "," +
                      std::to_string(p.bottom));
  }
  for (const LayoutPanel& p : l.panels) {
    w.Line("");
    w.Line("[panel]");
    w.Key("path", Escaped(p.path));
    w.Number("fileSize", p.fileSize);
    w.Number("fileTime", p.fileTime);
    w.Key("position", std::to_string(p.x) + "," + std::to_string(p.y));
    w.Key("window", std::to_string(p.width) + "," + std::to_string(p.height));
    w.Key("shown", std::to_string(p.curW) + "," + std::to_string(p.curH));
    w.Number("percent", p.percent);
    w.Number("frame", p.frame);
    w.Key("frameColour", Colour(p.frameColour));
    w.Number("interpolate", int(p.interpolate));
    for (const PanelEdit& e : p.edits) w.Key("edit", EditText(e));
  }
  return w.Take();
}

std::optional<AlbumLayout> ParseAlbumLayout(std::string_view text) {
  if (text.size() > kLayoutMaxFileBytes) return std::nullopt;
  enum class Section { kTop, kBackground, kWallpaper, kPanel, kUnknown };
  Section section = Section::kTop;
  AlbumLayout l;
  bool first = true;
  bool sawWidth = false, sawHeight = false;
  // Every panel must say where it is and how large it is shown.
  bool panelComplete = true;
  // One bit for each required key of the current panel, cleared at its header; 1 + 2 + 4 + 8 = 15
  // means all four were given.
  uint32_t panelSeen = 0;
  constexpr uint32_t kPath = 1, kPosition = 2, kWindow = 4, kShown = 8, kAll = 15;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a line feed is taken too: the whole remaining text is consumed, which
    // ends the loop.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    // Accepts Windows line ends. A carriage return belonging to a value is not lost, since Escaped
    // wrote it as "%0D".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      // A byte-order mark written by an editor is allowed before the name.
      if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
      if (line != kFirstLine) return std::nullopt;
      first = false;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // This must run before `section` and `panelSeen` change, as it judges the panel that the new
      // header closes.
      if (section == Section::kPanel && panelSeen != kAll) panelComplete = false;
      // A second [background] goes on filling the same background, while each [wallpaper] or
      // [panel] starts a new element that the following keys reach through back().
      if (line == "[background]") {
        section = Section::kBackground;
      } else if (line == "[wallpaper]") {
        if (l.background.wallpapers.size() >= kLayoutMaxWallpapers) return std::nullopt;
        l.background.wallpapers.emplace_back();
        section = Section::kWallpaper;
      } else if (line == "[panel]") {
        if (l.panels.size() >= kLayoutMaxPanels) return std::nullopt;
        l.panels.emplace_back();
        panelSeen = 0;
        section = Section::kPanel;
      } else {
        section = Section::kUnknown;
      }
      continue;
    }
    // A section a later version added is skipped whole, whatever its lines.
    if (section == Section::kUnknown) continue;
    // Only the first '=' separates, so a value may contain more of them. A line without any
    // refuses the whole text.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    bool ok = true;
    switch (section) {
      case Section::kTop:
        ok = TopKey(key, value, l);
        sawWidth |= key == "width";
        sawHeight |= key == "height";
        break;
      case Section::kBackground: ok = BackgroundKey(key, value, l.background); break;
      case Section::kWallpaper: ok = WallpaperKey(key, value, l.background.wallpapers.back()); break;
      case Section::kPanel:
        ok = PanelKey(key, value, l.panels.back());
        // The bits record only that a key was present. A bad value needs no care here, because
        // `ok` ends the parse right after the switch.
        if (key == "path") panelSeen |= kPath;
        if (key == "position") panelSeen |= kPosition;
        if (key == "window") panelSeen |= kWindow;
        if (key == "shown") panelSeen |= kShown;
        break;
      case Section::kUnknown: break;
    }
    if (!ok) return std::nullopt;
  }
  // The last panel has no header after it to trigger the check, so it is made once more here.
  if (section == Section::kPanel && panelSeen != kAll) panelComplete = false;
  // `first` is still true when the text was empty.
  if (first || !sawWidth || !sawHeight || !panelComplete) return std::nullopt;
  // Both edges are at least 1 by now, so the casts keep their values. The product is taken in 64
  // bits because 50000 * 50000 = 2500000000 would already exceed an int32_t.
  if (uint64_t(l.width) * uint64_t(l.height) > kDibMaxPixels) return std::nullopt;
  return l;
}

// Only the path is computed, no file is touched: "a.ALB" becomes "a.layout".
fs::path LayoutPathFor(const fs::path& album) {
  fs::path p = album;
  p.replace_extension(".layout");
  return p;
}

bool SaveAlbumLayout(const fs::path& path, const AlbumLayout& layout) {
  const std::string text = WriteAlbumLayout(layout);
  // As the album itself: a temporary name in the same folder, renamed over
  // the old file when complete, so that no reader ever sees half a layout.
  fs::path partial = path;
  partial += ".tmp";
  FilePtr f = FileOpen(partial, "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
  // Closed before the rename and whatever the write gave; a failure to flush the last bytes shows
  // up only in this result.
  ok = std::fclose(f.release()) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(partial, path, ec);
  if (!ok || ec) {
    // `ec` may be overwritten here, since the outcome is already false.
    fs::remove(partial, ec);
    return false;
  }
  return true;
}

std::optional<AlbumLayout> LoadAlbumLayout(const fs::path& path) {
  FilePtr f = FileOpen(path, "rb");
  if (!f) return std::nullopt;
  const int64_t size = FileRemaining(f.get());
  // The size is checked before the buffer is allocated, so an overlong file costs no memory. An
  // empty file passes, skips the read and is refused by the parser for want of a first line.
  if (size < 0 || uint64_t(size) > kLayoutMaxFileBytes) return std::nullopt;
  std::string text(size_t(size), '\0');
  if (size > 0 && std::fread(text.data(), 1, text.size(), f.get()) != text.size()) return std::nullopt;
  // A file that grew since its size was taken is read no further than that.
  return ParseAlbumLayout(text);
}
