#include "calendar/win/calendar_render.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "calendar/pattern.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/dib_win.h"
#include "settings/setting_io_win.h"
#include "tests/win/desktop/desktop_fixtures.h"
#include "ui/message_box.h"

namespace {

constexpr ColorRef kRed = 0x0000FF, kBlue = 0xFF0000, kMagenta = 0xFF00FF, kWhite = 0xFFFFFF, kGreen = 0x00FF00,
                   kYellow = 0x00FFFF, kBlack = 0x000000;
constexpr int kKey = 12345;  // what the generator gives unless a test says otherwise

// A rendered picture read pixel by pixel, top row first.
struct Rendered {
  DibBlock dib;
  CalendarStyle style{};
  int width() const { return DibHead(dib.get())->width; }
  int height() const { return DibHead(dib.get())->height; }
  ColorRef at(int x, int y) const {
    const uint8_t* p = DibBits(dib.get()) + DibStride(width(), 24) * uint64_t(height() - 1 - y) + 3 * size_t(x);
    return MakeRgb(p[2], p[1], p[0]);
  }
  int Count(ColorRef c, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width(), x1); ++x) n += at(x, y) == c;
    return n;
  }
  int Count(ColorRef c) const { return Count(c, 0, 0, width(), height()); }
};

class CalendarRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCalendarRandom([] { return kKey; });
    ui::SetMessageBoxHook([this](const ui::MessageBoxCall& c) {
      messages_.push_back(c.text);
      return IDOK;
    });
    ClearHolidayTable(&holidays_);
    // 1 January with a substitute: 1 January 2017 is a Sunday, so the 2nd is
    // the holiday.
    holidays_.slots[0] = HolidayRule{1, 1, 1, 0, 0, 0, {}};
    // The lunar festivals stay out of the way unless a test asks for them.
    CSettingIO().Write(settings::kCalLunar, 0);
  }
  void TearDown() override {
    SetCalendarRandom(nullptr);
    ui::SetMessageBoxHook(nullptr);
  }

  static CalendarStyle Style(int pattern) {
    CalendarStyle s = DefaultCalendarStyle();
    s.colSunday = kRed;
    s.colSaturday = kBlue;
    s.colHoliday = kMagenta;
    s.colWeekday = kWhite;
    s.colYear = kGreen;
    s.colMonth = kYellow;
    s.colShadow = kBlack;
    s.pattern = pattern;
    s.year = 2017;
    s.month = 1;
    return s;
  }

  void Render(Rendered* r, const CalendarStyle& style, const CalendarBackdrop* backdrop = nullptr) {
    r->style = style;
    r->dib.reset(RenderCalendar(nullptr, &r->style, holidays_, backdrop));
    ASSERT_TRUE(r->dib);
    ASSERT_TRUE(DibIsCanonical24(r->dib.get()));
  }

  void Cell(const CalendarStyle& s, int* cw, int* ch) {
    HDC dc = GetDC(nullptr);
    ASSERT_TRUE(MeasureCalendarCell(dc, s, cw, ch));
    ReleaseDC(nullptr, dc);
    ASSERT_GT(*cw, 0);
    ASSERT_GT(*ch, 0);
  }

  testdesk::SettingsGuard settings_{{settings::kCalLunar.key}};
  HolidayTable holidays_;
  std::vector<std::wstring> messages_;
};

