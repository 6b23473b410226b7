// Fixtures of the album window tests: settings saved and put back, message
// boxes and colour choices answered, pictures made to order, and modal
// dialogs answered from inside their own message loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "image/dib.h"
#include "settings/setting_io_win.h"
#include "tests/support/message_recorder_win.h"
#include "ui/common_dialogs.h"
#include "ui/job_runner.h"
#include "ui/message_box.h"

namespace album_test {

// Saves the named DefaultData values and puts them back (or removes them
// when they did not exist) at the end.
class SettingsGuard {
 public:
  explicit SettingsGuard(std::vector<std::wstring> keys) : keys_(std::move(keys)) {
    for (const std::wstring& k : keys_) {
      Saved s{false, 0};
      HKEY h;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, Section().c_str(), 0, KEY_READ, &h) == ERROR_SUCCESS) {
        DWORD type = 0, v = 0, size = sizeof v;
        s.present = RegQueryValueExW(h, k.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_DWORD;
        s.value = v;
        RegCloseKey(h);
      }
      saved_.push_back(s);
    }
  }
  ~SettingsGuard() {
    HKEY h;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Section().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
      return;
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (saved_[i].present)
        RegSetValueExW(h, keys_[i].c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved_[i].value),
                       sizeof(DWORD));
      else
        RegDeleteValueW(h, keys_[i].c_str());
    }
    RegCloseKey(h);
  }

 private:
  static std::wstring Section() { return CSettingIO::RootKey() + L"\\" + settings::kDefaultData; }
  struct Saved {
    bool present;
    DWORD value;
  };
  std::vector<std::wstring> keys_;
  std::vector<Saved> saved_;
};

using Messages = MessageRecorder;

// The colour chooser answered with `colour` (OK) while it lives.
class ColourAnswer {
 public:
  explicit ColourAnswer(COLORREF colour) {
    ui::SetColourHook([this, colour](ui::ColourRequest& r) {
      ++asked;
      offered = r.colour;
      r.colour = colour;
      return true;
    });
  }
  ~ColourAnswer() { ui::SetColourHook(nullptr); }
  int asked = 0;
  COLORREF offered = 0;
};

// A canonical 24-bit picture whose pixel (x, y), y counted from the top,
// is colour(x, y) as 0x00RRGGBB; heightSign < 0 stores it top row first.
inline uint8_t* MakePicture(int w, int h, const std::function<uint32_t(int, int)>& colour, bool topDown = false) {
  uint8_t* dib = DibCreate24(w, h);
  if (!dib) return nullptr;
  const uint64_t stride = DibStride(w, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      const int row = topDown ? y : h - 1 - y;
      uint8_t* p = DibBits(dib) + row * stride + x * 3;
      p[0] = uint8_t(c);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c >> 16);
    }
  if (topDown) DibHead(dib)->height = -h;
  return dib;
}

// 0x00RRGGBB of pixel (x, y), y from the top, of a bottom-up 24-bit picture.
inline uint32_t PixelAt(const uint8_t* dib, int x, int y) {
  const DibHeader& h = *DibHead(dib);
  const int row = h.height > 0 ? h.height - 1 - y : y;
  const uint8_t* p = DibBits(dib) + row * DibStride(h.width, 24) + x * 3;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// Answers the next modal dialog with the given caption from inside its own
// message loop: the request is posted before the dialog opens and handled
// once the dialog's loop runs, so nothing waits for a clock.
class ModalAnswer {
 public:
  ModalAnswer(std::wstring caption, std::function<void(HWND)> act) : caption_(std::move(caption)), act_(std::move(act)) {
    hwnd_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previous_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    PostMessageW(hwnd_, kAnswer, 0, 0);
  }
  ~ModalAnswer() { DestroyWindow(hwnd_); }
  ModalAnswer(const ModalAnswer&) = delete;
  ModalAnswer& operator=(const ModalAnswer&) = delete;
  bool answered = false;

 private:
  static constexpr UINT kAnswer = WM_APP + 77;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<ModalAnswer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == kAnswer && self) {
      HWND dlg = FindWindowW(L"#32770", self->caption_.c_str());
      if (dlg) {
        self->answered = true;
        self->act_(dlg);
      } else if (ui::JobRunning()) {
        // Read by a job's loop before the dialog came: ask the next loop.
        PostMessageW(hwnd, kAnswer, 0, 0);
      }
      return 0;
    }
    return CallWindowProcW(self ? self->previous_ : DefWindowProcW, hwnd, msg, wp, lp);
  }
  std::wstring caption_;
  std::function<void(HWND)> act_;
  HWND hwnd_ = nullptr;
  WNDPROC previous_ = nullptr;
};

inline void Click(HWND dlg, int id) { SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dlg, id))); }
inline void Check(HWND dlg, int id) {
  CheckDlgButton(dlg, id, BST_CHECKED);
  Click(dlg, id);
}
inline std::wstring TextOf(HWND dlg, int id) {
  wchar_t buf[256] = {};
  GetDlgItemTextW(dlg, id, buf, 256);
  return buf;
}

}  // namespace album_test
