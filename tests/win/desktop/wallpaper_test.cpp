/*
 * Checks setting, clearing and reading the wallpaper against the current user's real registry
 * values and the system's own announcements. Tests plant values, call the program, then compare
 * both the raw registry text and the record that ReadWallpaper fills. A listening window notes
 * what the registry held at each announcement, so the order and number of changes can be checked
 * as well as the end state. It has to be created after any preparing call whose announcement
 * should not count. Tests that change the registry declare their WallpaperGuard first, so it is
 * destroyed last, and a fake shell desktop decides whether the web-content key takes part.
 */
#include "desktop/wallpaper.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/setting_keys.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/pump_win.h"
#include "tests/support/registry_win.h"
#include "tests/support/shell_desktop_win.h"
#include "tests/support/window_win.h"

namespace {

using namespace testkit;

// Each byte becomes one wide character with no decoding, so the text has to be ASCII.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A small real bitmap to register as the wallpaper.
std::wstring MakeWallpaperFile(const char* name) {
  std::string dir = TempDir(name);
  std::string path = dir + "\\wall.bmp";
  WriteFileBytes(path, BmpFileBytes(EncodeUncompressed(RandomPicture(16, 12, 7), 24)));
  return Wide(path);
}

// Records the classic Wallpaper value each time the system announces a new
// wallpaper to the top-level windows.
class WallpaperAnnouncements {
 public:
  WallpaperAnnouncements() {
    RegisterPlainClass(L"PsTestAnnounce");
    // A popup without a parent is a top-level window, which it has to be: system broadcasts do not
    // reach child or message-only windows.
    hwnd_ = CreateWindowExW(0, L"PsTestAnnounce", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    // The window keeps this object's address, so the object must stay where it is while the window
    // lives. The pointer is stored before the procedure that reads it is put in.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
  }
  // Runs before `seen` is destroyed, so a message sent during the destruction still finds a whole
  // object.
  ~WallpaperAnnouncements() { DestroyWindow(hwnd_); }
  std::vector<std::wstring> seen;

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SETTINGCHANGE && wp == SPI_SETDESKWALLPAPER) {
      auto* self = reinterpret_cast<WallpaperAnnouncements*>(GetWindowLongPtrW(h, GWLP_USERDATA));
      // The value is read while the message is being handled. Read later, a clear followed by a
      // set would show the final path twice and hide the step between.
      if (self) self->seen.push_back(ReadText(kDesktopKey, L"Wallpaper"));
    }
    return DefWindowProcW(h, msg, wp, lp);
  }
  HWND hwnd_;
};

WallpaperInfo Zeroed() {
  WallpaperInfo info;
  // Clears the padding between fields too, which lets a test compare whole records byte by byte.
  std::memset(&info, 0, sizeof info);
  return info;
}

std::wstring Lower(std::wstring s) {
  // Changes the copy in place. Paths are compared through this, so a difference in case alone does
  // not count.
  CharLowerW(s.data());
  return s;
}

