// calendar YEAR MONTH [--holidays FILE] [--family block|line] [--lunar]
//                     [--pattern N --cell WxH]
// Prints the month's first weekday (0 Sunday), its number of days and its
// holidays with their names (UTF-8); with --lunar also its lunar festivals
// ("festival D: NAME"); with a pattern and a character cell
// also the bitmap size of the default style (margin 8, shadow) and where
// each day's number goes: a cell's rectangle, or the top-left of its text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs the tool on its arguments (without the program name); `paths` are the
// same arguments as paths, for file names the narrow ones cannot spell.
// Appends what it prints to `out`; usage and errors go to stderr. Returns
// the exit code: 0, 1 for a file it cannot read, 2 for bad arguments.
int RunCalendarTool(const std::vector<std::string>& args, const std::vector<std::filesystem::path>& paths,
                    std::string* out);
