// The system colour chooser, behind a seam: tests answer it through
// SetColourChoiceHook instead of showing the dialog.
#pragma once

#include <windows.h>

#include <functional>

namespace ui {

// Shows the colour chooser owned by `owner`, starting at `initial`; true and
// *chosen when the user confirmed a colour.
bool ChooseColour(HWND owner, COLORREF initial, COLORREF* chosen);

// While a hook is set no dialog is shown: the hook's answer is used.
using ColourChoiceHook = std::function<bool(HWND owner, COLORREF initial, COLORREF* chosen)>;
void SetColourChoiceHook(ColourChoiceHook hook);

}  // namespace ui
