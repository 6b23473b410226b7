// The program's fixed file locations, registering a bitmap as the desktop
// wallpaper (or removing it), and reading the current wallpaper settings back.
// Plain functions without state; the composers write the bitmap themselves
// (WriteBmpFile) and then call SetWallpaper or ApplyWallpaper.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

constexpr size_t kPathChars = MAX_PATH;  // 259 usable characters and the terminator

constexpr const wchar_t* kDesktopKey = L"Control Panel\\desktop";
constexpr const wchar_t* kWebDesktopKey = L"Software\\Microsoft\\Internet Explorer\\Desktop\\General";
constexpr const wchar_t* kWallpaperFileName = L"Parlourscape.BMP";
constexpr const wchar_t* kDirectWallFileName = L"DirectWall.BMP";
constexpr const wchar_t* kAlbumFolderName = L"ALBUM\\";
constexpr const wchar_t* kAlbumExtension = L"ALB";

constexpr const wchar_t* kLocalDataFolderName = L"Parlourscape";

struct ProgramPaths {
  wchar_t windowsFolder[kPathChars];   // without a trailing backslash
  // windowsFolder\Parlourscape.BMP: the only registered wallpaper. Where a
  // standard user cannot write into the Windows folder (and no folder
  // virtualisation helps), <local application data>\Parlourscape\ instead.
  wchar_t wallpaperFile[kPathChars];
  wchar_t programFolder[kPathChars];   // drive and folder of the executable, with a trailing backslash
  wchar_t directWallFile[kPathChars];  // albumFolder + DirectWall.BMP
  // programFolder + ALBUM\ (created by FillProgramPaths); for a program
  // installed where it cannot write, <local application data>\Parlourscape\ALBUM\.
  wchar_t albumFolder[kPathChars];
  wchar_t newAlbumFile[kPathChars];    // albumFolder + timestamp + .ALB
  wchar_t timestamp[kPathChars];       // local time, "%04d%02d%02d%02d%02d%02d"
};

// Fills every field for the current local time and creates albumFolder (an
// existing folder is fine). False when a folder is too long for its field;
// the fields are then empty and nothing is created.
bool FillProgramPaths(ProgramPaths* paths);
// The same for a given moment.
bool FillProgramPaths(ProgramPaths* paths, const SYSTEMTIME& now);

// The folders FillProgramPaths chooses from, each without a trailing
// backslash: the Windows folder, the program's folder and the per-user
// fallback (<local application data>\Parlourscape, created when needed).
struct PathCandidates {
  std::wstring windowsFolder;
  std::wstring programFolder;
  std::wstring localDataFolder;
};
PathCandidates SystemPathCandidates();
// FillProgramPaths from given candidates: the wallpaper bitmap goes into the
// Windows folder and the album folder into the program's folder when each
// can really be written to, else both into the fallback folder.
bool FillProgramPathsFrom(ProgramPaths* paths, const SYSTEMTIME& now, const PathCandidates& candidates);
// Test seam: FillProgramPaths uses these candidates instead of the
// system's while set (null restores the system's).
const PathCandidates* SetPathCandidatesForTest(const PathCandidates* candidates);  // returns the one it replaces

// True when a file can be created in `folder`: decided by creating and
// deleting a probe file, since neither attributes nor access rights tell
// what folder virtualisation, shares and policies will allow.
bool FolderIsWritable(const std::wstring& folder);

// The desktop wallpaper settings. Compared as a whole by the desktop watch, so
// it is always zeroed before it is filled and holds no padding.
struct WallpaperInfo {
  wchar_t path[kPathChars];  // empty: no wallpaper
  int32_t tile;              // TileWallpaper
  int32_t style;             // WallpaperStyle
  int32_t originX;           // WallpaperOriginX, or -1
  int32_t originY;           // WallpaperOriginY, or -1
  uint8_t pattern[8];        // the eight rows of the desktop pattern, 0 when none
};
static_assert(sizeof(WallpaperInfo) == sizeof(wchar_t) * kPathChars + 4 * 4 + 8, "no padding");

// Display styles, as stored in DirectPosInfo and the radio group of the
// single-picture window.
enum WallpaperDisplay : int { kWallpaperCentre = 0, kWallpaperTile = 1, kWallpaperStretch = 2 };

// Writes TileWallpaper and WallpaperStyle (only path, tile and style are
// used), deletes both origin values, hands the path to the system and, with
// DtPaneModeWp 1, makes the icon text transparent. True on success.
bool SetWallpaper(const WallpaperInfo& info);
// SetWallpaper with an empty path, tile 0 and style 0.
bool ClearWallpaper();
// Registers `path` with the display style (WallpaperDisplay); on a web-content
// desktop the wallpaper is cleared first so that the file is loaded again.
bool ApplyWallpaper(const wchar_t* path, int display);

// True when the desktop shows web content (an "Internet Explorer_Server"
// window in the shell's desktop view).
bool IsActiveDesktop();

// Fills `info` (which the caller zeroes) from the web-content desktop key
// (result 1) or the classic key (result 0); -1 when neither key opens, and
// `info` is left untouched.
int ReadWallpaper(WallpaperInfo* info);
