/*
 * Checks the settings store against the real registry: where it lives, what an unwritten store
 * returns, and how numbers, texts and window placements survive being written and read back. The
 * fixture first redirects the store to a root for tests, and the CSettingIO object then works
 * below it. Some tests go through the typed setting constants and others through raw section and
 * key names, so a mismatch between the two shows up. Several outputs are filled with a marker
 * beforehand, to tell a value that was really delivered from one that was left alone.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "settings/setting_io_win.h"
#include "settings/setting_keys.h"
#include "tests/support/registry_win.h"

namespace {

// Every test starts from a store that has never been written: a root of the
// tests' own, so that the program's settings on this machine stay as they are.
class SettingsTest : public ::testing::Test {
 protected:
  // Members are built in order of declaration and destroyed in reverse, so the test root is in
  // place before io is made and outlasts it. Keep this order.
  testkit::SettingsTestRoot root_{L"Vrenn Tests", L"Parlourscape settings test"};
  CSettingIO io;
};

TEST_F(SettingsTest, StoreLivesUnderTheCompanyAndTitleKey) {
  EXPECT_EQ(root_.Previous(), L"Software\\Vrenn\\Parlourscape 3.5") << "the program's own root";
  EXPECT_EQ(CSettingIO::RootKey(), L"Software\\Vrenn Tests\\Parlourscape settings test");
  // Zero differs from the default of SplashMode, which is 1, and from the 7 that value starts with
  // below, so reading 0 can only come from this write.
  ASSERT_TRUE(io.WriteInt(L"DefaultData", L"SplashMode", 0));
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vrenn Tests\\Parlourscape settings test\\DefaultData", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0, value = 7, size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, L"SplashMode", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_DWORD));
  EXPECT_EQ(value, 0u);
  RegCloseKey(key);
}

TEST_F(SettingsTest, FreshStoreReadsEveryDefault) {
  // Every integer key of section DefaultData with its default, written out
  // from the key list rather than taken from the program's own table.
  const struct {
    const wchar_t* key;
    int def;
  } ints[] = {
      {L"SplashMode", 1},          {L"DtPaneModeEx", 0},         {L"DtPaneModeAt", 0},
      {L"DtPaneModeWp", 0},        {L"DoubleClickModeL", 2},     {L"BackMode", 1},
      {L"BackColor", 0},           {L"TentativeMoveSize", 1},    {L"BackXYMushi", 1},
      {L"WakuSize", 4},            {L"WakuColor", 0xFFFFFF},     {L"GRAPH_HOKAN_FLG", 1},
      {L"KABE_HOKAN_FLG", 1},      {L"MOUSE_SIZE_MODE", 1},      {L"MOUSE_SIZE_XY_MODE", 1},
      {L"PreviewMode", 1},         {L"ALBUM_PREV_HOKAN", 1},     {L"AlbumSortSw", 1},
      {L"AlbumSortIndex", 3},      {L"SaveFilterIndex", 1},      {L"JpegQuality", 80},
      {L"DirectPosInfo", 0},       {L"DIRECT_PREV_HOKAN", 1},    {L"DirList_SeparateMode", 1},
      {L"DirList_NewWindow", 0},   {L"DirList_ReportMode", 0},   {L"DirList_SamColor", 3},
      {L"DirList_SamSize", 64},    {L"ArchiveOpenMode", 1},      {L"Cal_GuideFlg", 1},
      {L"Cal_SetMoveFlg", 0},      {L"Cal_PaintColor", 0},       {L"Cal_ColSunday", 0x0000FF},
      {L"Cal_ColSaturday", 0xFF0000}, {L"Cal_ColHoliday", 0xFF00FF}, {L"Cal_ColWeekday", 0xFFFFFF},
      {L"Cal_ColYear", 0xFFFFFF},  {L"Cal_ColMonth", 0x00FFFF},  {L"Cal_ColShadow", 0},
      {L"Cal_ColWaku", 0xFFFFFF},  {L"Cal_UseShadow", 1},        {L"Cal_UseWaku", 0},
      {L"Cal_FontStyle", 1},       {L"Cal_FontSize", 24},        {L"Cal_Margine", 8},
      {L"Cal_MargSpace", 3},       {L"Cal_Pattern", 0},          {L"DirectFitFill", 0},
      {L"ExifRotate", 1},          {L"UseWic", 1},               {L"TrayHintShown", 0},
      {L"Cal_Lunar", 1},          {L"Cal_AutoRefresh", 1},      {L"AlbumRotate", 0},
      {L"AlbumRotateShuffle", 0}, {L"AlbumRotateTime", -1},
  };
  // Equal sizes together with the search below make the match complete: the names listed here are
  // all different, so if each is found and the counts agree, the program's table has no extra key.
  // A new setting must therefore be added here too.
  ASSERT_EQ(std::size(settings::kAllInts), std::size(ints)) << "a key too many or too few";
  for (const auto& want : ints) {
    const IntSetting* found = nullptr;
    for (const IntSetting& s : settings::kAllInts)
      if (std::wstring(s.key) == want.key) found = &s;
    // Stops the test before the null pointer is dereferenced in the next check.
    ASSERT_NE(found, nullptr) << "no key " << testing::PrintToString(std::wstring(want.key));
    EXPECT_EQ(io.Get(*found), want.def) << testing::PrintToString(std::wstring(want.key));
  }
  const struct {
    const wchar_t* key;
    const wchar_t* def;
  } texts[] = {{L"SpiFold", L""},         {L"SaveDefaultPath", L""},
                 {L"Cal_FontName", L"\u5B8B\u4F53         "},
                 {L"AlbumRotateList", L""}, {L"AlbumRotateLast", L""},
                 {L"AlbumRotateMark", L""}, {L"AlbumRotateRound", L""}};
  ASSERT_EQ(std::size(settings::kAllTexts), std::size(texts));
  for (const auto& want : texts) {
    const TextSetting* found = nullptr;
    for (const TextSetting& s : settings::kAllTexts)
      if (std::wstring(s.key) == want.key) found = &s;
    ASSERT_NE(found, nullptr) << "no key " << testing::PrintToString(std::wstring(want.key));
    EXPECT_EQ(io.Get(*found), want.def) << testing::PrintToString(std::wstring(want.key));
  }
  // The font name is thirteen bytes in code page 936: "宋体" and nine blanks.
  std::wstring font = io.Get(settings::kCalFontName);
  char bytes[64] = {};
  int n = WideCharToMultiByte(936, 0, font.c_str(), int(font.size()), bytes, sizeof bytes, nullptr, nullptr);
  // The two Chinese characters take two bytes each and the blanks one each: 2 * 2 + 9 = 13,
  // although the wide text is only 11 units long. The length is passed explicitly, so no
  // terminator is counted.
  EXPECT_EQ(n, 13);
  EXPECT_EQ(font.substr(0, 2), L"宋体");
  WINDOWPLACEMENT wp{};
  // A placement has no default: when none has been stored, the read reports failure.
  EXPECT_FALSE(io.ReadPlacement(settings::kAlbumWindowData, &wp));
}

TEST_F(SettingsTest, ValuesRoundTrip) {
  EXPECT_TRUE(io.Write(settings::kWakuColor, 0x123456));
  EXPECT_EQ(io.Get(settings::kWakuColor), 0x123456);
  // A negative number must come back with its sign.
  EXPECT_TRUE(io.Write(settings::kWakuSize, -3));
  EXPECT_EQ(io.Get(settings::kWakuSize), -3);
  EXPECT_TRUE(io.Write(settings::kSpiFold, L"C:\\插件\\Susie"));
  EXPECT_EQ(io.Get(settings::kSpiFold), L"C:\\插件\\Susie");
  EXPECT_TRUE(io.Write(settings::kSaveDefaultPath, L""));
  // The fallback passed here is not empty, so getting an empty text back shows that the stored
  // value was found.
  EXPECT_EQ(io.GetString(L"DefaultData", L"SaveDefaultPath", L"default"), L"") << "an empty text is a value";
  // Another instance sees the same store: nothing is cached.
  CSettingIO other;
  EXPECT_EQ(other.Get(settings::kWakuColor), 0x123456);
  // A value of the wrong type reads as the default.
  EXPECT_TRUE(io.WriteString(L"DefaultData", L"WakuSize", L"9"));
  // The result is the default 4, neither the text "9" converted to a number nor the -3 written
  // earlier, which the text replaced.
  EXPECT_EQ(io.Get(settings::kWakuSize), 4);
}

TEST_F(SettingsTest, LongTextsAreCutToTheBuffer) {
  std::wstring longText(400, L'字');
  ASSERT_TRUE(io.Write(settings::kSpiFold, longText));
  wchar_t buffer[kSettingTextBuffer];
  // The marker fill leaves no zero in the buffer, so the terminator that wcslen finds is one that
  // Get wrote.
  wmemset(buffer, L'#', kSettingTextBuffer);
  // Only the copy in the buffer is cut; the returned string still has all 400 characters.
  EXPECT_EQ(io.Get(settings::kSpiFold, buffer), longText);
  EXPECT_EQ(wcslen(buffer), kSettingTextBuffer - 1);
  // The buffer still holds the long text, so reading an empty setting must overwrite it with a
  // terminator.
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
  // The order is flags, show command, minimum x and y, maximum x and y, then left, top, right and
  // bottom. SW_SHOWMAXIMIZED is 3, hence "2:3:". The length is not part of the text.
  EXPECT_EQ(io.GetString(L"SystemData", L"DrectWindowData", L""), L"2:3:-32000:-32000:-1:-1:10:20:400:300");
  WINDOWPLACEMENT back{};
  ASSERT_TRUE(io.ReadPlacement(settings::kDrectWindowData, &back));
  // back started with length 0 and the text carries none, so the read must set it: three 4-byte
  // fields, two 8-byte points and a 16-byte rectangle make 44.
  EXPECT_EQ(back.length, 44u);
  // Comparing raw bytes works because the structure consists of 4-byte fields with no padding
  // between them.
  EXPECT_EQ(memcmp(&back, &wp, sizeof wp), 0);

  // Nine numbers instead of ten: the bottom edge is missing.
  io.WriteString(L"SystemData", L"InputWindowData", L"0:1:-1:-1:-1:-1:10:20:400");
  WINDOWPLACEMENT untouched{};
  untouched.rcNormalPosition.left = 5;
  EXPECT_FALSE(io.ReadPlacement(settings::kInputWindowData, &untouched));
  // The marker 5 must survive, because a refused text may not change the caller's structure, not
  // even with the numbers that could be read.
  EXPECT_EQ(untouched.rcNormalPosition.left, 5);
}

}  // namespace
