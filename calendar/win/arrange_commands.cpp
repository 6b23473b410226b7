/*
 * Holds the editor's table of arrangement commands and looks a menu id up in it. The direction and
 * number per line found here are what CCalendarDlg::Arrange passes on to the layout.
 */
#include "calendar/win/arrange_commands.h"

#include "res/resource.h"

// The two entries for arranging everything use 20 per line, the number of calendar slots, so one
// line has room for all of them.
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

// RunCommand also uses the null result as its test for whether an id is an arrangement command.
const ArrangeCommand* FindArrangeCommand(int command) {
  for (const ArrangeCommand& c : kArrangeCommands)
    if (c.command == command) return &c;
  return nullptr;
}
