/*
 * Turns a set of placed calendars into lines of text and back, so that the same arrangement can be
 * made again for another month. MakeSavedCalendar stores a calendar's month as a distance from the
 * month of generation, and SavedCalendarMonth applies that distance to a new month.
 * FormatArrangement and ParseArrangement mirror each other, so word order, word count and ranges
 * must change together. Parsing is all or nothing: one bad word refuses the text and leaves the
 * caller's object as it was.
 */
#include "calendar/saved_arrangement.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Compared as a whole line, so a text whose header ends in another number is refused before
// anything else is read.
constexpr char kHeader[] = "Parlourscape calendar arrangement 1";
// Years the calendars can show: wide enough for any offset the editor makes,
// narrow enough that no arithmetic on them overflows.
constexpr int kYearMin = 1, kYearMax = 9999;
constexpr int kCoordinateMax = 1000000;

// Text of UTF-16 units as hex, so that names and paths need no escaping.
std::string Hex(const char16_t* s, size_t n) {
  // Four digits a unit: "A春" becomes "00416625". Empty text becomes "-", because an empty word
  // would vanish when Words splits the line.
  std::string out;
  char buf[8];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%04x", unsigned(s[i]));
    out += buf;
  }
  return out.empty() ? "-" : out;
}

// The limit counts UTF-16 units, not hex digits. Only the lower-case digits that Hex writes are
// accepted.
bool FromHex(const std::string& hex, std::u16string* out, size_t limit) {
  out->clear();
  if (hex == "-") return true;
  if (hex.size() % 4 != 0 || hex.size() / 4 > limit) return false;
  for (size_t i = 0; i < hex.size(); i += 4) {
    unsigned v = 0;
    for (size_t k = i; k < i + 4; ++k) {
      const char c = hex[k];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + unsigned(d);
    }
    // A zero unit would end the text early wherever it is read as a terminated string.
    if (v == 0) return false;
    out->push_back(char16_t(v));
  }
  return true;
}

bool ToInt(const std::string& s, int64_t lo, int64_t hi, int64_t* out) {
  if (s.empty() || s.size() > 20) return false;
  char* end = nullptr;
  // A number too large for 64 bits comes back clamped and then fails the range test, since the
  // callers' bounds lie far inside. The test of *end refuses "12x" and a lone "-".
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Counts months without a break at the year's end: 2024/11 is 24298 and 2025/1 is 24300, 2 apart.
int MonthIndex(int year, int month) { return year * 12 + (month - 1); }

}  // namespace

SavedCalendar MakeSavedCalendar(int genYear, int genMonth, int year, int month, bool inYear, int left, int top,
                                const CalendarStyle& style) {
  SavedCalendar c;
  c.inYear = inYear;
  // Generated in 2024/11, a calendar of 2025/1 gets offset 2; with inYear set, one of 2025/3 gets
  // offset 1 and keeps month 3.
  c.offset = inYear ? year - genYear : MonthIndex(year, month) - MonthIndex(genYear, genMonth);
  c.month = inYear ? month : 0;
  c.left = left;
  c.top = top;
  c.style = style;
  c.style.year = c.style.month = c.style.width = c.style.height = 0;
  c.style.keyColor = 0;
  return c;
}

void SavedCalendarMonth(const SavedCalendar& c, int year, int month, int* outYear, int* outMonth) {
  if (c.inYear) {
    *outYear = year + c.offset;
    *outMonth = c.month;
    return;
  }
  // Offset 2 applied to 2025/3 gives 24302 + 2 = 24304, which is year 2025 and remainder 4, so
  // May.
  const int index = MonthIndex(year, month) + c.offset;
  *outYear = index / 12;
  *outMonth = index % 12 + 1;
}

// Writes values without checking them. They must lie within ParseArrangement's ranges, or the text
// cannot be read back.
std::string FormatArrangement(const SavedArrangement& a) {
  std::ostringstream out;
  out << kHeader << "\n";
  out << "generated " << a.year << " " << a.month << " " << (a.frames ? 1 : 0) << "\n";
  out << "wallpaper " << Hex(a.wallpaper.data(), a.wallpaper.size()) << " " << a.wallpaperSize << " "
      << a.wallpaperTime << "\n";
  for (const SavedCalendar& c : a.calendars) {
    const CalendarStyle& s = c.style;
    size_t faceChars = 0;
    while (faceChars < size_t(kCalendarFontNameChars - 1) && s.fontName[faceChars]) ++faceChars;
    out << "calendar " << (c.inYear ? 1 : 0) << " " << c.offset << " " << c.month << " " << c.left << " " << c.top;
    for (ColorRef col : {s.colSunday, s.colSaturday, s.colHoliday, s.colWeekday, s.colYear, s.colMonth, s.colShadow,
                         s.colWaku})
      out << " " << (col & 0xFFFFFF);
    out << " " << s.useShadow << " " << s.useWaku << " " << s.fontStyle << " " << s.fontSize << " " << s.margin
        << " " << s.margSpace << " " << s.pattern << " " << Hex(s.fontName, faceChars) << "\n";
  }
  out << "end\n";
  return out.str();
}

