// The shared calendar style in the settings store. The registry can hold
// anything, so every value is brought into the range the calendars can use
// as it is read.
#pragma once

#include <string>

#include "calendar/calendar_style.h"

constexpr int kCalendarMinFontSize = 8;
constexpr int kCalendarMaxFontSize = 120;
constexpr int kCalendarMaxMargin = 100;
// The most characters of a face name taken from anywhere; the font itself
// uses at most 31 of them.
constexpr int kCalendarFaceChars = kCalendarFontNameChars - 1;

// Reads the sixteen style keys over `style` (year, month and size stay):
// the face cut to 79 characters, the size clamped to 8-120, margin and gap
// to 0-100, the flags to 0 or 1, font style and pattern to their ranges
// (else 0, how such values are drawn), colours to 24 bits.
void ReadCalendarStyleSettings(CalendarStyle* style);
void WriteCalendarStyleSettings(const CalendarStyle& style);

// Whether the lunar festivals are drawn in the holiday colour: any value
// but 0 of Cal_Lunar.
bool LunarFestivalsShown();

// The face name of a style as text, and set from text (cut to 79
// characters, the rest of the field cleared).
std::wstring CalendarFaceName(const CalendarStyle& style);
void SetCalendarFaceName(CalendarStyle* style, const std::wstring& face);
