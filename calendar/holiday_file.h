// The holiday file "Holiday.txt": one rule a line,
//   month,day,hasSubstitute,isNthWeekday,nthIndex,weekday,name\r\n
// in code page 936, or in UTF-8 when a user saved it so; lines starting
// with ";" are comments.
//
// The file is edited by hand too, so it is read as hostile input. Every rule
// that is kept has its values in range; lines that cannot be a rule are
// dropped (see ParseHolidayText for the policy per field).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "calendar/holiday.h"

constexpr const char* kHolidayFileName = "Holiday.txt";

// Where the file is: the current folder, then the program's folder. When it
// is in neither, the program's folder is where it will be written (the
// current folder of a program started at log-on is the system folder).
std::filesystem::path LocateHolidayFile(const std::filesystem::path& currentFolder,
                                        const std::filesystem::path& programFolder);

// The folders the file may live in; an empty one is left out.
struct HolidayFolders {
  std::filesystem::path current;
  std::filesystem::path program;
  // The per-user folder, for a program installed where it cannot write.
  std::filesystem::path perUser;
};
// Where the file is read from and where it is saved to.
struct HolidayFilePlaces {
  std::filesystem::path readFrom;
  std::filesystem::path saveTo;
};
using FolderWritable = std::function<bool(const std::filesystem::path& folder)>;
// LocateHolidayFile with the per-user fallback: when the program's folder
// cannot be written, a file in the per-user folder (saved there before) comes
// first, and a file found in a folder that cannot be written is saved to the
// per-user folder; with no file anywhere, the program's folder, or the
// per-user folder when that cannot be written, takes the new one.
HolidayFilePlaces LocateHolidayFiles(const HolidayFolders& folders, const FolderWritable& writable);

// The encoding of a holiday file's bytes: UTF-8 when they begin with its
// byte-order mark, or when they are well-formed UTF-8 and hold some
// non-ASCII text (code page 936 Chinese almost never is); else code page 936.
HolidayEncoding DetectHolidayEncoding(std::string_view bytes);

// Fills the table (cleared first) from the bytes of a holiday file, and
// records their encoding in it.
void ParseHolidayText(std::string_view bytes, HolidayTable* table);
// The file's bytes for the slots in use, in slot order, in the table's
// encoding.
std::string FormatHolidayText(const HolidayTable& table);

// Larger files are refused as not holiday files (372 rules take some 20 KB).
constexpr size_t kHolidayFileMaxBytes = size_t(4) << 20;
// False when the file cannot be opened or read (or is too large); the
// table is then empty.
bool ReadHolidayFile(const std::filesystem::path& file, HolidayTable* table);
// Writes a temporary file beside `file` and renames it over `file` only once
// it is complete, so a failed save leaves the old file as it was. False on
// any failure.
bool WriteHolidayFile(const std::filesystem::path& file, const HolidayTable& table);

// The name of a rule as text, and the rule's name set from text (cut to 43
// bytes of code page 936 on a character boundary).
std::u16string HolidayName(const HolidayRule& rule);
void SetHolidayName(HolidayRule* rule, std::u16string_view name);
