#include "calendar/holiday_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "calendar/utf8_text.h"
#include "image/file_io.h"
#include "settings/cp936_codec.h"

namespace fs = std::filesystem;

namespace {

// Lines are taken at most this many bytes at a time; the rest of a longer
// line is another piece, read as a line of its own.
constexpr size_t kPieceBytes = 255;
constexpr size_t kNameMax = kHolidayNameBytes - 1;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// ";节日数据" in code page 936; its first character is no UTF-8.
constexpr char kCp936Marker[] = ";\xBD\xDA\xC8\xD5\xCA\xFD\xBE\xDD\r\n";

bool IsLead936(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Bytes of `name` that fit in `max` without splitting a double-byte character.
size_t CutOnCharacter(std::string_view name, size_t max) {
  size_t i = 0;
  while (i < name.size()) {
    const size_t len = IsLead936(static_cast<unsigned char>(name[i])) && i + 1 < name.size() ? 2 : 1;
    if (i + len > max) break;
    i += len;
  }
  return i;
}

// A decimal integer, blanks around it allowed; saturated to the int32 range
// (any such value is out of range for every field).
bool ParseNumber(std::string_view s, int32_t* out) {
  size_t i = 0, end = s.size();
  while (i < end && (s[i] == ' ' || s[i] == '\t')) ++i;
  while (end > i && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
  bool negative = false;
  if (i < end && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i == end) return false;
  int64_t v = 0;
  for (; i < end; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    if (v <= std::numeric_limits<int32_t>::max()) v = v * 10 + (s[i] - '0');
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
  *out = int32_t(v);
  return true;
}

// Puts a parsed rule in range or refuses it. Policy per field:
//  - month outside 1 to 12 (0 included): dropped; such a line could only
//    waste a slot.
//  - isNthWeekday other than 0 or 1: dropped.
//  - fixed date: day outside 1 to 31 dropped; hasSubstitute other than 1
//    read as 0 (which is how it acts); nthIndex and weekday, unused,
//    set to 0.
//  - n-th weekday: nthIndex outside 0 to 4 or weekday outside 0 to 6
//    dropped; day, unused, set to 1 and hasSubstitute to 0.
// A dropped rule could never mark a day, so the calendars look the same;
// it is not written back.
bool Normalise(HolidayRule* r) {
  if (r->month < 1 || r->month > 12) return false;
  if (r->isNthWeekday == 0) {
    if (r->day < 1 || r->day > 31) return false;
    r->hasSubstitute = r->hasSubstitute == 1 ? 1 : 0;
    r->nthIndex = 0;
    r->weekday = 0;
    return true;
  }
  if (r->isNthWeekday != 1) return false;
  if (r->nthIndex < 0 || r->nthIndex > 4 || r->weekday < 0 || r->weekday > 6) return false;
  r->day = 1;
  r->hasSubstitute = 0;
  return true;
}

// The name field into the rule, held in code page 936 and cut to its field.
void TakeName(std::string_view name, HolidayEncoding encoding, HolidayRule* rule) {
  if (encoding == HolidayEncoding::kCp936) {
    name = name.substr(0, CutOnCharacter(name, kNameMax));
    std::memcpy(rule->name, name.data(), name.size());
    return;
  }
  const std::string bytes = EncodeCp936(DecodeUtf8(name), kNameMax);
  std::memcpy(rule->name, bytes.data(), bytes.size());
}

// One piece of a line. Returns true when it yielded a rule.
bool ParseLine(std::string_view piece, HolidayEncoding encoding, HolidayRule* rule) {
  // A zero byte ends the text, as in any C string.
  piece = piece.substr(0, std::min(piece.size(), piece.find('\0')));
  if (piece.empty() || piece[0] == ';') return false;
  piece = piece.substr(0, std::min(piece.size(), piece.find_first_of("\r\n")));
  std::string_view fields[7];
  size_t commas = 0, start = 0;
  for (size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] != ',') continue;
    if (commas < 6) fields[commas] = piece.substr(start, i - start);
    ++commas;
    start = i + 1;
  }
  if (commas != 6) return false;
  fields[6] = piece.substr(start);

  std::memset(rule, 0, sizeof *rule);
  int32_t* numbers[6] = {&rule->month, &rule->day, &rule->hasSubstitute, &rule->isNthWeekday, &rule->nthIndex,
                         &rule->weekday};
  int parsed = 0;
  while (parsed < 6 && ParseNumber(fields[parsed], numbers[parsed])) ++parsed;
  if (parsed == 6) {
    // The name is one word of the line: it ends at a TAB, which no name holds.
    // A "!" stays a "!": the holiday dialog takes it in names, and a name
    // must read back as it was saved.
    TakeName(fields[6].substr(0, std::min(fields[6].size(), fields[6].find('\t'))), encoding, rule);
  }
  // Fields after the first one that is not a number stay 0.
  return Normalise(rule);
}

class HolidayParser {
 public:
  HolidayParser(HolidayTable* table, HolidayEncoding encoding) : table_(table) {
    ClearHolidayTable(table);
    table->encoding = encoding;
  }
  // False once the table is full.
  bool Feed(std::string_view piece) {
    if (next_ >= kHolidaySlots) return false;
    if (ParseLine(piece, table_->encoding, &table_->slots[next_])) ++next_;
    else std::memset(&table_->slots[next_], 0, sizeof table_->slots[next_]);
    return next_ < kHolidaySlots;
  }

 private:
  HolidayTable* table_;
  int next_ = 0;
};

}  // namespace

fs::path LocateHolidayFile(const fs::path& currentFolder, const fs::path& programFolder) {
  return LocateHolidayFiles({currentFolder, programFolder, fs::path()}, [](const fs::path&) { return true; }).readFrom;
}

HolidayFilePlaces LocateHolidayFiles(const HolidayFolders& folders, const FolderWritable& writable) {
  auto holds = [](const fs::path& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_regular_file(folder / kHolidayFileName, ec);
  };
  const fs::path& home = folders.program.empty() ? folders.current : folders.program;
  const bool homeWritable = home.empty() || writable(home);
  const bool fallback = !folders.perUser.empty() && !homeWritable;
  const fs::path userFile = folders.perUser / kHolidayFileName;
  // What the user saved there is newer than the file shipped beside the program.
  if (fallback && holds(folders.perUser)) return {userFile, userFile};
  for (const fs::path* folder : {&folders.current, &folders.program}) {
    if (!holds(*folder)) continue;
    const fs::path file = *folder / kHolidayFileName;
    const bool canSave = *folder == home ? homeWritable : writable(*folder);
    return {file, canSave || folders.perUser.empty() ? file : userFile};
  }
  const fs::path file = fallback ? userFile : home / kHolidayFileName;
  return {file, file};
}

HolidayEncoding DetectHolidayEncoding(std::string_view bytes) {
  if (bytes.substr(0, 3) == kByteOrderMark) return HolidayEncoding::kUtf8Bom;
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x80; });
  return !ascii && IsWellFormedUtf8(bytes) ? HolidayEncoding::kUtf8 : HolidayEncoding::kCp936;
}

