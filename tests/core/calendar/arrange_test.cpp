#include "calendar/arrange.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Expected {
  int x, y;
};

void ExpectAt(const std::vector<ArrangePoint>& got, const std::vector<Expected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].x, want[i].x) << "calendar " << i;
    EXPECT_EQ(got[i].y, want[i].y) << "calendar " << i;
  }
}

TEST(CalendarArrange, TwoPerRowOrderedByYearAndMonth) {
  // Opened out of order; a later year follows every month of an earlier one.
  const std::vector<ArrangeItem> cals = {
      {2021, 1, 100, 50}, {2020, 12, 100, 60}, {2020, 3, 100, 40}, {2020, 11, 100, 50}};
  // Order: 2020-03, 2020-11, 2020-12, 2021-01; w = 103, rows start below the
  // tallest so far (43, then 63).
  ExpectAt(ArrangeCalendars(cals, ArrangeDirection::kRows, 2, 3, 1280, 800),
           {{103, 53}, {0, 53}, {0, 0}, {103, 0}});
}

TEST(CalendarArrange, RowsWrapAtTheScreenEdge) {
  // 400 + 400 + 480 = 1280 exactly: the third stays in the row.
  ExpectAt(ArrangeCalendars({{2020, 1, 400, 10}, {2020, 2, 400, 20}, {2020, 3, 480, 30}, {2020, 4, 10, 10}},
                            ArrangeDirection::kRows, 20, 0, 1280, 800),
           {{0, 0}, {400, 0}, {800, 0}, {0, 30}});
  // A calendar wider than the screen starts at x = 0 and the next one starts
  // another row.
  ExpectAt(ArrangeCalendars({{2020, 1, 2000, 10}, {2020, 2, 100, 20}}, ArrangeDirection::kRows, 20, 0, 1280, 800),
           {{0, 0}, {0, 10}});
  ExpectAt(ArrangeCalendars({{2020, 1, 100, 10}, {2020, 2, 2000, 20}, {2020, 3, 100, 5}}, ArrangeDirection::kRows, 20,
                            0, 1280, 800),
           {{0, 0}, {0, 10}, {0, 30}});
}

TEST(CalendarArrange, ColumnsStartOnlyAtTheBottomWithAllPerColumn) {
  // "All per column" is 20 per column (the editor's command table).
  ExpectAt(ArrangeCalendars({{2020, 1, 100, 300}, {2020, 2, 150, 300}, {2020, 3, 120, 300}, {2020, 4, 90, 300}},
                            ArrangeDirection::kColumns, 20, 3, 1280, 800),
           {{0, 0}, {0, 303}, {153, 0}, {153, 303}});
}

TEST(CalendarArrange, ColumnsOfThree) {
  std::vector<ArrangeItem> cals;
  for (int m = 1; m <= 7; ++m) cals.push_back({2020, m, 50 + m, 10});
  // Each column starts beside the widest calendar so far (54, then 57 wide with the gap).
  ExpectAt(ArrangeCalendars(cals, ArrangeDirection::kColumns, 3, 1, 1280, 800),
           {{0, 0}, {0, 11}, {0, 22}, {54, 0}, {54, 11}, {54, 22}, {111, 0}});
}

TEST(CalendarArrange, HostileSizesDoNotOverflow) {
  const std::vector<ArrangePoint> at = ArrangeCalendars(
      {{2020, 1, INT32_MAX, INT32_MAX}, {2020, 2, INT32_MAX, INT32_MAX}, {2020, 3, 1, 1}}, ArrangeDirection::kRows, 0,
      INT32_MAX, 1280, 800);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(at[0].x, 0);
  EXPECT_EQ(at[2].y, INT32_MAX);  // clamped, not wrapped
}

}  // namespace
