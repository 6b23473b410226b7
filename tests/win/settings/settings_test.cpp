#include <windows.h>

#include <gtest/gtest.h>

#include "settings/setting_io_win.h"
#include "settings/setting_keys.h"

namespace {

// Every test starts from a store that has never been written.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, CSettingIO::RootKey().c_str()); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, CSettingIO::RootKey().c_str()); }
  CSettingIO io;
};

TEST_F(SettingsTest, StoreLivesUnderTheCompanyAndTitleKey) {
  EXPECT_EQ(CSettingIO::RootKey(), L"Software\\Vrenn\\Parlourscape 3.5");
  ASSERT_TRUE(io.WriteInt(L"DefaultData", L"SplashMode", 0));
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vrenn\\Parlourscape 3.5\\DefaultData", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0, value = 7, size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, L"SplashMode", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_DWORD));
  EXPECT_EQ(value, 0u);
  RegCloseKey(key);
}

TEST_F(SettingsTest, FreshStoreReadsEveryDefault) {
  for (const IntSetting& s : settings::kAllInts) EXPECT_EQ(io.Get(s), s.def) << s.key;
  for (const TextSetting& s : settings::kAllTexts) EXPECT_EQ(io.Get(s), s.def) << s.key;
  // A few defaults spelt out, so that a slip in the table shows.
  EXPECT_EQ(io.Get(settings::kDoubleClickModeL), 2);
  EXPECT_EQ(io.Get(settings::kAlbumSortIndex), 3);
  EXPECT_EQ(io.Get(settings::kDirListSamSize), 64);
  EXPECT_EQ(io.Get(settings::kJpegQuality), 80);
  EXPECT_EQ(io.Get(settings::kCalColSunday), 0x0000FF);
  EXPECT_EQ(io.Get(settings::kCalColSaturday), 0xFF0000);
  EXPECT_EQ(io.Get(settings::kCalColMonth), 0x00FFFF);
  // The font name is thirteen bytes in code page 936: "宋体" and nine blanks.
  std::wstring font = io.Get(settings::kCalFontName);
  char bytes[64] = {};
  int n = WideCharToMultiByte(936, 0, font.c_str(), int(font.size()), bytes, sizeof bytes, nullptr, nullptr);
  EXPECT_EQ(n, 13);
  EXPECT_EQ(font.substr(0, 2), L"宋体");
  WINDOWPLACEMENT wp{};
  EXPECT_FALSE(io.ReadPlacement(settings::kAlbumWindowData, &wp));
}

TEST_F(SettingsTest, ValuesRoundTrip) {
  EXPECT_TRUE(io.Write(settings::kWakuColor, 0x123456));
  EXPECT_EQ(io.Get(settings::kWakuColor), 0x123456);
  EXPECT_TRUE(io.Write(settings::kWakuSize, -3));
  EXPECT_EQ(io.Get(settings::kWakuSize), -3);
  EXPECT_TRUE(io.Write(settings::kSpiFold, L"C:\\插件\\Susie"));
  EXPECT_EQ(io.Get(settings::kSpiFold), L"C:\\插件\\Susie");
  EXPECT_TRUE(io.Write(settings::kSaveDefaultPath, L""));
  EXPECT_EQ(io.GetString(L"DefaultData", L"SaveDefaultPath", L"default"), L"") << "an empty text is a value";
  // Another instance sees the same store: nothing is cached.
  CSettingIO other;
  EXPECT_EQ(other.Get(settings::kWakuColor), 0x123456);
  // A value of the wrong type reads as the default.
  EXPECT_TRUE(io.WriteString(L"DefaultData", L"WakuSize", L"9"));
  EXPECT_EQ(io.Get(settings::kWakuSize), 4);
}

TEST_F(SettingsTest, LongTextsAreCutToTheBuffer) {
  std::wstring longText(400, L'字');
  ASSERT_TRUE(io.Write(settings::kSpiFold, longText));
  wchar_t buffer[kSettingTextBuffer];
  wmemset(buffer, L'#', kSettingTextBuffer);
  EXPECT_EQ(io.Get(settings::kSpiFold, buffer), longText);
  EXPECT_EQ(wcslen(buffer), kSettingTextBuffer - 1);
  EXPECT_EQ(io.Get(settings::kSaveDefaultPath, buffer), L"");
  EXPECT_EQ(buffer[0], L'\0');
}

TEST_F(SettingsTest, PlacementsRoundTripAndBadTextsAreIgnored) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.flags = 2;
  wp.showCmd = SW_SHOWMAXIMIZED;
  wp.ptMinPosition = {-32000, -32000};
  wp.ptMaxPosition = {-1, -1};
  wp.rcNormalPosition = {10, 20, 400, 300};
  ASSERT_TRUE(io.WritePlacement(settings::kDrectWindowData, wp));
  EXPECT_EQ(io.GetString(L"SystemData", L"DrectWindowData", L""), L"2:3:-32000:-32000:-1:-1:10:20:400:300");
  WINDOWPLACEMENT back{};
  ASSERT_TRUE(io.ReadPlacement(settings::kDrectWindowData, &back));
  EXPECT_EQ(back.length, 44u);
  EXPECT_EQ(memcmp(&back, &wp, sizeof wp), 0);

  io.WriteString(L"SystemData", L"InputWindowData", L"0:1:-1:-1:-1:-1:10:20:400");
  WINDOWPLACEMENT untouched{};
  untouched.rcNormalPosition.left = 5;
  EXPECT_FALSE(io.ReadPlacement(settings::kInputWindowData, &untouched));
  EXPECT_EQ(untouched.rcNormalPosition.left, 5);
}

}  // namespace
