// A picture panel as an entry of the layout kept beside an album: what is
// needed to make the panel again (its source, its edits) and to put it back
// where it was.
#pragma once

#include <windows.h>

#include <string>

#include "album/album_layout.h"

class CImagePanelDlg;

// `albumLeft`, `albumTop`: the album's corner on the desktop, so that the
// rectangle is in album coordinates. `interpolate`: whether the generation
// interpolated the picture to its shown size.
LayoutPanel DescribePanel(const CImagePanelDlg& panel, int albumLeft, int albumTop, bool interpolate = true);

// UTF-8 for a layout's text fields; characters that cannot be encoded (lone
// surrogates) become U+FFFD rather than being lost silently in between.
std::string LayoutText(const std::wstring& text);
