// Code page 936 through the system's own tables (the Windows build).
#include <windows.h>

#include "settings/cp936_codec.h"

namespace {

constexpr UINT kCodePage = 936;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string EncodeCp936(std::u16string_view text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // Both halves of a surrogate pair must go into one call; converted singly, each would become
    // its own '?'.
    int units = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
    char bytes[8];
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(kCodePage, 0, reinterpret_cast<const wchar_t*>(text.data() + i), units, bytes,
                                sizeof bytes, nullptr, &usedDefault);
    // The system puts in a default character instead of failing, so usedDefault is what reveals a
    // character it could not map.
    if (text[i] == 0 || n <= 0 || usedDefault) {
      bytes[0] = '?';
      n = 1;
    }
    // Stops at the first character that does not fit, even if a shorter one follows.
    if (maxBytes != std::string::npos && out.size() + size_t(n) > maxBytes) break;
    out.append(bytes, size_t(n));
    i += size_t(units);
  }
  return out;
}

std::u16string DecodeCp936(std::string_view bytes) {
  std::u16string out;
  for (size_t i = 0; i < bytes.size() && bytes[i] != 0;) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    size_t len = lead >= 0x81 && lead <= 0xFE && i + 1 < bytes.size() && bytes[i + 1] != 0 ? 2 : 1;
    wchar_t units[4];
    // With this flag a malformed sequence returns 0; without it the call would succeed and the
    // U+FFFD branch would be missed.
    int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data() + i, int(len), units, 4);
    if (n > 0) {
      // wchar_t is 16 bits wide on Windows, so the units can be taken over unchanged.
      out.append(reinterpret_cast<const char16_t*>(units), size_t(n));
    } else {
      out.push_back(u'\uFFFD');
      len = 1;
    }
    i += len;
  }
  return out;
}
