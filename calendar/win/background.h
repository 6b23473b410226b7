// The picture the calendars are placed over: the wallpaper rebuilt exactly
// as the desktop shows it now, and the filters the editor's background menu
// applies to its working copy.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include <vector>

#include "desktop/monitor_wallpaper.h"
#include "desktop/wallpaper.h"

class CDib;

// Rebuilds the current wallpaper as one screen-sized canonical 24-bit packed
// DIB (desktop colour, pattern, picture centred, stretched, fitted, filled or
// tiled), behind a progress window owned by `owner`. The caller owns the
// result (*bytes long). On failure the user has been told and the result is
// null.
// The rebuilding runs as a job (ui/job_runner.h): `owner` keeps answering
// and refuses input meanwhile, and the messages are shown by this thread.
uint8_t* PrepareBackground(HWND owner, size_t* bytes);

// The same steps on the calling thread, reporting to the given bars and
// label (any may be null): the job's work, and the reference its result
// equals.
struct BackgroundBars {
  HWND upper = nullptr, lower = nullptr, label = nullptr;
};
uint8_t* PrepareBackgroundHere(HWND owner, const BackgroundBars& bars, size_t* bytes);

// The rebuilding itself for a given wallpaper record and screen, without the
// progress window: the picture is loaded by `load` (returns the size of the
// packed DIB it hands over, or a negative loader code). `upper`/`lower` are
// progress bars or null. A record whose picture file no longer exists means
// no picture. On failure the user has been told.
using BackgroundLoader = int (*)(void* context, const wchar_t* path, uint8_t** dib);
struct BackgroundRequest {
  HWND owner = nullptr;
  // The wallpaper record; its pattern covers the whole picture.
  WallpaperInfo wallpaper{};
  int screenWidth = 0, screenHeight = 0;
  // Several monitors: the picture is the virtual screen (screenWidth x
  // screenHeight) and each monitor shows its own record laid out for its
  // own size (a spanned one over all). Empty: one screen showing `wallpaper`.
  std::vector<MonitorWallpaper> monitors;
  bool interpolate = true;    // KABE_HOKAN_FLG
  bool ignoreOrigins = true;  // BackXYMushi
  COLORREF desktopColour = 0;
  COLORREF textColour = 0;
  BackgroundLoader load = nullptr;
  void* loadContext = nullptr;
  HWND upperBar = nullptr, lowerBar = nullptr, label = nullptr;
};
uint8_t* BuildBackground(const BackgroundRequest& request, size_t* bytes);

// Where the background's top-left corner is on the screen: the virtual
// screen's corner, left of or above the primary monitor's when a monitor
// lies there. Window rectangles minus this are background coordinates.
POINT BackgroundOrigin();

// Background commands of the editor's menu on the working copy of
// `background`. The fill command asks for the colour starting from
// *fillColour and remembers the choice there. True when the working copy
// changed (the calendars must be repainted).
bool RunBackgroundCommand(HWND owner, CDib* background, int command, COLORREF* fillColour);
