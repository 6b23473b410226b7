// Shared pieces of the browser tests: an owner that records what it is
// handed, a progress window that can be told to interrupt or to run a step
// in the middle of a build, reading list items and thumbnail pixels, and
// small files (BMP pictures, PSIMG pictures, tar archives).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "ui/progress_dlg.h"
#include "browser/browser_owner.h"
#include "settings/setting_io_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/pump_win.h"
#include "tests/support/tar_builder.h"
#include "tests/support/message_recorder_win.h"
#include "tests/support/registry_win.h"
#include "tests/support/job_watch_win.h"
#include "res/resource.h"
#include "ui/message_box.h"
#include "ui/parallel.h"

namespace browser_test {

namespace fs = std::filesystem;

// The real thumbnail progress window, with a seam on its interrupt flag:
// `onCheck` runs each time the build asks (once per entry, after pumping),
// and `interruptAfter` checks say "interrupted" from then on.
class TestProgress final : public browser::ThumbProgress {
 public:
  TestProgress(HWND parent, int interruptAfter, std::function<void()> onCheck)
      : dlg_(parent), interruptAfter_(interruptAfter), onCheck_(std::move(onCheck)) {}
  HWND Window() const override { return dlg_.hwnd(); }
  HWND UpperBar() const override { return dlg_.UpperBar(); }
  HWND LowerBar() const override { return dlg_.LowerBar(); }
  HWND PictureBox() const override { return dlg_.PictureBox(); }
  void SetMessage(const std::wstring& text) override { SetWindowTextW(dlg_.Text(), text.c_str()); }
  void SetItemName(const std::wstring& text) override { SetWindowTextW(dlg_.ItemName(), text.c_str()); }
  bool Interrupted() const override {
    ++checks_;
    if (onCheck_) onCheck_();
    return dlg_.Interrupted() || (interruptAfter_ >= 0 && checks_ > interruptAfter_);
  }
  CThumbProgressDlg& dialog() { return dlg_; }

