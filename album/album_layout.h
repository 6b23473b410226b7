// The arrangement an album was made from, kept beside it as
// "<stamp>.layout" (UTF-8 text), so that the album can be reopened and
// edited, and composed again without the program. The album file itself
// stays as it is; this file is only ever an addition. It is outside input:
// a file that does not parse within the limits below is no layout at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "album/panel_edits.h"
#include "image/dib.h"

constexpr size_t kLayoutMaxPanels = 20;
constexpr size_t kLayoutMaxPathChars = 259;  // characters of a path, as the panels hold them
constexpr size_t kLayoutMaxEdits = 1000;     // per panel
constexpr size_t kLayoutMaxWallpapers = 16;  // one per monitor
constexpr size_t kLayoutMaxTitleBytes = 255;
constexpr size_t kLayoutMaxPatternBytes = 64;
// The largest window a panel may have (album/win/panel_geometry.h holds the
// same number and checks that the two agree) and the widest frame the frame
// dialog gives.
constexpr int32_t kLayoutMaxPanelWindow = 10000;
constexpr int32_t kLayoutMaxFrame = 30;
// How far outside the album a panel or a wallpaper part may lie: enough for
// any screen arrangement, small enough that no sum of two overflows.
constexpr int32_t kLayoutMaxCoordinate = 1 << 20;
// Longer files are not read: 20 panels of 1000 edits each still fit.
constexpr uint64_t kLayoutMaxFileBytes = uint64_t(1) << 20;

// One monitor's wallpaper as it was drawn under the panels (background
// mode 2): the picture file, its placement, and the part of the album it
// was laid out for (the whole album when spanned).
struct LayoutWallpaper {
  std::string path;  // UTF-8
  int32_t tile = 0;
  int32_t style = 0;
  int32_t originX = 0, originY = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // album coordinates
};

struct LayoutBackground {
  int32_t mode = 1;         // 0 a colour, 1 the desktop colour, 2 onto the wallpaper
  ColorRef colour = 0;      // the colour filled first (modes 0 and 1: the one used)
  int32_t ignoreOrigin = 1;
  std::string pattern;      // the desktop pattern drawn in mode 2 ("" none)
  ColorRef patternInk = 0;  // its ink and paper colours then
  ColorRef patternPaper = 0;
  bool interpolateWallpaper = true;
  std::vector<LayoutWallpaper> wallpapers;  // mode 2 only
};
bool operator==(const LayoutWallpaper& a, const LayoutWallpaper& b);
bool operator==(const LayoutBackground& a, const LayoutBackground& b);

struct LayoutPanel {
  std::string path;         // UTF-8, the picture file the panel was read from
  uint64_t fileSize = 0;    // the file as it was then
  int64_t fileTime = 0;     // last write, in the system's file-time units
  int32_t x = 0, y = 0;     // the panel's window (frame included), album coordinates
  int32_t width = 0, height = 0;
  int32_t curW = 0, curH = 0;  // the picture's shown size
  int32_t percent = 100;       // -1 when sized by other means
  int32_t frame = 0;
  ColorRef frameColour = 0xFFFFFF;
  bool interpolate = true;     // the picture was interpolated to its shown size
  std::vector<PanelEdit> edits;  // in the order they were applied
};
bool operator==(const LayoutPanel& a, const LayoutPanel& b);

struct AlbumLayout {
  int32_t width = 0, height = 0;  // the album's picture
  int32_t left = 0, top = 0;      // where its corner was on the desktop
  std::string title;              // UTF-8
  LayoutBackground background;
  std::vector<LayoutPanel> panels;  // stacking order, backmost first
};
bool operator==(const AlbumLayout& a, const AlbumLayout& b);

// The text of a layout file; ParseAlbumLayout gives the same layout back.
std::string WriteAlbumLayout(const AlbumLayout& layout);
// The layout a text describes, or none when it is not a layout within the
// limits. Unknown keys are ignored.
std::optional<AlbumLayout> ParseAlbumLayout(std::string_view text);

// "<stamp>.layout" beside "<stamp>.ALB".
std::filesystem::path LayoutPathFor(const std::filesystem::path& album);
// Written under a temporary name in the same folder and renamed over the
// old one; false (and nothing left behind) when that fails.
bool SaveAlbumLayout(const std::filesystem::path& path, const AlbumLayout& layout);
// The layout in a file, or none when it is missing, too long or not a layout.
std::optional<AlbumLayout> LoadAlbumLayout(const std::filesystem::path& path);
