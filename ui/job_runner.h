// Long work off the user-interface thread. RunJob starts a job on a worker
// thread and keeps the calling thread reading messages until the job ends, so
// that a window never stops answering (Windows marks a window that reads no
// messages for a few seconds as not responding and lets the user kill it).
// Meanwhile the window that started the job and its owners refuse input, as
// they would behind a modal dialog; the progress windows and anything else
// of the thread keep working.
//
// The job never touches a window itself: it reports through its JobContext,
// which posts to the user-interface thread. Bars get their positions posted
// (only those worth drawing, ui/progress_throttle.h), texts and any other
// window work run there as posted callbacks, and failures are shown there as
// message boxes owned by the working window.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "ui/progress_throttle.h"

namespace ui {

class JobContext {
 public:
  // The bar's range and positions, posted to the bar (the progress bar
  // protocol: PBM_SETRANGE with the ends in 16 bits each, PBM_SETPOS).
  void SetRange(HWND bar, int lo, int hi);
  void SetPos(HWND bar, int pos);
  // A control's window text, set on the user-interface thread.
  void SetText(HWND control, std::wstring text);
  // Runs `f` on the user-interface thread after everything posted before it;
  // returns at once.
  void Post(std::function<void()> f);
  // Runs `f` on the user-interface thread and waits until it has run.
  void Call(const std::function<void()>& f);
  // A warning box (ui::Warn) owned by the working window, shown by the
  // user-interface thread in the order of the job's posts.
  void Warn(std::wstring text);
  // True once the job's interrupt was pressed; the job stops at its next
  // item when it sees it.
  bool Cancelled() const { return cancelled_.load(); }

  // The window that started the job.
  HWND Window() const { return window_; }

 private:
  friend class JobRun;
  JobContext(HWND window, HWND notify) : window_(window), notify_(notify) {}

  HWND window_;
  HWND notify_;
  std::atomic<bool> cancelled_{false};
  std::mutex barsMutex_;
  std::map<HWND, ProgressThrottle> bars_;
};

struct JobOptions {
  // Polled on the user-interface thread after each message; once it answers
  // true the context reports Cancelled. Typically the thumbnail progress
  // window's interrupt flag.
  std::function<bool()> interrupted;
};

// Runs job(context) on a worker thread and returns when it has ended and
// everything it posted has run. `window` and its owners are disabled and
// their input is dropped meanwhile; they are enabled again before the
// return. A WM_QUIT read meanwhile is posted again afterwards.
void RunJob(HWND window, const std::function<void(JobContext&)>& job, const JobOptions& options = {});

// True while a job of this thread runs (for busy rules and tests).
bool JobRunning();

// The job the calling thread works for, or null on any other thread (the
// user-interface thread among them). Message boxes asked for on a job's
// thread are shown by the user-interface thread through it (ui/message_box.h),
// so code that warns need not know where it runs.
JobContext* CurrentJob();

// Makes `job` the calling thread's job for its lifetime: the helpers of a
// job (ui/parallel.h workers) take their job's context with this.
class JobThreadScope {
 public:
  explicit JobThreadScope(JobContext* job);
  ~JobThreadScope();
  JobThreadScope(const JobThreadScope&) = delete;
  JobThreadScope& operator=(const JobThreadScope&) = delete;

 private:
  JobContext* previous_;
};

// Called on the worker thread before every job, with the working window:
// tests hold a job open there while they look at the windows. None removes it.
std::function<void(HWND window)> SetJobStartHookForTesting(std::function<void(HWND window)> hook);

}  // namespace ui
