// Albums taking turns as the wallpaper while the tray runs (AlbumRotate):
// each new hour or day, at the start, and on resume from sleep when a turn
// fell due meanwhile, the next album of the rotation becomes the wallpaper,
// but only while the wallpaper is still the album the program set last
// (album/win/album_wallpaper_mark.h). The tray item "下一张相册墙纸" moves
// on at once, whatever is on the desktop. The decisions are portable
// (album/album_rotation.h); the timer runs through ui::StartTimer and the
// clock through SetAlbumClockForTest, so tests drive both.
#pragma once

#include <windows.h>

#include <cstddef>

constexpr UINT_PTR kAlbumTurnTimer = 3047;  // the next look: start, then each due time
constexpr UINT kAlbumTurnStartDelay = 1500;  // ms after the tray window is made

// The random source of shuffled rounds; a test sets its own (null restores
// the process's). Returns an index below `count`.
using AlbumTurnRandom = size_t (*)(size_t count);
AlbumTurnRandom SetAlbumTurnRandomForTest(AlbumTurnRandom random);  // returns the one it replaces

enum class AlbumTurn {
  kTurned,   // the next album is the wallpaper
  kNotDue,   // rotation off, or no turn due yet
  kStopped,  // the wallpaper is no longer the album set last
  kNoAlbum,  // the album folder holds no album
  kFailed,   // no album of the rotation could be set
};

class AlbumTurns {
 public:
  explicit AlbumTurns(HWND tray) : tray_(tray) {}
  // Arms the first look, which also takes the turn of "at every start".
  void Start();
  // The tray window's messages: the turn timer, WM_TIMECHANGE and
  // WM_POWERBROADCAST (resume). True when the message was the timer.
  bool OnMessage(UINT msg, WPARAM wp);
  // Turns when a turn is due and the wallpaper is still the album set last;
  // then arms the timer for the next due time of the current setting.
  AlbumTurn Check();
  // The tray item: the next album now, whatever is on the desktop.
  AlbumTurn Next();
  // Arms the timer for the current setting (after the settings changed).
  void Arm();

 private:
  AlbumTurn Turn();

  HWND tray_;
  bool startPending_ = false;
};