 private:
  CThumbProgressDlg dlg_;
  int interruptAfter_;
  std::function<void()> onCheck_;
  mutable int checks_ = 0;
};

// An owner with a window of its own that records every path handed to it.
class TestOwner final : public browser::BrowserOwner {
 public:
  TestOwner() {
    hwnd_ = CreateWindowExW(0, L"Static", L"owner", WS_POPUP | WS_VISIBLE, 600, 10, 100, 60, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  }
  ~TestOwner() override { DestroyWindow(hwnd_); }
  HWND OwnerWindow() const override { return hwnd_; }
  bool ReceivePath(const wchar_t* path) override {
    received.push_back(path);
    if (onReceive) onReceive(path);
    return true;
  }
  std::unique_ptr<browser::ThumbProgress> CreateThumbProgress(HWND parent) override {
    ++progressWindows;
    return std::make_unique<TestProgress>(parent, interruptAfter, onCheck);
  }

  std::vector<std::wstring> received;
  std::function<void(const wchar_t*)> onReceive;
  int interruptAfter = -1;
  std::function<void()> onCheck;
  int progressWindows = 0;

 private:
  HWND hwnd_;
};

using ::MessageRecorder;

// The program's settings empty for the test, the user's put back after.
class SettingsScope : public testkit::SettingsAside {
 public:
  void Set(const IntSetting& s, int v) { CSettingIO().Write(s, v); }
};

// A fresh folder for one test, removed afterwards.
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag) {
    path_ = fs::temp_directory_path() /
            ("ps-browser-" + tag + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::error_code ec;
    fs::remove_all(path_, ec);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  // The folder with its trailing separator, as the browsers show it.
  std::wstring Slash() const { return path_.wstring() + L"\\"; }

 private:
  fs::path path_;
};

// A picture of one colour.
inline Picture Solid(int w, int h, Rgb c) {
  Picture p;
  p.width = w;
  p.height = h;
  p.pixels.assign(size_t(w) * h, c);
  return p;
}
inline std::vector<uint8_t> BmpOf(const Picture& p) { return BmpFileBytes(EncodeUncompressed(p, 24)); }
inline void WriteBmp(const fs::path& path, const Picture& p) { WriteFileBytes(path.u8string(), BmpOf(p)); }

// Writes a file through the wide API (also "\\\\?\\" paths past MAX_PATH).
inline bool WriteWide(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(f);
  return ok;
}

// A picture in the PSIMG test format, read only through its plug-in.
inline std::vector<uint8_t> PsimgOf(const Picture& p) {
  std::vector<uint8_t> out = {'P', 'S', 'I', 'M', 'G', '1', 0, 0};
  for (uint32_t v : {uint32_t(p.width), uint32_t(p.height)})
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  for (const Rgb& c : p.pixels) {
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
  }
  return out;
}

// List view reading.
inline int ItemCount(HWND list) { return int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
inline std::wstring ItemText(HWND list, int item, int column = 0) {
  wchar_t buf[600] = {};
  LVITEMW it{};
  it.iSubItem = column;
  it.pszText = buf;
  it.cchTextMax = 600;
  SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(item), reinterpret_cast<LPARAM>(&it));
  return buf;
}
inline int ItemImage(HWND list, int item) {
  LVITEMW it{};
  it.mask = LVIF_IMAGE;
  it.iItem = item;
  SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  return it.iImage;
}
inline std::wstring ColumnHeader(HWND list, int column) {
  wchar_t buf[100] = {};
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT;
  c.pszText = buf;
  c.cchTextMax = 100;
  if (!SendMessageW(list, LVM_GETCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(&c))) return L"<none>";
  return buf;
}
inline void Select(HWND list, int item) {
  LVITEMW it{};
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, WPARAM(item), reinterpret_cast<LPARAM>(&it));
}
inline int FindItem(HWND list, const std::wstring& label, int column = 0) {
  for (int i = 0; i < ItemCount(list); ++i)
    if (ItemText(list, i, column) == label) return i;
  return -1;
}
// Activates item `item` as Enter does.
inline void Activate(HWND dialog, HWND list, int item) {
  Select(list, item);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// The pixels of image `index` of an image list, top row first.
inline Picture ImagePixels(HIMAGELIST list, int index) {
  Picture p;
  IMAGEINFO info{};
  if (!ImageList_GetImageInfo(list, index, &info)) return p;
  BITMAP bm{};
  GetObjectW(info.hbmImage, sizeof bm, &bm);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = bm.bmWidth;
  bi.bmiHeader.biHeight = -bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> all(size_t(bm.bmWidth) * bm.bmHeight);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, info.hbmImage, 0, UINT(bm.bmHeight), all.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  const RECT& r = info.rcImage;
  p.width = r.right - r.left;
  p.height = r.bottom - r.top;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t v = all[size_t(y) * bm.bmWidth + x];
      p.pixels.push_back(Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
  return p;
}

// The rows' labels, in order.
inline std::vector<std::wstring> Labels(HWND list) {
  std::vector<std::wstring> labels;
  for (int i = 0; i < ItemCount(list); ++i) labels.push_back(ItemText(list, i));
  return labels;
}

// What a browser lists: each row's label and image, and the bits of every
// row's image from `firstThumbnail` on (the standard icons come first).
struct Listing {
  std::vector<std::wstring> labels;
  std::vector<int> images;
  std::vector<std::vector<Rgb>> thumbnails;
};
inline Listing ListingOf(HWND view, HIMAGELIST images, int firstThumbnail) {
  Listing out;
  out.labels = Labels(view);
  for (int i = 0; i < ItemCount(view); ++i) {
    out.images.push_back(ItemImage(view, i));
    if (ItemImage(view, i) >= firstThumbnail) out.thumbnails.push_back(ImagePixels(images, ItemImage(view, i)).pixels);
  }
  return out;
}

// A browser's listing made by `cores` workers under a job watch: one job,
// during which the window answered and refused input, and the window
// enabled again at its end.
template <typename Browser, typename Open>
Listing ListedByWorkers(int cores, Browser& browser, Open open, int firstThumbnail) {
  ui::SetCoreCountForTesting(cores);
  JobWatch watch;
  EXPECT_TRUE(open());
  ui::SetCoreCountForTesting(0);
  EXPECT_EQ(watch.jobs.load(), 1);
  EXPECT_EQ(watch.answered.load(), 1);
  EXPECT_EQ(watch.refusing.load(), 1);
  EXPECT_TRUE(IsWindowEnabled(browser.hwnd()));
  return ListingOf(browser.ListView(), browser.ImageList(), firstThumbnail);
}

// A drop of `paths` as the shell hands it over.
inline HDROP MakeDrop(const std::vector<std::wstring>& paths) {
  size_t chars = 1;
  for (const auto& p : paths) chars += p.size() + 1;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
  df->pFiles = sizeof(DROPFILES);
  df->fWide = TRUE;
  wchar_t* at = reinterpret_cast<wchar_t*>(df + 1);
  for (const auto& p : paths) {
    std::memcpy(at, p.c_str(), (p.size() + 1) * sizeof(wchar_t));
    at += p.size() + 1;
  }
  GlobalUnlock(mem);
  return static_cast<HDROP>(mem);
}

// Presses, from another thread as a user's click would arrive, the
// interrupt button of the thumbnail progress window that the browser
// `window` belongs to owns; how many were pressed.
inline int PressThumbnailInterrupt(HWND window) {
  int pressed = 0;
  std::thread presser([&] {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
      HWND button = GetDlgItem(w, IDC_THUMB_INTERRUPT);
      if (GetWindow(w, GW_OWNER) != GetAncestor(window, GA_ROOT) || !button) continue;
      DWORD_PTR r = 0;
      if (SendMessageTimeoutW(w, WM_COMMAND, MAKEWPARAM(IDC_THUMB_INTERRUPT, BN_CLICKED), LPARAM(button),
                              SMTO_NORMAL, 60000, &r))
        ++pressed;
    }
  });
  presser.join();
  return pressed;
}

using testkit::Pump;

}  // namespace browser_test
