/*
 * Checks how a month's calendar is laid out as a picture in twelve patterns, numbered 0 to 11. A
 * CalendarStyle goes in; CalendarSize writes the picture's width and height back into it, while
 * LayoutCalendar returns items in drawing order with position, text and weekday, for which
 * CalendarItemColour then picks colours. The day and title tables use May 2020 with a 12 x 24 cell
 * and origin 8, so the expected pixels can be worked out by hand.
 */
#include "calendar/pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "calendar/month.h"

namespace {

CalendarStyle Style(int pattern, int year, int month) {
  CalendarStyle s = DefaultCalendarStyle();  // margin 8, shadow on, font 24
  s.pattern = pattern;
  s.year = year;
  s.month = month;
  return s;
}

// Two months at the extremes show which patterns shrink. Pattern 0 is 20 characters wide, seven
// two-character days and six gaps, so 20 * 12 + 18 = 258. With title and labels it has 8 rows in
// May 2020, 8 * 24 + 18 = 210, and 6 rows in February 2015, giving 162. Pattern 2 stays at 210
// because it keeps room for six weeks.
struct SizeCase {
  int pattern;
  int width31, height31;  // May 2020: 31 days from a Friday, six rows
  int width28, height28;  // February 2015: 28 days from a Sunday, four rows
};

// Cell 12 x 24, margin 8 and a shadow: P = 18.
const SizeCase kSizes[] = {
    {0, 258, 210, 258, 162},   {1, 258, 186, 258, 138},   {2, 258, 210, 258, 210},
    {3, 258, 186, 258, 186},   {4, 1182, 66, 1074, 66},   {5, 1218, 42, 1110, 42},
    {6, 1182, 66, 1182, 66},   {7, 1218, 42, 1218, 42},   {8, 90, 810, 90, 738},
    {9, 42, 858, 42, 786},     {10, 90, 810, 90, 810},    {11, 42, 858, 42, 858},
    {12, 258, 210, 258, 162},  {-1, 258, 210, 258, 162},  // unknown patterns size like pattern 0
};

TEST(CalendarPattern, SizesForOneCell) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.pattern);
    CalendarStyle s = Style(c.pattern, 2020, 5);
    ASSERT_TRUE(CalendarSize(&s, 12, 24));
    EXPECT_EQ(s.width, c.width31);
    EXPECT_EQ(s.height, c.height31);
    s = Style(c.pattern, 2015, 2);
    ASSERT_TRUE(CalendarSize(&s, 12, 24));
    EXPECT_EQ(s.width, c.width28);
    EXPECT_EQ(s.height, c.height28);
  }
}

TEST(CalendarPattern, ShadowAddsTwoPixelsEachWay) {
  CalendarStyle s = Style(6, 2020, 5);
  s.useShadow = 0;
  ASSERT_TRUE(CalendarSize(&s, 12, 24));
  EXPECT_EQ(s.width, 1180);
  EXPECT_EQ(s.height, 64);
}

TEST(CalendarPattern, SizeRefusesEmptyCellsAndHugePictures) {
  CalendarStyle s = Style(0, 2020, 5);
  // The 7s show that a refused call leaves both fields as they were.
  s.width = s.height = 7;
  EXPECT_FALSE(CalendarSize(&s, 0, 24));
  EXPECT_FALSE(CalendarSize(&s, 12, -1));
  // Twenty characters of this width make 20000000 pixels, which an int can hold, so the refusal
  // comes from a limit on size and not from overflow.
  EXPECT_FALSE(CalendarSize(&s, 1000000, 24));
  // The width would still be 240 - 200 + 2 = 42, but the height 192 - 200 + 2 = -6.
  s.margin = -100;
  EXPECT_FALSE(CalendarSize(&s, 12, 24));
  s.margin = INT32_MAX;
  EXPECT_FALSE(CalendarSize(&s, 12, 24));
  EXPECT_EQ(s.width, 7);
  EXPECT_EQ(s.height, 7);
}

