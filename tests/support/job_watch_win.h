// Watches the jobs of the user-interface thread (ui/job_runner.h) from the
// outside: every job is held at its start while a second thread sends
// WM_NULL to the working window with SendMessageTimeout, and looks whether
// the window and its owner are disabled; then the job goes on. The window
// answers only if its thread keeps reading messages while the job runs, so
// `answered` counts jobs during which it did. Order, not time: the timeout
// only keeps a failing run from hanging the suite.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "ui/job_runner.h"

class JobWatch {
 public:
  JobWatch() {
    previous_ = ui::SetJobStartHookForTesting([this](HWND window) {
      jobs++;
      std::thread asker([this, window] {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result)) answered++;
        HWND root = GetAncestor(window, GA_ROOT);
        HWND owner = GetWindow(root, GW_OWNER);
        if (!IsWindowEnabled(root) && (!owner || !IsWindowEnabled(owner))) refusing++;
      });
      asker.join();
    });
  }
  // Puts back the hook from before, also when a test replaced the watch's
  // own meanwhile.
  ~JobWatch() { ui::SetJobStartHookForTesting(std::move(previous_)); }
  JobWatch(const JobWatch&) = delete;
  JobWatch& operator=(const JobWatch&) = delete;

  std::atomic<int> jobs{0};
  std::atomic<int> answered{0};
  std::atomic<int> refusing{0};

 private:
  std::function<void(HWND window)> previous_;
};
