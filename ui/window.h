// A window with one virtual message handler. The window procedure finds the
// object through GWLP_USERDATA and forwards every message to HandleMessage;
// subclasses keep a short switch that calls named handlers.
#pragma once

#include <windows.h>

namespace ui {

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND hwnd() const { return hwnd_; }

  // Registers `className` for this layer on first use (with `cursor`, no
  // background unless given) and creates the window.
  bool Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
              int width, int height, HWND parent, HMENU menu = nullptr, HCURSOR cursor = nullptr,
              HBRUSH background = nullptr);
  void Destroy();

 protected:
  // Default: DefWindowProc.
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Default(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd_, msg, wp, lp); }
  // After the last message; the object may delete itself here.
  virtual void OnFinalMessage() {}

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
};

}  // namespace ui
