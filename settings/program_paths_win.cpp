#include "settings/program_paths_win.h"

#include <shlobj.h>

#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>
#include <utility>

#include "settings/album_name.h"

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

PathCandidates CurrentPathCandidates() { return g_testCandidates ? *g_testCandidates : SystemPathCandidates(); }

bool FillProgramPaths(ProgramPaths* paths, const SYSTEMTIME& now) {
  return FillProgramPathsFrom(paths, now, CurrentPathCandidates());
}

bool FillProgramPathsFrom(ProgramPaths* paths, const SYSTEMTIME& now, const PathCandidates& c) {
  std::memset(paths, 0, sizeof *paths);
  const std::wstring windows = WithoutBackslash(c.windowsFolder);
  const std::wstring program = c.programFolder.empty() ? std::wstring() : WithoutBackslash(c.programFolder) + L"\\";
  const std::wstring local = WithoutBackslash(c.localDataFolder);
  if (windows.empty() || program.empty()) return false;
  std::tm moment{};
  moment.tm_year = now.wYear - 1900;
  moment.tm_mon = now.wMonth - 1;
  moment.tm_mday = now.wDay;
  moment.tm_hour = now.wHour;
  moment.tm_min = now.wMinute;
  moment.tm_sec = now.wSecond;
  const std::string stamp = AlbumTimestamp(moment);
  // The longest names must fit before anything is created for them.
  const size_t albumFileChars = std::wcslen(kAlbumFolderName) + stamp.size() + 1 + std::strlen(kAlbumFileExtension);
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
            PutField(paths->directWallFile, album + kDirectWallFileName) && PutField(paths->timestamp, std::wstring(stamp.begin(), stamp.end())) &&
            PutField(paths->newAlbumFile, AlbumFilePath(album, stamp).wstring());
  if (!ok) {
    // A cut path would name some other file: hand out none at all.
    std::memset(paths, 0, sizeof *paths);
    return false;
  }
  CreateDirectoryW(paths->albumFolder, nullptr);
  return true;
}
