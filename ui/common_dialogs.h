// The system's common dialogs, each behind a seam. A caller fills a request
// record and calls the dialog's function; while a hook is set for that
// dialog, nothing is shown and the hook answers instead (it may change the
// record's results and returns true for OK, false for Cancel).
//
// Every dialog follows the same shape, so that one more is added the same
// way: a request struct (owner, inputs, results), a function taking it, and
// Set...Hook taking a std::function over it.
#pragma once

#include <windows.h>

#include <commdlg.h>  // the OFN_* flags of SaveFileRequest

#include <functional>
#include <string>

namespace ui {

// The colour chooser (ChooseColorW), preset with `colour`; after OK `colour`
// holds the choice. The sixteen custom colours live for the whole process,
// as the system's dialog keeps them between calls.
struct ColourRequest {
  HWND owner = nullptr;
  COLORREF colour = 0;
};
bool ChooseColour(ColourRequest& request);
using ColourHook = std::function<bool(ColourRequest&)>;
ColourHook SetColourHook(ColourHook hook);  // each returns the one it replaces

// Shorthand for the usual case: true and *colour changed after OK.
bool ChooseColour(HWND owner, COLORREF* colour);

// The file-save dialog (GetSaveFileNameW). `filter` is written as pairs of
// name and pattern separated by '|' ("BMP (*.BMP)|*.BMP|PNG (*.PNG)|*.PNG||").
// After OK `path` holds the chosen full path and `filterIndex` the chosen
// type (1 for the first pair). The process's current folder is the same
// after the dialog as before it.
struct SaveFileRequest {
  HWND owner = nullptr;
  std::wstring title;
  std::wstring filter;
  std::wstring initialFolder;
  std::wstring path;     // in: the offered file name; out: the chosen path
  int filterIndex = 1;
  DWORD flags = 0;       // OFN_* flags
  // out: set when the dialog could not open at all (an offered name it
  // refuses, say), as opposed to the user's Cancel.
  bool failed = false;
};
bool ChooseSaveFile(SaveFileRequest& request);
using SaveFileHook = std::function<bool(SaveFileRequest&)>;
SaveFileHook SetSaveFileHook(SaveFileHook hook);

// The font chooser (ChooseFontW) over the screen's fonts, preset with
// `font`; after OK `font` holds the choice (lfHeight negative: the character
// height in pixels).
struct FontRequest {
  HWND owner = nullptr;
  LOGFONTW font{};
};
bool ChooseScreenFont(FontRequest& request);
using FontHook = std::function<bool(FontRequest&)>;
FontHook SetFontHook(FontHook hook);

}  // namespace ui