// Returns the first match in drawing order, or null. The pointer leads into the caller's vector,
// so the vector has to outlive it and stay unchanged; a temporary layout will not do.
const CalendarItem* Find(const std::vector<CalendarItem>& items, CalendarItemKind kind,
                         const std::function<bool(const CalendarItem&)>& pred) {
  for (const CalendarItem& i : items)
    if (i.kind == kind && pred(i)) return &i;
  return nullptr;
}
// A day is either one cell or one item per digit. For digits charX picks the one at that x; a
// negative charX takes the day's first item.
const CalendarItem* Day(const std::vector<CalendarItem>& items, int d, int charX = -1) {
  for (const CalendarItem& i : items)
    if ((i.kind == CalendarItemKind::kDayCell || i.kind == CalendarItemKind::kDayText) && i.day == d &&
        (charX < 0 || i.x == charX))
      return &i;
  return nullptr;
}

// Positions in May 2020 (day 1 a Friday), cell 12 x 24, origin 8, small
// font 16 (half 8). Each row: the pattern, the day, and where its number
// goes (a cell's rectangle, or a character's top-left).
struct DayCase {
  int pattern, day;
  int x, y, right, bottom;  // right/bottom 0: a character, not a cell
};
// In pattern 0 a column is three characters wide, so Friday the 1st starts at 8 + 5 * 36 = 188,
// and Sunday the 31st is in the sixth row at 56 + 5 * 24 = 176. In patterns 4 to 7 the days run on
// in one line: the 31st of pattern 4 is at 68 + 30 * 36 = 1148.
const DayCase kDays[] = {
    {0, 1, 188, 56, 212, 80},  {0, 2, 224, 56, 248, 80},  {0, 3, 8, 80, 32, 104},   {0, 31, 8, 176, 32, 200},
    {2, 1, 188, 56, 212, 80},  {1, 1, 188, 32, 212, 56},  {3, 31, 8, 152, 32, 176},
    {4, 1, 68, 32, 92, 56},    {4, 31, 1148, 32, 1172, 56}, {6, 2, 104, 32, 128, 56},
    {5, 1, 104, 8, 128, 32},   {7, 31, 1184, 8, 1208, 32},
    {8, 1, 68, 56, 0, 0},      {10, 10, 56, 272, 0, 0},   {9, 1, 20, 104, 0, 0},    {11, 10, 8, 320, 0, 0},
};

TEST(CalendarPattern, DayPositionsTable) {
  for (const DayCase& c : kDays) {
    SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " day " << c.day);
    const std::vector<CalendarItem> items = LayoutCalendar(Style(c.pattern, 2020, 5), 12, 24, 8);
    // Cells are looked up by day alone and their x is compared below. For characters the x is part
    // of the search, so a wrong x shows up as a null item.
    const CalendarItem* item = Day(items, c.day, c.right ? -1 : c.x);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->x, c.x);
    EXPECT_EQ(item->y, c.y);
    if (c.right) {
      EXPECT_EQ(item->kind, CalendarItemKind::kDayCell);
      EXPECT_EQ(item->right, c.right);
      EXPECT_EQ(item->bottom, c.bottom);
      EXPECT_EQ(item->text, c.day < 10 ? " " + std::to_string(c.day) : std::to_string(c.day));
    } else {
      EXPECT_EQ(item->kind, CalendarItemKind::kDayText);
      EXPECT_EQ(item->text.size(), 1u);
    }
    EXPECT_EQ(item->weekday, WeekdayOfDay(5, c.day));
  }
}

// The three vectors run in step, one entry per title item, and must have equal lengths: the test
// compares only the length of texts with the number of items.
struct TitleCase {
  int pattern;
  std::vector<std::string> texts;     // in drawing order
  std::vector<std::pair<int, int>> at;
  std::vector<bool> month;            // month-coloured
};
const TitleCase kTitles[] = {
    {0, {"2", "0", "2", "0", "/", "0", "5"}, {{8, 8}, {20, 8}, {32, 8}, {44, 8}, {56, 8}, {68, 8}, {80, 8}},
     {false, false, false, false, false, true, true}},
    {5, {"2", "0", "2", "0", "/", "0", "5"}, {{8, 8}, {20, 8}, {32, 8}, {44, 8}, {56, 8}, {68, 8}, {80, 8}},
     {false, false, false, false, false, true, true}},
    {4, {"2020", "05"}, {{8, 8}, {8, 32}}, {false, true}},
    {8, {"2", "0", "2", "0", "0", "5"}, {{8, 8}, {20, 8}, {32, 8}, {44, 8}, {56, 8}, {68, 8}},
     {false, false, false, false, true, true}},
    {9, {"2", "0", "2", "0", "0", "5"}, {{8, 8}, {20, 8}, {8, 32}, {20, 32}, {8, 56}, {20, 56}},
     {false, false, false, false, true, true}},
};

