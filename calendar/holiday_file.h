// The holiday file "Holiday.txt": one rule a line,
//   month,day,hasSubstitute,isNthWeekday,nthIndex,weekday,name\r\n
// in code page 936; lines starting with ";" are comments.
//
// The file is edited by hand too, so it is read as hostile input. Every rule
// that is kept has its values in range; lines that cannot be a rule are
// dropped (see ParseHolidayText for the policy per field).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "calendar/holiday.h"

constexpr const char* kHolidayFileName = "Holiday.txt";

// Where the file is: the current folder, then the program's folder. When it
// is in neither, the program's folder is where it will be written (the
// current folder of a program started at log-on is the system folder).
std::filesystem::path LocateHolidayFile(const std::filesystem::path& currentFolder,
                                        const std::filesystem::path& programFolder);

// Fills the table (cleared first) from the bytes of a holiday file.
void ParseHolidayText(std::string_view bytes, HolidayTable* table);
// The file's bytes for the slots in use, in slot order.
std::string FormatHolidayText(const HolidayTable& table);

// False when the file cannot be opened; the table is then empty.
bool ReadHolidayFile(const std::filesystem::path& file, HolidayTable* table);
// Writes a temporary file beside `file` and renames it over `file` only once
// it is complete, so a failed save leaves the old file as it was. False on
// any failure.
bool WriteHolidayFile(const std::filesystem::path& file, const HolidayTable& table);

// The name of a rule as text, and the rule's name set from text (cut to 43
// bytes of code page 936 on a character boundary).
std::u16string HolidayName(const HolidayRule& rule);
void SetHolidayName(HolidayRule* rule, std::u16string_view name);
