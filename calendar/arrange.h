// Lining the open calendars up on the screen: in rows or in columns, with at
// most a given number per row or column, ordered by year and month.
#pragma once

#include <vector>

enum class ArrangeDirection { kRows = 1, kColumns = 2 };

struct ArrangeItem {
  int year, month;
  int width, height;  // the calendar's bitmap size
};
struct ArrangePoint {
  int x, y;
};

// Top-left corners for the calendars, in the order given. Calendars are
// placed in the order of year * 100 + month; each new row (column) starts
// below (beside) the tallest (widest) calendar placed so far.
std::vector<ArrangePoint> ArrangeCalendars(const std::vector<ArrangeItem>& calendars, ArrangeDirection direction,
                                           int perLine, int margSpace, int screenWidth, int screenHeight);