TEST_F(CalendarRenderTest, EveryPatternHasExactlyItsSize) {
  for (int p = 0; p < 13; ++p) {
    SCOPED_TRACE(p);
    CalendarStyle expected = Style(p);
    int cw = 0, ch = 0;
    Cell(expected, &cw, &ch);
    ASSERT_TRUE(CalendarSize(&expected, cw, ch));
    Rendered r;
    Render(&r, Style(p));
    EXPECT_EQ(r.width(), expected.width);
    EXPECT_EQ(r.height(), expected.height);
    EXPECT_EQ(r.style.width, expected.width);
    EXPECT_EQ(r.style.height, expected.height);
    EXPECT_EQ(r.style.keyColor, ColorRef(kKey));
    // The margins hold nothing but the key colour.
    EXPECT_EQ(r.at(0, 0), ColorRef(kKey));
    EXPECT_EQ(r.at(r.width() - 1, r.height() - 1), ColorRef(kKey));
    const int key = r.Count(kKey);
    if (p < 12) {
      EXPECT_LT(key, r.width() * r.height());
      EXPECT_GT(r.Count(kGreen) + r.Count(kYellow), 0);  // a title
    } else {
      EXPECT_EQ(key, r.width() * r.height());  // an unknown pattern draws nothing
    }
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CalendarRenderTest, TitleDaysAndHolidaysInTheirColours) {
  Rendered r;
  Render(&r, Style(0));
  int cw = 0, ch = 0;
  Cell(r.style, &cw, &ch);
  const int o = r.style.margin;
  // Title: the year and "/" before the fifth cell, the month after it.
  EXPECT_GT(r.Count(kGreen, o, o, o + 5 * cw, o + ch), 0);
  EXPECT_EQ(r.Count(kYellow, o, o, o + 5 * cw, o + ch), 0);
  EXPECT_GT(r.Count(kYellow, o + 5 * cw, o, o + 7 * cw, o + ch), 0);
  // January 2017: day 1 (Sunday) in column 0, day 2 (Monday, the substitute)
  // in column 1, day 3 (Tuesday) in column 2, day 7 (Saturday) in column 6,
  // all in the first week row.
  const int y0 = o + 2 * ch;
  auto cellCount = [&](ColorRef c, int column) { return r.Count(c, o + 3 * column * cw, y0, o + (3 * column + 2) * cw, y0 + ch); };
  EXPECT_GT(cellCount(kRed, 0), 0);
  EXPECT_EQ(cellCount(kMagenta, 0), 0);  // the Sunday keeps its colour
  EXPECT_GT(cellCount(kMagenta, 1), 0);
  EXPECT_EQ(cellCount(kWhite, 1), 0);
  EXPECT_GT(cellCount(kWhite, 2), 0);
  EXPECT_EQ(cellCount(kMagenta, 2), 0);
  EXPECT_GT(cellCount(kBlue, 6), 0);
  // The label above the holiday keeps its weekday colour.
  EXPECT_EQ(r.Count(kMagenta, o + 3 * cw, o + ch, o + 6 * cw, y0), 0);
  EXPECT_GT(r.Count(kWhite, o + 3 * cw, o + ch, o + 6 * cw, y0), 0);
  EXPECT_GT(r.Count(kRed, o, o + ch, o + 3 * cw, y0), 0);
  // The magenta appears only in the holiday's cell.
  EXPECT_EQ(r.Count(kMagenta), cellCount(kMagenta, 1));
}

TEST_F(CalendarRenderTest, LineFamilySubstituteWaitsOverAHoliday) {
  holidays_.slots[1] = HolidayRule{1, 2, 0, 0, 0, 0, {}};
  for (int pattern : {0, 5}) {
    Rendered r;
    Render(&r, Style(pattern));
    int cw = 0, ch = 0;
    Cell(r.style, &cw, &ch);
    const int o = r.style.margin;
    // Day 3's cell: block row 0 column 2, or the third cell of the line.
    const int x = pattern == 0 ? o + 6 * cw : o + (8 + 6) * cw;
    const int y = pattern == 0 ? o + 2 * ch : o;
    const int magenta = r.Count(kMagenta, x, y, x + 2 * cw, y + ch);
    if (pattern == 0) {
      EXPECT_EQ(magenta, 0);
    } else {
      EXPECT_GT(magenta, 0);
    }
  }
}

// February 2027: 除夕 on the 5th and 春节 on the 6th take the holiday colour
// in a block and in a line pattern while the setting is on, and nothing does
// while it is off (the holiday file has nothing in February).
TEST_F(CalendarRenderTest, LunarFestivalsTakeTheHolidayColourUnderTheirSetting) {
  for (int pattern : {0, 4, 8}) {
    for (int shown : {1, 0}) {
      SCOPED_TRACE(std::to_string(pattern) + (shown ? " shown" : " hidden"));
      CSettingIO().Write(settings::kCalLunar, shown);
      CalendarStyle style = Style(pattern);
      style.month = 2;
      style.year = 2027;
      style.useShadow = 0;
      Rendered r;
      Render(&r, style);
      if (!shown) {
        EXPECT_EQ(r.Count(kMagenta), 0);
        continue;
      }
      int cw = 0, ch = 0;
      Cell(r.style, &cw, &ch);
      int inFestivals = 0;
      std::set<int> days;
      for (const CalendarItem& item : LayoutCalendar(r.style, cw, ch, r.style.margin)) {
        if (item.day != 5 && item.day != 6) continue;
        const int right = item.kind == CalendarItemKind::kDayCell ? item.right : item.x + cw;
        const int bottom = item.kind == CalendarItemKind::kDayCell ? item.bottom : item.y + ch;
        const int n = r.Count(kMagenta, item.x, item.y, right, bottom);
        inFestivals += n;
        if (n > 0) days.insert(item.day);
      }
      EXPECT_EQ(days, (std::set<int>{5, 6}));
      EXPECT_EQ(r.Count(kMagenta), inFestivals) << "the holiday colour only on the two festivals";
    }
  }
}

TEST_F(CalendarRenderTest, ShadowIsTheSameDrawingTwoPixelsOff) {
  CalendarStyle flat = Style(0);
  flat.useShadow = 0;
  Rendered plain, shaded;
  Render(&plain, flat);
  Render(&shaded, Style(0));
  EXPECT_EQ(shaded.width(), plain.width() + 2);
  EXPECT_EQ(shaded.height(), plain.height() + 2);
  EXPECT_EQ(plain.Count(kBlack), 0);
  const std::set<ColorRef> text = {kRed, kBlue, kMagenta, kWhite, kGreen, kYellow};
  int black = 0;
  for (int y = 0; y < shaded.height(); ++y)
    for (int x = 0; x < shaded.width(); ++x) {
      if (shaded.at(x, y) != kBlack) continue;
      ++black;
      // Every fully covered shadow pixel is a fully covered text pixel moved by (2, 2).
      ASSERT_GE(x, 2);
      ASSERT_GE(y, 2);
      ASSERT_EQ(text.count(plain.at(x - 2, y - 2)), 1u) << x << "," << y;
    }
  EXPECT_GT(black, 50);
}

TEST_F(CalendarRenderTest, BackdropCoversTheKeyColour) {
  const int w = 1500, h = 1000;
  uint8_t* picture = DibCreate24(w, h);
  ASSERT_NE(picture, nullptr);
  uint8_t* bits = DibBits(picture);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = bits + DibStride(w, 24) * uint64_t(y) + 3 * size_t(x);
      p[0] = 0x40;   // blue
      p[1] = 0x80;   // green
      p[2] = 0x20;   // red
    }
  CDib background;
  ASSERT_TRUE(background.Attach(picture, size_t(DibPackedSize(*DibHead(picture))), nullptr));
  const CalendarBackdrop backdrop{&background, 100, 200};
  for (int pattern : {0, 7, 12}) {
    Rendered r;
    Render(&r, Style(pattern), &backdrop);
    EXPECT_EQ(r.Count(kKey), 0) << pattern;
    EXPECT_EQ(r.at(0, 0), MakeRgb(0x20, 0x80, 0x40)) << pattern;
  }
}

