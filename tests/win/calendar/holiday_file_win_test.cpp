/*
 * Checks where the holiday file is looked for and saved, and what a failed load or save leaves
 * behind. Each test works in its own temporary folder and moves the process's current folder there
 * when the lookup depends on it. Message boxes go to a recorder, whose running count shows which
 * step spoke and which stayed silent. The last test takes the whole path, from choosing a folder
 * through saving in the dialog to loading the file again.
 */
#include "calendar/win/holiday_file_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calendar/win/holiday_dlg.h"
#include "desktop/wallpaper.h"
#include "res/resource.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/message_recorder_win.h"
#include "ui/message_box.h"

namespace {

namespace fs = std::filesystem;

class HolidayFileWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir("holiday-win");
    old_ = fs::current_path();
  }
  void TearDown() override {
    // The current folder belongs to the whole process, and Windows will not delete a folder that
    // is current, so it is restored before the removal.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_;
  MessageRecorder recorder_;
  std::vector<ui::MessageBoxCall>& messages_ = recorder_.calls;
};

fs::path ProgramFolder() {
  wchar_t buf[MAX_PATH];
  GetModuleFileNameW(nullptr, buf, MAX_PATH);
  return fs::path(buf).parent_path();
}

TEST_F(HolidayFileWinTest, CurrentFolderFirstElseBesideTheProgram) {
  fs::current_path(dir_);
  const fs::path beside = ProgramFolder() / "Holiday.txt";
  if (!fs::exists(beside)) {
    // With no file in either place the answer is still the path beside the program, so a returned
    // path does not mean that the file exists.
    EXPECT_EQ(HolidayFilePath(), beside);
  }
  WriteFileBytes((dir_ / "Holiday.txt").string(), {});
  // Compares the files themselves rather than the spelling of their paths, so a relative path
  // passes too.
  EXPECT_TRUE(fs::equivalent(HolidayFilePath(), dir_ / "Holiday.txt"));
}

TEST_F(HolidayFileWinTest, FailuresAreToldAndTheOldFileStays) {
  const fs::path file = dir_ / "Holiday.txt";
  HolidayTable t;
  EXPECT_FALSE(LoadHolidays(nullptr, file, &t));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, L"打开节日数据文件失败。");
  EXPECT_EQ(messages_[0].caption, L"Parlourscape");
  EXPECT_TRUE(messages_[0].type & MB_SYSTEMMODAL);

  const std::string old = "1,1,1,0,0,0,\xd4\xaa\xb5\xa9\r\n";
  WriteFileBytes(file.string(), std::vector<uint8_t>(old.begin(), old.end()));
  ASSERT_TRUE(LoadHolidays(nullptr, file, &t));
  // The name takes four bytes in the file and two UTF-16 characters in the table, so loading
  // converts it.
  EXPECT_EQ(HolidayName(t.slots[0]), u"\u5143\u65e6");
  // Another program holds the file open without sharing: the rename over it
  // fails and the old contents stay.
  HANDLE lock = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  SetHolidayName(&t.slots[0], u"new");
  EXPECT_FALSE(SaveHolidays(nullptr, file, t));
  CloseHandle(lock);
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1].text, L"打开节日数据文件失败。");
  std::vector<uint8_t> now = ReadFileBytes(file.string());
  EXPECT_EQ(std::string(now.begin(), now.end()), old);
  // A failed save must not leave its temporary file beside the real one.
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
  // Released, the save replaces it.
  ASSERT_TRUE(SaveHolidays(nullptr, file, t));
  now = ReadFileBytes(file.string());
  EXPECT_EQ(std::string(now.begin(), now.end()), "1,1,1,0,0,0,new\r\n");
  EXPECT_EQ(messages_.size(), 2u);
}

// A program installed where it cannot write (the program's folder below a
// file stands for it, through the program paths' seam): the file goes to,
// and is then found in, the per-user folder.
TEST_F(HolidayFileWinTest, AnUnwritableProgramFolderKeepsTheFileInThePerUserFolder) {
  fs::create_directories(dir_ / "current");
  // An empty current folder, so the lookup there finds nothing and has to go on to the candidates.
  fs::current_path(dir_ / "current");
  WriteFileBytes((dir_ / "blocked").string(), {});
  const PathCandidates candidates{(dir_ / "win").wstring(), (dir_ / "blocked" / "prog").wstring(),
                                  (dir_ / "local" / "Parlourscape").wstring()};
  // Only the parent is made here; the Parlourscape folder below it has to come from HolidayFiles.
  fs::create_directories(dir_ / "local");
  testkit::Installed<SetPathCandidatesForTest> seam{&candidates};

  const fs::path userFile = dir_ / "local" / "Parlourscape" / "Holiday.txt";
  const HolidayFilePlaces places = HolidayFiles();
  EXPECT_EQ(places.saveTo, userFile);
  EXPECT_TRUE(fs::is_directory(userFile.parent_path())) << "made for the save";

  // The holiday dialog saves there...
  {
    CHolidayDlg dlg(nullptr);
    ASSERT_TRUE(dlg.Create());
    ASSERT_EQ(messages_.size(), 1u) << "no file yet";
    SetDlgItemTextW(dlg.hwnd(), IDC_HOLIDAY_NAME, L"New Year");
    SendMessageW(dlg.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_HOLIDAY_ADD, BN_CLICKED), 0);
    // Set just before OK, so that the question asked before saving is answered with Yes.
    recorder_.otherwise = IDYES;
    SendMessageW(dlg.hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindow(dlg.hwnd()));
  }
  ASSERT_TRUE(fs::exists(userFile));
  // ...and the calendars read it from there.
  EXPECT_EQ(HolidayFilePath(), userFile);
  HolidayTable t;
  ASSERT_TRUE(LoadHolidays(nullptr, HolidayFilePath(), &t));
  EXPECT_EQ(HolidayName(t.slots[0]), u"New Year");
  // One message for the missing file and one question make two, so neither the save nor the load
  // reported a failure.
  EXPECT_EQ(messages_.size(), 2u) << "the question before saving only";
}

}  // namespace
