/*
 * Turns the decimal text of wallpaper registry values into numbers, and a display style into its
 * pair of registry values. All the parsing goes through ReadNumber, which moves the caller's
 * position only on success, so the pattern parser can call it again and again over one text.
 */
#include "desktop/pattern_text.h"

#include <cstdio>
#include <limits>

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Reads one number at `pos` (after blanks); false when there is none.
bool ReadNumber(std::wstring_view text, size_t* pos, int32_t* value) {
  size_t i = *pos;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  // A sign counts only directly before a digit: "- 5" is no number, and *pos then stays where it
  // was.
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  if (i >= text.size() || !IsDigit(text[i])) return false;
  // Once v passes the int32_t range it stops growing, but the remaining digits are still consumed:
  // "99999999999" stops at 9999999999 and is clamped to 2147483647.
  int64_t v = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    // Registry texts are the user's to edit: clamp rather than overflow.
    if (v <= std::numeric_limits<int32_t>::max()) v = v * 10 + (text[i] - L'0');
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
  *value = int32_t(v);
  *pos = i;
  return true;
}

}  // namespace

int32_t ParseDecimalText(std::wstring_view text) {
  size_t pos = 0;
  int32_t value = 0;
  return ReadNumber(text, &pos, &value) ? value : 0;
}

int32_t ParseOriginText(std::wstring_view text, bool fromWebDesktop) {
  if (text.empty() || fromWebDesktop) return -1;
  return ParseDecimalText(text);
}

int ParseDesktopPattern(std::wstring_view text, uint8_t rows[8]) {
  for (int i = 0; i < 8; ++i) rows[i] = 0;
  if (text.empty() || text == kNoPatternName) return 0;
  size_t pos = 0;
  int n = 0;
  // "170 85 300 x" gives the rows 170, 85 and 44 (300 & 0xFF) and returns 3.
  int32_t value = 0;
  while (n < 8 && ReadNumber(text, &pos, &value)) rows[n++] = uint8_t(uint32_t(value) & 0xFFu);
  return n;
}

WallpaperStyleValues StyleValuesFor(int display) {
  switch (display) {
    case 1:
      return {1, 0};  // tile
    case 2:
      return {0, 2};  // stretch
    default:
      return {0, 0};  // centre
  }
}
