// A long drop on the album editor: twenty photographs of two megapixels,
// decoded by one worker per core. The editor keeps answering another
// thread's messages while the job runs, at its start and again once panels
// have begun to appear; a click posted to its toolbar meanwhile does nothing;
// and the panels equal those of a drop read by one worker.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "album/win/album_input_dlg.h"
#include "formats/jpeg_io.h"
#include "image/dib.h"
#include "res/resource.h"
#include "tests/support/thread_events_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/pump_win.h"
#include "tests/support/registry_win.h"
#include "tests/win/album/album_test_support.h"
#include "ui/app.h"
#include "ui/job_runner.h"
#include "ui/parallel.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 20;
constexpr int kWidth = 1632, kHeight = 1224;  // 2 MP

using testkit::Event;
using testkit::EventLog;

uint64_t Fnv(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Watches the editor's thread from inside: the hook sees the WM_NULL sent
// to the editor (with whether the job ran and how many panels there were)
// and the drop's bar reaching `cue`, where it calls `onCue` and then waits
// until a message sent by another thread has arrived, so that message is
// answered by the job's own loop, with panels already made.
class ThreadWatch {
 public:
  struct Answer {
    bool jobRunning;
    int panels;
  };
  ThreadWatch(CAlbumInputDlg* editor, int cue, std::function<void()> onCue)
      : editor_(editor), cue_(cue), onCue_(std::move(onCue)) {
    self_ = this;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Proc, nullptr, GetCurrentThreadId());
  }
  ~ThreadWatch() {
    UnhookWindowsHookEx(hook_);
    self_ = nullptr;
  }
  ThreadWatch(const ThreadWatch&) = delete;
  ThreadWatch& operator=(const ThreadWatch&) = delete;

  std::vector<Answer> answers;
  bool cued = false;

 private:
  static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && self_) self_->Seen(*reinterpret_cast<const CWPSTRUCT*>(lp));
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  void Seen(const CWPSTRUCT& m) {
    if (m.message == WM_NULL && m.hwnd == editor_->hwnd()) answers.push_back({ui::JobRunning(), editor_->PanelsInUse()});
    if (m.message == PBM_SETPOS && int(m.wParam) >= cue_ && !cued && ui::JobRunning()) {
      cued = true;
      onCue_();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 60000, QS_SENDMESSAGE);
    }
  }

  static ThreadWatch* self_;
  CAlbumInputDlg* editor_;
  int cue_;
  std::function<void()> onCue_;
  HHOOK hook_ = nullptr;
};
ThreadWatch* ThreadWatch::self_ = nullptr;

class LongDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(TempDir("album-long-drop"));
    fs::create_directories(root_);
    for (int i = 0; i < kPictures; ++i) {
      // Each picture its own: a gradient turned by the index, with a grain
      // that the JPEG must keep.
      uint8_t* dib = album_test::MakePicture(kWidth, kHeight, [i](int x, int y) {
        const uint32_t grain = (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ uint32_t(i) * 97u) >> 28;
        return uint32_t((x * 255 / kWidth + 11 * i) & 0xFF) << 16 | uint32_t((y * 255 / kHeight) ^ grain) << 8 |
               uint32_t((x + y + 13 * i) & 0xFF);
      });
      ASSERT_NE(dib, nullptr);
      const fs::path file = root_ / ("photo" + std::to_string(100 + i) + ".jpg");
      ASSERT_TRUE(WriteJpegFile(dib, file, 85));
      DibFree(dib);
      files_.push_back(file.wstring());
    }
  }
  void TearDown() override {
    ui::SetCoreCountForTesting(0);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  std::unique_ptr<CAlbumInputDlg> Open() {
    auto editor = std::make_unique<CAlbumInputDlg>(nullptr, nullptr);
    EXPECT_TRUE(editor->Create());
    return editor;
  }

  // The panels' paths and a digest of each panel's picture, in slot order.
  static std::vector<std::pair<std::wstring, uint64_t>> Panels(CAlbumInputDlg& editor) {
    std::vector<std::pair<std::wstring, uint64_t>> out;
    for (int i = 0; i < CAlbumInputDlg::kSlots; ++i) {
      const CImagePanelDlg& p = editor.Panel(i);
      const uint8_t* dib = p.picture.GetDib();
      out.emplace_back(p.path, dib ? Fnv(dib, size_t(DibPackedSize(*DibHead(dib)))) : 0);
    }
    return out;
  }

  // A click posted to the toolbar's quit button: once read, it asks whether
  // to drop the album.
  static void ClickQuit(CAlbumInputDlg& editor) {
    HWND bar = editor.Toolbar();
    const int index = int(SendMessageW(bar, TB_COMMANDTOINDEX, ID_ALBUM_QUIT, 0));
    RECT r{};
    SendMessageW(bar, TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(bar, WM_LBUTTONUP, 0, at);
  }

  testkit::SettingsGuard settings_{{settings::kSpiFold.key}};
  testkit::RegistryGuard placement_{CSettingIO::RootKey() + L"\\" + settings::kSystemData,
                                     {settings::kInputWindowData}};
  album_test::Messages messages_;
  fs::path root_;
  std::vector<std::wstring> files_;
};

TEST_F(LongDropTest, TheEditorAnswersThroughoutTheDropRefusesClicksAndMakesThePanelsOfOneWorker) {
  CSettingIO().Write(settings::kSpiFold, L"");
  ui::SetCoreCountForTesting(1);
  auto editor = Open();
  editor->DropPaths(files_);
  ASSERT_EQ(editor->PanelsInUse(), kPictures);
  const auto one = Panels(*editor);
  for (int i = 0; i < kPictures; ++i) EXPECT_EQ(one[size_t(i)].first, files_[size_t(i)]);
  editor.reset();
  testkit::Pump();

  ui::SetCoreCountForTesting(4);
  editor = Open();
  HWND window = editor->hwnd();
  EventLog log;
  Event started, firstAnswered, cue;
  std::atomic<bool> failed{false};
  // The asking thread: one message while the job is held at its start (with
  // the click posted then), one more once the drop's bar has passed half way.
  std::thread asker([&] {
    const auto ask = [&](const char* what) {
      DWORD_PTR result = 0;
      if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result))
        log.Add(what);
      else
        failed = true;
    };
    if (!started.Wait()) failed = true;
    ask("answered at the start");
    ClickQuit(*editor);
    firstAnswered.Set();
    if (!cue.Wait()) failed = true;
    ask("answered with panels");
  });
  testkit::Installed<ui::SetJobStartHookForTesting> hook{[&](HWND) {
    log.Add("job started");
    started.Set();
    if (!firstAnswered.Wait()) failed = true;
  }};
  {
    ThreadWatch watch(editor.get(), kPictures / 2, [&] {
      log.Add("bar half way");
      cue.Set();
    });
    editor->DropPaths(files_);
    log.Add("drop returned");
    ASSERT_TRUE(watch.cued);
    ASSERT_EQ(watch.answers.size(), 2u);
    EXPECT_TRUE(watch.answers[0].jobRunning);
    EXPECT_EQ(watch.answers[0].panels, 0);
    EXPECT_TRUE(watch.answers[1].jobRunning);
    EXPECT_GE(watch.answers[1].panels, kPictures / 2 - 1);
  }
  hook.Restore();
  asker.join();
  EXPECT_FALSE(failed.load());
  EXPECT_EQ(log.Events(), (std::vector<std::string>{"job started", "answered at the start", "bar half way",
                                                    "answered with panels", "drop returned"}));
  // The click came while the editor refused input: no question, no change.
  testkit::Pump();
  EXPECT_TRUE(messages_.texts.empty());
  ASSERT_TRUE(IsWindow(window));
  EXPECT_TRUE(IsWindowEnabled(window));
  EXPECT_EQ(Panels(*editor), one);

  // The same click now, with nothing running, asks (and the answer keeps
  // the album): the check above could see it.
  ClickQuit(*editor);
  testkit::Pump();
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], L"正在编辑的相册将被放弃。\n确定吗？");
  EXPECT_EQ(editor->PanelsInUse(), kPictures);
  editor.reset();
}

// The readers wait for the panels: with two workers no picture is read more
// than four ahead of the panels made, and the panels are those of one worker.
TEST_F(LongDropTest, ReadersStayWithinTwoPicturesPerWorkerOfThePanels) {
  CSettingIO().Write(settings::kSpiFold, L"");
  ui::SetCoreCountForTesting(2);
  auto editor = Open();
  editor->DropPaths(files_);
  ui::SetCoreCountForTesting(0);
  ASSERT_EQ(editor->PanelsInUse(), kPictures);
  for (int i = 0; i < kPictures; ++i) EXPECT_EQ(Panels(*editor)[size_t(i)].first, files_[size_t(i)]);
  EXPECT_LT(CAlbumInputDlg::LastDropMostAheadForTesting(), 4);
  editor.reset();
  testkit::Pump();
}

}  // namespace
