// Transparent text under the desktop icons. The shell's desktop list view
// draws each caption over a box of the desktop colour; these tell it to draw
// the text without that box, or make the shell put the box back.
#pragma once

#include <windows.h>

// The desktop's list view: "Progman" / "Program Manager", its
// "SHELLDLL_DefView" child, and that window's "SysListView32" child. Null
// when any of them is missing (no shell desktop runs).
HWND FindDesktopListView();

// Makes the list view draw its item text without background and redraws it.
// False, and nothing done, when there is no desktop list view.
bool MakeIconTextTransparent();

// Sets the desktop colour to its own value: the colour stays, but every
// window, the shell's list view included, hears that the system colours
// changed and draws the captions with their usual background again.
bool RestoreIconTextBackground();
