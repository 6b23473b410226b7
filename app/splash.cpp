/*
 * Runs a single splash window that owns itself. Start-up turns the switch on and then calls
 * ShowSplashScreen, which records the object in g_splash. The timer and the message filter both
 * end in Hide, which destroys the window; the final window message then deletes the object, and
 * the destructor clears the record so that the filter lets messages pass again.
 */
#include "app/splash.h"

#include "res/resource.h"
#include "ui/app.h"

namespace {
bool g_enabled = false;
CSplashWnd* g_splash = nullptr;  // the one splash, while it is up
constexpr UINT_PTR kSplashTimer = 1;
constexpr UINT kSplashMillis = 2500;

// Centred over the owner while it is on the screen; the hidden main frame
// is not, so in practice on the work area of the screen.
void Centre(HWND hwnd) {
  RECT own, area;
  GetWindowRect(hwnd, &own);
  HWND owner = GetWindow(hwnd, GW_OWNER);
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
  else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const int w = own.right - own.left, h = own.bottom - own.top;
  // On a work area of 1920 by 1040 at the origin, a 400 by 300 splash goes to 760, 370.
  SetWindowPos(hwnd, nullptr, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

void CSplashWnd::EnableSplashScreen(bool enable) { g_enabled = enable; }

HWND CSplashWnd::Current() { return g_splash ? g_splash->hwnd() : nullptr; }

void CSplashWnd::ShowSplashScreen(HWND parent) {
  if (!g_enabled || g_splash) return;
  g_splash = new CSplashWnd;
  if (!g_splash->Open(parent)) {
    delete g_splash;  // clears the record
    return;
  }
  // Paints at once, without waiting for a message loop to deliver WM_PAINT.
  UpdateWindow(g_splash->hwnd());
}

bool CSplashWnd::PreTranslateAppMessage(MSG* msg) {
  if (!g_splash || !msg) return false;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      g_splash->Hide();
      return true;
  }
  return false;
}

CSplashWnd::~CSplashWnd() {
  if (g_splash == this) g_splash = nullptr;
  if (bitmap_) DeleteObject(bitmap_);
}

bool CSplashWnd::Open(HWND parent) {
  bitmap_ = static_cast<HBITMAP>(LoadImageW(ui::Instance(), MAKEINTRESOURCEW(IDB_SPLASH), IMAGE_BITMAP, 0, 0, 0));
  BITMAP bm{};
  if (!bitmap_ || !GetObjectW(bitmap_, sizeof bm, &bm)) return false;
  size_ = SIZE{bm.bmWidth, bm.bmHeight};
  if (!Create(0, L"ParlourscapeSplash", L"", WS_POPUP | WS_VISIBLE, 0, 0, size_.cx, size_.cy, parent, nullptr,
              LoadCursorW(nullptr, IDC_ARROW)))
    return false;
  // Set only after Create has succeeded. Until then ShowSplashScreen deletes the object on
  // failure, and a final message from a half-made window must not delete it too.
  ownedByWindow_ = true;
  return true;
}

void CSplashWnd::Hide() {
  Destroy();  // `this` is gone after this line
  // Uses no member, since the object no longer exists here.
  if (HWND main = ui::MainWindow()) UpdateWindow(main);
}

void CSplashWnd::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd(), &ps);
  HDC mem = CreateCompatibleDC(dc);
  if (mem) {
    HGDIOBJ old = SelectObject(mem, bitmap_);
    BitBlt(dc, 0, 0, size_.cx, size_.cy, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  EndPaint(hwnd(), &ps);
}

LRESULT CSplashWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      Centre(hwnd());
      ui::StartTimer(hwnd(), kSplashTimer, kSplashMillis);
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_TIMER:
      // Hide deletes this object, so the handler must return without touching it or calling
      // Default.
      Hide();
      return 0;
    case WM_DESTROY:
      ui::StopTimer(hwnd(), kSplashTimer);
      break;
  }
  return Default(msg, wp, lp);
}

void CSplashWnd::OnFinalMessage() {
  if (ownedByWindow_) delete this;
}