// The backdrop is the part of the picture under the calendar, row for row
// and the right way up; where the calendar reaches beyond the picture it is
// black. Pattern 12 draws no character, so every pixel is backdrop.
TEST_F(CalendarRenderTest, BackdropIsThePictureUnderTheCalendarAndBlackBeyondIt) {
  const int w = 400, h = 300;
  uint8_t* picture = DibCreate24(w, h);
  ASSERT_NE(picture, nullptr);
  auto shade = [](int x, int y) { return MakeRgb(0x20 + (x >> 8) * 0x40, y & 0xFF, x & 0xFF); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows bottom-up.
      uint8_t* p = DibBits(picture) + DibStride(w, 24) * uint64_t(h - 1 - y) + 3 * size_t(x);
      const ColorRef c = shade(x, y);
      p[0] = uint8_t(c >> 16);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c);
    }
  CDib background;
  ASSERT_TRUE(background.Attach(picture, size_t(DibPackedSize(*DibHead(picture))), nullptr));
  const POINT corners[] = {{100, 50}, {-30, -20}, {w - 50, h - 40}};
  for (const POINT& at : corners) {
    const CalendarBackdrop backdrop{&background, int(at.x), int(at.y)};
    Rendered r;
    Render(&r, Style(12), &backdrop);
    int wrong = 0;
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x) {
        const int px = at.x + x, py = at.y + y;
        const bool inside = px >= 0 && py >= 0 && px < w && py < h;
        wrong += r.at(x, y) != (inside ? shade(px, py) : ColorRef(0));
      }
    EXPECT_EQ(wrong, 0) << at.x << "," << at.y;
  }
}