bool ParseArrangement(const std::string& text, SavedArrangement* out) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return false;
  SavedArrangement a;
  int64_t v[32];
  // generated YEAR MONTH FRAMES
  if (!std::getline(in, line)) return false;
  std::vector<std::string> w = Words(line);
  if (w.size() != 4 || w[0] != "generated" || !ToInt(w[1], kYearMin, kYearMax, &v[0]) || !ToInt(w[2], 1, 12, &v[1]) ||
      !ToInt(w[3], 0, 1, &v[2]))
    return false;
  a.year = int(v[0]);
  a.month = int(v[1]);
  a.frames = v[2] == 1;
  // wallpaper PATH SIZE TIME
  if (!std::getline(in, line)) return false;
  w = Words(line);
  if (w.size() != 4 || w[0] != "wallpaper" || !FromHex(w[1], &a.wallpaper, 32767)) return false;
  char* end = nullptr;
  // strtoull accepts a minus sign and wraps the value, so "-1" would become the largest number.
  // Twenty digits is the length of the largest 64-bit value.
  for (int i = 2; i < 4; ++i)
    if (w[i].empty() || w[i][0] == '-' || w[i].size() > 20) return false;
  a.wallpaperSize = std::strtoull(w[2].c_str(), &end, 10);
  if (*end) return false;
  a.wallpaperTime = std::strtoull(w[3].c_str(), &end, 10);
  if (*end) return false;
  bool ended = false;
  while (std::getline(in, line)) {
    if (line == "end") {
      ended = true;
      break;
    }
    w = Words(line);
    // The 22 words are the keyword, 20 numbers and the font name. One calendar too many refuses
    // the text; it is not dropped silently.
    if (w.size() != 22 || w[0] != "calendar" || a.calendars.size() >= size_t(kSavedCalendarsMax)) return false;
    // Entry i bounds word i + 1 and fills v[i], in the order FormatArrangement writes: five
    // placement values, eight colours, then useShadow to pattern. The assignments below rely on
    // these indexes.
    const struct {
      int64_t lo, hi;
    } ranges[20] = {{0, 1},       {-12 * kYearMax, 12 * kYearMax}, {0, 12}, {-kCoordinateMax, kCoordinateMax},
                    {-kCoordinateMax, kCoordinateMax}, {0, 0xFFFFFF}, {0, 0xFFFFFF}, {0, 0xFFFFFF}, {0, 0xFFFFFF},
                    {0, 0xFFFFFF}, {0, 0xFFFFFF}, {0, 0xFFFFFF}, {0, 0xFFFFFF}, {0, 1}, {0, 1}, {0, 3}, {8, 120},
                    {0, 100}, {0, 100}, {0, kCalendarPatterns - 1}};
    for (int i = 0; i < 20; ++i)
      if (!ToInt(w[size_t(i) + 1], ranges[i].lo, ranges[i].hi, &v[i])) return false;
    SavedCalendar c;
    c.inYear = v[0] == 1;
    c.offset = int(v[1]);
    c.month = int(v[2]);
    if (c.inYear != (c.month != 0)) return false;  // a month of the year, or none
    c.left = int(v[3]);
    c.top = int(v[4]);
    CalendarStyle& s = c.style;
    ColorRef* cols[8] = {&s.colSunday, &s.colSaturday, &s.colHoliday, &s.colWeekday,
                         &s.colYear,   &s.colMonth,    &s.colShadow,  &s.colWaku};
    for (int i = 0; i < 8; ++i) *cols[i] = ColorRef(v[5 + i]);
    s.useShadow = int32_t(v[13]);
    s.useWaku = int32_t(v[14]);
    s.fontStyle = int32_t(v[15]);
    s.fontSize = int32_t(v[16]);
    s.margin = int32_t(v[17]);
    s.margSpace = int32_t(v[18]);
    s.pattern = int32_t(v[19]);
    std::u16string face;
    // The limit leaves room for the terminating zero, which the copy below does not write itself.
    if (!FromHex(w[21], &face, size_t(kCalendarFontNameChars - 1))) return false;
    for (size_t i = 0; i < face.size(); ++i) s.fontName[i] = face[i];
    a.calendars.push_back(c);
  }
  // Without the "end" line, a text cut off between two calendars would pass as a shorter
  // arrangement.
  if (!ended) return false;
  *out = a;
  return true;
}
