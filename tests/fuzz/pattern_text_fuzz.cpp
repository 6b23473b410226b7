// The wallpaper settings' texts from the registry on arbitrary input (the
// bytes as UTF-16 text): decimal values, origins and the desktop pattern.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/pattern_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::wstring text((size - 1) / 2, L'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = wchar_t(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
  const std::wstring_view view(text.data(), text.size());
  ParseDecimalText(view);
  const int32_t origin = ParseOriginText(view, data[0] & 1);
  if ((data[0] & 1) && origin != -1) __builtin_trap();
  uint8_t rows[8];
  std::fill(rows, rows + 8, uint8_t(0xA5));
  const int n = ParseDesktopPattern(view, rows);
  if (n < 0 || n > 8) __builtin_trap();
  for (int i = n; i < 8; ++i)
    if (rows[i] != 0) __builtin_trap();
  return 0;
}
