/*
 * Shows three track bars and previews their effect on a private copy of the picture. A timer polls
 * the bars; when one has moved, the copy is restored, filtered with all three values and painted.
 * The first paint shrinks the copy to its displayed size, which keeps later passes cheap. last_
 * holds the positions seen at the latest poll and links the timer to the paint code.
 */
#include "album/win/hue_sat_dlg.h"

#include <commctrl.h>

#include <cwchar>

#include "album/win/picture_copy.h"
#include "image/dib.h"
#include "res/resource.h"
#include "ui/spin.h"

namespace {
constexpr int kTracks[3] = {IDC_HUE_TRACK, IDC_SAT_TRACK, IDC_BRIGHT_TRACK};
constexpr int kLabels[3] = {IDC_HUE_VALUE, IDC_SAT_VALUE, IDC_BRIGHT_VALUE};

std::wstring ValueText(int v) {
  wchar_t text[16];
  swprintf(text, 16, L"%3d", v);
  return text;
}

// Expects a range that contains 0, because the bar is left at 0 whatever lo and hi are.
void SetupTrack(HWND bar, int lo, int hi, const int* ticks, int tickCount, int page) {
  SendMessageW(bar, TBM_SETRANGEMIN, FALSE, lo);
  SendMessageW(bar, TBM_SETRANGEMAX, TRUE, hi);
  SendMessageW(bar, TBM_CLEARTICS, FALSE, 0);
  for (int i = 0; i < tickCount; ++i) SendMessageW(bar, TBM_SETTIC, 0, ticks[i]);
  SendMessageW(bar, TBM_SETPAGESIZE, 0, page);
  // A position equal to the old one can leave the thumb where the old range
  // put it; passing through the minimum places it afresh.
  SendMessageW(bar, TBM_SETPOS, FALSE, lo);
  SendMessageW(bar, TBM_SETPOS, TRUE, 0);
}
}  // namespace

// An 800 x 600 picture in a 200 x 100 area is limited by height: the width becomes 800 * 100 / 600
// = 133, the height 100, and the place is x 33, y 0.
PreviewPlace PlacePreview(int areaW, int areaH, int pictureW, int pictureH) {
  if (areaW < 1) areaW = 1;
  if (areaH < 1) areaH = 1;
  if (pictureW < 1) pictureW = 1;
  if (pictureH < 1) pictureH = 1;
  // The products below can exceed an int for large pictures, hence long long.
  long long w = pictureW, h = pictureH;
  if (w > areaW || h > areaH) {
    // Cross-multiplying compares the two proportions without division; true means the picture is
    // relatively wider than the area, so its width sets the scale.
    if (w * areaH > h * areaW) {
      h = h * areaW / w;
      w = areaW;
    } else {
      w = w * areaH / h;
      h = areaH;
    }
  }
  // Integer division can reach 0: 10000 x 10 in a 100 x 100 area gives height 10 * 100 / 10000 =
  // 0, raised to 1 here.
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  return {int((areaW - w) / 2), int((areaH - h) / 2), int(w), int(h)};
}

CHueSatDlg::CHueSatDlg(const uint8_t* dib, HWND parent) : ui::Dialog(IDD_HUE_SAT, parent), source_(dib) {
  ui::UseCommonControls(ICC_BAR_CLASSES);
}

BOOL CHueSatDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  static const int kHueTicks[] = {-120, -60, 0, 60, 120};
  static const int kTicks[] = {-50, 0, 50};
  SetupTrack(Item(IDC_HUE_TRACK), -180, 180, kHueTicks, 5, 60);
  SetupTrack(Item(IDC_SAT_TRACK), -100, 100, kTicks, 3, 10);
  SetupTrack(Item(IDC_BRIGHT_TRACK), -100, 100, kTicks, 3, 10);
  for (int id : kLabels) SetItemText(id, ValueText(0));
  // The copy keeps an original of its own, so that every preview starts
  // again from the unfiltered picture.
  uint8_t* copy = CopyAsBottomUp24(source_);
  // On failure the dialog ends before the timer is started.
  if (!copy || !preview_.Attach(copy, size_t(DibPackedSize(*DibHead(copy))), nullptr)) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  SetTimer(hwnd(), kHuePreviewTimer, kHuePreviewPeriod, nullptr);
  return TRUE;
}

