#include "desktop/wallpaper.h"

#include <shlobj.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "settings/setting_io_win.h"
#include "desktop/icon_text.h"
#include "desktop/pattern_text.h"

namespace {

// Copies `text` into a field of kPathChars; false (and an empty field) when
// it does not fit.
bool PutField(wchar_t* field, const std::wstring& text) {
  if (text.size() >= kPathChars) {
    field[0] = L'\0';
    return false;
  }
  std::wmemcpy(field, text.c_str(), text.size() + 1);
  return true;
}

std::wstring WindowsFolder() {
  wchar_t buf[kPathChars] = {};
  UINT n = GetWindowsDirectoryW(buf, kPathChars);
  if (n == 0 || n >= kPathChars) return std::wstring();
  std::wstring folder(buf, n);
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

// The per-user folder for what cannot go beside the system or the program.
std::wstring LocalDataFolder() {
  wchar_t buf[kPathChars] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buf)))
    return std::wstring();
  std::wstring folder = buf;
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder.empty() ? folder : folder + L"\\" + kLocalDataFolderName;
}

const PathCandidates* g_testCandidates = nullptr;

std::wstring WithoutBackslash(std::wstring folder) {
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

// Drive and folder of the running executable, with the trailing backslash.
std::wstring ProgramFolder() {
  std::wstring path(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
  if (n == 0 || n >= path.size()) return std::wstring();
  path.resize(n);
  size_t sep = path.find_last_of(L"\\/:");
  return sep == std::wstring::npos ? std::wstring() : path.substr(0, sep + 1);
}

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

// Reads a text value into `buf` of `chars` characters (terminated). A value
// that is missing, not text, or longer than the buffer reads as empty.
void ReadText(HKEY key, const wchar_t* name, wchar_t* buf, size_t chars) {
  std::wmemset(buf, 0, chars);
  DWORD type = 0;
  DWORD bytes = DWORD((chars - 1) * sizeof(wchar_t));
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    std::wmemset(buf, 0, chars);
    return;
  }
  buf[chars - 1] = L'\0';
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

bool FillProgramPaths(ProgramPaths* paths) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return FillProgramPaths(paths, now);
}

bool FolderIsWritable(const std::wstring& folder) {
  if (folder.empty()) return false;
  static LONG counter = 0;
  // A name of this process and moment; another one only if that is taken.
  for (int attempt = 0; attempt < 8; ++attempt) {
    wchar_t name[64];
    std::swprintf(name, 64, L"\\~ps%08lx%08lx%04lx.tmp", GetCurrentProcessId(), GetTickCount(),
                  InterlockedIncrement(&counter) & 0xFFFF);
    const std::wstring probe = WithoutBackslash(folder) + name;
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      DeleteFileW(probe.c_str());  // in case the flag was not honoured
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

PathCandidates SystemPathCandidates() {
  return PathCandidates{WindowsFolder(), WithoutBackslash(ProgramFolder()), LocalDataFolder()};
}

const PathCandidates* SetPathCandidatesForTest(const PathCandidates* candidates) {
  return std::exchange(g_testCandidates, candidates);
}

bool FillProgramPaths(ProgramPaths* paths, const SYSTEMTIME& now) {
  return FillProgramPathsFrom(paths, now, g_testCandidates ? *g_testCandidates : SystemPathCandidates());
}

bool FillProgramPathsFrom(ProgramPaths* paths, const SYSTEMTIME& now, const PathCandidates& c) {
  std::memset(paths, 0, sizeof *paths);
  const std::wstring windows = WithoutBackslash(c.windowsFolder);
  const std::wstring program = c.programFolder.empty() ? std::wstring() : WithoutBackslash(c.programFolder) + L"\\";
  const std::wstring local = WithoutBackslash(c.localDataFolder);
  if (windows.empty() || program.empty()) return false;
  std::wstring stamp = FormatTimestamp(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  // The longest names must fit before anything is created for them.
  const size_t albumFileChars = std::wcslen(kAlbumFolderName) + stamp.size() + 1 + std::wcslen(kAlbumExtension);
  if (program.size() + albumFileChars >= kPathChars ||
      windows.size() + 1 + std::wcslen(kWallpaperFileName) >= kPathChars)
    return false;

  // Since Vista a standard user may write neither into the Windows folder
  // nor under Program Files; the per-user folder then takes the files.
  std::wstring wallpaperFolder = windows;
  if (!FolderIsWritable(windows) && !local.empty()) {
    CreateDirectoryW(local.c_str(), nullptr);
    wallpaperFolder = local;
  }
  std::wstring album = program + kAlbumFolderName;
  CreateDirectoryW(album.c_str(), nullptr);
  if (!FolderIsWritable(album) && !local.empty()) {
    CreateDirectoryW(local.c_str(), nullptr);
    album = local + L"\\" + kAlbumFolderName;
  }
  bool ok = PutField(paths->windowsFolder, windows) &&
            PutField(paths->wallpaperFile, wallpaperFolder + L"\\" + kWallpaperFileName) &&
            PutField(paths->programFolder, program) && PutField(paths->albumFolder, album) &&
            PutField(paths->directWallFile, album + kDirectWallFileName) && PutField(paths->timestamp, stamp) &&
            PutField(paths->newAlbumFile, album + stamp + L"." + kAlbumExtension);
  if (!ok) {
    // A cut path would name some other file: hand out none at all.
    std::memset(paths, 0, sizeof *paths);
    return false;
  }
  CreateDirectoryW(paths->albumFolder, nullptr);
  return true;
}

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
