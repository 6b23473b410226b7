// The holiday file for the calendar windows: found in the current folder or
// beside the program, with the user told when it cannot be read or written.
#pragma once

#include <windows.h>

#include <filesystem>

#include "calendar/holiday_file.h"

// Where "Holiday.txt" is read from and written back to (LocateHolidayFile
// over the current folder and the program's folder).
std::filesystem::path HolidayFilePath();

// Reads the file into `table`; when it cannot be opened the table is empty
// and the user is told, in a box owned by `owner`.
bool LoadHolidays(HWND owner, const std::filesystem::path& file, HolidayTable* table);
// Writes the table; on failure the old file is untouched and the user is told.
bool SaveHolidays(HWND owner, const std::filesystem::path& file, const HolidayTable& table);
