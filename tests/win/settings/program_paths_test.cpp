// The program's fixed file locations: where the wallpaper bitmap and the
// albums go, with the per-user fallback, and the album name of a moment.
#include "settings/program_paths_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(ProgramPaths, FixedLocationsAndTheAlbumNameOfTheMoment) {
  // Month, hour, minute and second are single digits on purpose: the expected stamp 20040419090507
  // comes out only if each is padded to two places.
  SYSTEMTIME t{};
  t.wYear = 2004;
  t.wMonth = 4;
  t.wDay = 19;
  t.wHour = 9;
  t.wMinute = 5;
  t.wSecond = 7;
  ProgramPaths p;
  ASSERT_TRUE(FillProgramPaths(&p, t));

  wchar_t windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring folder = exe;
  // Keeps everything up to and including the last backslash, so "C:\a\b.exe" becomes "C:\a\". The
  // expected paths below rely on that trailing separator.
  folder.resize(folder.find_last_of(L'\\') + 1);

  EXPECT_EQ(std::wstring(p.windowsFolder), windows);
  // The Windows folder ends without a backslash, while the program and album folders end with one,
  // so code that joins a name to them must treat the two kinds differently.
  EXPECT_NE(std::wstring(p.windowsFolder).back(), L'\\');
  EXPECT_EQ(std::wstring(p.wallpaperFile), std::wstring(windows) + L"\\Parlourscape.BMP");
  EXPECT_EQ(std::wstring(p.programFolder), folder);
  EXPECT_EQ(std::wstring(p.albumFolder), folder + L"ALBUM\\");
  EXPECT_EQ(std::wstring(p.directWallFile), folder + L"ALBUM\\DirectWall.BMP");
  EXPECT_EQ(std::wstring(p.timestamp), L"20040419090507");
  EXPECT_EQ(std::wstring(p.newAlbumFile), folder + L"ALBUM\\20040419090507.ALB");
  DWORD attr = GetFileAttributesW(p.albumFolder);
  // The failure value has all bits set, so the directory test on the next line would pass on it;
  // this check has to come first.
  ASSERT_NE(attr, INVALID_FILE_ATTRIBUTES) << "the album folder is created";
  EXPECT_TRUE(attr & FILE_ATTRIBUTE_DIRECTORY);

  // Again now: an existing folder is fine, and the stamp is today's.
  ProgramPaths q;
  ASSERT_TRUE(FillProgramPaths(&q));
  SYSTEMTIME now;
  GetLocalTime(&now);
  ASSERT_EQ(std::wcslen(q.timestamp), 14u);
  // Only the year is compared, because the clock is read a second time after the call and the
  // seconds may have moved on. The album name is then checked against the stamp in q itself.
  EXPECT_EQ(std::wstring(q.timestamp).substr(0, 4), std::to_wstring(now.wYear));
  EXPECT_EQ(std::wstring(q.newAlbumFile), std::wstring(q.albumFolder) + q.timestamp + L".ALB");
}

// Candidate folders for the path choice in a fresh temporary folder of this
// test alone, removed at the end: "win" and "prog" can be written to;
// "blocked\win" and "blocked\prog" cannot, because "blocked" is a file (a
// read-only attribute would not do: folders ignore it, and under Wine the
// tests run as a user whom no permission stops).
class PathChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id and tick count keep the folders of separate runs apart.
    root_ = std::wstring(temp) + L"ps-paths-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount());
    std::filesystem::create_directories(root_ + L"\\win");
    std::filesystem::create_directories(root_ + L"\\prog");
    // Only the parent of the fallback is made here, so a test can tell whether the code under test
    // created "local\Parlourscape".
    std::filesystem::create_directories(root_ + L"\\local");
    HANDLE f = CreateFileW((root_ + L"\\blocked").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    // The file is opened without sharing, so the handle must be closed before TearDown can delete
    // the tree.
    CloseHandle(f);
  }
  void TearDown() override {
    // With an error code, a failed removal does not throw out of the clean-up.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::wstring At(const wchar_t* name) const { return root_ + L"\\" + name; }
  // The iterator leaves out "." and "..", so an empty folder gives an empty list; a missing folder
  // throws instead.
  std::vector<std::wstring> Listing(const std::wstring& folder) const {
    std::vector<std::wstring> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().wstring());
    return names;
  }
  SYSTEMTIME Moment() const {
    SYSTEMTIME t{};
    t.wYear = 2004, t.wMonth = 4, t.wDay = 19, t.wHour = 9, t.wMinute = 5, t.wSecond = 7;
    return t;
  }
  std::wstring root_;
};