TEST(Wallpaper, ApplyWritesTheStyleValuesAndDropsTheOrigins) {
  WallpaperGuard guard;
  std::wstring file = MakeWallpaperFile("apply");
  struct Case {
    int display;
    const wchar_t* tile;
    const wchar_t* style;
  } cases[] = {{kWallpaperCentre, L"0", L"0"}, {kWallpaperTile, L"1", L"0"}, {kWallpaperStretch, L"0", L"2"}};
  for (const Case& c : cases) {
    // Planted again in each round, because the round before has removed them and their absence
    // would then prove nothing.
    WriteText(kDesktopKey, L"WallpaperOriginX", L"10");
    WriteText(kDesktopKey, L"WallpaperOriginY", L"20");
    // A new listener for each round, so `seen` holds only what this one call caused.
    WallpaperAnnouncements heard;
    ASSERT_TRUE(ApplyWallpaper(file.c_str(), c.display)) << c.display;
    EXPECT_EQ(ReadText(kDesktopKey, L"TileWallpaper"), c.tile) << c.display;
    EXPECT_EQ(ReadText(kDesktopKey, L"WallpaperStyle"), c.style) << c.display;
    EXPECT_EQ(ReadText(kDesktopKey, L"WallpaperOriginX"), L"<absent>");
    EXPECT_EQ(ReadText(kDesktopKey, L"WallpaperOriginY"), L"<absent>");
    EXPECT_EQ(Lower(ReadText(kDesktopKey, L"Wallpaper")), Lower(file)) << "the system stored the path";
    EXPECT_EQ(heard.seen, std::vector<std::wstring>{ReadText(kDesktopKey, L"Wallpaper")})
        << "a classic desktop is told once";

    // The style values are proper strings: size with the terminator.
    StoredValue tile = ReadStored(kDesktopKey, L"TileWallpaper");
    EXPECT_EQ(tile.type, DWORD(REG_SZ));
    // One digit and the terminator make two wide characters, 4 bytes on Windows. A size without
    // the terminator would give 2.
    EXPECT_EQ(tile.data.size(), 2 * sizeof(wchar_t));

    WallpaperInfo back = Zeroed();
    ASSERT_EQ(ReadWallpaper(&back), 0);
    EXPECT_EQ(Lower(back.path), Lower(file));
    // The expected texts are single digits, so the first character minus '0' is the number: "2"
    // gives 2 for stretch.
    EXPECT_EQ(back.tile, c.tile[0] - L'0');
    EXPECT_EQ(back.style, c.style[0] - L'0');
    EXPECT_EQ(back.originX, -1);
    EXPECT_EQ(back.originY, -1);
  }
}

TEST(Wallpaper, ClearHandsTheSystemAnEmptyPath) {
  WallpaperGuard guard;
  std::wstring file = MakeWallpaperFile("clear");
  ASSERT_TRUE(ApplyWallpaper(file.c_str(), kWallpaperTile));
  WriteText(kDesktopKey, L"WallpaperOriginX", L"3");
  // Created after the wallpaper is applied, so only the clearing is heard.
  WallpaperAnnouncements heard;
  ASSERT_TRUE(ClearWallpaper());
  EXPECT_EQ(ReadText(kDesktopKey, L"Wallpaper"), L"");
  EXPECT_EQ(ReadText(kDesktopKey, L"TileWallpaper"), L"0");
  EXPECT_EQ(ReadText(kDesktopKey, L"WallpaperStyle"), L"0");
  EXPECT_EQ(ReadText(kDesktopKey, L"WallpaperOriginX"), L"<absent>");
  EXPECT_EQ(heard.seen, std::vector<std::wstring>{L""});
  // Starts as "x", so a call that leaves the buffer alone cannot pass for an empty path.
  wchar_t now[MAX_PATH] = L"x";
  SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, now, 0);
  EXPECT_EQ(std::wstring(now), L"");
}

TEST(Wallpaper, WebContentDesktopGetsBothKeysAndAFreshLoad) {
  WallpaperGuard guard;
  std::wstring file = MakeWallpaperFile("web");
  // The fake view with web content is what makes IsActiveDesktop true. It has to stay alive
  // through the calls below, which look for it anew.
  FakeShellDesktop shell(/*webContent=*/true);
  ASSERT_TRUE(IsActiveDesktop());
  WriteText(kWebDesktopKey, L"WallpaperOriginX", L"5");
  WriteText(kWebDesktopKey, L"WallpaperOriginY", L"6");
  WriteText(kDesktopKey, L"WallpaperOriginX", L"7");

  WallpaperAnnouncements heard;
  ASSERT_TRUE(ApplyWallpaper(file.c_str(), kWallpaperStretch));
  for (const wchar_t* key : {kDesktopKey, kWebDesktopKey}) {
    EXPECT_EQ(ReadText(key, L"TileWallpaper"), L"0") << key;
    EXPECT_EQ(ReadText(key, L"WallpaperStyle"), L"2") << key;
    EXPECT_EQ(ReadText(key, L"WallpaperOriginX"), L"<absent>") << key;
    EXPECT_EQ(ReadText(key, L"WallpaperOriginY"), L"<absent>") << key;
  }
  // Cleared first, so that the web content loads the file again.
  ASSERT_EQ(heard.seen.size(), 2u);
  EXPECT_EQ(heard.seen[0], L"");
  EXPECT_EQ(Lower(heard.seen[1]), Lower(file));

  // Read back from the web-content key: origins there do not count.
  WriteText(kWebDesktopKey, L"Wallpaper", L"C:\\web.bmp");
  // Origins are planted again, as applying the wallpaper removed them. This time they are present
  // and still have to read back as -1.
  WriteText(kWebDesktopKey, L"WallpaperOriginX", L"5");
  WriteText(kWebDesktopKey, L"WallpaperOriginY", L"6");
  WallpaperInfo back = Zeroed();
  // 1 tells that the web-content key answered and 0 that the classic one did. The path differs
  // from the one applied above, so it can only come from that key, while style 2 is left over from
  // the stretch.
  EXPECT_EQ(ReadWallpaper(&back), 1);
  EXPECT_EQ(std::wstring(back.path), L"C:\\web.bmp");
  EXPECT_EQ(back.style, 2);
  EXPECT_EQ(back.originX, -1);
  EXPECT_EQ(back.originY, -1);
}

