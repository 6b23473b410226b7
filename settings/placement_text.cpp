/*
 * Writes a window placement as ten integers joined by colons and reads it back in the same field
 * order. The parser moves one pointer through the text, checking each colon itself and leaving
 * each number to ScanInt, which stops at the first character that is not a digit of its base.
 */
#include "settings/placement_text.h"

#include <cwchar>
#include <cwctype>

std::wstring FormatPlacement(const PlacementRecord& p) {
  wchar_t buf[128];
  std::swprintf(buf, 128, L"%i:%i:%i:%i:%i:%i:%i:%i:%i:%i", p.flags, p.showCmd, p.minX, p.minY, p.maxX,
                p.maxY, p.left, p.top, p.right, p.bottom);
  return buf;
}

namespace {

// One "%i" conversion as scanf does it: leading blanks, sign, base prefix.
// Values beyond 32 bits wrap as the C library's %i does on these platforms.
bool ScanInt(const wchar_t*& s, int32_t* out) {
  while (std::iswspace(*s)) ++s;
  bool negative = false;
  if (*s == L'+' || *s == L'-') negative = *s++ == L'-';
  unsigned base = 10;
  // Without a hex digit after it, "0x" is read as octal 0 and the scan stops at the x.
  if (s[0] == L'0' && (s[1] == L'x' || s[1] == L'X') && std::iswxdigit(s[2])) {
    base = 16;
    s += 2;
  } else if (s[0] == L'0') {
    // The leading 0 is not skipped, so a plain "0" still counts as one digit.
    base = 8;
  }
  uint32_t value = 0;
  int digits = 0;
  for (;; ++s, ++digits) {
    unsigned d;
    if (*s >= L'0' && *s <= L'9') d = unsigned(*s - L'0');
    else if (*s >= L'a' && *s <= L'f') d = unsigned(*s - L'a' + 10);
    else if (*s >= L'A' && *s <= L'F') d = unsigned(*s - L'A' + 10);
    else break;
    if (d >= base) break;
    value = value * base + d;
  }
  if (!digits) return false;
  *out = int32_t(negative ? 0u - value : value);
  return true;
}

}  // namespace

bool ParsePlacement(const std::wstring& text, PlacementRecord* p) {
  // Filled in place of *p, which stays untouched if a later field fails.
  PlacementRecord parsed = *p;
  int32_t* target[10] = {&parsed.flags, &parsed.showCmd, &parsed.minX, &parsed.minY, &parsed.maxX,
                         &parsed.maxY,  &parsed.left,    &parsed.top,  &parsed.right, &parsed.bottom};
  const wchar_t* s = text.c_str();
  for (int i = 0; i < 10; ++i) {
    if (i > 0) {
      if (*s != L':') return false;
      ++s;
    }
    if (!ScanInt(s, target[i])) return false;
  }
  *p = parsed;
  return true;
}
