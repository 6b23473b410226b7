// Window placement texts from the registry on arbitrary input: the bytes are
// taken as UTF-16 text. Whatever is read must write back as a text that
// reads the same ten numbers again.
#include <cstdint>
#include <cstring>
#include <string>

#include "settings/placement_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring text(size / 2, L'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = wchar_t(data[2 * i] | (data[2 * i + 1] << 8));
  PlacementRecord p;
  if (!ParsePlacement(text, &p)) return 0;
  PlacementRecord again;
  if (!ParsePlacement(FormatPlacement(p), &again)) __builtin_trap();
  if (std::memcmp(&p, &again, sizeof p) != 0) __builtin_trap();
  return 0;
}