TEST(Wallpaper, WebContentWithoutItsKeyFailsBeforeTellingTheSystem) {
  WallpaperGuard guard;
  // Takes the key away with everything below it, while the shell made next still reports web
  // content.
  RegDeleteTreeW(HKEY_CURRENT_USER, kWebDesktopKey);
  std::wstring file = MakeWallpaperFile("webless");
  std::wstring before = ReadText(kDesktopKey, L"Wallpaper");
  FakeShellDesktop shell(/*webContent=*/true);
  WallpaperAnnouncements heard;
  WallpaperInfo info = Zeroed();
  wcscpy(info.path, file.c_str());
  info.tile = 1;
  EXPECT_FALSE(SetWallpaper(info));
  // Shows how far the call got before it failed: the style values are already changed, but the
  // path is not and nothing was announced.
  EXPECT_EQ(ReadText(kDesktopKey, L"TileWallpaper"), L"1") << "the classic values are written first";
  EXPECT_EQ(ReadText(kDesktopKey, L"Wallpaper"), before);
  EXPECT_TRUE(heard.seen.empty());
  // With no web-content key to read, the classic one answers.
  WallpaperInfo back = Zeroed();
  // The desktop still has web content here, so 0 shows that the choice depends on the key being
  // there as well.
  EXPECT_EQ(ReadWallpaper(&back), 0);
}

