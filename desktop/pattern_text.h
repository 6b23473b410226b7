// The text forms of the desktop wallpaper settings: the registry keeps the
// style values, the origins and the desktop pattern as decimal text, and the
// program names its albums after a local-time stamp. Portable: no Windows
// header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The name the system stores as Pattern when the desktop has none.
constexpr const wchar_t* kNoPatternName = L"(\u65E0)";  // "(无)"

// The leading decimal number of `text` (blanks, an optional sign, digits);
// 0 when the text does not start with one. Saturates instead of overflowing.
int32_t ParseDecimalText(std::wstring_view text);

// The value of a WallpaperOriginX/Y text. Only the classic desktop key's
// origins count: a value read from the web-content key, or an empty text,
// gives -1.
int32_t ParseOriginText(std::wstring_view text, bool fromWebDesktop);

// Reads up to eight blank-separated decimal numbers into the eight rows of
// the desktop pattern (each kept as its low byte). The rows are zeroed first;
// reading stops at the first thing that is not a number, so the no-pattern
// name, an empty text or any other word leaves them zero. Returns how many
// rows were read.
int ParseDesktopPattern(std::wstring_view text, uint8_t rows[8]);

// TileWallpaper and WallpaperStyle for a display style: 0 centre, 1 tile,
// 2 stretch. Any other style is shown centred.
struct WallpaperStyleValues {
  int32_t tile;
  int32_t style;
};
WallpaperStyleValues StyleValuesFor(int display);
