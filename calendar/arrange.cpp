/*
 * Places calendars one after another along a row or column, in date order, and starts a new line
 * when the next one would pass the screen edge or the line is full. Sorting works on indices, so
 * the results still match the caller's order.
 */
#include "calendar/arrange.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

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
      // With a gap of 3 and a screen 500 wide, calendars 200 wide start at 0 and 203; the third
      // would need 406 + 203 = 609, so it wraps.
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