void ParseHolidayText(std::string_view bytes, HolidayTable* table) {
  const HolidayEncoding encoding = DetectHolidayEncoding(bytes);
  if (encoding == HolidayEncoding::kUtf8Bom) bytes.remove_prefix(3);
  HolidayParser parser(table, encoding);
  while (!bytes.empty()) {
    size_t len = std::min(bytes.size(), kPieceBytes);
    const size_t newline = bytes.substr(0, len).find('\n');
    if (newline != std::string_view::npos) len = newline + 1;
    if (!parser.Feed(bytes.substr(0, len))) break;
    bytes.remove_prefix(len);
  }
}

std::string FormatHolidayText(const HolidayTable& table) {
  std::string out = table.encoding == HolidayEncoding::kUtf8Bom ? kByteOrderMark : "";
  const bool utf8 = table.encoding != HolidayEncoding::kCp936;
  for (const HolidayRule& r : table.slots) {
    if (r.month == 0) continue;
    char numbers[80];
    std::snprintf(numbers, sizeof numbers, "%d,%d,%d,%d,%d,%d,", int(r.month), int(r.day), int(r.hasSubstitute),
                  int(r.isNthWeekday), int(r.nthIndex), int(r.weekday));
    out += numbers;
    // The name ends at its terminator or its field; the file has no escape
    // for a separator or a line break, so those become blanks.
    std::string_view name(r.name, strnlen(r.name, sizeof r.name));
    name = name.substr(0, CutOnCharacter(name, kNameMax));
    // None of them is a trail byte of code page 936, so they are found in
    // the bytes as they are.
    std::string text(name);
    for (char& c : text)
      if (c == ',' || c == '\t' || c == '\r' || c == '\n') c = ' ';
    out += utf8 ? EncodeUtf8(DecodeCp936(text)) : text;
    out += "\r\n";
  }
  // A few code page 936 names happen to be well-formed UTF-8 too ("元" is);
  // without the comment lines that told the file apart they would read back
  // as UTF-8 and change. A comment in code page 936 that is not UTF-8 keeps
  // the file what it is.
  if (!utf8 && DetectHolidayEncoding(out) != HolidayEncoding::kCp936) out = kCp936Marker + out;
  return out;
}

bool ReadHolidayFile(const fs::path& file, HolidayTable* table) {
  ClearHolidayTable(table);
  FilePtr f = FileOpen(file, "rb");
  if (!f) return false;
  // The whole file first: its encoding is known only from all of it.
  std::string bytes;
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f.get())) > 0) {
    if (bytes.size() + n > kHolidayFileMaxBytes) return false;
    bytes.append(block, n);
  }
  // A read error (a folder of that name, a failing disk) is no file either.
  if (std::ferror(f.get())) return false;
  ParseHolidayText(bytes, table);
  return true;
}

bool WriteHolidayFile(const fs::path& file, const HolidayTable& table) {
  const std::string text = FormatHolidayText(table);
  fs::path temp = file;
  temp += ".tmp";
  FilePtr f = FileOpen(temp, "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
  ok = std::fflush(f.get()) == 0 && ok;
  ok = std::fclose(f.release()) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temp, file, ec);
  if (!ok || ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

std::u16string HolidayName(const HolidayRule& rule) {
  return DecodeCp936(std::string_view(rule.name, strnlen(rule.name, sizeof rule.name)));
}

void SetHolidayName(HolidayRule* rule, std::u16string_view name) {
  const std::string bytes = EncodeCp936(name, kNameMax);
  std::memset(rule->name, 0, sizeof rule->name);
  std::memcpy(rule->name, bytes.data(), bytes.size());
}