TEST(CalendarPattern, TitlesTable) {
  for (const TitleCase& c : kTitles) {
    SCOPED_TRACE(c.pattern);
    std::vector<CalendarItem> title;
    // The layout is a temporary that ends with the loop, so the items are copied instead of
    // pointed to.
    for (const CalendarItem& i : LayoutCalendar(Style(c.pattern, 2020, 5), 12, 24, 8))
      if (i.kind == CalendarItemKind::kTitleYear || i.kind == CalendarItemKind::kTitleMonth) title.push_back(i);
    ASSERT_EQ(title.size(), c.texts.size());
    for (size_t k = 0; k < title.size(); ++k) {
      EXPECT_EQ(title[k].text, c.texts[k]) << k;
      EXPECT_EQ(title[k].x, c.at[k].first) << k;
      EXPECT_EQ(title[k].y, c.at[k].second) << k;
      EXPECT_EQ(title[k].kind == CalendarItemKind::kTitleMonth, bool(c.month[k])) << k;
    }
  }
}

TEST(CalendarPattern, WeekdayLabelsOnlyInSixPatterns) {
  for (int p = 0; p < 12; ++p) {
    const std::vector<CalendarItem> items = LayoutCalendar(Style(p, 2020, 5), 12, 24, 8);
    const size_t labels = size_t(std::count_if(items.begin(), items.end(),
                                               [](const CalendarItem& i) { return i.kind == CalendarItemKind::kLabel; }));
    // Odd patterns have no labels, 0 and 2 have one for each weekday, and 4, 6, 8 and 10 one for
    // each of May's 31 days.
    const size_t expected = p % 2 ? 0 : p < 4 ? 7 : 31;
    EXPECT_EQ(labels, expected) << p;
    EXPECT_EQ(CalendarPattern(p)->labels, p % 2 == 0);
  }
  const std::vector<CalendarItem> block = LayoutCalendar(Style(0, 2020, 5), 12, 24, 8);
  const CalendarItem* sat = Find(block, CalendarItemKind::kLabel, [](const CalendarItem& i) { return i.weekday == 6; });
  ASSERT_NE(sat, nullptr);
  EXPECT_EQ(sat->text, "SAT");
  EXPECT_EQ(sat->x, 224);
  // The label row starts at 8 + 24 = 32, and the 16-pixel font sits at the bottom of the 24-pixel
  // row, 8 lower.
  EXPECT_EQ(sat->y, 40);
  const std::vector<CalendarItem> line = LayoutCalendar(Style(4, 2020, 5), 12, 24, 8);
  const CalendarItem* first = Find(line, CalendarItemKind::kLabel, [](const CalendarItem&) { return true; });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text, "FRI");
  EXPECT_EQ(first->x, 68);
  EXPECT_EQ(first->y, 16);
  const std::vector<CalendarItem> column = LayoutCalendar(Style(10, 2020, 5), 12, 24, 8);
  const CalendarItem* last = nullptr;
  for (const CalendarItem& i : column)
    if (i.kind == CalendarItemKind::kLabel) last = &i;
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->text, "SUN");  // 31 May 2020
  EXPECT_EQ(last->x, 8);
  EXPECT_EQ(last->y, 8 + 48 + 30 * 24 + 8);
}

TEST(CalendarPattern, MonthStartingOnSaturdayPutsDayOneAloneInTheFirstRow) {
  const std::vector<CalendarItem> items = LayoutCalendar(Style(0, 2020, 8), 12, 24, 8);
  const CalendarItem* d1 = Day(items, 1);
  ASSERT_NE(d1, nullptr);
  EXPECT_EQ(d1->x, 8 + 18 * 12);
  EXPECT_EQ(d1->y, 56);
  // One full week, from Sunday the 2nd at the left edge to Saturday the 8th, back at day 1's x of
  // 224.
  for (int d = 2; d <= 8; ++d) {
    const CalendarItem* item = Day(items, d);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->y, 80) << d;
    EXPECT_EQ(item->x, 8 + 3 * (d - 2) * 12) << d;
  }
}