TEST_F(PathChoiceTest, TheProbeCreatesAndDeletesAFile) {
  EXPECT_TRUE(FolderIsWritable(At(L"win")));
  EXPECT_TRUE(FolderIsWritable(At(L"win") + L"\\"));
  EXPECT_TRUE(Listing(At(L"win")).empty()) << "no probe is left behind";
  EXPECT_FALSE(FolderIsWritable(At(L"blocked\\win")));
  EXPECT_FALSE(FolderIsWritable(At(L"missing")));
  EXPECT_FALSE(FolderIsWritable(L""));
}

TEST_F(PathChoiceTest, WritableFoldersKeepTheWallpaperAndTheAlbums) {
  ProgramPaths p;
  ASSERT_TRUE(FillProgramPathsFrom(&p, Moment(), {At(L"win"), At(L"prog"), At(L"local\\Parlourscape")}));
  EXPECT_EQ(std::wstring(p.windowsFolder), At(L"win"));
  EXPECT_EQ(std::wstring(p.wallpaperFile), At(L"win\\Parlourscape.BMP"));
  EXPECT_EQ(std::wstring(p.programFolder), At(L"prog\\"));
  EXPECT_EQ(std::wstring(p.albumFolder), At(L"prog\\ALBUM\\"));
  EXPECT_EQ(std::wstring(p.newAlbumFile), At(L"prog\\ALBUM\\20040419090507.ALB"));
  EXPECT_TRUE(Listing(At(L"win")).empty());
  // Listing the folder also proves that it exists, and its being empty shows that newAlbumFile is
  // only a name so far.
  EXPECT_TRUE(Listing(At(L"prog\\ALBUM")).empty());
  EXPECT_TRUE(Listing(At(L"local")).empty()) << "the fallback is made only when needed";
}

TEST_F(PathChoiceTest, UnwritableFoldersSendTheFilesToTheUsersOwnFolder) {
  ProgramPaths p;
  // Both system candidates lie below a file, so neither can be written to or created.
  ASSERT_TRUE(
      FillProgramPathsFrom(&p, Moment(), {At(L"blocked\\win"), At(L"blocked\\prog"), At(L"local\\Parlourscape")}));
  EXPECT_EQ(std::wstring(p.windowsFolder), At(L"blocked\\win")) << "still the system's folder";
  EXPECT_EQ(std::wstring(p.wallpaperFile), At(L"local\\Parlourscape\\Parlourscape.BMP"));
  EXPECT_EQ(std::wstring(p.programFolder), At(L"blocked\\prog\\"));
  EXPECT_EQ(std::wstring(p.albumFolder), At(L"local\\Parlourscape\\ALBUM\\"));
  EXPECT_EQ(std::wstring(p.directWallFile), At(L"local\\Parlourscape\\ALBUM\\DirectWall.BMP"));
  EXPECT_EQ(std::wstring(p.newAlbumFile), At(L"local\\Parlourscape\\ALBUM\\20040419090507.ALB"));
  EXPECT_TRUE(std::filesystem::is_directory(At(L"local\\Parlourscape\\ALBUM")));

  // Each folder is judged on its own.
  ASSERT_TRUE(FillProgramPathsFrom(&p, Moment(), {At(L"blocked\\win"), At(L"prog"), At(L"local\\Parlourscape")}));
  EXPECT_EQ(std::wstring(p.wallpaperFile), At(L"local\\Parlourscape\\Parlourscape.BMP"));
  // p still holds the fallback album folder from the first call, so this also shows that a second
  // call overwrites it.
  EXPECT_EQ(std::wstring(p.albumFolder), At(L"prog\\ALBUM\\"));
}

TEST(ProgramPaths, TheSystemsCandidates) {
  const PathCandidates c = SystemPathCandidates();
  wchar_t windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  EXPECT_EQ(c.windowsFolder, windows);
  EXPECT_NE(c.programFolder.back(), L'\\');
  // Guards the subtraction below: the suffix is 13 characters with its backslash, and a shorter
  // text would make the unsigned start position wrap round.
  EXPECT_GT(c.localDataFolder.size(), std::wcslen(L"\\Parlourscape"));
  EXPECT_EQ(c.localDataFolder.substr(c.localDataFolder.size() - 13), L"\\Parlourscape");
}

}  // namespace
