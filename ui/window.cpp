/*
 * Ties a window handle to its object: Create passes the object to CreateWindowExW, WindowProc
 * stores it at WM_NCCREATE and forwards messages to it until WM_NCDESTROY breaks the link.
 */
#include "ui/window.h"

#include "ui/app.h"

namespace ui {

// The subclass part is already gone here, so messages sent by this destruction reach the base
// handlers, not the overrides.
Window::~Window() { Destroy(); }

bool Window::Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HCURSOR cursor, HBRUSH background) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // A class already registered keeps its first cursor and background; later arguments are ignored.
  if (!GetClassInfoExW(Instance(), className, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = Instance();
    wc.lpszClassName = className;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.style = CS_DBLCLKS;
    if (!RegisterClassExW(&wc)) return false;
  }
  HWND h = CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, menu, Instance(), this);
  return h != nullptr;
}

void Window::Destroy() {
  if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT Window::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) { return Default(msg, wp, lp); }

LRESULT CALLBACK Window::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE.
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = self->HandleMessage(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    OnWindowGone(hwnd);
    // Must stay the last use of self; with hwnd_ already null, a delete here destroys nothing
    // twice.
    self->OnFinalMessage();
  }
  return result;
}

}  // namespace ui