TEST_F(CalendarRenderTest, KeyColourIsDrawnAnewEachTime) {
  int draws[] = {int(kBlack), 300, 400};  // black is the shadow colour: drawn again
  size_t at = 0;
  SetCalendarRandom([&] { return draws[at++ % 3]; });
  Rendered a, b;
  Render(&a, Style(3));
  Render(&b, Style(3));
  EXPECT_EQ(a.style.keyColor, 300u);
  EXPECT_EQ(b.style.keyColor, 400u);
  EXPECT_EQ(a.at(0, 0), 300u);
  EXPECT_EQ(b.at(0, 0), 400u);
}

TEST_F(CalendarRenderTest, UnknownFontStyleRendersAsStandard) {
  CalendarStyle s0 = Style(4), s7 = Style(4);
  s0.fontStyle = 0;
  s7.fontStyle = 7;
  Rendered a, b;
  Render(&a, s0);
  Render(&b, s7);
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  EXPECT_EQ(std::memcmp(DibBits(a.dib.get()), DibBits(b.dib.get()), DibStride(a.width(), 24) * a.height()), 0);
}

TEST_F(CalendarRenderTest, TooLargeAPictureIsRefusedWithAMessage) {
  CalendarStyle s = Style(7);
  s.fontSize = 4000;
  s.width = s.height = 1;
  EXPECT_EQ(RenderCalendar(nullptr, &s, holidays_), nullptr);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], L"生成BMP文件失败。");
  EXPECT_EQ(s.width, 1);
}

}  // namespace

namespace {

// With PS_CALENDAR_SHOTS naming a folder, one month in each of the twelve
// patterns is written there as calendar-NN.bmp, for looking at the drawing.
TEST_F(CalendarRenderTest, WritesOneMonthPerPatternWhenAsked) {
  wchar_t folder[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"PS_CALENDAR_SHOTS", folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) GTEST_SKIP() << "PS_CALENDAR_SHOTS not set";
  holidays_.slots[1] = HolidayRule{1, 1, 0, 1, 2, 1, {}};  // third Monday of January
  for (int p = 0; p < 12; ++p) {
    Rendered r;
    Render(&r, Style(p));
    wchar_t name[32];
    swprintf(name, 32, L"calendar-%02d.bmp", p);
    EXPECT_TRUE(WriteBmpFile(std::filesystem::path(folder) / name, r.dib.get(), size_t(DibPackedSize(*DibHead(r.dib.get())))));
  }
}

}  // namespace
