/*
 * Works out whether a turn is due by numbering the hours or days of a minute count, and picks the
 * album that follows. The stored list is parsed into names, RotationCandidates narrows the
 * folder's names to the marked ones, and one of the two Next functions chooses from the result.
 * Ordering and matching fold ASCII case alike, so they agree. The last turn, the last name and the
 * shuffle round are kept by the caller.
 */
#include "album/album_rotation.h"

#include <algorithm>

namespace {

constexpr int64_t kMinutesPerHour = 60;
constexpr int64_t kMinutesPerDay = 24 * 60;
constexpr char16_t kSeparator = u'|';

// Days from 1970-01-01 of a civil date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counts the year from March, so that a leap day comes last and shifts no other month: January
  // 2001 is month 10 of year 2000.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

int64_t PeriodOf(AlbumRotateMode mode) {
  switch (mode) {
    case AlbumRotateMode::kHourly: return kMinutesPerHour;
    case AlbumRotateMode::kDaily: return kMinutesPerDay;
    default: return 0;
  }
}

// Floor division: minutes before 2000 still fall into their own hour.
int64_t SlotOf(int64_t minutes, int64_t period) {
  // Integer division truncates toward zero, so negative counts are rounded the other way: minute
  // -1 in hours gives -((1 + 59) / 60) = -1, not 0.
  return minutes >= 0 ? minutes / period : -((-minutes + period - 1) / period);
}

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool NameLess(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return FoldAscii(x) < FoldAscii(y); });
}

bool Contains(const std::vector<std::u16string>& names, std::u16string_view name) {
  return std::any_of(names.begin(), names.end(), [&](const std::u16string& n) { return SameAlbumName(n, name); });
}

}  // namespace

AlbumRotateMode AlbumRotateModeFrom(int stored) {
  switch (stored) {
    case 1: return AlbumRotateMode::kHourly;
    case 2: return AlbumRotateMode::kDaily;
    case 3: return AlbumRotateMode::kAtStart;
    default: return AlbumRotateMode::kOff;
  }
}

int64_t LocalMinutes(int year, int month, int day, int hour, int minute) {
  // The month is checked before DaysInMonth, which indexes its table with it.
  if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59)
    return -1;
  const int64_t days = DaysFromCivil(year, month, day) - DaysFromCivil(2000, 1, 1);
  return days * kMinutesPerDay + hour * kMinutesPerHour + minute;
}

bool AlbumTurnIsDue(AlbumRotateMode mode, int64_t lastTurn, int64_t now) {
  const int64_t period = PeriodOf(mode);
  if (period == 0) return false;
  if (lastTurn < 0) return true;
  // Compares numbered hours or days, not elapsed time: from 119 to 120 an hourly turn is due after
  // one minute, from 60 to 119 it is not.
  return SlotOf(now, period) != SlotOf(lastTurn, period);
}

int64_t MinutesToNextAlbumTurn(AlbumRotateMode mode, int64_t now) {
  const int64_t period = PeriodOf(mode);
  if (period == 0) return 0;
  // At 125 the hourly wait is 3 * 60 - 125 = 55. Exactly on a boundary it is a whole period, so
  // the result is never 0.
  return (SlotOf(now, period) + 1) * period - now;
}

bool IsRotationAlbumName(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxRotationNameChars) return false;
  if (name == u"." || name == u"..") return false;
  for (char16_t c : name)
    if (c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
        c == u'>' || c == kSeparator)
      return false;
  return true;
}

std::vector<std::u16string> ParseAlbumNameList(std::u16string_view value) {
  std::vector<std::u16string> names;
  // Only the bounded head of an oversized value is looked at.
  value = value.substr(0, kMaxRotationValueChars);
  size_t at = 0;
  // The start may equal the size, after a final separator or for an empty value; the empty name
  // found there is refused and the loop ends.
  while (at <= value.size() && names.size() < kMaxRotationNames) {
    size_t end = value.find(kSeparator, at);
    if (end == std::u16string_view::npos) end = value.size();
    const std::u16string_view name = value.substr(at, end - at);
    if (IsRotationAlbumName(name) && !Contains(names, name)) names.emplace_back(name);
    at = end + 1;
  }
  return names;
}

std::u16string FormatAlbumNameList(const std::vector<std::u16string>& names) {
  std::u16string value;
  size_t count = 0;
  for (const std::u16string& name : names) {
    if (!IsRotationAlbumName(name)) continue;
    if (count == kMaxRotationNames) break;
    // The separator counts too, except before the first name. Keeping to this bound means the
    // parser never cuts a list written here.
    const size_t grown = value.size() + (count ? 1 : 0) + name.size();
    if (grown > kMaxRotationValueChars) break;
    if (count) value.push_back(kSeparator);
    value += name;
    ++count;
  }
  return value;
}

bool SameAlbumName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::vector<std::u16string> RotationCandidates(std::vector<std::u16string> albums,
                                               const std::vector<std::u16string>& marked) {
  std::sort(albums.begin(), albums.end(), NameLess);
  std::vector<std::u16string> chosen;
  // The folder's own names go in, so their spelling wins over the marked list's, and they stay
  // sorted, which NextAlbumInOrder relies on.
  for (const std::u16string& a : albums)
    if (Contains(marked, a)) chosen.push_back(a);
  return chosen.empty() ? albums : chosen;
}

std::u16string NextAlbumInOrder(const std::vector<std::u16string>& candidates, std::u16string_view last) {
  if (candidates.empty()) return {};
  const std::u16string lastName(last);
  // The first name greater than the last one follows it even when that one is gone: with a and c,
  // last b gives c, and last c wraps to a.
  for (const std::u16string& c : candidates)
    if (NameLess(lastName, c)) return c;
  return candidates.front();
}

std::u16string NextAlbumShuffled(const std::vector<std::u16string>& candidates, std::u16string_view last,
                                 std::vector<std::u16string>* round, const RandomIndex& random) {
  if (candidates.empty()) return {};
  round->erase(std::remove_if(round->begin(), round->end(),
                              [&](const std::u16string& n) { return !Contains(candidates, n); }),
               round->end());
  std::vector<std::u16string> left;
  for (const std::u16string& c : candidates)
    if (!Contains(*round, c)) left.push_back(c);
  if (left.empty()) {
    // With a, b and c all shown and c last, the new round starts from a or b, and c stays
    // available for a later turn.
    round->clear();
    for (const std::u16string& c : candidates)
      if (candidates.size() == 1 || !SameAlbumName(c, last)) left.push_back(c);
  }
  // Without a generator the first remaining name is taken; an index beyond the end is brought back
  // to the last one.
  size_t pick = random ? random(left.size()) : 0;
  if (pick >= left.size()) pick = left.size() - 1;
  round->push_back(left[pick]);
  return left[pick];
}
