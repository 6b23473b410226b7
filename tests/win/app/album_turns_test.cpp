// Albums taking turns as the wallpaper in the tray: the clock and the timer
// are the tests' own, the albums live in a folder of the test's own. Hourly
// and daily turns in order and shuffled, a turn that fell due during sleep,
// the turn at start, a wallpaper set by someone else stopping the rotation,
// and the tray item that moves on at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "album/album_file.h"
#include "album/win/album_wallpaper_mark.h"
#include "album/win/album_win.h"
#include "app/album_turns.h"
#include "desktop/wallpaper.h"
#include "image/bmp_file.h"
#include "image/dib_block.h"
#include "res/resource.h"
#include "settings/program_paths_win.h"
#include "settings/setting_io_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/registry_win.h"
#include "tests/support/shell_desktop_win.h"
#include "tests/win/app/fake_clock.h"
#include "tests/win/app/tray_frame.h"

namespace {

namespace fs = std::filesystem;
using namespace traytest;

SYSTEMTIME g_now{};
void TestClock(SYSTEMTIME* now) { *now = g_now; }

std::mt19937 g_engine;
size_t TestRandom(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(g_engine); }

void SetNow(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second = 0) {
  g_now = SYSTEMTIME{};
  g_now.wYear = year;
  g_now.wMonth = month;
  g_now.wDay = day;
  g_now.wHour = hour;
  g_now.wMinute = minute;
  g_now.wSecond = second;
}

class AlbumTurnsTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(TempDir("album-turns-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                             "-" + std::to_string(std::random_device{}())));
    for (const char* sub : {"win", "prog", "local"}) fs::create_directories(root_ / sub);
    candidates_ = {(root_ / "win").wstring(), (root_ / "prog").wstring(), (root_ / "local").wstring()};
    paths_.Replace(&candidates_);
    ProgramPaths paths;
    ASSERT_TRUE(FillProgramPaths(&paths));
    albumFolder_ = paths.albumFolder;
    wallpaperFile_ = paths.wallpaperFile;
    g_engine.seed(5);
    SetNow(2024, 5, 6, 10, 30);
    CSettingIO io;
    io.Write(settings::kAlbumRotate, 0);
    io.Write(settings::kAlbumRotateShuffle, 0);
    io.Write(settings::kAlbumRotateList, L"");
    io.Write(settings::kAlbumRotateRound, L"");
    // Nothing remembered from before (the wallpaper guard puts it back).
    for (const TextSetting& t : {settings::kAlbumRotateLast, settings::kAlbumRotateMark})
      testkit::DeleteValue(testkit::DefaultDataKey(), t.key);
    testkit::DeleteValue(testkit::DefaultDataKey(), settings::kAlbumRotateTime.key);
  }
  void TearDown() override {
    if (frame_) StopFrame(&log, frame_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // An album of a small picture of its own, named by its stamp.
  std::wstring AddAlbum(const std::string& stamp, uint32_t seed) {
    const fs::path path = fs::path(albumFolder_) / (stamp + ".ALB");
    std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(RandomPicture(12, 9, seed), 24));
    EXPECT_EQ(WriteAlbumFile(path, dib.data(), 24, u"", stamp), AlbumWriteResult::kOk);
    return path.filename().wstring();
  }
  void AddFour() {
    for (int i = 0; i < 4; ++i) names_.push_back(AddAlbum("2024010100000" + std::to_string(i), uint32_t(i + 1)));
  }
  void Start() {
    frame_ = StartFrame(&log);
    ASSERT_NE(frame_, nullptr);
    hwnd_ = frame_->hwnd();
    EXPECT_EQ(clock_.Period(hwnd_, kAlbumTurnTimer), kAlbumTurnStartDelay);
  }
  // The user makes an album the wallpaper (the list or a new album).
  void UserSets(const std::wstring& name) { ASSERT_TRUE(SetAlbumAsWallpaper(fs::path(albumFolder_) / name)); }
  // The timer's tick, as the system would deliver it.
  void Tick() { ASSERT_TRUE(clock_.Fire(hwnd_, kAlbumTurnTimer)) << "the turn timer runs"; }
  std::wstring Shown() const { return RememberedAlbumName(); }
  void NextItem() { SendMessageW(hwnd_, WM_COMMAND, ID_TRAY_NEXT_ALBUM, 0); }

  FakeClock clock_;  // before the frame, so that it sees every timer
  testkit::WallpaperGuard wallpaper_;
  testkit::SettingsGuard settings_{{settings::kAlbumRotate.key, settings::kAlbumRotateShuffle.key,
                                    settings::kAlbumRotateList.key, settings::kAlbumRotateRound.key}};
  testkit::Installed<SetAlbumClockForTest> albumClock_{TestClock};
  testkit::Installed<SetAlbumTurnRandomForTest> random_{TestRandom};
  fs::path root_;
  PathCandidates candidates_;
  testkit::Installed<SetPathCandidatesForTest> paths_{nullptr};
  std::wstring albumFolder_, wallpaperFile_;
  std::vector<std::wstring> names_;
  TrayLog log;
  TestFrame* frame_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(AlbumTurnsTest, HourlyTurnsGoInNameOrderWithTheClock) {
  AddFour();
  CSettingIO().Write(settings::kAlbumRotate, 1);
  UserSets(names_[1]);  // at 10:30
  Start();
  Tick();  // the first look: nothing is due within the hour
  EXPECT_EQ(Shown(), names_[1]);
  EXPECT_EQ(clock_.Period(hwnd_, kAlbumTurnTimer), 30u * 60000 + 1000) << "armed for a second past 11:00";

  const std::wstring expected[] = {names_[2], names_[3], names_[0], names_[1]};
  for (int hour = 11; hour < 15; ++hour) {
    SetNow(2024, 5, 6, WORD(hour), 0, 1);
    Tick();
    EXPECT_EQ(Shown(), expected[hour - 11]) << hour << ":00";
    EXPECT_TRUE(WallpaperIsRememberedAlbum());
    EXPECT_EQ(clock_.Period(hwnd_, kAlbumTurnTimer), 60u * 60000) << "the next hour, a second past it";
    // A timer that comes early turns nothing.
    SetNow(2024, 5, 6, WORD(hour), 59, 58);
    Tick();
    EXPECT_EQ(Shown(), expected[hour - 11]);
  }
  // The wallpaper is the album's picture.
  BmpBlock block;
  ASSERT_TRUE(ReadBmpBlock(wallpaperFile_, 0, &block));
  EXPECT_EQ(PictureOfDib(DibBlock(block.dib).get()).pixels, RandomPicture(12, 9, 2).pixels);
}

TEST_F(AlbumTurnsTest, DailyShuffledTurnsShowEveryMarkedAlbumOncePerRound) {
  AddFour();
  names_.push_back(AddAlbum("20240101000004", 5));
  CSettingIO io;
  io.Write(settings::kAlbumRotate, 2);
  io.Write(settings::kAlbumRotateShuffle, 1);
  // Albums 0, 2, 3 and 4 take part; 1 does not.
  io.Write(settings::kAlbumRotateList, names_[3] + L"|" + names_[0] + L"|" + names_[4] + L"|" + names_[2]);
  const std::set<std::wstring> marked = {names_[0], names_[2], names_[3], names_[4]};
  UserSets(names_[1]);
  Start();
  Tick();
  EXPECT_EQ(Shown(), names_[1]) << "nothing due the same day";
  EXPECT_EQ(clock_.Period(hwnd_, kAlbumTurnTimer), (13u * 60 + 30) * 60000 + 1000) << "a second past midnight";

  std::vector<std::vector<std::wstring>> rounds;
  std::wstring previous = Shown();
  for (int r = 0, day = 7; r < 3; ++r) {
    std::vector<std::wstring> round;
    for (size_t i = 0; i < marked.size(); ++i, ++day) {
      SetNow(2024, 5, WORD(day), 0, 0, 1);
      Tick();
      EXPECT_NE(Shown(), previous) << "day " << day;
      previous = Shown();
      round.push_back(previous);
    }
    EXPECT_EQ(std::set<std::wstring>(round.begin(), round.end()), marked) << "round " << r;
    rounds.push_back(round);
  }
  EXPECT_FALSE(rounds[0] == rounds[1] && rounds[1] == rounds[2]) << "each round is shuffled anew";
}

TEST_F(AlbumTurnsTest, ATurnThatFellDueDuringSleepHappensOnceAtResume) {
  AddFour();
  CSettingIO().Write(settings::kAlbumRotate, 1);
  UserSets(names_[0]);
  Start();
  Tick();
  SetNow(2024, 5, 6, 14, 10);  // asleep from 10:30 until 14:10; the timer never came
  SendMessageW(hwnd_, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  EXPECT_EQ(Shown(), names_[0]) << "going to sleep is no turn";
  SendMessageW(hwnd_, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  EXPECT_EQ(Shown(), names_[1]) << "one turn, not one per missed hour";
  SendMessageW(hwnd_, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
  EXPECT_EQ(Shown(), names_[1]) << "the second resume notice finds nothing due";
  EXPECT_EQ(clock_.Period(hwnd_, kAlbumTurnTimer), 50u * 60000 + 1000);
}

TEST_F(AlbumTurnsTest, AtEveryStartTheNextAlbumComesOnlyWhileTheLastOneIsShown) {
  AddFour();
  CSettingIO().Write(settings::kAlbumRotate, 3);
  UserSets(names_[3]);
  Start();
  Tick();
  EXPECT_EQ(Shown(), names_[0]) << "after the last album, the first";
  EXPECT_FALSE(clock_.Running(hwnd_, kAlbumTurnTimer)) << "no timer between starts";
  StopFrame(&log, frame_);
  frame_ = nullptr;

  ASSERT_TRUE(ClearWallpaper());  // another wallpaper before the next start
  Start();
  Tick();
  EXPECT_EQ(Shown(), names_[0]) << "a wallpaper the program did not set stays";
}

// A calendar or a single picture written into the wallpaper file, or another
// file registered by someone else: the rotation stops until the user asks
// for an album again (here with the tray item), and then goes on.
TEST_F(AlbumTurnsTest, AWallpaperSetBySomeoneElseStopsTheRotation) {
  AddFour();
  CSettingIO().Write(settings::kAlbumRotate, 1);
  const std::wstring other = (root_ / "other.bmp").wstring();
  const struct {
    const char* what;
    void (*change)(const std::wstring& wallpaperFile, const std::wstring& other);
  } cases[] = {
      {"another file registered",
       [](const std::wstring& file, const std::wstring& other) {
         ASSERT_TRUE(CopyFileW(file.c_str(), other.c_str(), FALSE));
         WallpaperInfo info;
         std::memset(&info, 0, sizeof info);
         wcsncpy(info.path, other.c_str(), kPathChars - 1);
         ASSERT_TRUE(SetWallpaper(info));
       }},
      {"the same file redrawn at the same size",
       [](const std::wstring& file, const std::wstring&) {
         std::vector<uint8_t> bytes = ReadFileBytes(fs::path(file).string());
         ASSERT_GT(bytes.size(), 100u);
         bytes[bytes.size() - 7] ^= 0x55;
         WriteFileBytes(fs::path(file).string(), bytes);
       }},
  };
  Start();
  Tick();
  int hour = 11;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UserSets(names_[0]);
    SetNow(2024, 5, 6, WORD(hour++), 0, 1);
    Tick();
    ASSERT_EQ(Shown(), names_[1]);
    c.change(wallpaperFile_, other);
    SetNow(2024, 5, 6, WORD(hour++), 0, 1);
    Tick();
    EXPECT_EQ(Shown(), names_[1]) << "no turn over a wallpaper the program did not set";
    EXPECT_FALSE(WallpaperIsRememberedAlbum());
    SetNow(2024, 5, 6, WORD(hour++), 0, 1);
    Tick();
    EXPECT_EQ(Shown(), names_[1]) << "still stopped an hour later";
    NextItem();
    EXPECT_EQ(Shown(), names_[2]) << "the tray item restarts the rotation";
    SetNow(2024, 5, 6, WORD(hour++), 0, 1);
    Tick();
    EXPECT_EQ(Shown(), names_[3]) << "and the turns go on";
  }
}

TEST_F(AlbumTurnsTest, TrayItemMovesOnAtOnceEvenWithTheRotationOff) {
  Start();
  NextItem();
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(std::wstring(log.calls.back().record.szInfo), L"没有可用作墙纸的相册。") << "said from the icon";
  EXPECT_EQ(Shown(), L"");

  AddFour();
  ASSERT_TRUE(ClearWallpaper());
  for (int i : {0, 1, 2, 3, 0}) {
    NextItem();
    EXPECT_EQ(Shown(), names_[size_t(i)]);
    EXPECT_TRUE(WallpaperIsRememberedAlbum());
  }
  // An album whose picture is cut off gives its turn to the next one.
  const std::string damaged = (fs::path(albumFolder_) / names_[1]).string();
  std::vector<uint8_t> bytes = ReadFileBytes(damaged);
  bytes.resize(160);
  WriteFileBytes(damaged, bytes);
  NextItem();
  EXPECT_EQ(Shown(), names_[2]);
}

}  // namespace
