// The program's fixed file locations: the wallpaper bitmap, the album folder
// and the name of the next album, with the per-user fallback for a program
// that may write neither into the Windows folder nor into its own.
#pragma once

#include <windows.h>

#include <string>

constexpr size_t kPathChars = MAX_PATH;  // 259 usable characters and the terminator

constexpr const wchar_t* kWallpaperFileName = L"Parlourscape.BMP";
constexpr const wchar_t* kDirectWallFileName = L"DirectWall.BMP";
constexpr const wchar_t* kAlbumFolderName = L"ALBUM\\";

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
  wchar_t newAlbumFile[kPathChars];    // AlbumFilePath(albumFolder, timestamp)
  wchar_t timestamp[kPathChars];       // AlbumTimestamp of the local time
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
// The candidates FillProgramPaths uses now: the test's while set, else the
// system's.
PathCandidates CurrentPathCandidates();

// True when a file can be created in `folder`: decided by creating and
// deleting a probe file, since neither attributes nor access rights tell
// what folder virtualisation, shares and policies will allow.
bool FolderIsWritable(const std::wstring& folder);
