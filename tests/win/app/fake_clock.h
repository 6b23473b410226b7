// Stands in for the system's timers while it lives: the program's timers
// (ui::StartTimer) are recorded with their periods instead of running, and a
// test lets one of them tick with Fire. No test waits for real time to pass.
#pragma once

#include <windows.h>

#include <map>
#include <utility>

#include "tests/support/installed.h"
#include "ui/app.h"

namespace traytest {

class FakeClock : public ui::TimerHook {
 public:
  FakeClock() : installed_(this) {}
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void OnStart(HWND hwnd, UINT_PTR id, UINT millis) override { running_[{hwnd, id}] = millis; }
  void OnStop(HWND hwnd, UINT_PTR id) override { running_.erase({hwnd, id}); }

  bool Running(HWND hwnd, UINT_PTR id) const { return running_.count({hwnd, id}) != 0; }
  // The period the timer was last started with; 0 when it is not running.
  UINT Period(HWND hwnd, UINT_PTR id) const {
    auto it = running_.find({hwnd, id});
    return it == running_.end() ? 0 : it->second;
  }
  // One tick of a running timer, handled before this returns; false (and no
  // tick) when the timer is not running.
  bool Fire(HWND hwnd, UINT_PTR id) {
    if (!Running(hwnd, id)) return false;
    SendMessageW(hwnd, WM_TIMER, id, 0);
    return true;
  }

 private:
  std::map<std::pair<HWND, UINT_PTR>, UINT> running_;
  testkit::Installed<ui::SetTimerHook> installed_;
};

}  // namespace traytest
