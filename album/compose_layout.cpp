#include "album/compose_layout.h"

#include <string_view>

#include "album/compose.h"
#include "desktop/pattern_text.h"
#include "image/resize.h"

std::string LayoutPatternText(const uint8_t rows[8]) {
  if (rows[0] == 0) return std::string();
  std::string text;
  for (int i = 0; i < 8; ++i) {
    if (i) text += ' ';
    text += std::to_string(rows[i]);
  }
  return text;
}

void LayoutPatternRows(const std::string& text, uint8_t rows[8]) {
  // The layout's text is ASCII digits and blanks; anything else reads as no
  // pattern through the same reader as the registry's text.
  const std::wstring wide(text.begin(), text.end());
  ParseDesktopPattern(wide, rows);
}

void FillLayoutColour(Canvas24& canvas, const LayoutBackground& background) {
  FillSolid(canvas, background.colour);
  if (background.mode != 2) return;
  uint8_t rows[8];
  LayoutPatternRows(background.pattern, rows);
  if (rows[0] != 0) FillPattern(canvas, rows, background.patternInk, background.patternPaper);
}

namespace {

// The wallpaper's part of the album, through a canvas of that part alone.
Canvas24 PartOf(const Canvas24& canvas, const LayoutWallpaper& w) {
  return SubCanvas(canvas, {w.left, w.top, w.right - w.left, w.bottom - w.top});
}

}  // namespace

WallpaperPlan PlanLayoutWallpaper(const Canvas24& canvas, const LayoutWallpaper& wallpaper, bool ignoreOrigin,
                                  int32_t pictureW, int32_t pictureH) {
  const Canvas24 part = PartOf(canvas, wallpaper);
  WallpaperScene scene;
  scene.pictureWidth = pictureW;
  scene.pictureHeight = pictureH;
  scene.screenWidth = part.width;
  scene.screenHeight = part.height;
  scene.tile = wallpaper.tile;
  scene.style = wallpaper.style;
  scene.originX = wallpaper.originX;
  scene.originY = wallpaper.originY;
  scene.ignoreOrigins = ignoreOrigin;
  return PlanWallpaper(scene);
}

bool DrawLayoutWallpaper(Canvas24& canvas, const LayoutWallpaper& wallpaper, const uint8_t* picture,
                         const WallpaperPlan& plan, bool interpolate, ProgressSink* progress) {
  Canvas24 part = PartOf(canvas, wallpaper);
  return DrawWallpaper(part, picture, plan, interpolate, progress);
}

namespace {

ComposeResult Failed(ComposeResult r, const std::string& path, std::string* failedPath) {
  if (failedPath) *failedPath = path;
  return r;
}

}  // namespace

ComposeResult ComposeAlbumLayout(Canvas24& canvas, const AlbumLayout& layout, const LayoutPictureReader& read,
                                 std::string* failedPath) {
  const LayoutBackground& back = layout.background;
  FillLayoutColour(canvas, back);
  if (back.mode == 2) {
    // Monitors showing the same picture read it once, as the generator does.
    DibBlock picture;
    std::string loaded;
    for (const LayoutWallpaper& w : back.wallpapers) {
      // A part off the canvas (an album composed smaller) shows nothing.
      if (w.path.empty() || !PartOf(canvas, w).bits) continue;
      if (!picture || loaded != w.path) {
        picture = read(w.path);
        loaded = w.path;
      }
      if (!picture) return Failed(ComposeResult::kWallpaperUnreadable, w.path, failedPath);
      const DibHeader& h = *DibHead(picture.get());
      const WallpaperPlan plan = PlanLayoutWallpaper(canvas, w, back.ignoreOrigin == 1, h.width, h.height);
      if (plan.kind == WallpaperPlan::kUnusable ||
          !DrawLayoutWallpaper(canvas, w, picture.get(), plan, back.interpolateWallpaper, nullptr))
        return Failed(ComposeResult::kWallpaperUnreadable, w.path, failedPath);
    }
  }
  for (const LayoutPanel& p : layout.panels) {
    const DibBlock source = read(p.path);
    if (!source) return Failed(ComposeResult::kSourceUnreadable, p.path, failedPath);
    DibBlock picture = ReplayPanelEdits(source.get(), p.edits);
    if (!picture) return Failed(ComposeResult::kEditFailed, p.path, failedPath);
    // Interpolated once at the shown size, as the generator does; when that
    // is not possible the picture is stretched as it is.
    if (p.interpolate) {
      uint8_t* resized = nullptr;
      if (DibResize(picture.get(), p.curW, p.curH, nullptr, &resized) == ResizeResult::kResized)
        picture.reset(resized);
    }
    PanelPlacement placement;
    placement.dib = picture.get();
    placement.x = p.x;
    placement.y = p.y;
    placement.w = p.curW;
    placement.h = p.curH;
    placement.frame = p.frame;
    placement.frameColour = p.frameColour;
    DrawFramedPanel(canvas, placement);
  }
  return ComposeResult::kOk;
}
