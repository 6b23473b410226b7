/*
 * Exercises saving a set of wallpaper calendars as text and bringing them back. The three tests
 * all start from Sample(): one asks which month each calendar shows at later dates, one formats
 * and parses it and compares the fields, and one damages the formatted text piece by piece and
 * expects a refusal. The damage is found by literal search in the formatted text, so the sample's
 * values and those search strings have to change together.
 */
#include "calendar/saved_arrangement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

SavedArrangement Sample() {
  SavedArrangement a;
  a.year = 2024;
  a.month = 12;
  a.frames = true;
  // The leading C is U+0043, which the text holds as the "wallpaper 0043" that the damaged-text
  // test searches for.
  a.wallpaper = u"C:\\Windows\\Parlourscape.BMP";
  a.wallpaperSize = 6220854;
  a.wallpaperTime = 133790000000000000ull;
  CalendarStyle s = DefaultCalendarStyle();
  // The round trip checks this value and the holiday colour against literals, not against the
  // sample.
  s.pattern = 6;
  s.colHoliday = 0x123456;
  a.calendars.push_back(MakeSavedCalendar(2024, 12, 2024, 12, false, 10, 20, s));  // this month
  // The distance is 1 although the month number drops from 12 to 1. The negative position takes a
  // minus sign through the round trip.
  a.calendars.push_back(MakeSavedCalendar(2024, 12, 2025, 1, false, -5, 300, s));  // next month
  a.calendars.push_back(MakeSavedCalendar(2024, 12, 2024, 3, true, 700, 40, s));   // this year's March
  a.calendars.push_back(MakeSavedCalendar(2024, 12, 2025, 7, true, 800, 40, s));   // next year's July
  return a;
}

// The given year and month stand for the present. Months are not zero-padded, so expected strings
// read "2025-1".
std::string YM(const SavedCalendar& c, int year, int month) {
  int y = 0, m = 0;
  SavedCalendarMonth(c, year, month, &y, &m);
  return std::to_string(y) + "-" + std::to_string(m);
}

// Generated in December 2024: single months keep their distance to the
// current month; the year's calendars keep their month and follow the year,
// moving on 1 January.
TEST(CalendarSavedArrangement, OffsetsGiveTheMonthsOfNow) {
  const SavedArrangement a = Sample();
  // The March calendar has year offset 0 and July has 1, so any month of 2025 gives 2025-3 and
  // 2026-7.
  const struct {
    int year, month;
    const char* want[4];
  } cases[] = {
      {2024, 12, {"2024-12", "2025-1", "2024-3", "2025-7"}},
      {2025, 1, {"2025-1", "2025-2", "2025-3", "2026-7"}},
      {2025, 11, {"2025-11", "2025-12", "2025-3", "2026-7"}},
      {2025, 12, {"2025-12", "2026-1", "2025-3", "2026-7"}},
      {2026, 6, {"2026-6", "2026-7", "2026-3", "2027-7"}},
  };
  for (const auto& c : cases)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(YM(a.calendars[size_t(i)], c.year, c.month), c.want[i]) << c.year << "-" << c.month;
}

TEST(CalendarSavedArrangement, RoundTripsEveryField) {
  const SavedArrangement a = Sample();
  SavedArrangement b;
  ASSERT_TRUE(ParseArrangement(FormatArrangement(a), &b));
  EXPECT_EQ(b.year, 2024);
  EXPECT_EQ(b.month, 12);
  EXPECT_TRUE(b.frames);
  EXPECT_EQ(b.wallpaper, a.wallpaper);
  EXPECT_EQ(b.wallpaperSize, a.wallpaperSize);
  EXPECT_EQ(b.wallpaperTime, a.wallpaperTime);
  // Fatal on a mismatch, because the loop below indexes four entries of b.
  ASSERT_EQ(b.calendars.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const SavedCalendar &x = a.calendars[i], &y = b.calendars[i];
    EXPECT_EQ(x.inYear, y.inYear);
    EXPECT_EQ(x.offset, y.offset);
    EXPECT_EQ(x.month, y.month);
    EXPECT_EQ(x.left, y.left);
    EXPECT_EQ(x.top, y.top);
    EXPECT_EQ(y.style.pattern, 6);
    EXPECT_EQ(y.style.colHoliday, ColorRef(0x123456));
    EXPECT_EQ(std::u16string(y.style.fontName), std::u16string(x.style.fontName)) << "the padded face survives";
  }
}

TEST(CalendarSavedArrangement, DamagedTextsAreRefused) {
  const std::string good = FormatArrangement(Sample());
  SavedArrangement out;
  // A value the sample never holds, so a parser that writes before it has accepted the whole text
  // is noticed.
  out.year = 77;
  // Changes the first match only. If the piece is absent, replace() throws std::out_of_range after
  // the failed expectation, so an unchanged text is never passed off as a damaged one.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  const std::string bad[] = {
      "",
      good.substr(0, good.size() - 4),                  // no end line
      replaced("arrangement 1", "arrangement 2"),       // another format
      replaced("generated 2024 12", "generated 2024 13"),
      replaced("calendar 0 0", "calendar 0 x"),
      replaced("calendar 1 0 3", "calendar 1 0 0"),     // a year's calendar without its month
      replaced(" 24 8 3 6 ", " 500 8 3 6 "),            // font size out of range
      replaced("5b8b", "5b8g"),                         // not hex
      replaced("5b8b", "0000"),                         // a NUL inside the face
      replaced("wallpaper 0043", "wallpaper 043"),
  };
  for (const std::string& t : bad) {
    EXPECT_FALSE(ParseArrangement(t, &out)) << t;
    EXPECT_EQ(out.year, 77) << "left untouched";
  }
  std::string many = good.substr(0, good.find("end\n"));
  // The + 1 keeps the newline, so repeated copies stay separate lines.
  const std::string line = good.substr(good.find("calendar "), good.find('\n', good.find("calendar ")) - good.find("calendar ") + 1);
  // With the sample's own four this makes 24 calendars.
  for (int i = 0; i < 20; ++i) many += line;
  EXPECT_FALSE(ParseArrangement(many + "end\n", &out)) << "more than twenty calendars";
}

}  // namespace
