/*
 * Moves the wallpaper on to another album when the stored rotation mode makes a turn due, or at
 * once through Next. Start marks the first look as pending and sets a timer; that timer, a clock
 * change or a resume leads to Check, which may call Turn and then arms the timer for the next
 * turn. Mode, list and shuffle round are read from the settings anew, so a changed setting counts
 * from the next look.
 */
#include "app/album_turns.h"

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "album/album_list.h"
#include "album/album_rotation.h"
#include "album/win/album_wallpaper_mark.h"
#include "album/win/album_win.h"
#include "settings/program_paths_win.h"
#include "settings/setting_io_win.h"
#include "ui/app.h"

namespace {

AlbumTurnRandom g_random = nullptr;

// Count must be at least 1, since 0 - 1 wraps to the largest size_t.
size_t ProcessRandom(size_t count) {
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<size_t>(0, count - 1)(engine);
}

std::u16string U16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

AlbumRotateMode StoredMode() { return AlbumRotateModeFrom(CSettingIO().Get(settings::kAlbumRotate)); }

}  // namespace

// Returns the previous source so that it can be put back; null selects ProcessRandom.
AlbumTurnRandom SetAlbumTurnRandomForTest(AlbumTurnRandom random) { return std::exchange(g_random, random); }

void AlbumTurns::Start() {
  startPending_ = true;
  ui::StartTimer(tray_, kAlbumTurnTimer, kAlbumTurnStartDelay);
}

bool AlbumTurns::OnMessage(UINT msg, WPARAM wp) {
  switch (msg) {
    case WM_TIMER:
      if (wp != kAlbumTurnTimer) return false;
      Check();
      return true;
    // A changed clock or a sleep makes the armed wait wrong, so the due test is repeated and the
    // timer set again.
    case WM_TIMECHANGE:
      Check();
      return false;
    case WM_POWERBROADCAST:
      if (wp == PBT_APMRESUMEAUTOMATIC || wp == PBT_APMRESUMESUSPEND) Check();
      return false;
  }
  return false;
}

void AlbumTurns::Arm() {
  // The first look is still to come: it arms the timer itself.
  if (startPending_) return;
  // With 5 minutes to go and 20000 ms spent, the wait is 300000 - 20000 + 1000 = 281000 ms.
  UINT spent = 0;
  const int64_t minutes = MinutesToNextAlbumTurn(StoredMode(), AlbumClockMinutes(&spent));
  if (minutes <= 0) {
    ui::StopTimer(tray_, kAlbumTurnTimer);
    return;
  }
  // A second past the hour or day, so that the clock reads the new one.
  const int64_t millis = minutes * 60000 - int64_t(spent) + 1000;
  ui::StartTimer(tray_, kAlbumTurnTimer, UINT(millis > 0 ? millis : 1000));
}

AlbumTurn AlbumTurns::Check() {
  // Whichever message comes first uses up the mark, so kAtStart turns at most once per Start, and
  // Arm below is no longer held back.
  const bool atStart = std::exchange(startPending_, false);
  const AlbumRotateMode mode = StoredMode();
  const int64_t now = AlbumClockMinutes();
  const bool due = (atStart && mode == AlbumRotateMode::kAtStart) ||
                   AlbumTurnIsDue(mode, CSettingIO().Get(settings::kAlbumRotateTime), now);
  AlbumTurn result = AlbumTurn::kNotDue;
  // A due turn is dropped when the wallpaper is no longer the remembered album, so another
  // wallpaper is not replaced.
  if (due) result = WallpaperIsRememberedAlbum() ? Turn() : AlbumTurn::kStopped;
  Arm();
  return result;
}

// Skips both the due test and the wallpaper check that Check makes.
AlbumTurn AlbumTurns::Next() {
  const AlbumTurn result = Turn();
  Arm();
  return result;
}

AlbumTurn AlbumTurns::Turn() {
  ProgramPaths paths;
  if (!FillProgramPaths(&paths)) return AlbumTurn::kFailed;
  std::vector<std::u16string> names;
  for (const AlbumListRecord& r : ListAlbumRecords(paths.albumFolder)) names.push_back(U16(r.path.filename().wstring()));
  CSettingIO io;
  const std::vector<std::u16string> candidates =
      RotationCandidates(names, ParseAlbumNameList(U16(io.Get(settings::kAlbumRotateList))));
  if (candidates.empty()) return AlbumTurn::kNoAlbum;
  const bool shuffle = io.Get(settings::kAlbumRotateShuffle) == 1;
  std::vector<std::u16string> round;
  if (shuffle) round = ParseAlbumNameList(U16(io.Get(settings::kAlbumRotateRound)));
  const AlbumTurnRandom random = g_random ? g_random : ProcessRandom;
  std::u16string last = U16(RememberedAlbumName());
  // An album that cannot be shown (damaged, or removed meanwhile) gives its
  // turn to the next one rather than stalling the rotation on it.
  for (size_t tries = 0; tries < candidates.size(); ++tries) {
    const std::u16string next =
        shuffle ? NextAlbumShuffled(candidates, last, &round, random) : NextAlbumInOrder(candidates, last);
    // Saved before the album is tried, so the round's progress is kept even if showing it fails.
    if (shuffle) io.Write(settings::kAlbumRotateRound, Wide(FormatAlbumNameList(round)));
    if (SetAlbumAsWallpaper(std::filesystem::path(paths.albumFolder) / Wide(next))) return AlbumTurn::kTurned;
    last = next;
  }
  return AlbumTurn::kFailed;
}
