/*
 * Runs a job on a worker thread while the calling thread reads messages until the job's end is
 * posted back. The worker hands callbacks to a message-only window, whose procedure runs them on
 * the calling thread; bar ranges and positions are posted straight to the bars. The end message is
 * posted after the job returns and so queues behind the job's own posts, which have run by the
 * time the loop stops. The refused windows stay disabled from the construction of a JobRun to its
 * destruction.
 */
#include "ui/job_runner.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "ui/app.h"
#include "ui/message_box.h"

namespace ui {
namespace {

constexpr UINT kRunPosted = WM_APP + 1;  // lParam: a std::function<void()>* to run and delete
constexpr UINT kRunCalled = WM_APP + 2;  // lParam: a const std::function<void()>* to run
constexpr UINT kJobEnded = WM_APP + 3;
constexpr wchar_t kNotifyClass[] = L"PsJobRunnerNotify";

int runningJobs = 0;
thread_local JobContext* currentJob = nullptr;
std::mutex hookMutex;
std::function<void(HWND)> startHook;

// The hook is copied under the lock and called outside it, so a hook that holds a job open does
// not block SetJobStartHookForTesting.
void RunStartHook(HWND window) {
  std::function<void(HWND)> hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    hook = startHook;
  }
  if (hook) hook(window);
}

// Keyboard and mouse messages only: WM_SYSKEYDOWN (0x0104) lies between WM_KEYFIRST (0x0100) and
// WM_KEYLAST (0x0109), while painting and timers fall outside, so refused windows still draw.
bool IsInput(UINT msg) {
  return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
         (msg >= WM_NCMOUSEMOVE && msg <= WM_NCXBUTTONDBLCLK);
}

int BarPixels(HWND bar) {
  RECT r{};
  GetClientRect(bar, &r);
  return int(r.right - r.left);
}

}  // namespace

// One run of a job: the notification window, the refused windows and the
// loop that reads messages until the job's end arrives.
class JobRun {
 public:
  JobRun(HWND window, const JobOptions& options) : options_(options) {
    RegisterNotifyClass();
    notify_ = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance(), this);
    context_ = std::unique_ptr<JobContext>(new JobContext(window, notify_));
    // Collecting comes before refusing: it takes only windows still enabled, and reads the focus
    // before disabling can move it.
    CollectRefused(window);
    Refuse();
  }
  ~JobRun() {
    // Owners first, the way a modal dialog gives them back.
    for (auto it = refused_.rbegin(); it != refused_.rend(); ++it)
      if (IsWindow(*it)) EnableWindow(*it, TRUE);
    // Only after the enabling above, because a disabled window cannot take the focus.
    if (focus_ && IsWindow(focus_)) {
      SetActiveWindow(GetAncestor(focus_, GA_ROOT));
      SetFocus(focus_);
    }
    if (notify_) DestroyWindow(notify_);
  }
  JobRun(const JobRun&) = delete;
  JobRun& operator=(const JobRun&) = delete;

  bool Ready() const { return notify_ != nullptr; }
  JobContext& Context() { return *context_; }

  void Run(const std::function<void(JobContext&)>& job) {
    HWND notify = notify_;
    JobContext* context = context_.get();
    // The worker borrows `job` and the context by reference and pointer; the join below keeps both
    // alive until it has finished. The scope makes CurrentJob() answer on this thread, which sends
    // its message boxes to the calling thread.
    std::thread worker([&job, notify, context] {
      const JobThreadScope scope(context);
      RunStartHook(context->Window());
      job(*context);
      PostMessageW(notify, kJobEnded, 0, 0);
    });
    ReadMessagesUntilEnd();
    worker.join();
  }

 private:
  static void RegisterNotifyClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(Instance(), kNotifyClass, &wc)) return;
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = Instance();
    wc.lpszClassName = kNotifyClass;
    RegisterClassExW(&wc);
  }

  static LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The JobRun passed to CreateWindowExW is stored with the window here; a message that comes
    // before it finds null and gets the default handling.
    if (msg == WM_NCCREATE)
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<JobRun*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) {
      switch (msg) {
        case kRunPosted: {
          // Takes back the ownership that Post released into the message, so the function is
          // deleted once it has run.
          std::unique_ptr<std::function<void()>> f(reinterpret_cast<std::function<void()>*>(lp));
          (*f)();
          self->Refuse();
          return 0;
        }
        case kRunCalled:
          (*reinterpret_cast<const std::function<void()>*>(lp))();
          self->Refuse();
          return 0;
        case kJobEnded:
          self->ended_ = true;
          return 0;
      }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  // The top-level window of `window` and every owner above it.
  void CollectRefused(HWND window) {
    HWND focus = GetFocus();
    // A window already disabled is left out, so the destructor does not enable what someone else
    // disabled, such as an outer job's windows.
    for (HWND w = window ? GetAncestor(window, GA_ROOT) : nullptr; w; w = GetWindow(w, GW_OWNER))
      if (IsWindowEnabled(w)) {
        refused_.push_back(w);
        if (focus && (focus == w || IsChild(w, focus))) focus_ = focus;
      }
  }

  // Again after every callback: a message box shown there enables its owner
  // when it closes.
  void Refuse() {
    for (HWND w : refused_)
      if (IsWindow(w) && IsWindowEnabled(w)) EnableWindow(w, FALSE);
  }

  // The refused windows, and any other the caller disabled for the job (the
  // system gives a disabled window no input; only posted input could reach
  // one).
  bool Refused(HWND target) const {
    // Messages posted to the thread itself have no window and are let through.
    if (!target) return false;
    HWND root = GetAncestor(target, GA_ROOT);
    return std::find(refused_.begin(), refused_.end(), root) != refused_.end() || !IsWindowEnabled(root);
  }

  void ReadMessagesUntilEnd() {
    bool quit = false;
    WPARAM quitCode = 0;
    MSG msg;
    while (!ended_) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) {
        // The job cannot be abandoned: keep reading, and quit after it.
        quit = true;
        quitCode = msg.wParam;
        continue;
      }
      if (got < 0) {
        // GetMessageW failed: wait for something new in the queue before trying again, so that a
        // lasting error does not spin.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        continue;
      }
      // Refused input has already left the queue; not dispatching it drops it, so clicks made
      // meanwhile do not reach the window after the job.
      if (!(IsInput(msg.message) && Refused(msg.hwnd))) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (options_.interrupted && !context_->Cancelled() && options_.interrupted()) context_->cancelled_.store(true);
    }
    // The loop consumed the WM_QUIT, so it is posted again with its exit code for the caller's own
    // message loop.
    if (quit) PostQuitMessage(int(quitCode));
  }

  JobOptions options_;
  HWND notify_ = nullptr;
  std::unique_ptr<JobContext> context_;
  std::vector<HWND> refused_;
  HWND focus_ = nullptr;
  bool ended_ = false;
};

