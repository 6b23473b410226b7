#include "desktop/wallpaper.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "settings/registry_text_win.h"
#include "settings/setting_io_win.h"
#include "desktop/icon_text.h"
#include "desktop/pattern_text.h"

namespace {

// Writes a style value as REG_SZ decimal text. The stored size includes the
// terminating zero, so that readers which rely on it find a proper string.
bool WriteStyleText(HKEY key, const wchar_t* name, int32_t value) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%d", value);
  DWORD bytes = DWORD((std::wcslen(text) + 1) * sizeof(wchar_t));
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS;
}

// The two style values written and both origins removed: a wallpaper set by
// the program is always placed by its style alone.
void WriteStyleValues(HKEY key, const WallpaperInfo& info) {
  WriteStyleText(key, L"TileWallpaper", info.tile);
  WriteStyleText(key, L"WallpaperStyle", info.style);
  RegDeleteValueW(key, L"WallpaperOriginX");
  RegDeleteValueW(key, L"WallpaperOriginY");
}

// Reads a text value into `buf` of `chars` characters (terminated), with a
// REG_EXPAND_SZ value expanded. A value that is missing, not text, or longer
// than the buffer reads as empty.
void ReadText(HKEY key, const wchar_t* name, wchar_t* buf, size_t chars) {
  std::wmemset(buf, 0, chars);
  std::wstring text;
  if (ReadRegistryText(key, name, chars - 1, &text)) std::wmemcpy(buf, text.c_str(), text.size());
}

// The first child of `parent` whose class is `className`, letter case ignored.
HWND FindChildOfClass(HWND parent, const wchar_t* className) {
  wchar_t name[400];
  for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (GetClassNameW(w, name, 400) && lstrcmpiW(name, className) == 0) return w;
  }
  return nullptr;
}

}  // namespace

bool SetWallpaper(const WallpaperInfo& info) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
  WriteStyleValues(key, info);
  RegCloseKey(key);

  if (IsActiveDesktop()) {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kWebDesktopKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
    WriteStyleValues(key, info);
    RegCloseKey(key);
  }

  wchar_t path[kPathChars];
  std::wmemcpy(path, info.path, kPathChars);
  path[kPathChars - 1] = L'\0';
  if (!SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE)) return false;

  if (CSettingIO().Get(settings::kDtPaneModeWp) == 1) MakeIconTextTransparent();
  return true;
}

bool ClearWallpaper() {
  WallpaperInfo info;
  std::memset(&info, 0, sizeof info);
  return SetWallpaper(info);
}

bool ApplyWallpaper(const wchar_t* path, int display) {
  WallpaperInfo info;
  std::memset(&info, 0, sizeof info);
  size_t n = std::wcslen(path);
  if (n >= kPathChars) return false;  // the system would be handed some other, cut path
  std::wmemcpy(info.path, path, n + 1);
  WallpaperStyleValues v = StyleValuesFor(display);
  info.tile = v.tile;
  info.style = v.style;
  // The web-content desktop only reloads a file whose path changed.
  if (IsActiveDesktop()) ClearWallpaper();
  return SetWallpaper(info);
}

bool IsActiveDesktop() {
  HWND view = nullptr;
  if (HWND progman = FindWindowW(L"Progman", L"Program Manager")) view = FindChildOfClass(progman, L"SHELLDLL_DefView");
  if (!view) view = GetDesktopWindow();
  return FindChildOfClass(view, L"Internet Explorer_Server") != nullptr;
}

int ReadWallpaper(WallpaperInfo* info) {
  HKEY key;
  int result;
  if (IsActiveDesktop() && RegOpenKeyExW(HKEY_CURRENT_USER, kWebDesktopKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    result = 1;
  } else if (RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    result = 0;
  } else {
    return -1;
  }

  std::memset(info->path, 0, sizeof info->path);
  std::memset(info->pattern, 0, sizeof info->pattern);
  wchar_t tile[20], style[20], originX[20], originY[20];
  ReadText(key, L"Wallpaper", info->path, kPathChars);
  ReadText(key, L"TileWallpaper", tile, 20);
  ReadText(key, L"WallpaperStyle", style, 20);
  ReadText(key, L"WallpaperOriginX", originX, 20);
  ReadText(key, L"WallpaperOriginY", originY, 20);
  RegCloseKey(key);

  info->tile = ParseDecimalText(tile);
  info->style = ParseDecimalText(style);
  info->originX = ParseOriginText(originX, result == 1);
  info->originY = ParseOriginText(originY, result == 1);

  // The pattern lives only in the classic key.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return result;
  wchar_t pattern[50];
  ReadText(key, L"Pattern", pattern, 50);
  RegCloseKey(key);
  ParseDesktopPattern(pattern, info->pattern);
  return result;
}
