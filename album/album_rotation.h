// Albums taking turns as the wallpaper: the plain decisions behind the
// tray's rotation. When a turn falls due (by the hour or the day of the
// local clock), which album comes next (in name order, or shuffled with
// every album once per round), and the stored list of the albums that take
// part. No clock, no registry and no files here: the tray's driver hands in
// the time, the stored texts and the album folder's names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// AlbumRotate as stored: 0 off, 1 hourly, 2 daily, 3 at every start.
enum class AlbumRotateMode { kOff = 0, kHourly = 1, kDaily = 2, kAtStart = 3 };
// A stored value outside the four choices is off: the registry is outside
// input, and a rotation nobody chose must never start.
AlbumRotateMode AlbumRotateModeFrom(int stored);

// Local civil time as minutes since 2000-01-01 00:00 (proleptic Gregorian
// calendar, no zone): the unit the due times are counted in. Fields out of
// their ranges give -1.
int64_t LocalMinutes(int year, int month, int day, int hour, int minute);

// True when a turn of `mode` falls due at `now`, the last one having been
// at `lastTurn` (both LocalMinutes). Hourly turns come with each new hour of
// the clock, daily ones with each new day, so a turn that fell due while the
// machine slept or the program was not running happens at the next look.
// A last turn that is unknown (below 0) is due; one "in the future" (the
// clock was set back) is due as soon as the hour or day differs.
bool AlbumTurnIsDue(AlbumRotateMode mode, int64_t lastTurn, int64_t now);
// Minutes from `now` to the start of the next hour or day of `mode` (at
// least 1); 0 for the modes without a due time.
int64_t MinutesToNextAlbumTurn(AlbumRotateMode mode, int64_t now);

// The stored list of albums that take part: file names joined by "|" (a
// character no file name holds). Bounded: a name is at most
// kMaxRotationNameChars characters of no path or control character, the
// list at most kMaxRotationNames names and kMaxRotationValueChars
// characters. Parsing skips what breaks these rules (and repeats) and
// keeps the rest; formatting stops before a name that would cross a bound.
constexpr size_t kMaxRotationNameChars = 255;
constexpr size_t kMaxRotationNames = 400;
constexpr size_t kMaxRotationValueChars = 16384;
bool IsRotationAlbumName(std::u16string_view name);
std::vector<std::u16string> ParseAlbumNameList(std::u16string_view value);
std::u16string FormatAlbumNameList(const std::vector<std::u16string>& names);

// Album file names compared as the file system does: ASCII letters without
// their case.
bool SameAlbumName(std::u16string_view a, std::u16string_view b);

// The albums that take turn: the album folder's names that are marked, in
// name order; every album when none of the marked ones is there.
std::vector<std::u16string> RotationCandidates(std::vector<std::u16string> albums,
                                               const std::vector<std::u16string>& marked);

// The album after `last` in name order (the first one after the end, or
// when `last` is none); empty when there are no candidates. `last` need not
// be a candidate any more.
std::u16string NextAlbumInOrder(const std::vector<std::u16string>& candidates, std::u16string_view last);

// A random index below `count` (count >= 1); tests hand in their own.
using RandomIndex = std::function<size_t(size_t count)>;
// The next album of a shuffled rotation: one not yet shown in this round
// (`round` holds those shown, and gets the pick). When every candidate has
// been shown a new round begins, whose first album is not `last` unless it
// is the only one. Names in `round` that are no candidates are dropped.
std::u16string NextAlbumShuffled(const std::vector<std::u16string>& candidates, std::u16string_view last,
                                 std::vector<std::u16string>* round, const RandomIndex& random);