TEST(Wallpaper, ActiveDesktopIsAnExplorerServerInTheDesktopView) {
  // Needs a session without a shell desktop of its own.
  EXPECT_FALSE(IsActiveDesktop()) << "no shell desktop at all";
  {
    // Each shell lives in its own block, so it is gone before the next one is built and only one
    // can be found at a time.
    FakeShellDesktop shell;
    EXPECT_FALSE(IsActiveDesktop());
  }
  {
    FakeShellDesktop shell(true, true, L"internet explorer_SERVER");
    EXPECT_TRUE(IsActiveDesktop()) << "class names compare ignoring case";
  }
  {
    // A server window that is not inside the desktop view does not count.
    RegisterPlainClass(L"Internet Explorer_Server");
    // It has the right class but no parent, and the shell built next has no web content. A search
    // over all windows by class would be fooled by it.
    HWND stray = CreateWindowExW(0, L"Internet Explorer_Server", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    FakeShellDesktop shell;
    EXPECT_FALSE(IsActiveDesktop());
    DestroyWindow(stray);
  }
}

TEST(Wallpaper, ReadBackPatternAndOrigins) {
  WallpaperGuard guard;
  struct Case {
    const wchar_t* pattern;  // null: no Pattern value
    // Rows without a number are 0, so "1 2 3" gives 1, 2, 3 and five zeros. Text with no numbers,
    // empty text and a missing value all give eight zeros.
    uint8_t rows[8];
  } cases[] = {
      {L"170 85 170 85 170 85 170 85", {170, 85, 170, 85, 170, 85, 170, 85}},
      {L"(\u65E0)", {}},
      {L"", {}},
      {nullptr, {}},
      {L"1 2 3", {1, 2, 3}},
  };
  WriteText(kDesktopKey, L"Wallpaper", L"C:\\some\\wall.bmp");
  WriteText(kDesktopKey, L"TileWallpaper", L"1");
  WriteText(kDesktopKey, L"WallpaperStyle", L"");
  // 0 and a negative number are both real origins, so neither may be confused with the -1 of a
  // missing value.
  WriteText(kDesktopKey, L"WallpaperOriginX", L"0");
  WriteText(kDesktopKey, L"WallpaperOriginY", L"-40");
  for (const Case& c : cases) {
    if (c.pattern)
      WriteText(kDesktopKey, L"Pattern", c.pattern);
    else
      DeleteValue(kDesktopKey, L"Pattern");
    // Cleared for each case, so no pattern rows are carried over from the case before.
    WallpaperInfo info = Zeroed();
    ASSERT_EQ(ReadWallpaper(&info), 0);
    EXPECT_EQ(std::wstring(info.path), L"C:\\some\\wall.bmp");
    EXPECT_EQ(info.tile, 1);
    EXPECT_EQ(info.style, 0) << "an empty text reads as 0";
    EXPECT_EQ(info.originX, 0) << "a stored 0 is an origin";
    EXPECT_EQ(info.originY, -40);
    EXPECT_EQ(std::memcmp(info.pattern, c.rows, 8), 0) << (c.pattern ? c.pattern : L"(none)");
  }

  // A path with variables is read expanded.
  {
    // Set in this process only, which is enough because the expansion also happens here.
    SetEnvironmentVariableW(L"PS_TEST_WALLS", L"C:\\walls");
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    const std::wstring path = L"%PS_TEST_WALLS%\\lake.bmp";
    // The type matters: REG_EXPAND_SZ marks text whose variables are to be expanded. The size
    // counts the terminator, hence the + 1.
    RegSetValueExW(key, L"Wallpaper", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   DWORD((path.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    WallpaperInfo info = Zeroed();
    ASSERT_EQ(ReadWallpaper(&info), 0);
    // Removed only after the read, which needs the variable, but before the check, so a mismatch
    // does not change the cleanup.
    SetEnvironmentVariableW(L"PS_TEST_WALLS", nullptr);
    EXPECT_EQ(std::wstring(info.path), L"C:\\walls\\lake.bmp");
  }

  // Missing values read as empty: no path, origins -1.
  for (const wchar_t* name : {L"Wallpaper", L"TileWallpaper", L"WallpaperOriginX", L"WallpaperOriginY"})
    DeleteValue(kDesktopKey, name);
  WallpaperInfo info = Zeroed();
  info.path[5] = L'x';  // stale text beyond the terminator must not survive
  ASSERT_EQ(ReadWallpaper(&info), 0);
  WallpaperInfo expected = Zeroed();
  expected.originX = expected.originY = -1;
  // 1 2 3 is what the last row of the table above left in the registry. Reordering the rows or
  // adding one at the end changes what is expected here.
  expected.pattern[0] = 1, expected.pattern[1] = 2, expected.pattern[2] = 3;
  // This covers the unused rest of the path and the padding, so ReadWallpaper has to clear the old
  // text and not just end it with a terminator.
  EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0) << "the record compares whole";
}

TEST(Wallpaper, SettingReappliesTransparentIconTextWhenAsked) {
  WallpaperGuard guard;
  SettingsGuard settings({settings::kDtPaneModeWp.key});
  FakeShellDesktop shell;
  CSettingIO io;

  // Both halves make the same call and differ only in this setting, so the setting alone accounts
  // for the different result.
  io.Write(settings::kDtPaneModeWp, 0);
  shell.SetTextBackground(RGB(1, 2, 3));
  ASSERT_TRUE(ClearWallpaper());
  // The colour is unchanged, which also leaves the second half an opaque start without setting it
  // again.
  EXPECT_EQ(shell.TextBackground(), RGB(1, 2, 3));

  io.Write(settings::kDtPaneModeWp, 1);
  ASSERT_TRUE(ClearWallpaper());
  EXPECT_EQ(shell.TextBackground(), CLR_NONE) << "clearing counts as a wallpaper change";
}

}  // namespace
