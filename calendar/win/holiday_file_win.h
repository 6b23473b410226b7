// The holiday file for the calendar windows: found in the current folder or
// beside the program, with the user told when it cannot be read or written.
#pragma once

#include <windows.h>

#include <filesystem>

#include "calendar/holiday_file.h"

// Where "Holiday.txt" is read from and saved to: LocateHolidayFiles over the
// current folder, the program's folder and the per-user folder, as the
// program's paths name them (their test seam included). The per-user
// folder is made when the file is to be saved there.
HolidayFilePlaces HolidayFiles();
// Where it is read from.
std::filesystem::path HolidayFilePath();

// Reads the file into `table`; when it cannot be opened the table is empty
// and the user is told, in a box owned by `owner`.
bool LoadHolidays(HWND owner, const std::filesystem::path& file, HolidayTable* table);
// Writes the table; on failure the old file is untouched and the user is told.
bool SaveHolidays(HWND owner, const std::filesystem::path& file, const HolidayTable& table);
