#include "calendar/arrange.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "res/resource.h"

const ArrangeCommand kArrangeCommands[12] = {
    {ID_CAL_ARRANGE_COLUMNS_ALL, ArrangeDirection::kColumns, 20, u"纵向排列所有(&H)"},
    {ID_CAL_ARRANGE_COLUMNS_2, ArrangeDirection::kColumns, 2, u"纵向每列2月"},
    {ID_CAL_ARRANGE_COLUMNS_3, ArrangeDirection::kColumns, 3, u"纵向每列3月"},
    {ID_CAL_ARRANGE_COLUMNS_4, ArrangeDirection::kColumns, 4, u"纵向每列4月"},
    {ID_CAL_ARRANGE_COLUMNS_5, ArrangeDirection::kColumns, 5, u"纵向每列5月"},
    {ID_CAL_ARRANGE_COLUMNS_6, ArrangeDirection::kColumns, 6, u"纵向每列6月"},
    {ID_CAL_ARRANGE_ROWS_ALL, ArrangeDirection::kRows, 20, u"横向排列所有(&W)"},
    {ID_CAL_ARRANGE_ROWS_2, ArrangeDirection::kRows, 2, u"横向每行2月"},
    {ID_CAL_ARRANGE_ROWS_3, ArrangeDirection::kRows, 3, u"横向每行3月"},
    {ID_CAL_ARRANGE_ROWS_4, ArrangeDirection::kRows, 4, u"横向每行4月"},
    {ID_CAL_ARRANGE_ROWS_5, ArrangeDirection::kRows, 5, u"横向每行5月"},
    {ID_CAL_ARRANGE_ROWS_6, ArrangeDirection::kRows, 6, u"横向每行6月"},
};

const ArrangeCommand* FindArrangeCommand(int command) {
  for (const ArrangeCommand& c : kArrangeCommands)
    if (c.command == command) return &c;
  return nullptr;
}

std::vector<ArrangePoint> ArrangeCalendars(const std::vector<ArrangeItem>& calendars, ArrangeDirection direction,
                                           int perLine, int margSpace, int screenWidth, int screenHeight) {
  std::vector<size_t> order(calendars.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return int64_t(calendars[a].year) * 100 + calendars[a].month < int64_t(calendars[b].year) * 100 + calendars[b].month;
  });
  std::vector<ArrangePoint> at(calendars.size(), ArrangePoint{0, 0});
  // 64-bit sums: sizes and gaps come from settings and are not trusted to be small.
  int64_t x = 0, y = 0, extent = 0;
  int count = 0;
  for (size_t i : order) {
    const int64_t w = int64_t(calendars[i].width) + margSpace;
    const int64_t h = int64_t(calendars[i].height) + margSpace;
    if (direction == ArrangeDirection::kRows) {
      if (x + w > screenWidth || count >= perLine) {
        x = 0;
        count = 0;
        y += extent;
      }
    } else if (y + h > screenHeight || count >= perLine) {
      y = 0;
      count = 0;
      x += extent;
    }
    at[i] = ArrangePoint{int(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), int(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX))};
    if (direction == ArrangeDirection::kRows) {
      x += w;
      extent = std::max(extent, h);
    } else {
      y += h;
      extent = std::max(extent, w);
    }
    ++count;
  }
  return at;
}
