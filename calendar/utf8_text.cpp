/*
 * Converts between UTF-8 and UTF-16 and tests bytes for well-formed UTF-8. The test and the
 * decoder both step through the bytes with NextCodePoint, so they agree on what is malformed: the
 * test stops there, while the decoder puts in U+FFFD and goes on. The encoder works alone, joining
 * surrogate pairs before it writes bytes.
 */
#include "calendar/utf8_text.h"

#include <cstdint>

namespace {

// The code point of the well-formed sequence at `i` and its length, or a
// length of 0 when the bytes there are no such sequence.
size_t NextCodePoint(std::string_view s, size_t i, char32_t* cp) {
  const uint8_t b = uint8_t(s[i]);
  if (b < 0x80) {
    *cp = b;
    return 1;
  }
  size_t len;
  char32_t v, min;
  // C0 and C1 could only begin overlong forms, and F5 upwards only values above U+10FFFF, so they
  // are refused as lead bytes.
  if (b >= 0xC2 && b <= 0xDF) len = 2, v = b & 0x1F, min = 0x80;
  else if (b >= 0xE0 && b <= 0xEF) len = 3, v = b & 0x0F, min = 0x800;
  else if (b >= 0xF0 && b <= 0xF4) len = 4, v = b & 0x07, min = 0x10000;
  else return 0;
  if (s.size() - i < len) return 0;
  for (size_t k = 1; k < len; ++k) {
    const uint8_t c = uint8_t(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    v = (v << 6) | (c & 0x3F);
  }
  // Catches what the lead byte alone cannot: E0 80 80 gives v = 0, below the 0x800 a three-byte
  // form must reach.
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view bytes) {
  char32_t cp;
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = NextCodePoint(bytes, i, &cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp;
    size_t len = NextCodePoint(bytes, i, &cp);
    // Only one byte is skipped, so a cut E2 82 gives two U+FFFD and a good character after it is
    // still read.
    if (len == 0) {
      cp = 0xFFFD;
      len = 1;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give
      // DE00.
      out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
    i += len;
  }
  return out;
}

std::string EncodeUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}
