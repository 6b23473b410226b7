#include "album/win/image_panel_dlg.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "album/win/picture_copy.h"
#include "desktop/monitors_win.h"
#include "image/dib.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "ui/app.h"
#include "ui/dpi.h"
#include "ui/raise.h"

namespace {
// The hit-test codes of the panel's edges; the cursor each one shows.
struct EdgeCode {
  PanelEdge edge;
  LRESULT hit;
  const wchar_t* cursor;
};
const EdgeCode kEdgeCodes[] = {
    {PanelEdge::kLeft, HTLEFT, IDC_SIZEWE},          {PanelEdge::kRight, HTRIGHT, IDC_SIZEWE},
    {PanelEdge::kTop, HTTOP, IDC_SIZENS},            {PanelEdge::kBottom, HTBOTTOM, IDC_SIZENS},
    {PanelEdge::kTopLeft, HTTOPLEFT, IDC_SIZENWSE},  {PanelEdge::kBottomRight, HTBOTTOMRIGHT, IDC_SIZENWSE},
    {PanelEdge::kTopRight, HTTOPRIGHT, IDC_SIZENESW}, {PanelEdge::kBottomLeft, HTBOTTOMLEFT, IDC_SIZENESW},
};
const EdgeCode* CodeOfEdge(PanelEdge edge) {
  for (const EdgeCode& c : kEdgeCodes)
    if (c.edge == edge) return &c;
  return nullptr;
}
const EdgeCode* CodeOfHit(LRESULT hit) {
  for (const EdgeCode& c : kEdgeCodes)
    if (c.hit == hit) return &c;
  return nullptr;
}
// The picture file's identity when it was read, so that a later reopening
// can tell whether it is still the same file. A path that names no plain
// file (a member of an archive) has none.
void NoteSourceFile(const wchar_t* path, uint64_t* size, int64_t* time) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
  *size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  *time = int64_t((uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime);
}

// The narrowest band that resizes, at 96 DPI: wide enough to hit with a
// mouse on a panel without a frame.
constexpr int kLeastBand = 6;
}  // namespace

