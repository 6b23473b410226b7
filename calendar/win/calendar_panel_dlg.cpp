/*
 * Runs one calendar's window: a rendered month picture is laid over the piece of the shared
 * background beneath the window, and the result is copied to the screen in one go. Open must
 * succeed before the calendar paints or reports focus, and Delete empties the object so that Open
 * can use it again. Mouse and key messages move the window first and then tell the editor by
 * command. Each move brings WM_MOVE, which composes the picture afresh for the new place. The
 * editor makes other calendars follow through FollowFrom and FollowTo.
 */
#include "calendar/win/calendar_panel_dlg.h"

#include <windowsx.h>

#include "calendar/background_layout.h"
#include "calendar/win/background.h"
#include "image/dib.h"
#include "res/resource.h"
#include "ui/app.h"
#include "ui/raise.h"

namespace {
bool g_copyFault = false;
}  // namespace

void SetCalendarPictureCopyFaultForTest(bool fail) { g_copyFault = fail; }

// `at` is in background pixels, not screen coordinates. The outline goes on last so that neither
// the background nor the characters cover it.
uint8_t* ComposeCalendarWindow(const uint8_t* background, const uint8_t* calendar, RECT at, ColorRef key,
                               bool plain, bool framed, ColorRef frame) {
  const int width = at.right - at.left, height = at.bottom - at.top;
  // Cut out with black beyond the screen: a window partly off the screen
  // shows nothing from outside the background there.
  uint8_t* out = DibCutOut(background, at.left, at.top, width, height);
  if (!out) return nullptr;
  // A picture whose size differs from the window's is left out, so only background shows until the
  // two agree again.
  if (!plain && calendar && DibHead(calendar)->width == width && DibHead(calendar)->height == height)
    DibOverlayKeyed(out, calendar, key);
  if (framed) DibFrame(out, 0, 0, width, height, frame);
  return out;
}

CCalendarPanelDlg::~CCalendarPanelDlg() {
  inUse_ = false;
  picture.Free();
}

bool CCalendarPanelDlg::Open(uint8_t* dib, size_t bytes, const CalendarStyle& s, HWND owner, HWND editor,
                             CDib* background, int x, int y) {
  if (hwnd()) Delete();
  editor_ = editor;
  background_ = background;
  style = s;
  stackRank = 0;
  dragging = 0;
  movingAlong = 0;
  SetParent(owner);
  if (!Create()) {
    // Ownership came in with the call, so the block is freed here when there is no window to show
    // it.
    DibFree(dib);
    return false;
  }
  HDC dc = GetDC(hwnd());
  const bool attached = picture.Attach(dib, bytes, dc);
  ReleaseDC(hwnd(), dc);
  if (!attached) {
    // The slot never stays marked in use without a window or a picture.
    DestroyWindow(hwnd());
    return false;
  }
  // Set before the window is placed and focused: PaintCalendar and the WM_SETFOCUS case both do
  // nothing while this is false.
  inUse_ = true;
  SetWindowPos(hwnd(), HWND_NOTOPMOST, x, y, style.width, style.height, SWP_NOACTIVATE);
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  SetFocus(hwnd());
  return true;
}

