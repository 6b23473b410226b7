// The twelve arrangement commands of the calendar editor's function menu:
// which menu command lines the calendars up how (calendar/arrange.h).
#pragma once

#include "calendar/arrange.h"

struct ArrangeCommand {
  int command;                 // menu command id of the calendar editor
  ArrangeDirection direction;
  int perLine;
  const char16_t* text;        // menu text
};
extern const ArrangeCommand kArrangeCommands[12];
// The command's entry, or null.
const ArrangeCommand* FindArrangeCommand(int command);
