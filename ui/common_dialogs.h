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

#include <functional>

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
void SetColourHook(ColourHook hook);

// Shorthand for the usual case: true and *colour changed after OK.
bool ChooseColour(HWND owner, COLORREF* colour);

// The font chooser (ChooseFontW) over the screen's fonts, preset with
// `font`; after OK `font` holds the choice (lfHeight negative: the character
// height in pixels).
struct FontRequest {
  HWND owner = nullptr;
  LOGFONTW font{};
};
bool ChooseScreenFont(FontRequest& request);
using FontHook = std::function<bool(FontRequest&)>;
void SetFontHook(FontHook hook);

}  // namespace ui
