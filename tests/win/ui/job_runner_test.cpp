#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "res/resource.h"
#include "tests/support/thread_events_win.h"
#include "tests/support/installed.h"
#include "ui/job_runner.h"
#include "ui/message_box.h"
#include "ui/progress_dlg.h"

namespace {

using testkit::Event;
using testkit::EventLog;

std::wstring TextOf(HWND h) {
  wchar_t buf[64] = {};
  GetWindowTextW(h, buf, 64);
  return buf;
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// An owner window and a working window it owns, each with an edit box that
// takes typed characters: the input a refused window must not take.
class Windows {
 public:
  Windows() {
    owner_ = CreateWindowExW(0, L"Static", L"owner", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    working_ = CreateWindowExW(0, L"Static", L"working", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200, owner_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    ownerEdit_ = Edit(owner_);
    workingEdit_ = Edit(working_);
  }
  ~Windows() {
    DestroyWindow(working_);
    DestroyWindow(owner_);
  }
  HWND owner() const { return owner_; }
  HWND working() const { return working_; }
  HWND ownerEdit() const { return ownerEdit_; }
  HWND workingEdit() const { return workingEdit_; }

 private:
  static HWND Edit(HWND parent) {
    return CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 5, 5, 100, 24, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }
  HWND owner_, working_, ownerEdit_, workingEdit_;
};

void Type(HWND edit, wchar_t c) { PostMessageW(edit, WM_CHAR, WPARAM(c), 1); }

// A message box hook that records the text and the thread that asked.
class BoxRecorder {
 public:
  BoxRecorder()
      : hook_([this](const ui::MessageBoxCall& call) {
          std::lock_guard<std::mutex> lock(m_);
          texts.push_back(call.text);
          threads.push_back(GetCurrentThreadId());
          owners.push_back(call.owner);
          return IDOK;
        }) {}
  std::mutex m_;
  std::vector<std::wstring> texts;
  std::vector<DWORD> threads;
  std::vector<HWND> owners;

 private:
  testkit::Installed<ui::SetMessageBoxHook> hook_;
};

TEST(JobRunner, TheWorkingWindowAnswersMessagesBeforeTheJobEnds) {
  Windows w;
  Event started, release;
  EventLog log;
  std::thread asker([&] {
    started.Wait();
    DWORD_PTR result = 0;
    // The timeout only keeps a failing run from hanging the suite: the
    // check is the order of the events.
    const LRESULT answered =
        SendMessageTimeoutW(w.working(), WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
    log.Add(answered ? "answered" : "not answered");
    release.Set();
  });
  bool ranOnAnotherThread = false;
  const DWORD ui = GetCurrentThreadId();
  ui::RunJob(w.working(), [&](ui::JobContext&) {
    ranOnAnotherThread = GetCurrentThreadId() != ui;
    started.Set();
    release.Wait();
    log.Add("job done");
  });
  log.Add("end reported");
  asker.join();
  EXPECT_TRUE(ranOnAnotherThread);
  EXPECT_EQ(log.Events(), (std::vector<std::string>{"answered", "job done", "end reported"}));
  EXPECT_FALSE(ui::JobRunning());
}

TEST(JobRunner, TheWorkingWindowAndItsOwnerRefuseInputUntilTheEnd) {
  Windows w;
  // Without a job the typing lands: the check below can see it.
  Type(w.workingEdit(), L'a');
  Pump();
  ASSERT_EQ(TextOf(w.workingEdit()), L"a");
  SetWindowTextW(w.workingEdit(), L"");

  bool disabledMeanwhile = false;
  ui::RunJob(w.working(), [&](ui::JobContext& job) {
    disabledMeanwhile = !IsWindowEnabled(w.working()) && !IsWindowEnabled(w.owner()) && ui::JobRunning();
    Type(w.workingEdit(), L'b');
    Type(w.ownerEdit(), L'c');
    // Posted after the typing into the same queue: when it has run, the
    // typing has been read.
    Event drained;
    job.Post([&] { drained.Set(); });
    drained.Wait();
  });
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_EQ(TextOf(w.workingEdit()), L"");
  EXPECT_EQ(TextOf(w.ownerEdit()), L"");
  EXPECT_TRUE(IsWindowEnabled(w.working()));
  EXPECT_TRUE(IsWindowEnabled(w.owner()));
}

TEST(JobRunner, AFailureInsideAJobShowsItsMessageOnceFromTheUserInterfaceThread) {
  Windows w;
  BoxRecorder boxes;
  const DWORD ui = GetCurrentThreadId();
  DWORD worker = 0;
  ui::RunJob(w.working(), [&](ui::JobContext& job) {
    worker = GetCurrentThreadId();
    job.Warn(L"无法读取图像。");
  });
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], L"无法读取图像。");
  EXPECT_EQ(boxes.threads[0], ui);
  EXPECT_NE(worker, ui);
  EXPECT_EQ(boxes.owners[0], w.working());
  // The box closed inside the job gives its owner back; the job's refusal
  // does not end with it.
  EXPECT_TRUE(IsWindowEnabled(w.working()));
}

// Code that warns with ui::Warn or asks with ui::Ask, not knowing it runs in a
// job (or in a helper thread of one): its boxes are shown by the
// user-interface thread, one each, and their answers come back.
TEST(JobRunner, BoxesAskedForOnAJobsThreadsAreShownByTheUserInterfaceThread) {
  Windows w;
  BoxRecorder boxes;
  const DWORD ui = GetCurrentThreadId();
  int answer = 0;
  ui::RunJob(w.working(), [&](ui::JobContext& job) {
    ui::Warn(w.working(), L"读取字体失败。");
    std::thread helper([&] {
      const ui::JobThreadScope scope(&job);
      answer = ui::Ask(w.working(), L"确定吗？");
    });
    helper.join();
  });
  EXPECT_EQ(ui::CurrentJob(), nullptr);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], L"读取字体失败。");
  EXPECT_EQ(boxes.texts[1], L"确定吗？");
  EXPECT_EQ(boxes.threads[0], ui);
  EXPECT_EQ(boxes.threads[1], ui);
  EXPECT_EQ(answer, IDOK);
  EXPECT_TRUE(IsWindowEnabled(w.working()));
}

TEST(JobRunner, ProgressIsPostedToTheBarsAndTextsOfTheProgressWindow) {
  Windows w;
  CProgress2Dlg progress(w.working());
  ui::RunJob(w.working(), [&](ui::JobContext& job) {
    job.SetRange(progress.UpperBar(), 0, 7);
    for (int i = 0; i <= 7; ++i) job.SetPos(progress.UpperBar(), i);
    job.SetPos(progress.LowerBar(), 100);
    job.SetText(progress.Text(), L"正在生成相册");
  });
  PBRANGE r{};
  SendMessageW(progress.UpperBar(), PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.iHigh, 7);
  EXPECT_EQ(SendMessageW(progress.UpperBar(), PBM_GETPOS, 0, 0), 7);
  EXPECT_EQ(SendMessageW(progress.LowerBar(), PBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(TextOf(progress.Text()), L"正在生成相册");
}

TEST(JobRunner, TheInterruptButtonOfTheProgressWindowCancelsTheJob) {
  Windows w;
  CThumbProgressDlg progress(w.working());
  HWND button = GetDlgItem(progress.hwnd(), IDC_THUMB_INTERRUPT);
  ASSERT_NE(button, nullptr);
  bool sawCancel = false;
  ui::JobOptions options;
  options.interrupted = [&] { return progress.Interrupted() != 0; };
  ui::RunJob(
      w.working(),
      [&](ui::JobContext& job) {
        // The progress window is no owner of the working window: its button
        // takes input while the job runs.
        PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        while (!job.Cancelled()) std::this_thread::yield();
        sawCancel = true;
      },
      options);
  EXPECT_EQ(progress.Interrupted(), 1);
  EXPECT_TRUE(sawCancel);
}

}  // namespace
