// The commands of a picture panel's right-button menu.
#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "album/panel_edits.h"
#include "album/win/frame_set_dlg.h"
#include "album/win/hue_sat_dlg.h"
#include "album/win/image_panel_dlg.h"
#include "album/win/resize_dlg.h"
#include "desktop/monitors_win.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "res/resource.h"
#include "ui/progress_dlg.h"
#include "ui/wait_cursor.h"

namespace {
// Busy for the length of a scope; the panel is repainted at its end.
class BusyScope {
 public:
  // Busy is a plain flag, not a count: the end of an inner scope would clear it while the outer
  // one still runs, so scopes on one panel must not nest.
  explicit BusyScope(CImagePanelDlg* panel) : panel_(panel) { panel_->SetBusy(true); }
  ~BusyScope() {
    // This runs on every way out of a command, so a cancelled dialog or a failed replay also ends
    // with the panel free and repainted.
    panel_->SetBusy(false);
    panel_->Repaint();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  CImagePanelDlg* panel_;
};

// The monitor a panel shows on (by its centre): fitting and aligning work
// within it, so a panel on a second monitor stays there.
ScreenRect PanelMonitor(int32_t x, int32_t y, int32_t w, int32_t h) {
  const std::vector<MonitorInfo> monitors = CurrentMonitors();
  const int i = MonitorAt(monitors, x + w / 2, y + h / 2);
  // With no monitor under the point, the primary screen stands in, whose corner is (0, 0).
  if (i < 0) return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return monitors[size_t(i)].rect;
}

// The half turn is left out because it keeps width and height as they are.
bool IsQuarterTurn(const PanelEdit& e) {
  return e.kind == PanelEditKind::kTurnRight || e.kind == PanelEditKind::kTurnLeft;
}

// The panel's natural size (orgW x orgH) after `edits`: the size it was
// opened with, its sides exchanged by each quarter turn and the picture's
// own size again after "back to the original" (which drops the aspect
// correction, as that command always has). The generator's interpolated
// copy does not change it: the panel's percentages stay those of the
// picture as it was.
PanelSize NaturalSize(PanelSize opened, PanelSize read, const std::vector<PanelEdit>& edits) {
  // The order of the edits matters. Opened at 400 x 300 from a file of 400 x 200, a right turn
  // gives 300 x 400, "original" then gives 400 x 200, and a left turn after it 200 x 400.
  PanelSize s = opened;
  for (const PanelEdit& e : edits) {
    if (IsQuarterTurn(e)) std::swap(s.w, s.h);
    if (e.kind == PanelEditKind::kOriginal) s = read;
  }
  return s;
}
}  // namespace

bool CImagePanelDlg::RunCommand(int id) {
  // Dialogs run their own message loop while the panel is busy, so this test is what keeps a
  // second command from starting inside the first. True below means the command was dispatched,
  // not that it succeeded.
  if (busy_ || !ready_) return false;
  switch (id) {
    case ID_PANEL_UNDO: Undo(); return true;
    case ID_PANEL_ORIGINAL_PICTURE: RestoreOriginal(); return true;
    case ID_PANEL_ORIGINAL_SIZE:
    case ID_PANEL_100: SizeToPercent(100); return true;
    case ID_PANEL_200: SizeToPercent(200); return true;
    case ID_PANEL_150: SizeToPercent(150); return true;
    case ID_PANEL_75: SizeToPercent(75); return true;
    case ID_PANEL_50: SizeToPercent(50); return true;
    case ID_PANEL_25: SizeToPercent(25); return true;
    case ID_PANEL_FIT_DESKTOP: Fit(0); return true;
    case ID_PANEL_FIT_HEIGHT: Fit(1); return true;
    case ID_PANEL_FIT_WIDTH: Fit(2); return true;
    case ID_PANEL_SIZE_DIALOG: ResizeDialog(); return true;
    case ID_PANEL_CENTRE: Align(0); return true;
    case ID_PANEL_TOP_LEFT: Align(1); return true;
    case ID_PANEL_BOTTOM_LEFT: Align(2); return true;
    case ID_PANEL_TOP_RIGHT: Align(3); return true;
    case ID_PANEL_BOTTOM_RIGHT: Align(4); return true;
    case ID_PANEL_FRAME_DIALOG: FrameDialog(); return true;
    case ID_PANEL_NO_FRAME:
      // The window is 2 x frameWidth larger than the picture, so any change of the frame has to be
      // followed by FitWindow.
      frameWidth = 0;
      FitWindow();
      return true;
    case ID_PANEL_HUE: HueDialog(); return true;
    case ID_PANEL_SEPIA:
    case ID_PANEL_GREY:
    case ID_PANEL_CHANNELS:
    case ID_PANEL_INVERT: ColourFilter(id); return true;
    case ID_PANEL_MIRROR:
    case ID_PANEL_FLIP:
    case ID_PANEL_TURN_180: GeometryFilter(id); return true;
    case ID_PANEL_TURN_RIGHT: Turn(true); return true;
    case ID_PANEL_TURN_LEFT: Turn(false); return true;
    case ID_PANEL_FREE_MOVE:
      freeMove_ = !freeMove_;
      return true;
    case ID_PANEL_FREE_RESIZE:
      SetSizingBorder(!freeResize_);
      FitWindow();
      return true;
    case ID_PANEL_KEEP_RATIO:
      keepRatio_ = !keepRatio_;
      return true;
    case ID_PANEL_TO_BOTTOM: SendToBottom(); return true;
    case ID_PANEL_DELETE: Delete(); return true;
  }
  return false;
}

void CImagePanelDlg::Fit(int which) {
  // The monitor is looked up before curW and curH change, since they decide where the panel's
  // centre lies.
  const ScreenRect m = PanelMonitor(posX, posY, curW, curH);
  // Only the height and width fits are given the picture's natural size; the full fit works from
  // the monitor and the frame alone.
  const PanelSize s = which == 0   ? FitDesktop(m.Width(), m.Height(), frameWidth)
                      : which == 1 ? FitDesktopHeight({orgW, orgH}, m.Height(), frameWidth)
                                   : FitDesktopWidth({orgW, orgH}, m.Width(), frameWidth);
  curW = s.w;
  curH = s.h;
  // -1 marks a size that no percentage describes; Undo and ReplayEdits then keep curW x curH
  // instead of calling SizeToPercent.
  percent = -1;
  resizeKeepsRatio_ = false;
  // Fitting the height keeps x and fitting the width keeps y. MoveTo leaves the window's size
  // alone, so FitWindow must follow to apply the new one.
  MoveTo(which == 1 ? posX : m.left, which == 2 ? posY : m.top);
  FitWindow();
}

void CImagePanelDlg::Align(int which) {
  const ScreenRect m = PanelMonitor(posX, posY, curW, curH);
  const PanelPoint p = AlignedPosition(which, m.Width(), m.Height(), frameWidth, {curW, curH});
  // The position is relative to the monitor: an x of 10 on a monitor starting at 1920 becomes
  // 1930.
  MoveTo(m.left + p.x, m.top + p.y);
}

void CImagePanelDlg::RestoreOriginal() {
  {
    BusyScope scope(this);
    ui::WaitCursor wait;
    const uint8_t* original = picture.GetOriginal();
    // The working picture gets a clone because the original itself must stay available: Replay
    // starts from it at each undo.
    uint8_t* copy = original ? DibClone(original, size_t(DibPackedSize(*DibHead(original)))) : nullptr;
    if (copy) {
      picture.ReplaceWorking(copy);
      // Recorded before curW and curH are overwritten below, so that Undo can return to this size.
      // A percent of -1 is kept too, as it differs from kUnknown (-2).
      Record({PanelEditKind::kOriginal}, {curW, curH, percent});
    }
    const DibSize s = picture.GetSize();
    orgW = curW = std::max<int32_t>(s.cx, 1);
    orgH = curH = std::max<int32_t>(s.cy, 1);
  }
  SizeToPercent(100);
}

void CImagePanelDlg::ColourFilter(int id) {
  BusyScope scope(this);
  ui::WaitCursor wait;
  PanelEdit edit;
  bool done = false;
  switch (id) {
    case ID_PANEL_SEPIA: {
      CProgressDlg progress(L"正在处理颜色", hwnd());
      done = picture.MakeSepia(progress.Bar());
      edit.kind = PanelEditKind::kSepia;
      break;
    }
    case ID_PANEL_GREY:
      done = picture.MakeGrey();
      edit.kind = PanelEditKind::kGrey;
      break;
    case ID_PANEL_CHANNELS:
      done = picture.RotateChannels();
      edit.kind = PanelEditKind::kChannels;
      break;
    case ID_PANEL_INVERT:
      done = picture.InvertColours();
      edit.kind = PanelEditKind::kInvert;
      break;
  }
  // A filter that failed must stay out of the list, or a replay would apply an edit the shown
  // picture never had.
  if (done) Record(edit);
}

void CImagePanelDlg::GeometryFilter(int id) {
  BusyScope scope(this);
  ui::WaitCursor wait;
  PanelEdit edit;
  bool done;
  if (id == ID_PANEL_MIRROR) {
    done = picture.MirrorLeftRight();
    edit.kind = PanelEditKind::kMirror;
  } else if (id == ID_PANEL_FLIP) {
    done = picture.FlipTopBottom();
    edit.kind = PanelEditKind::kFlip;
  } else {
    done = picture.Rotate180();
    edit.kind = PanelEditKind::kTurn180;
  }
  if (done) Record(edit);
}

// A quarter turn exchanges the sides; the top-left corner stays where it is.
void CImagePanelDlg::Turn(bool clockwise) {
  bool turned;
  {
    BusyScope scope(this);
    ui::WaitCursor wait;
    turned = clockwise ? picture.RotateClockwise() : picture.RotateCounterClockwise();
    if (turned) {
      // Both pairs are exchanged together, so percent stays true: 800 x 600 shown at 400 x 300
      // becomes 600 x 800 shown at 300 x 400, still 50.
      std::swap(orgW, orgH);
      std::swap(curW, curH);
      Record({clockwise ? PanelEditKind::kTurnRight : PanelEditKind::kTurnLeft});
    }
  }
  if (turned) FitWindow();
}

// Both lists grow and shrink together; Undo takes the last entry of each as belonging to the same
// edit.
void CImagePanelDlg::Record(const PanelEdit& edit, PanelShownSize before) {
  edits_.push_back(edit);
  shownBefore_.push_back(before);
}

bool CImagePanelDlg::Replay(const std::vector<PanelEdit>& edits) {
  const uint8_t* original = picture.GetOriginal();
  if (!original) return false;
  DibBlock replayed = ReplayPanelEdits(original, edits);
  if (!replayed) return false;
  const DibHeader& read = *DibHead(original);
  const PanelSize natural =
      NaturalSize(openedSize_, {std::max<int32_t>(read.width, 1), std::max<int32_t>(read.height, 1)}, edits);
  // The panel is changed only from here on, after everything that can fail. The caller still has
  // to update edits_ and the shown size.
  picture.ReplaceWorking(replayed.release());
  orgW = natural.w;
  orgH = natural.h;
  return true;
}

bool CImagePanelDlg::ReplayEdits(std::vector<PanelEdit> edits) {
  if (!ready_ || busy_) return false;
  {
    BusyScope scope(this);
    ui::WaitCursor wait;
    if (!Replay(edits)) return false;
    edits_ = std::move(edits);
    // A list brings no shown sizes, so each entry is kUnknown and Undo works from the percentage
    // or the turn instead.
    shownBefore_.assign(edits_.size(), PanelShownSize());
  }
  if (percent != -1) {
    SizeToPercent(percent);
  } else {
    FitWindow();
  }
  return true;
}

// The source replayed with one edit fewer. The shown size follows as the
// edit itself would have moved it: a quarter turn taken back exchanges the
// sides again; "back to the original" taken back gives the size it found;
// otherwise the percentage is kept (a size given by other means stays, its
// sides exchanged when the picture's were).
void CImagePanelDlg::Undo() {
  if (edits_.empty()) return;
  // Taken before Replay, which overwrites orgW and orgH.
  const PanelSize before{orgW, orgH};
  const PanelEdit last = edits_.back();
  const PanelShownSize found = shownBefore_.back();
  {
    BusyScope scope(this);
    ui::WaitCursor wait;
    // The shorter list is a copy, so a failed replay leaves the history whole.
    std::vector<PanelEdit> fewer(edits_.begin(), edits_.end() - 1);
    if (!Replay(fewer)) return;
    edits_ = std::move(fewer);
    shownBefore_.pop_back();
  }
  // Catches exchanges not caused by undoing a turn. With a list of right turn and "original" on an
  // 800 x 600 picture, undoing the latter goes from 800 x 600 to 600 x 800, and a free size of 500
  // x 300 becomes 300 x 500. A square picture gives no sign of a turn.
  const bool exchanged = orgW == before.h && orgH == before.w && orgW != orgH;
  if (found.percent != PanelShownSize::kUnknown) {
    curW = found.curW;
    curH = found.curH;
    percent = found.percent;
    FitWindow();
  } else if (IsQuarterTurn(last) || (percent == -1 && exchanged)) {
    std::swap(curW, curH);
    FitWindow();
  } else if (percent != -1) {
    SizeToPercent(percent);
  } else {
    FitWindow();
  }
}

void CImagePanelDlg::ResizeDialog() {
  BusyScope scope(this);
  CResizeDlg dlg(percent, curW, curH, resizeKeepsRatio_ ? 1 : 0, hwnd());
  if (dlg.DoModal() != IDOK) return;
  // Mode 1 is a size typed as width and height; only then is the proportions choice remembered.
  if (dlg.mode() == 1) {
    curW = dlg.width();
    curH = dlg.height();
    percent = -1;
    resizeKeepsRatio_ = dlg.keepRatio() != 0;
    FitWindow();
  } else {
    SizeToPercent(dlg.percent());
  }
}

void CImagePanelDlg::FrameDialog() {
  BusyScope scope(this);
  CFrameSetDlg dlg(frameWidth, frameColour, hwnd());
  if (dlg.DoModal() != IDOK) return;
  frameWidth = dlg.width();
  frameColour = dlg.colour();
  // The picture keeps its size and the window grows around it: a frame going from 2 to 5 adds 6
  // pixels each way.
  FitWindow();
}

void CImagePanelDlg::HueDialog() {
  BusyScope scope(this);
  CHueSatDlg dlg(picture.GetDib(), hwnd());
  if (dlg.DoModal() != IDOK) return;
  ui::WaitCursor wait;
  const PanelEdit edit{PanelEditKind::kHueSatBright, dlg.hue(), dlg.saturation(), dlg.brightness()};
  // The picture is adjusted with the very values stored in the edit, so a replay works from the
  // same numbers.
  if (picture.AdjustHueSatBright(edit.a, edit.b, edit.c)) Record(edit);
}

void CImagePanelDlg::SendToBottom() {
  // Both z and the window's place in the stack are set before the editor hears of it, so they are
  // current when it restacks.
  z = 21;
  SetWindowPos(hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendToEditor(kCmdRestackRaiseFront);
}
