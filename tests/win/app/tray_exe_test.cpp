// The real program in tray mode: its hidden tray window answers the exit
// command, and the process ends and frees its instance mutex.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/main_app.h"
#include "res/resource.h"
#include "tests/support/process_win.h"

namespace {

TEST(TrayProgram, ExitCommandEndsTheProgramAndFreesTheMutex) {
  ASSERT_FALSE(MutexExists(kTrayMutex)) << "another tray instance is still running";
  ChildProcess program;
  ASSERT_TRUE(program.Start(ProgramPath(), L""));
  HWND tray = program.WaitWindow(L"ParlourscapeTrayFrame", L"TrayIconHandler", 15000);
  ASSERT_NE(tray, nullptr) << "no tray window";
  EXPECT_FALSE(IsWindowVisible(tray));
  EXPECT_TRUE(MutexExists(kTrayMutex));

  ASSERT_TRUE(PostMessageW(tray, WM_COMMAND, ID_TRAY_EXIT, 0));
  ASSERT_TRUE(program.WaitExit(15000)) << "the program did not end";
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_FALSE(IsWindow(tray));
  EXPECT_FALSE(MutexExists(kTrayMutex));
}

}  // namespace
