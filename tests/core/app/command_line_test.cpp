/*
 * Decides from the command line how the program starts: in the tray, directly on one path, or not
 * at all. DecideStart gets the check for existing paths as a function, so the tests answer it from
 * a fixed set or a lambda and need no files on disk. Removing the program name and choosing
 * whether to show the splash are tested separately.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The folder is in the set too, because a folder also starts the direct mode.
const std::set<std::wstring> kExisting = {L"C:\\pics\\a b.jpg", L"C:\\pics\\a.jpg", L"C:\\pics"};
bool Exists(const std::wstring& p) { return kExisting.count(p) > 0; }

TEST(CommandLine, ChoosesTheMode) {
  struct Case {
    const wchar_t* cmd;
    StartMode mode;
    const wchar_t* path;
  } cases[] = {
      {L"", StartMode::Tray, L""},
      {L"\"C:\\pics\\a b.jpg\"", StartMode::Direct, L"C:\\pics\\a b.jpg"},
      {L"\"C:\\pics\\a b.jpg\" \"C:\\pics\\a.jpg\"", StartMode::Refuse, L""},
      {L"\"\"\"", StartMode::Refuse, L""},
      {L"\"C:\\pics\\a.jpg", StartMode::Direct, L"C:\\pics\\a.jpg"},
      {L"C:\\pics\\a.jpg C:\\pics\\b.jpg", StartMode::Tray, L""},
      {L"C:\\pics", StartMode::Direct, L"C:\\pics"},
      {L"C:\\missing.jpg", StartMode::Tray, L""},
      {L"\"\"", StartMode::Tray, L""},
      // Blanks are part of the path: no trimming.
      {L"C:\\pics\\a.jpg ", StartMode::Tray, L""},
  };
  // Unquoted text is looked up as one path, blanks included, so two unquoted names match nothing
  // and give the tray. A missing closing quote is accepted.
  for (const Case& c : cases) {
    StartDecision d = DecideStart(c.cmd, Exists);
    EXPECT_EQ(int(d.mode), int(c.mode)) << c.cmd;
    EXPECT_EQ(d.path, c.path) << c.cmd;
  }
}

TEST(CommandLine, OverlongPathsStartTheTray) {
  std::wstring longPath(300, L'x');
  bool asked = false;
  // The lambda records that it was called and also answers yes, so only the length can lead to the
  // tray here.
  StartDecision d = DecideStart(longPath, [&](const std::wstring&) { return asked = true; });
  EXPECT_EQ(int(d.mode), int(StartMode::Tray));
  EXPECT_FALSE(asked);
  std::wstring fits(259, L'y');
  EXPECT_EQ(int(DecideStart(fits, [](const std::wstring&) { return true; }).mode), int(StartMode::Direct));
}

TEST(CommandLine, ArgumentsAfterTheProgramName) {
  EXPECT_EQ(ArgumentsOf(L"\"C:\\Program Files\\P\\Parlourscape.exe\"  \"x y.jpg\""), L"\"x y.jpg\"");
  EXPECT_EQ(ArgumentsOf(L"Parlourscape.exe a.jpg"), L"a.jpg");
  EXPECT_EQ(ArgumentsOf(L"Parlourscape.exe"), L"");
  EXPECT_EQ(ArgumentsOf(L"\"Parlourscape.exe\""), L"");
}

TEST(CommandLine, SplashSwitches) {
  EXPECT_TRUE(ShowSplashFor(L""));
  EXPECT_TRUE(ShowSplashFor(L"C:\\a.jpg"));
  EXPECT_FALSE(ShowSplashFor(L"/Embedding"));
  EXPECT_FALSE(ShowSplashFor(L"-automation"));
  EXPECT_FALSE(ShowSplashFor(L"x.jpg /EMBEDDING"));
  EXPECT_TRUE(ShowSplashFor(L"/Embeddings"));
  // A switch counts only as a whole word outside quotes, in either case.
  EXPECT_TRUE(ShowSplashFor(L"\"C:\\a /Embedding b.jpg\""));
}

}  // namespace