TEST(CalendarPattern, ShadowOriginMovesEverything) {
  const std::vector<CalendarItem> a = LayoutCalendar(Style(6, 2020, 5), 12, 24, 8);
  const std::vector<CalendarItem> b = LayoutCalendar(Style(6, 2020, 5), 12, 24, 10);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(b[i].x, a[i].x + 2);
    EXPECT_EQ(b[i].y, a[i].y + 2);
  }
}

TEST(CalendarPattern, UnknownPatternDrawsNothing) {
  // CalendarSize accepts 12 and sizes it like pattern 0, so a valid size does not mean there is
  // anything to draw.
  EXPECT_TRUE(LayoutCalendar(Style(12, 2020, 5), 12, 24, 8).empty());
  EXPECT_TRUE(LayoutCalendar(Style(-3, 2020, 5), 12, 24, 8).empty());
  EXPECT_EQ(CalendarPattern(12), nullptr);
}

TEST(CalendarPattern, Colours) {
  CalendarStyle s = Style(0, 2020, 5);
  // Indexed by day of the month, so index 0 stays unused. The 3rd shows that the holiday colour
  // wins over Sunday's.
  bool holiday[32] = {};
  holiday[3] = true;  // a Sunday
  holiday[4] = true;  // a Monday
  const std::vector<CalendarItem> items = LayoutCalendar(s, 12, 24, 8);
  EXPECT_EQ(CalendarItemColour(s, *Day(items, 1), holiday), s.colWeekday);
  EXPECT_EQ(CalendarItemColour(s, *Day(items, 2), holiday), s.colSaturday);
  EXPECT_EQ(CalendarItemColour(s, *Day(items, 10), holiday), s.colSunday);
  EXPECT_EQ(CalendarItemColour(s, *Day(items, 3), holiday), s.colHoliday);
  EXPECT_EQ(CalendarItemColour(s, *Day(items, 4), holiday), s.colHoliday);
  const CalendarItem* sun = Find(items, CalendarItemKind::kLabel, [](const CalendarItem& i) { return i.weekday == 0; });
  EXPECT_EQ(CalendarItemColour(s, *sun, holiday), s.colSunday);  // labels never take the holiday colour
  const CalendarItem* slash = Find(items, CalendarItemKind::kTitleYear, [](const CalendarItem& i) { return i.text == "/"; });
  EXPECT_EQ(CalendarItemColour(s, *slash, holiday), s.colYear);
}

TEST(CalendarPattern, KeyColourAvoidsTheTextColours) {
  CalendarStyle s = Style(0, 2020, 5);
  s.colSunday = 5;
  s.colShadow = 6;
  s.colWaku = 7;
  // 5 and 6 are taken by the Sunday and shadow colours and are refused; 7 is accepted on the third
  // draw.
  std::vector<int> draws = {5, 6, 7};
  size_t at = 0;
  EXPECT_EQ(PickKeyColour(s, [&] { return draws[at++]; }), 7u);  // the frame colour may be the key
  // A generator stuck on a taken colour does not hang the rendering.
  const ColorRef k = PickKeyColour(s, [] { return 5; });
  for (ColorRef c : {s.colSunday, s.colSaturday, s.colHoliday, s.colWeekday, s.colYear, s.colMonth, s.colShadow})
    EXPECT_NE(k, c);
}

TEST(CalendarPattern, FontStyles) {
  EXPECT_EQ(CalendarFontWeight(0), 400);
  EXPECT_EQ(CalendarFontWeight(1), 700);
  EXPECT_FALSE(CalendarFontItalic(1));
  EXPECT_TRUE(CalendarFontItalic(2));
  EXPECT_EQ(CalendarFontWeight(3), 700);
  EXPECT_TRUE(CalendarFontItalic(3));
  // 7 has both low bits set, yet gives neither bold nor italic, so the style is a number from 0 to
  // 3 and not a set of flags.
  EXPECT_EQ(CalendarFontWeight(7), 400);  // unknown styles are standard
  EXPECT_FALSE(CalendarFontItalic(7));
  EXPECT_EQ(CalendarSmallFontSize(24), 16);
  // Both results fit two thirds of the size rounded down: 25 gives 16.67 and so 16.
  EXPECT_EQ(CalendarSmallFontSize(25), 16);
}

}  // namespace
