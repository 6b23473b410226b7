#include "album/win/resize_dlg.h"

#include <commctrl.h>

#include <climits>

#include "res/resource.h"
#include "ui/data_exchange.h"
#include "ui/message_box.h"
#include "ui/spin.h"

namespace {
constexpr int kModes[] = {IDC_RESIZE_PERCENT_MODE, IDC_RESIZE_SIZE_MODE};
constexpr int kSizeControls[] = {IDC_RESIZE_WIDTH, IDC_RESIZE_HEIGHT, IDC_RESIZE_KEEP_RATIO};
constexpr int kPercentControls[] = {IDC_RESIZE_PERCENT, IDC_RESIZE_PERCENT_SPIN};
}  // namespace

long long RatioSide(int refTyped, int refOther, long long typed) {
  if (refTyped <= 0 || refOther <= 0) return -1;
  // In parts, so that no typed value can overflow the product; results far
  // beyond any side are saturated.
  const long long q = typed / refTyped, r = typed % refTyped;
  const long long limit = (LLONG_MAX / 2) / refOther;
  if (q > limit) return LLONG_MAX / 2;
  if (q < -limit) return LLONG_MIN / 2;
  return refOther * q + refOther * r / refTyped;
}

int LinkedSide(int refTyped, int refOther, long long typed) {
  if (refTyped <= 0 || refOther <= 0) return -1;
  const long long other = RatioSide(refTyped, refOther, typed);
  if (other > kResizeMaxSide || other < 0) return kResizeMaxSide;
  return int(other);
}

CResizeDlg::CResizeDlg(int percent, int width, int height, int keepRatio, HWND parent)
    : ui::Dialog(IDD_RESIZE, parent),
      mode_(percent == -1 ? 1 : 0),
      percent_(percent == -1 ? kResizeMaxPercent : percent),
      width_(width),
      height_(height),
      keepRatio_(keepRatio),
      refWidth_(width),
      refHeight_(height) {
  ui::UseCommonControls(ICC_UPDOWN_CLASS);
}

BOOL CResizeDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  updating_ = true;
  ui::AttachSpin(hwnd(), IDC_RESIZE_PERCENT_SPIN, IDC_RESIZE_PERCENT, kResizeMinPercent, kResizeMaxPercent);
  ui::SetRadioField(hwnd(), kModes, 2, mode_);
  ui::SetIntField(hwnd(), IDC_RESIZE_PERCENT, percent_);
  ui::SetIntField(hwnd(), IDC_RESIZE_WIDTH, width_);
  ui::SetIntField(hwnd(), IDC_RESIZE_HEIGHT, height_);
  ui::SetCheckField(hwnd(), IDC_RESIZE_KEEP_RATIO, keepRatio_);
  UpdateEnabling();
  updating_ = false;
  ready_ = true;
  return TRUE;
}

void CResizeDlg::UpdateEnabling() {
  const bool sizeMode = ui::GetRadioField(hwnd(), kModes, 2) == 1;
  ui::EnableControls(hwnd(), kPercentControls, 2, !sizeMode);
  ui::EnableControls(hwnd(), kSizeControls, 3, sizeMode);
}

// Writing the other edit sends its own EN_UPDATE; `updating_` drops it, so
// the value being typed is never recomputed from the rounded other side.
void CResizeDlg::OnSideTyped(int typedId) {
  if (!ready_ || updating_) return;
  lastTyped_ = typedId;
  if (!ui::GetCheckField(hwnd(), IDC_RESIZE_KEEP_RATIO)) return;
  long long typed = 0;
  if (!ui::PeekIntField(hwnd(), typedId, &typed)) return;
  const bool widthTyped = typedId == IDC_RESIZE_WIDTH;
  const int other = widthTyped ? LinkedSide(refWidth_, refHeight_, typed) : LinkedSide(refHeight_, refWidth_, typed);
  if (other < 0) return;
  updating_ = true;
  ui::SetIntField(hwnd(), widthTyped ? IDC_RESIZE_HEIGHT : IDC_RESIZE_WIDTH, other);
  updating_ = false;
}

void CResizeDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDC_RESIZE_PERCENT_MODE:
    case IDC_RESIZE_SIZE_MODE:
      if (code == BN_CLICKED) UpdateEnabling();
      return;
    case IDC_RESIZE_WIDTH:
    case IDC_RESIZE_HEIGHT:
      if (code == EN_UPDATE) OnSideTyped(id);
      return;
  }
  ui::Dialog::OnCommand(id, code, control);
}

// While typing, a linked side past 3000 is shown capped, and the typed side
// is left as typed: 400 x 300 typed to height 2500 shows 3000 x 2500. OK
// must not take that as 4:3; the side the proportions give is out of range,
// and is refused as a typed one would be. Sides that are both in range but
// not in proportion (keep ratio turned on after typing) take the linked
// side from the proportions.
bool CResizeDlg::CheckLinkedSide(int* w, int* h) {
  if (!ui::GetCheckField(hwnd(), IDC_RESIZE_KEEP_RATIO)) return true;
  const bool heightTyped = lastTyped_ == IDC_RESIZE_HEIGHT;
  const long long other =
      heightTyped ? RatioSide(refHeight_, refWidth_, *h) : RatioSide(refWidth_, refHeight_, *w);
  if (other < 0) return true;  // no reference size to keep
  const int linkedId = heightTyped ? IDC_RESIZE_WIDTH : IDC_RESIZE_HEIGHT;
  if (other < kResizeMinSide || other > kResizeMaxSide) {
    ui::Warn(hwnd(), ui::IntRangeMessage(kResizeMinSide, kResizeMaxSide));
    ui::FocusField(hwnd(), linkedId);
    return false;
  }
  *(heightTyped ? w : h) = int(other);
  updating_ = true;
  ui::SetIntField(hwnd(), linkedId, int(other));
  updating_ = false;
  return true;
}

// Only the fields of the chosen mode are checked: the others are disabled
// and may hold a size no one asked for (a 4000-pixel photo at 100 %).
void CResizeDlg::OnOK() {
  const int mode = ui::GetRadioField(hwnd(), kModes, 2) == 1 ? 1 : 0;
  int p = percent_, w = width_, h = height_;
  if (mode == 0) {
    if (!ui::GetIntField(hwnd(), IDC_RESIZE_PERCENT, kResizeMinPercent, kResizeMaxPercent, &p)) return;
  } else {
    if (!ui::GetIntField(hwnd(), IDC_RESIZE_WIDTH, kResizeMinSide, kResizeMaxSide, &w)) return;
    if (!ui::GetIntField(hwnd(), IDC_RESIZE_HEIGHT, kResizeMinSide, kResizeMaxSide, &h)) return;
    if (!CheckLinkedSide(&w, &h)) return;
  }
  mode_ = mode;
  percent_ = p;
  width_ = w;
  height_ = h;
  keepRatio_ = ui::GetCheckField(hwnd(), IDC_RESIZE_KEEP_RATIO);
  ui::Dialog::OnOK();
}
