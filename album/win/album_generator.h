// Turning the arranged picture panels into an album and the wallpaper: the
// title, the background (a colour, the desktop colour, or the current
// wallpaper with its pattern), the framed pictures back to front, the album
// file, and the album set as the wallpaper. Runs on the user-interface thread
// under the wait cursor with a two-bar progress window; every failure is
// shown to the user and leaves the panels in place.
#pragma once

#include <windows.h>

#include <string>

#include "album/album_layout.h"

class CImagePanelDlg;
class CSpiHost;

// The editor's background settings.
struct AlbumBackground {
  int mode = 1;            // 0 background colour, 1 desktop colour, 2 onto the current wallpaper
  COLORREF colour = 0;     // for mode 0
  int ignoreOrigin = 1;    // 1: the current wallpaper's origin values are ignored
  // The background an album was made with, drawn instead of the one above:
  // a reopened album is put onto what it had under it, not onto the
  // wallpaper (itself, often) or the colours of today.
  const LayoutBackground* recorded = nullptr;
};

enum class GenerateResult {
  kNoPictures,  // nothing placed; the user was told
  kCancelled,   // the title was not confirmed; nothing written, nothing said
  kFailed,      // a message was shown; the editor stays open
  kDone,        // album written and set as the wallpaper: the editor closes
};

struct GenerationReport {
  GenerateResult result = GenerateResult::kFailed;
  int upperRange = 0;      // the upper bar's range end
  int upperPos = 0;        // its last position
  std::wstring albumPath;  // the album written, when one was
  bool layoutWritten = false;  // its layout was written beside it
  LayoutBackground background;  // what was drawn under the panels
};

// `panels` are the editor's `count` slots (a slot is in use while its path is
// not empty), already restacked. `loader` reads the current wallpaper.
// `title`: what the title dialog starts with (a reopened album's old title).
GenerationReport GenerateAlbum(HWND editor, CImagePanelDlg* const* panels, int count, const AlbumBackground& back,
                               CSpiHost* loader, const std::wstring& title = std::wstring());

// Steps of generation whose failure tests cannot bring about from outside.
enum class GenerationFault {
  kNone,
  kDeviceContext,
  kMemoryContext,
  kDibSection,
  kSelect,
  kDescription,
  kBitsBuffer,
  kBitsCopy,
};
// Test seam: the named step fails as if the system had refused it.
GenerationFault SetGenerationFaultForTest(GenerationFault fault);  // returns the one it replaces