void JobContext::SetRange(HWND bar, int lo, int hi) {
  if (!bar) return;
  {
    std::lock_guard<std::mutex> lock(barsMutex_);
    // The throttle is made at the bar's first use, by SetRange or SetPos, and keeps the width
    // measured then. The lock is needed because a job's helper threads can share this context.
    auto it = bars_.try_emplace(bar, BarPixels(bar)).first;
    it->second.SetRange(lo, hi);
  }
  PostMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(lo, hi));
}

void JobContext::SetPos(HWND bar, int pos) {
  if (!bar) return;
  {
    std::lock_guard<std::mutex> lock(barsMutex_);
    auto it = bars_.try_emplace(bar, BarPixels(bar)).first;
    // A position the throttle rejects is not posted, which keeps a fast job from flooding the
    // queue.
    if (!it->second.Pass(pos)) return;
  }
  PostMessageW(bar, PBM_SETPOS, WPARAM(pos), 0);
}

void JobContext::SetText(HWND control, std::wstring text) {
  Post([control, text = std::move(text)] { SetWindowTextW(control, text.c_str()); });
}

void JobContext::Post(std::function<void()> f) {
  // Without a notification window RunJob runs the job on the calling thread, so the work can be
  // done directly.
  if (!notify_) {
    f();
    return;
  }
  auto owned = std::make_unique<std::function<void()>>(std::move(f));
  if (PostMessageW(notify_, kRunPosted, 0, reinterpret_cast<LPARAM>(owned.get()))) {
    // The queued message owns the function from here, and NotifyProc deletes it; after a failed
    // post it still belongs to `owned`.
    owned.release();
    return;
  }
  // A full queue: wait for the turn instead of losing the work.
  Call(*owned);
}

void JobContext::Call(const std::function<void()>& f) {
  if (!notify_) {
    f();
    return;
  }
  // SendMessageW returns only after NotifyProc has run `f`, so a pointer to the caller's function
  // is enough and nothing is copied.
  SendMessageW(notify_, kRunCalled, 0, reinterpret_cast<LPARAM>(&f));
}

void JobContext::Warn(std::wstring text) {
  HWND owner = window_;
  Post([owner, text = std::move(text)] { ui::Warn(owner, text); });
}

void RunJob(HWND window, const std::function<void(JobContext&)>& job, const JobOptions& options) {
  JobRun run(window, options);
  if (!run.Ready()) {
    // No window to be told through: run the job here, as it always ran.
    job(run.Context());
    return;
  }
  // A count, not a flag: when a callback of one job runs another, the inner end takes it from 2 to
  // 1 and JobRunning() stays true.
  ++runningJobs;
  run.Run(job);
  --runningJobs;
}

bool JobRunning() { return runningJobs > 0; }

JobContext* CurrentJob() { return currentJob; }

// The previous job is kept so that nested scopes on one thread restore it in turn.
JobThreadScope::JobThreadScope(JobContext* job) : previous_(currentJob) { currentJob = job; }
JobThreadScope::~JobThreadScope() { currentJob = previous_; }

std::function<void(HWND window)> SetJobStartHookForTesting(std::function<void(HWND window)> hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  return std::exchange(startHook, std::move(hook));
}

}  // namespace ui
