#include "settings/registry_text_win.h"

#include <cwchar>
#include <vector>

namespace {

// No path or setting text comes near this; a larger value is refused
// before anything is allocated for it.
constexpr DWORD kMaxValueBytes = 64 * 1024;

}  // namespace

bool ReadRegistryText(HKEY key, const wchar_t* name, size_t maxChars, std::wstring* text) {
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return false;
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || bytes > kMaxValueBytes) return false;
  // Zeroed and one character longer than the value, so that the text is
  // terminated whatever was stored.
  std::vector<wchar_t> buf(bytes / sizeof(wchar_t) + 2, L'\0');
  DWORD size = DWORD((buf.size() - 1) * sizeof(wchar_t));
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return false;
  std::wstring value(buf.data());
  if (type == REG_EXPAND_SZ) {
    const DWORD need = ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
    if (need == 0 || need > kMaxValueBytes) return false;
    std::wstring expanded(need, L'\0');
    const DWORD got = ExpandEnvironmentStringsW(value.c_str(), expanded.data(), need);
    if (got == 0 || got > need) return false;
    expanded.resize(std::wcslen(expanded.c_str()));
    value = std::move(expanded);
  }
  if (value.size() > maxChars) return false;
  *text = std::move(value);
  return true;
}
