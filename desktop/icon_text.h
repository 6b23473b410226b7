// Transparent text under the desktop icons. The shell's desktop list view
// draws each caption over a box of the desktop colour; these tell it to draw
// the text without that box, or make the shell put the box back.
#pragma once

#include <windows.h>

// The desktop's list view, the "SysListView32" child of a "SHELLDLL_DefView"
// window that lives in one of two places: under "Progman" / "Program
// Manager" (the classic desktop), or under a top-level "WorkerW" window (on
// Windows 10 and 11 after a slideshow, or once a live-wallpaper tool has
// split the desktop). Null when neither holds one (no shell desktop runs).
HWND FindDesktopListView();

// Makes the list view draw its item text without background and redraws it.
// False, and nothing done, when there is no desktop list view.
bool MakeIconTextTransparent();

// Gives the list view's captions the desktop colour as their background
// again and sets the desktop colour to its own value: the colour stays, but
// every window, the shell's list view included, hears that the system
// colours changed and draws the captions with their usual background.
bool RestoreIconTextBackground();