int CHueSatDlg::Position(int id) const { return int(SendMessageW(Item(id), TBM_GETPOS, 0, 0)); }

void CHueSatDlg::OnPreviewTimer() {
  // Stopped during the filter pass and started again at the end, so even a slow pass is followed
  // by a full period before the next.
  KillTimer(hwnd(), kHuePreviewTimer);
  int now[3];
  bool changed = false;
  for (int i = 0; i < 3; ++i) {
    now[i] = Position(kTracks[i]);
    if (now[i] != last_[i]) {
      SetItemText(kLabels[i], ValueText(now[i]));
      changed = true;
    }
    // Has to be up to date before RepaintPreview, since the first paint shrinks the copy and
    // applies last_ to it again.
    last_[i] = now[i];
  }
  if (changed && !preview_.IsEmpty()) {
    preview_.RestoreWorking();
    preview_.AdjustHueSatBright(now[0], now[1], now[2]);
    RepaintPreview();
  }
  SetTimer(hwnd(), kHuePreviewTimer, kHuePreviewPeriod, nullptr);
}

void CHueSatDlg::RepaintPreview() {
  if (!IsWindowVisible(hwnd())) return;
  HDC dc = GetDC(hwnd());
  PaintPreview(dc);
  ReleaseDC(hwnd(), dc);
}

void CHueSatDlg::PaintPreview(HDC dc) {
  HWND box = Item(IDC_HUE_PREVIEW);
  if (!box || preview_.IsEmpty()) return;
  RECT r;
  GetWindowRect(box, &r);
  // Converts from screen to client coordinates; the count 2 treats the RECT as its two corner
  // points.
  MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
  InflateRect(&r, -1, -1);
  if (r.right <= r.left || r.bottom <= r.top) return;
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DibSize s = preview_.GetSize();
  const PreviewPlace p = PlacePreview(r.right - r.left, r.bottom - r.top, s.cx, s.cy);
  if (!hueReduced_) {
    // From now on every filter pass works on the small copy only; the
    // values chosen so far are applied again to it.
    hueReduced_ = 1;
    // The order matters: the filter is dropped before resizing, and the commit comes before the
    // values are applied again, so that later restores give the small picture unfiltered.
    preview_.RestoreWorking();
    preview_.Resize(p.width, p.height);
    preview_.CommitWorking();
    if (last_[0] || last_[1] || last_[2]) preview_.AdjustHueSatBright(last_[0], last_[1], last_[2]);
  }
  preview_.Draw(dc, r.left + p.x, r.top + p.y, p.width, p.height);
}

void CHueSatDlg::OnOK() {
  KillTimer(hwnd(), kHuePreviewTimer);
  // The bars are read directly because last_ can lag behind a movement made since the latest poll.
  hue_ = Position(IDC_HUE_TRACK);
  sat_ = Position(IDC_SAT_TRACK);
  bright_ = Position(IDC_BRIGHT_TRACK);
  ui::Dialog::OnOK();
}

void CHueSatDlg::OnCancel() {
  KillTimer(hwnd(), kHuePreviewTimer);
  hue_ = sat_ = bright_ = 0;
  ui::Dialog::OnCancel();
}

INT_PTR CHueSatDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER:
      if (wp == kHuePreviewTimer) OnPreviewTimer();
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      if (IsWindowVisible(hwnd())) PaintPreview(dc);
      EndPaint(hwnd(), &ps);
      return TRUE;
    }
    case WM_DESTROY:
      // Stops the timer when the window goes without OnOK or OnCancel; the base class still gets
      // the message.
      KillTimer(hwnd(), kHuePreviewTimer);
      break;
  }
  return ui::Dialog::HandleMessage(msg, wp, lp);
}