void PaintPanel(HDC dc, CDib& picture, int curW, int curH, int f, COLORREF frameColour) {
  if (f > 0) {
    HBRUSH brush = CreateSolidBrush(frameColour);
    const RECT strips[4] = {{0, 0, curW + 2 * f, f},
                            {0, f + curH, curW + 2 * f, curH + 2 * f},
                            {0, 0, f, curH + 2 * f},
                            {f + curW, 0, curW + 2 * f, curH + 2 * f}};
    for (const RECT& r : strips) FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  picture.Draw(dc, f, f, curW, curH);
}

CImagePanelDlg::CImagePanelDlg(PanelEditor* editor) : ui::Dialog(IDD_IMAGE_PANEL, nullptr), editor_(editor) {}

CImagePanelDlg::~CImagePanelDlg() {
  ready_ = false;
  if (hwnd()) DestroyWindow(hwnd());
}

int CImagePanelDlg::Open(int slot, uint8_t* dib, size_t bytes, HWND owner, int ax, int ay, int unit,
                         const wchar_t* picturePath) {
  // A slot opened again without being deleted first drops its old window.
  if (hwnd()) Delete();
  ready_ = false;
  busy_ = false;
  picture.Free();
  // Top-down pictures are turned over here, before any size is taken.
  uint8_t* taken = TakeAsBottomUp24(dib, bytes);
  // The original for "back to the original picture" and undo is set aside
  // only when the picture first changes: a panel that is only placed keeps
  // one copy of its picture.
  if (!taken || !picture.AttachSharingOriginal(taken, size_t(DibPackedSize(*DibHead(taken))))) return -2;
  SetParent(owner);
  if (!Create()) {
    picture.Free();
    return -1;
  }
  // Placed where it cascades together with its first sizing, below: every
  // move of a window costs its messages, and a drop makes twenty panels.
  const PanelPoint at = CascadePosition(slot, GetSystemMetrics(SM_CYCAPTION));
  posX = at.x;
  posY = at.y;

  const DibSize s = picture.GetSize();
  const PanelSize org = AspectCorrected(s.cx, s.cy, ax, ay);
  orgW = curW = org.w;
  orgH = curH = org.h;
  openedSize_ = org;
  edits_.clear();
  shownBefore_.clear();
  percent = 100;
  resizeKeepsRatio_ = true;
  CSettingIO io;
  // A stored width from outside the frame dialog's range is taken as its
  // nearest bound, so a bad value can never swallow the picture.
  frameWidth = std::clamp(io.Get(settings::kWakuSize), 0, 30);
  frameColour = COLORREF(io.Get(settings::kWakuColor)) & 0xFFFFFF;
  keepRatio_ = io.Get(settings::kMouseSizeXyMode) != 0;
  moveUnit = unit;
  SetSizingBorder(io.Get(settings::kMouseSizeMode) != 0);
  FitWindowAt(&at);
  ready_ = true;
  drag_.active = false;
  ignoreSize_ = false;
  freeMove_ = true;
  sourceSize_ = 0;
  sourceTime_ = 0;
  if (picturePath) {
    lstrcpynW(path, picturePath, 260);
    NoteSourceFile(picturePath, &sourceSize_, &sourceTime_);
  }
  // Showing the window asks for its paint; it is run here, at once, so the
  // panel is drawn exactly once. Only when the system asked for none is it
  // painted directly.
  const int paintsBefore = paintsMade_;
  ShowWindow(hwnd(), SW_SHOW);
  UpdateWindow(hwnd());
  if (paintsMade_ == paintsBefore) Repaint();
  return 0;
}

void CImagePanelDlg::Delete() {
  sizingEdge_ = PanelEdge::kNone;
  path[0] = 0;
  ready_ = false;
  drag_.active = false;
  if (GetCapture() == hwnd() && hwnd()) ReleaseCapture();
  picture.Free();
  shown_.Clear();
  edits_.clear();
  shownBefore_.clear();
  if (hwnd()) EndDialog(IDCANCEL);
  z = 0;
}

// The panel never has a sizing border: on newer systems the compositor owns
// such a border, draws a strip and a shadow around it and hides part of the
// picture in invisible margins, so the window would no longer be what the
// album composes. Resizing by the edges is answered by the hit test instead;
// this only switches it on or off.
void CImagePanelDlg::SetSizingBorder(bool on) {
  const LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
  if (style & WS_THICKFRAME) {
    ignoreSize_ = true;
    SetWindowLongPtrW(hwnd(), GWL_STYLE, style & ~LONG_PTR(WS_THICKFRAME));
    SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ignoreSize_ = false;
  }
  freeResize_ = on;
}

int32_t CImagePanelDlg::ResizeBandWidth() const {
  return ResizeBand(frameWidth, ui::ScaleToDpi(kLeastBand, ui::WindowDpi(hwnd())));
}

LRESULT CImagePanelDlg::OnHitTest(LPARAM lp) const {
  if (!ready_ || !freeResize_) return HTCLIENT;
  RECT r;
  GetWindowRect(hwnd(), &r);
  const PanelEdge edge = EdgeAt({r.right - r.left, r.bottom - r.top},
                                {GET_X_LPARAM(lp) - r.left, GET_Y_LPARAM(lp) - r.top}, ResizeBandWidth());
  const EdgeCode* code = CodeOfEdge(edge);
  return code ? code->hit : HTCLIENT;
}

bool CImagePanelDlg::OnSetCursor(LPARAM lp) const {
  const EdgeCode* code = CodeOfHit(LOWORD(lp));
  if (!code || !freeResize_) return false;
  SetCursor(LoadCursorW(nullptr, code->cursor));
  return true;
}

// The press on an edge starts the resize; the panel follows the mouse
// itself (there is no system sizing loop without a sizing border).
void CImagePanelDlg::OnEdgePress(WPARAM hit, LPARAM lp) {
  const EdgeCode* code = CodeOfHit(LRESULT(hit));
  if (!code || !freeResize_ || !ready_ || busy_) return;
  RECT r;
  GetWindowRect(hwnd(), &r);
  sizingEdge_ = code->edge;
  sizeStart_ = {r.left, r.top, r.right, r.bottom};
  sizeFrom_ = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  drag_.active = false;
  SetCapture(hwnd());
}

void CImagePanelDlg::OnEdgeDrag(LPARAM lp) {
  const POINT c = CursorFromMessage(lp);
  const PanelSize org{orgW, orgH};
  const PanelRect dragged = DraggedWindow(sizeStart_, sizingEdge_, c.x - sizeFrom_.x, c.y - sizeFrom_.y,
                                          MinTrackSize(org, frameWidth), kPanelMaxWindow);
  const PanelSize shown = SizeFromWindow(dragged.right - dragged.left, dragged.bottom - dragged.top, frameWidth,
                                         keepRatio_, org);
  curW = shown.w;
  curH = shown.h;
  const PanelRect placed = AnchoredWindow(dragged, sizingEdge_, WindowFor(shown, frameWidth));
  ignoreSize_ = true;
  SetWindowPos(hwnd(), nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ignoreSize_ = false;
  Repaint();
}

void CImagePanelDlg::EndEdgeDrag() {
  if (sizingEdge_ == PanelEdge::kNone) return;
  sizingEdge_ = PanelEdge::kNone;
  if (GetCapture() == hwnd()) ReleaseCapture();
  Repaint();
}

void CImagePanelDlg::SizeToPercent(int p) {
  if (p == -1) return;
  percent = p;
  const PanelSize s = PercentOf({orgW, orgH}, p);
  curW = s.w;
  curH = s.h;
  FitWindow();
}

void CImagePanelDlg::FitWindow() { FitWindowAt(nullptr); }

void CImagePanelDlg::FitWindowAt(const PanelPoint* at) {
  if (!hwnd()) return;
  // The window cannot grow beyond its largest tracking size; the shown size
  // is kept to what the window can hold, so the two never disagree.
  const int32_t most = std::max(kPanelMaxWindow - 2 * frameWidth, 1);
  curW = std::clamp(curW, 1, most);
  curH = std::clamp(curH, 1, most);
  const PanelSize win = WindowFor({curW, curH}, frameWidth);
  ignoreSize_ = true;
  SetWindowPos(hwnd(), nullptr, at ? at->x : 0, at ? at->y : 0, win.w, win.h,
               SWP_NOZORDER | SWP_NOACTIVATE | (at ? 0 : SWP_NOMOVE));
  Repaint();
  ignoreSize_ = false;
}

namespace {
// The rectangles of the monitors, where a panel can show.
std::vector<PanelRect> MonitorRects() {
  std::vector<PanelRect> rects;
  for (const MonitorInfo& m : CurrentMonitors())
    rects.push_back({m.rect.left, m.rect.top, m.rect.right, m.rect.bottom});
  if (rects.empty()) {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    rects.push_back({x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)});
  }
  return rects;
}
}  // namespace

// While an edge is dragged the size changes with every mouse move: the
// picture is stretched as it is then, and the copy at the final size is
// made at the first repaint after the drag.
const uint8_t* CImagePanelDlg::ShownPicture() {
  if (sizingEdge_ != PanelEdge::kNone) return picture.GetDib();
  return shown_.For(picture.GetDib(), picture.revision(), curW, curH);
}

namespace {
// One bitmap serves every panel: they all paint on the window thread, one
// at a time, and a drop of twenty photographs would otherwise keep twenty
// screens of pixels and touch a fresh one for each panel it shows. It is
// let go with the last panel's window, so the program in the tray keeps
// none.
ui::DibSection& SharedPaintBitmap() {
  static ui::DibSection bitmap;
  return bitmap;
}
int panelWindows = 0;
}  // namespace

size_t CImagePanelDlg::PaintBytes() const { return shown_.bytes() + SharedPaintBitmap().imageBytes(); }

// Only the part of the window that a monitor shows is painted: a 12 MP
// photograph opens as a window many times the screen's size.
bool CImagePanelDlg::PaintVisiblePart(HDC dc, const PanelRect& window, const PanelRect& part) {
  const PanelSize need{part.right - part.left, part.bottom - part.top};
  ui::DibSection& bitmap = SharedPaintBitmap();
  const PanelSize size = PaintBitmapSize({bitmap.width(), bitmap.height()}, need);
  if (!bitmap || size.w != bitmap.width() || size.h != bitmap.height()) {
    bitmap = ui::DibSection();
    bitmap = ui::CreateDibSection24(dc, size.w, size.h);
    if (!bitmap) return false;
    ++bitmapsMade_;
  }
  ui::MemoryDc mem(dc);
  if (!mem) return false;
  GdiFlush();
  Canvas24 whole{bitmap.bits(), bitmap.width(), bitmap.height(), bitmap.stride()};
  // The frame and the picture cover the whole window: nothing to clear.
  Canvas24 canvas = SubCanvas(whole, {0, 0, need.w, need.h});
  const PanelPoint corner{part.left - window.left, part.top - window.top};
  if (!PaintPanelPart(canvas, ShownPicture(), {curW, curH}, frameWidth, ColorRef(frameColour), corner)) return false;
  ui::SelectScope select(mem.get(), bitmap.get());
  if (!select.ok()) return false;
  return BitBlt(dc, corner.x, corner.y, need.w, need.h, mem.get(), 0, 0, SRCCOPY) != FALSE;
}

// Drawn off screen and copied in one step, so the frame and the picture
// never show half drawn.
void CImagePanelDlg::Repaint() {
  if (!ready_ || !hwnd()) return;
  RECT r;
  GetWindowRect(hwnd(), &r);
  posX = r.left;
  posY = r.top;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  const PanelRect window{r.left, r.top, r.right, r.bottom};
  const PanelRect part = VisiblePart(window, MonitorRects());
  if (part.right <= part.left || part.bottom <= part.top) return;
  HDC dc = GetWindowDC(hwnd());
  if (!dc) return;
  // Without a bitmap, or with a picture the canvas cannot draw, the panel
  // is drawn directly, as a whole.
  if (!PaintVisiblePart(dc, window, part)) PaintPanel(dc, picture, curW, curH, frameWidth, frameColour);
  ReleaseDC(hwnd(), dc);
  ++paintsMade_;
}

void CImagePanelDlg::MoveTo(int x, int y) {
  posX = x;
  posY = y;
  SetWindowPos(hwnd(), HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void CImagePanelDlg::SendToEditor(int command) {
  if (editor_) {
    editor_->PanelCommand(command);
    return;
  }
  if (HWND main = ui::MainWindow()) SendMessageW(main, WM_COMMAND, WPARAM(command), 0);
}

// The panel comes above every normal window and asks the editor to restack,
// which makes it the front one.
void CImagePanelDlg::OnFocus() {
  z = -1;
  ui::RaiseWindow(hwnd(), ui::Raise::kNoActivate);
  SendToEditor(kCmdRestackPanels);
}

POINT CImagePanelDlg::CursorFromMessage(LPARAM lp) const {
  POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  ClientToScreen(hwnd(), &p);
  return p;
}

void CImagePanelDlg::OnLeftDown(LPARAM lp) {
  if (!freeMove_) return;
  SetCapture(hwnd());
  POINT c = CursorFromMessage(lp);
  c.x = SnapToGrid(c.x, moveUnit);
  c.y = SnapToGrid(c.y, moveUnit);
  drag_.offset = {c.x - posX, c.y - posY};
  drag_.start = c;
  RECT r;
  GetWindowRect(hwnd(), &r);
  drag_.startCorner = {r.left, r.top};
  drag_.axisLock = 0;
  drag_.active = true;
}

void CImagePanelDlg::OnMouseMove(WPARAM wp, LPARAM lp) {
  if (sizingEdge_ != PanelEdge::kNone) {
    OnEdgeDrag(lp);
    return;
  }
  if (!drag_.active || !freeMove_) return;
  POINT c = CursorFromMessage(lp);
  posX = c.x - drag_.offset.x;
  posY = c.y - drag_.offset.y;
  if (moveUnit > 1) {
    c.x = SnapToGrid(c.x, moveUnit);
    c.y = SnapToGrid(c.y, moveUnit);
    posX = SnapToGrid(posX, moveUnit);
    posY = SnapToGrid(posY, moveUnit);
  }
  if (c.x == drag_.lastCursor.x && c.y == drag_.lastCursor.y) return;
  drag_.lastCursor = c;
  if (wp & MK_SHIFT) {
    drag_.axisLock = NextAxisLock(drag_.axisLock, std::abs(drag_.start.x - c.x), std::abs(drag_.start.y - c.y));
    if (drag_.axisLock == 2) posX = drag_.startCorner.x;
    if (drag_.axisLock == 1) posY = drag_.startCorner.y;
  }
  SetWindowPos(hwnd(), HWND_TOP, posX, posY, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void CImagePanelDlg::OnLeftUp() {
  EndEdgeDrag();
  drag_.active = false;
  if (GetCapture() == hwnd()) ReleaseCapture();
}

HMENU CImagePanelDlg::LoadPanelMenu() const {
  HMENU menu = LoadMenuW(ui::Instance(), MAKEINTRESOURCEW(IDR_PANEL_MENU));
  HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
  if (!popup) return menu;
  CheckMenuItem(popup, ID_PANEL_FREE_MOVE, MF_BYCOMMAND | (freeMove_ ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(popup, ID_PANEL_FREE_RESIZE, MF_BYCOMMAND | (freeResize_ ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(popup, ID_PANEL_KEEP_RATIO, MF_BYCOMMAND | (keepRatio_ ? MF_CHECKED : MF_UNCHECKED));
  EnableMenuItem(popup, ID_PANEL_KEEP_RATIO, MF_BYCOMMAND | (freeResize_ ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(popup, ID_PANEL_UNDO, MF_BYCOMMAND | (CanUndo() ? MF_ENABLED : MF_GRAYED));
  return menu;
}

void CImagePanelDlg::OnContextMenu(LPARAM lp) {
  drag_.active = false;
  if (GetCapture() == hwnd()) ReleaseCapture();
  if (busy_) return;
  HMENU menu = LoadPanelMenu();
  if (!menu) return;
  const POINT at = CursorFromMessage(lp);
  busy_ = true;
  const int id = TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, hwnd(), nullptr);
  busy_ = false;
  DestroyMenu(menu);
  if (id) RunCommand(id);
}

void CImagePanelDlg::OnUserResize() {
  if (ignoreSize_ || !ready_) return;
  RECT r;
  GetWindowRect(hwnd(), &r);
  const PanelSize s = SizeFromWindow(r.right - r.left, r.bottom - r.top, frameWidth, keepRatio_, {orgW, orgH});
  curW = s.w;
  curH = s.h;
  FitWindow();
}

void CImagePanelDlg::OnMinMaxInfo(MINMAXINFO* info) const {
  const PanelSize least = MinTrackSize({orgW, orgH}, frameWidth);
  info->ptMinTrackSize.x = least.w;
  info->ptMinTrackSize.y = least.h;
  info->ptMaxTrackSize.x = kPanelMaxWindow;
  info->ptMaxTrackSize.y = kPanelMaxWindow;
}

// True when the key was one of the panel's own; arrows still reach the
// dialog's own key handling afterwards.
bool CImagePanelDlg::OnKey(WPARAM key) {
  switch (key) {
    case VK_LEFT: MoveTo(posX - 1, posY); return false;
    case VK_RIGHT: MoveTo(posX + 1, posY); return false;
    case VK_UP: MoveTo(posX, posY - 1); return false;
    case VK_DOWN: MoveTo(posX, posY + 1); return false;
    case VK_ADD:
      if (percent != -1 && percent < kPanelMaxPercent && !busy_) SizeToPercent(percent + 1);
      return true;
    case VK_SUBTRACT:
      if (percent != -1 && percent > kPanelMinPercent && !busy_) SizeToPercent(percent - 1);
      return true;
    case VK_ESCAPE:
      if (!busy_) Delete();
      return true;
    case 'Z':
      if (GetKeyState(VK_CONTROL) >= 0) return false;
      RunCommand(ID_PANEL_UNDO);
      return true;
  }
  return false;
}

void CImagePanelDlg::OnCommand(int id, int code, HWND control) {
  if (id == IDOK) return;  // Enter does nothing
  if (id == IDCANCEL) {
    if (!busy_) Delete();
    return;
  }
  if (!control && code == 0 && RunCommand(id)) return;
  ui::Dialog::OnCommand(id, code, control);
}

INT_PTR CImagePanelDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      // Drawn between BeginPaint and EndPaint: some systems hand the
      // window's drawing to the screen at EndPaint.
      PAINTSTRUCT ps;
      inPaint_ = true;
      BeginPaint(hwnd(), &ps);
      Repaint();
      EndPaint(hwnd(), &ps);
      inPaint_ = false;
      return TRUE;
    }
    case WM_NCPAINT:
      if (!ready_) break;
      // The frame is drawn with the picture: when the inside is about to be
      // painted as well, one paint does both (a 12-megapixel panel costs a
      // full screen of pixels per paint).
      if (inPaint_ || GetUpdateRect(hwnd(), nullptr, FALSE)) return TRUE;
      Repaint();
      return TRUE;
    case WM_INITDIALOG:
      ++panelWindows;
      break;
    case WM_NCDESTROY:
      if (--panelWindows == 0) SharedPaintBitmap() = ui::DibSection();
      break;
    case WM_ERASEBKGND:
      SetWindowLongPtrW(hwnd(), DWLP_MSGRESULT, 1);
      return TRUE;
    case WM_MOVE:
      Repaint();
      return TRUE;
    case WM_SETFOCUS:
      if (ready_) OnFocus();
      break;
    case WM_LBUTTONDOWN: OnLeftDown(lp); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(wp, lp); return TRUE;
    case WM_LBUTTONUP: OnLeftUp(); return TRUE;
    case WM_RBUTTONUP: OnContextMenu(lp); return TRUE;
    case WM_SIZE: OnUserResize(); return TRUE;
    case WM_NCHITTEST:
      SetWindowLongPtrW(hwnd(), DWLP_MSGRESULT, OnHitTest(lp));
      return TRUE;
    case WM_SETCURSOR:
      if (!OnSetCursor(lp)) break;
      SetWindowLongPtrW(hwnd(), DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_NCLBUTTONDOWN:
      // An edge press never reaches the system's own sizing loop.
      if (!CodeOfHit(LRESULT(wp))) break;
      OnEdgePress(wp, lp);
      return TRUE;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lp) != hwnd() && sizingEdge_ != PanelEdge::kNone) {
        sizingEdge_ = PanelEdge::kNone;
        Repaint();  // the copy at the final size, no longer the stretch
      }
      break;
    case WM_GETMINMAXINFO:
      OnMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lp));
      return TRUE;
    case WM_KEYDOWN:
      if (OnKey(wp)) return TRUE;
      break;
  }
  return ui::Dialog::HandleMessage(msg, wp, lp);
}
