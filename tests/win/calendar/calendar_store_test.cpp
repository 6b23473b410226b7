// The kept calendar wallpaper: the editor opens its calendars again at their
// places for the months their offsets give, and the tray's check redraws it
// once for a new month, leaves a wallpaper chosen by someone else alone and
// says in one balloon when it cannot redraw.
#include "calendar/win/calendar_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "app/calendar_watch.h"
#include "calendar/background_layout.h"
#include "calendar/win/calendar_dlg.h"
#include "calendar/win/calendar_render.h"
#include "calendar/win/generate.h"
#include "desktop/desktop_background.h"
#include "desktop/wallpaper.h"
#include "image/dib.h"
#include "res/resource.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/message_recorder_win.h"
#include "tests/support/registry_win.h"
#include "tests/support/shell_desktop_win.h"
#include "ui/app.h"
#include "ui/message_box.h"

namespace {

namespace fs = std::filesystem;

// The hooks below are plain functions with no object to hold state, so their clock and counters
// live in globals. SetUp resets all four, because a value left by one test would otherwise carry
// over into the next.
int g_year = 2024, g_month = 6;
int g_applied = 0;
int g_balloons = 0;

void FixedClock(int* year, int* month) {
  *year = g_year;
  *month = g_month;
}
// Counts the call and then really applies the wallpaper, so a later check finds on the desktop
// what the editor or the refresh put there.
bool CountingApply(const wchar_t* path, int display) {
  ++g_applied;
  return ApplyWallpaper(path, display);
}
void CountingBalloon(HWND, const wchar_t*) { ++g_balloons; }

// Makes a screen-sized picture in one colour. On failure it returns null and leaves the byte count
// untouched, so the count means something only with a non-null result.
uint8_t* PlainBackground(HWND, size_t* bytes) {
  uint8_t* dib = DibCreate24(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  if (!dib) return nullptr;
  FillSolid(dib, MakeRgb(10, 20, 30));
  *bytes = size_t(DibPackedSize(*DibHead(dib)));
  return dib;
}

using Placed = std::tuple<int, int, int, int>;  // year, month, left, top

// The hooks are installed as members, before SetUp runs. The path hook receives the address of
// candidates_, whose contents SetUp fills in later, so candidates_ has to be declared before
// paths_ and no path may be looked up in between. Members are destroyed in reverse order, so the
// hooks go before the data they point to.
class CalendarStoreTest : public ::testing::Test {
 protected:
  CalendarStoreTest()
      : settings_({settings::kCalAutoRefresh.key, settings::kCalLunar.key, L"Cal_GuideFlg", L"Cal_SetMoveFlg",
                   L"Cal_PaintColor", L"Cal_Pattern"}),
        placement_(testkit::SystemDataKey(), {settings::kCalendWindowData}) {}

  void SetUp() override {
    dir_ = TempDir("calendar_store");
    const std::wstring w = fs::path(dir_).wstring();
    // All three candidates are the same temporary folder, so whichever one is picked, the files
    // land where TearDown removes them.
    candidates_ = PathCandidates{w, w, w};
    g_year = 2024;
    g_month = 6;
    g_applied = g_balloons = 0;
    previousMain_ = ui::MainWindow();
    wallpaperFile_ = fs::path(w) / L"Parlourscape.BMP";
  }
  void TearDown() override {
    ui::SetMainWindow(previousMain_);
    // The error code keeps a file that cannot be deleted from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::unique_ptr<CCalendarDlg> OpenEditor() {
    auto editor = std::make_unique<CCalendarDlg>(previousMain_, nullptr);
    EXPECT_TRUE(editor->Create());
    return editor;
  }
  // A set makes the order of the slots irrelevant. Two calendars with the same month and place
  // would collapse into one entry, so a count taken from it also shows that they are all distinct.
  static std::set<Placed> Calendars(CCalendarDlg& editor) {
    std::set<Placed> out;
    for (int i = 0; i < kCalendarSlots; ++i) {
      CCalendarPanelDlg& s = editor.Slot(i);
      if (!s.InUse()) continue;
      const RECT r = s.WindowRect();
      out.insert({s.style.year, s.style.month, int(r.left), int(r.top)});
    }
    return out;
  }

  // In June 2024: June (this month) and September (three months on) as
  // single months, and the twelve months of next year.
  std::set<Placed> Generate() {
    auto editor = OpenEditor();
    EXPECT_TRUE(editor->AddCalendar(2024, 6, true));
    EXPECT_TRUE(editor->AddCalendar(2024, 9, true));
    editor->Slot(0).MoveTo(100, 60);
    editor->Slot(1).MoveTo(300, 200);
    editor->RunCommand(ID_CAL_NEXT_YEAR);
    const std::set<Placed> placed = Calendars(*editor);
    // Two single months and twelve of next year make 14.
    EXPECT_EQ(placed.size(), 14u);
    editor->RunCommand(ID_CAL_GENERATE);
    EXPECT_EQ(editor->hwnd(), nullptr) << "generated and closed";
    EXPECT_EQ(g_applied, 1);
    // Generating applies the wallpaper once. The counter returns to zero so that the tests count
    // only what a refresh applies.
    g_applied = 0;
    return placed;
  }

  std::vector<uint8_t> WallpaperBytes() const { return ReadFileBytes(wallpaperFile_.string()); }

  testkit::WallpaperGuard wallpaper_;
  testkit::SettingsGuard settings_;
  testkit::RegistryGuard placement_;
  std::string dir_;
  PathCandidates candidates_;
  fs::path wallpaperFile_;
  HWND previousMain_ = nullptr;
  MessageRecorder recorder_{{}, IDYES};
  // A reference into recorder_, so it must stay declared after it.
  std::vector<std::wstring>& messages_ = recorder_.texts;
  testkit::Installed<SetPathCandidatesForTest> paths_{&candidates_};
  // A constant draw keeps the key colour the same from one drawing to the next, so a difference
  // between two wallpaper files does not come from chance.
  testkit::Installed<SetCalendarRandom> random_{[] { return 4321; }};
  testkit::Installed<SetCalendarBackgroundMaker> background_{PlainBackground};
  testkit::Installed<SetCalendarClockForTest> clock_{FixedClock};
  testkit::Installed<SetCalendarWallpaperApplierForTest> apply_{CountingApply};
  testkit::Installed<SetCalendarBalloonForTest> balloon_{CountingBalloon};
};

TEST_F(CalendarStoreTest, TheEditorOpensTheKeptCalendarsAtTheirPlacesForTheirOffsets) {
  const std::set<Placed> placed = Generate();
  // Each kept calendar moved the way its offset says; the places stay.
  auto moved = [&](int singleShift, int yearShift) {
    std::set<Placed> want;
    for (const Placed& p : placed) {
      auto [y, m, left, top] = p;
      if (y == 2024) {
        // Months are counted from year 0 so that a shift can cross a year end. September 2024 is
        // 2024 * 12 + 8 = 24296; seven months on is 24303, which gives year 2025 and remainder 3,
        // April 2025.
        const int index = y * 12 + m - 1 + singleShift;
        want.insert({index / 12, index % 12 + 1, left, top});
      } else {
        // Calendars of next year move by whole years only: in July 2024 they still show 2025, and
        // in January 2025 they show 2026 although just seven months have passed.
        want.insert({y + yearShift, m, left, top});
      }
    }
    return want;
  };
  const struct {
    int year, month, singleShift, yearShift;
  } cases[] = {{2024, 6, 0, 0}, {2024, 7, 1, 0}, {2025, 1, 7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    g_year = c.year;
    g_month = c.month;
    auto editor = OpenEditor();
    EXPECT_EQ(Calendars(*editor), moved(c.singleShift, c.yearShift));
    editor->CloseCalendarEditor();
  }
}

TEST_F(CalendarStoreTest, AMonthChangeRedrawsAndAppliesExactlyOnce) {
  Generate();
  const std::vector<uint8_t> june = WallpaperBytes();
  CalendarWatch watch(nullptr);
  watch.Check();
  EXPECT_EQ(g_applied, 0) << "the same month: nothing to do";
  g_month = 7;
  watch.Check();
  EXPECT_EQ(g_applied, 1);
  EXPECT_NE(WallpaperBytes(), june) << "July is drawn";
  watch.Check();
  // Asked directly, without the watch, the refresh also finds July already drawn.
  EXPECT_EQ(RefreshCalendarWallpaper(), CalendarRefresh::kNothing);
  EXPECT_EQ(g_applied, 1) << "once for the month";
  EXPECT_EQ(g_balloons, 0);
  // What the editor opens now is July's.
  auto editor = OpenEditor();
  std::set<int> months;
  // Year and month are packed into one number, 202407 for July 2024. June's calendar has become
  // July and September's has become October.
  for (const Placed& p : Calendars(*editor)) months.insert(std::get<0>(p) * 100 + std::get<1>(p));
  EXPECT_EQ(months.count(202407), 1u);
  EXPECT_EQ(months.count(202410), 1u);
  editor->CloseCalendarEditor();
}

TEST_F(CalendarStoreTest, AWallpaperChangedBySomeoneElseIsLeftAlone) {
  Generate();
  g_month = 7;
  // Another picture on the desktop.
  const fs::path other = fs::path(dir_) / L"other.bmp";
  WriteFileBytes(other.string(), BmpFileBytes(EncodeUncompressed(RandomPicture(8, 8, 7), 24)));
  // Calls ApplyWallpaper directly rather than through the counting hook, so g_applied does not
  // move.
  ASSERT_TRUE(ApplyWallpaper(other.c_str(), kWallpaperCentre));
  EXPECT_EQ(RefreshCalendarWallpaper(), CalendarRefresh::kNothing);
  // The same path, but the file was written by someone else.
  ASSERT_TRUE(ApplyWallpaper(wallpaperFile_.c_str(), kWallpaperCentre));
  std::vector<uint8_t> bytes = WallpaperBytes();
  // One byte at the end is enough to make the file differ from the one that was generated, while
  // its path stays the same.
  bytes.push_back(0);
  WriteFileBytes(wallpaperFile_.string(), bytes);
  g_applied = 0;
  EXPECT_EQ(RefreshCalendarWallpaper(), CalendarRefresh::kNothing);
  EXPECT_EQ(g_applied, 0);
  EXPECT_EQ(WallpaperBytes(), bytes);
  EXPECT_EQ(g_balloons, 0);
}

TEST_F(CalendarStoreTest, AMissingBackgroundShowsOneBalloonAndChangesNothing) {
  Generate();
  // remove returns true only if the file existed, so this also proves that generating had stored a
  // background.
  ASSERT_TRUE(fs::remove(CalendarStorePaths().background));
  const std::vector<uint8_t> june = WallpaperBytes();
  g_month = 7;
  CalendarWatch watch(nullptr);
  watch.Check();
  EXPECT_EQ(g_balloons, 1);
  EXPECT_EQ(g_applied, 0);
  // The failed redraw must leave June's file byte for byte as it was, not half written or emptied.
  EXPECT_EQ(WallpaperBytes(), june);
}

TEST_F(CalendarStoreTest, NothingHappensWithTheSettingOff) {
  Generate();
  CSettingIO().Write(settings::kCalAutoRefresh, 0);
  // The month has changed, which with the setting on would bring a redraw, so the setting alone
  // accounts for the result.
  g_month = 7;
  EXPECT_EQ(RefreshCalendarWallpaper(), CalendarRefresh::kNothing);
  EXPECT_EQ(g_applied, 0);
}

// The result is the time left in the day plus one second, so a wait of that length ends just
// inside the new day. At 23:59:59.500 this is 500 + 1000 = 1500 ms. At exactly 00:00 a whole day
// is left, not zero: 86,400,000 + 1000 ms.
TEST(CalendarWatch, MidnightIsCountedFromTheLocalTime) {
  SYSTEMTIME t{};
  t.wHour = 23;
  t.wMinute = 59;
  t.wSecond = 59;
  t.wMilliseconds = 500;
  EXPECT_EQ(MillisecondsToMidnight(t), 500u + 1000u);
  t = SYSTEMTIME{};
  EXPECT_EQ(MillisecondsToMidnight(t), 24u * 3600 * 1000 + 1000);
}

}  // namespace
