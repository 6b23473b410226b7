/*
 * Checks the lookup that turns a calendar menu id into a direction, a count per line and a menu
 * text.
 */
#include "calendar/win/arrange_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CalendarArrangeCommands, EveryMenuCommandAndItsArrangement) {
  struct Row {
    int id;
    ArrangeDirection d;
    int perLine;
  };
  const Row rows[] = {{32892, ArrangeDirection::kColumns, 20}, {32895, ArrangeDirection::kColumns, 2},
                      {32896, ArrangeDirection::kColumns, 3},  {32897, ArrangeDirection::kColumns, 4},
                      {32901, ArrangeDirection::kColumns, 5},  {32902, ArrangeDirection::kColumns, 6},
                      {32893, ArrangeDirection::kRows, 20},    {32898, ArrangeDirection::kRows, 2},
                      {32899, ArrangeDirection::kRows, 3},     {32900, ArrangeDirection::kRows, 4},
                      {32903, ArrangeDirection::kRows, 5},     {32904, ArrangeDirection::kRows, 6}};
  for (const Row& r : rows) {
    const ArrangeCommand* c = FindArrangeCommand(r.id);
    // Stops here on a missing id, because the next lines dereference the result.
    ASSERT_NE(c, nullptr) << r.id;
    EXPECT_EQ(c->direction, r.d) << r.id;
    EXPECT_EQ(c->perLine, r.perLine) << r.id;
  }
  // 32894 lies between known ids, so the lookup must match exactly and can't treat 32892 to 32904
  // as one unbroken range.
  EXPECT_EQ(FindArrangeCommand(32894), nullptr);
  EXPECT_EQ(std::u16string(FindArrangeCommand(32898)->text), u"横向每行2月");
}

}  // namespace