// Everything that can fail happens before the shown picture is touched: a
// calendar whose new picture cannot be taken keeps its old picture, style
// and size whole, never an empty slot.
bool CCalendarPanelDlg::Restyle(uint8_t* dib, size_t bytes, const CalendarStyle& s) {
  HDC dc = GetDC(hwnd());
  CDib fresh;
  const bool ok = fresh.Attach(dib, bytes, dc);
  ReleaseDC(hwnd(), dc);
  if (!ok) return false;
  // `fresh` keeps and frees its own block, so the picture needs a separate copy of the same packed
  // size.
  const size_t n = size_t(DibPackedSize(*DibHead(fresh.GetDib())));
  uint8_t* copy = g_copyFault ? nullptr : DibClone(fresh.GetDib(), n);
  if (!copy) return false;
  if (picture.IsEmpty()) {
    if (!picture.Attach(copy, n, nullptr)) return false;
  } else {
    // Taking the block over cannot fail; the original copy follows when
    // memory allows (nothing of a calendar's reads it).
    picture.ReplaceWorking(copy);
    picture.CommitWorking();
  }
  style = s;
  SetWindowPos(hwnd(), nullptr, 0, 0, style.width, style.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The corner stays put, so no WM_MOVE arrives to repaint; the new picture is painted explicitly.
  PaintCalendar();
  return true;
}

void CCalendarPanelDlg::Delete() {
  // Cleared first, so that messages arriving while the window is torn down neither paint nor
  // report focus.
  inUse_ = false;
  dragging = 0;
  movingAlong = 0;
  if (hwnd() && GetCapture() == hwnd()) ReleaseCapture();
  picture.Free();
  if (hwnd()) EndDialog(IDCANCEL);
}

RECT CCalendarPanelDlg::WindowRect() const {
  RECT r{};
  if (hwnd()) GetWindowRect(hwnd(), &r);
  return r;
}

void CCalendarPanelDlg::PaintCalendar() {
  if (!inUse_ || picture.IsEmpty() || !hwnd() || !IsWindowVisible(hwnd())) return;
  if (!background_ || background_->IsEmpty()) return;
  // The background covers every monitor; its corner is the virtual screen's.
  const POINT origin = BackgroundOrigin();
  RECT at = WindowRect();
  // Turns screen coordinates into background ones: with the virtual screen's corner at (-1920, 0),
  // a window at x = -1900 reads the background from x = 20.
  OffsetRect(&at, -origin.x, -origin.y);
  const bool framed = guide == 1 || movingAlong != 0 || style.useWaku != 0;
  // Only useWaku 1 takes the style's own colour; every other framed case alternates between white
  // and black with blinkPhase.
  const ColorRef frame = style.useWaku == 1 ? (style.colWaku & 0xFFFFFF) : (blinkPhase == 1 ? 0xFFFFFF : 0);
  uint8_t* composed = ComposeCalendarWindow(background_->GetDib(), picture.GetDib(), at, style.keyColor,
                                            movingAlong != 0, framed, frame);
  if (!composed) return;
  // One copy of the finished picture: the window never shows half drawn.
  HDC dc = GetWindowDC(hwnd());
  const DibHeader& h = *DibHead(composed);
  // A 24-bit DIB has no colour table, so the block's header can serve directly as the BITMAPINFO.
  SetDIBitsToDevice(dc, 0, 0, h.width, h.height, 0, 0, 0, h.height, DibBits(composed),
                    reinterpret_cast<const BITMAPINFO*>(composed), DIB_RGB_COLORS);
  ReleaseDC(hwnd(), dc);
  DibFree(composed);
}

void CCalendarPanelDlg::MoveTo(int x, int y) {
  SetWindowPos(hwnd(), HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void CCalendarPanelDlg::MoveBy(int dx, int dy) {
  const RECT r = WindowRect();
  MoveTo(r.left + dx, r.top + dy);
}

// The calendar keeps its distance from the cursor: pressed at (500, 400) with its corner at (300,
// 350), the offset is (200, 50), and a cursor at (510, 400) puts the corner at (310, 350). Here
// only Open and Delete clear movingAlong, so the caller must reset it when the drag ends.
void CCalendarPanelDlg::FollowFrom(POINT press) {
  const RECT r = WindowRect();
  grabOffset = {press.x - r.left, press.y - r.top};
  lastPlaced = press;
  movingAlong = 1;
}

void CCalendarPanelDlg::FollowTo(POINT cursor) {
  if (cursor.x == lastPlaced.x && cursor.y == lastPlaced.y) return;
  lastPlaced = cursor;
  MoveTo(cursor.x - grabOffset.x, cursor.y - grabOffset.y);
}

// A sent command has been handled when this returns; a posted one waits in the queue, so the
// fields may have changed by the time it is read.
void CCalendarPanelDlg::Notify(int command, bool post) {
  HWND to = editor_ ? editor_ : ui::MainWindow();
  if (!to) return;
  if (post)
    PostMessageW(to, WM_COMMAND, WPARAM(command), 0);
  else
    SendMessageW(to, WM_COMMAND, WPARAM(command), 0);
}

BOOL CCalendarPanelDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // FALSE keeps the dialog manager from setting a default focus; Open sets it itself.
  return FALSE;
}

void CCalendarPanelDlg::OnFocus() {
  stackRank = -1;
  ui::RaiseWindow(hwnd(), ui::Raise::kNoActivate);
  Notify(kCmdCalendarFocus);
}

POINT CCalendarPanelDlg::CursorFromMessage(LPARAM lp) const {
  // The signed macros matter during capture: 5 pixels left of the window must read as -5, not
  // 65531.
  POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  ClientToScreen(hwnd(), &p);
  return p;
}

void CCalendarPanelDlg::OnLeftDown(LPARAM lp) {
  SetCapture(hwnd());
  pressCursor = CursorFromMessage(lp);
  const RECT r = WindowRect();
  grabOffset = {pressCursor.x - r.left, pressCursor.y - r.top};
  lastPlaced = pressCursor;
  latestCursor = pressCursor;
  dragging = 1;
  Notify(kCmdCalendarPress);
}

void CCalendarPanelDlg::OnMouseMove(LPARAM lp) {
  if (!dragging) return;
  latestCursor = CursorFromMessage(lp);
  // Moving the window can itself bring another WM_MOUSEMOVE with the cursor at rest; comparing
  // screen positions stops that from repeating.
  if (latestCursor.x == lastPlaced.x && latestCursor.y == lastPlaced.y) return;
  lastPlaced = latestCursor;
  MoveTo(latestCursor.x - grabOffset.x, latestCursor.y - grabOffset.y);
  Notify(kCmdCalendarDrag, true);
}

void CCalendarPanelDlg::OnLeftUp() {
  // Sent while dragging is still 1, so the editor can still tell which calendar is being released.
  Notify(kCmdCalendarRelease);
  dragging = 0;
  if (GetCapture() == hwnd()) ReleaseCapture();
}

void CCalendarPanelDlg::OnContextMenu(LPARAM lp) {
  HMENU menu = LoadMenuW(ui::Instance(), MAKEINTRESOURCEW(IDR_CAL_POPUP));
  if (!menu) return;
  const POINT at = CursorFromMessage(lp);
  const int chosen = TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd(),
                                    nullptr);
  DestroyMenu(menu);
  if (chosen == ID_CAL_DELETE) Delete();
}

// True means the key is finished with, as after Escape, which has closed the window; arrow keys go
// on to the base class.
bool CCalendarPanelDlg::OnKey(WPARAM key) {
  switch (key) {
    case VK_LEFT: MoveBy(-1, 0); Notify(kCmdCalendarKeyLeft); return false;
    case VK_UP: MoveBy(0, -1); Notify(kCmdCalendarKeyUp); return false;
    case VK_RIGHT: MoveBy(1, 0); Notify(kCmdCalendarKeyRight); return false;
    case VK_DOWN: MoveBy(0, 1); Notify(kCmdCalendarKeyDown); return false;
    case VK_ESCAPE: Delete(); return true;
  }
  return false;
}

void CCalendarPanelDlg::OnCommand(int id, int code, HWND control) {
  if (id == IDOK) return;  // Enter does nothing
  if (id == IDCANCEL || id == ID_CAL_DELETE) {
    Delete();
    return;
  }
  ui::Dialog::OnCommand(id, code, control);
}

INT_PTR CCalendarPanelDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint pair validates the update region, without which WM_PAINT would keep
      // coming; the drawing then covers the whole window through its own DC.
      BeginPaint(hwnd(), &ps);
      EndPaint(hwnd(), &ps);
      PaintCalendar();
      return TRUE;
    }
    case WM_ERASEBKGND:
      // A dialog procedure hands back its result through DWLP_MSGRESULT; nonzero says the
      // background is erased, which avoids flicker.
      SetWindowLongPtrW(hwnd(), DWLP_MSGRESULT, 1);
      return TRUE;
    case WM_MOVE:
      PaintCalendar();
      return TRUE;
    case WM_SETFOCUS:
      if (inUse_) OnFocus();
      break;
    case WM_LBUTTONDOWN: OnLeftDown(lp); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(lp); return TRUE;
    case WM_LBUTTONUP: OnLeftUp(); return TRUE;
    case WM_RBUTTONDOWN: OnContextMenu(lp); return TRUE;
    case WM_KEYDOWN:
      if (OnKey(wp)) return TRUE;
      break;
  }
  return ui::Dialog::HandleMessage(msg, wp, lp);
}
