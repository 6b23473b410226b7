// A picture panel: one picture placed directly on the desktop while an album
// is edited. A borderless pop-up that is all picture plus an optional solid
// frame; dragged with the left button, resized by its edges, changed through
// its right-button menu and a few keys. The album editor owns twenty of
// them as slots; a slot is in use while `path` is not empty.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "album/panel_edits.h"
#include "album/win/panel_geometry.h"
#include "album/win/panel_paint.h"
#include "image/dib_win.h"
#include "ui/dialog.h"
#include "ui/gdi.h"

// Commands a panel sends to the album editor (the application's main window).
constexpr int kCmdRestackPanels = 3030;       // a panel took the focus
constexpr int kCmdRestackRaiseFront = 3031;   // a panel went to the bottom

// How a panel asks the album editor to restack the panels. Without one the
// panel sends the command to the application's main window.
class PanelEditor {
 public:
  virtual void PanelCommand(int command) = 0;

 protected:
  ~PanelEditor() = default;
};

// Window-less painting of a whole panel: the frame strips and the picture
// stretched inside them, into `dc` at (0, 0). The panel itself paints only
// what shows, through panel_paint.h.
void PaintPanel(HDC dc, CDib& picture, int curW, int curH, int frameWidth, COLORREF frameColour);

// The shown size a panel's edit found; only "back to the original" changes
// it, so only its undo puts it back. kUnknown for edits that came as a list.
struct PanelShownSize {
  static constexpr int32_t kUnknown = -2;
  int32_t curW = 0, curH = 0, percent = kUnknown;
};

class CImagePanelDlg : public ui::Dialog {
 public:
  explicit CImagePanelDlg(PanelEditor* editor = nullptr);
  ~CImagePanelDlg() override;

  // Takes the packed picture (`bytes` long; ownership passes in, also on
  // failure) and opens the panel for slot `slot`. 0 success, -1 no window,
  // -2 the picture was not accepted.
  int Open(int slot, uint8_t* dib, size_t bytes, HWND owner, int ax, int ay, int moveUnit,
           const wchar_t* picturePath = nullptr);
  // Frees the slot: the path is emptied, the picture freed, the window gone.
  void Delete();

  void SizeToPercent(int p);
  void FitWindow();
  void Repaint();
  // Sets posX, posY and moves the window there at the top, size unchanged.
  void MoveTo(int x, int y);
  // Runs a menu command as if chosen; false when the panel was busy.
  bool RunCommand(int id);
  // The panel's menu with the states it would show (the caller destroys it;
  // the popup is its first item).
  HMENU LoadPanelMenu() const;
  // The bytes painting takes besides the picture: the picture at its shown
  // size (when that differs) and the bitmap of the part on the screen, which
  // every panel shares.
  size_t PaintBytes() const;
  // The picture at its shown size, given away when the panel keeps one
  // made from the present picture at curW x curH; null otherwise. The album
  // generation takes it as the picture's final size instead of making it
  // again.
  uint8_t* TakeShownCopy() { return shown_.Take(picture.revision(), curW, curH); }
  // How often this panel's painting made the shared bitmap and its
  // shown-size copy (tests: a repaint with nothing changed makes neither).
  int paintBitmapsMade() const { return bitmapsMade_; }
  int paintsMade() const { return paintsMade_; }
  int shownCopiesMade() const { return shown_.made(); }

  // The edits made to the picture since it was read, in order; the picture
  // shown is always the original as read with these replayed.
  const std::vector<PanelEdit>& edits() const { return edits_; }
  // Makes the picture the original with `edits` replayed and keeps them as
  // the panel's edits; orgW/orgH follow the picture, the shown size keeps its
  // percentage. False, and nothing changed, when the panel is not open or
  // busy, or the replay fails.
  bool ReplayEdits(std::vector<PanelEdit> edits);
  // The generator changed the picture itself (its interpolated copy): kept
  // as an edit, so that a replay gives the same picture.
  void RecordEdit(const PanelEdit& edit) { Record(edit); }
  bool CanUndo() const { return ready_ && !edits_.empty(); }

  // The picture file as it was when the panel was opened with its path (its
  // size, and its last write as a FILETIME); 0 when unknown. Panels made from
  // other data are given theirs.
  uint64_t sourceSize() const { return sourceSize_; }
  int64_t sourceTime() const { return sourceTime_; }
  void SetSource(uint64_t size, int64_t time) {
    sourceSize_ = size;
    sourceTime_ = time;
  }

  // The fields the editor and the album generation read; see the invariant:
  // window size = (curW + 2 frameWidth) x (curH + 2 frameWidth).
  wchar_t path[260] = {};
  int32_t orgW = 0, orgH = 0;
  int32_t curW = 0, curH = 0;
  int32_t posX = 0, posY = 0;
  int32_t frameWidth = 0;
  COLORREF frameColour = 0xFFFFFF;
  int32_t percent = 100;
  int32_t z = 0;
  int32_t moveUnit = 1;
  CDib picture;

  // A panel is busy while its menu or one of its dialogs runs: it takes no
  // command, and the editor does not close under it.
  bool busy() const { return busy_; }
  void SetBusy(bool on) { busy_ = on; }
  // Open and showing its picture.
  bool ready() const { return ready_; }
  // The menu's switches: dragging with the left button, resizing by the
  // edges, and keeping the proportions while resizing by the edges.
  bool freeMove() const { return freeMove_; }
  bool freeResize() const { return freeResize_; }
  bool keepRatio() const { return keepRatio_; }
  // The resize dialog's last choice of keeping the proportions.
  bool resizeKeepsRatio() const { return resizeKeepsRatio_; }

  // A left-button drag: where it started and how far it has gone.
  struct Drag {
    bool active = false;
    POINT offset{};       // cursor minus the panel's corner, snapped
    POINT start{};        // the cursor where the button went down
    POINT startCorner{};  // the window's corner then
    POINT lastCursor{};
    int axisLock = 0;     // NextAxisLock: 0 none, 1 horizontal, 2 vertical
  };
  const Drag& drag() const { return drag_; }

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnOK() override {}
  void OnCancel() override { Delete(); }
  void OnCommand(int id, int code, HWND control) override;

 private:
  void OnFocus();
  void OnLeftDown(LPARAM lp);
  void OnMouseMove(WPARAM wp, LPARAM lp);
  void OnLeftUp();
  void OnContextMenu(LPARAM lp);
  void OnUserResize();
  void OnMinMaxInfo(MINMAXINFO* info) const;
  bool OnKey(WPARAM key);
  void SetSizingBorder(bool on);
  int32_t ResizeBandWidth() const;
  LRESULT OnHitTest(LPARAM lp) const;
  bool OnSetCursor(LPARAM lp) const;
  void OnEdgePress(WPARAM hit, LPARAM lp);
  void OnEdgeDrag(LPARAM lp);
  void EndEdgeDrag();
  void SendToEditor(int command);
  POINT CursorFromMessage(LPARAM lp) const;

  // Menu commands (image_panel_menu.cpp).
  void Fit(int which);
  void Align(int which);
  void Turn(bool clockwise);
  void RestoreOriginal();
  void ColourFilter(int id);
  void GeometryFilter(int id);
  void ResizeDialog();
  void FrameDialog();
  void HueDialog();
  void SendToBottom();
  void Undo();
  // FitWindow, moved to `at` in the same step when given.
  void FitWindowAt(const PanelPoint* at);
  // The picture as replayed from the original with `edits`, with the
  // natural size that follows; false when the replay failed.
  bool Replay(const std::vector<PanelEdit>& edits);
  void Record(const PanelEdit& edit, PanelShownSize before = PanelShownSize());

  // The picture to paint at curW x curH, and the part of the window that
  // shows painted through the shared bitmap.
  const uint8_t* ShownPicture();
  bool PaintVisiblePart(HDC dc, const PanelRect& window, const PanelRect& part);

  PanelEditor* editor_;
  ShownCopy shown_;
  int bitmapsMade_ = 0;
  int paintsMade_ = 0;  // times the visible part was drawn
  bool inPaint_ = false;  // inside WM_PAINT, which draws the frame too
  Drag drag_;
  bool busy_ = false;
  bool ready_ = false;
  bool ignoreSize_ = false;  // the panel is sizing itself: no user resize
  bool freeMove_ = true;
  bool freeResize_ = true;
  bool keepRatio_ = true;
  bool resizeKeepsRatio_ = true;
  // A resize by an edge: the edge held, the window and the cursor (screen)
  // at the press.
  PanelEdge sizingEdge_ = PanelEdge::kNone;
  PanelRect sizeStart_{};
  POINT sizeFrom_{};
  // The edit history and what it is replayed from: the natural size the
  // panel was opened with (aspect corrected), and the source file's identity.
  std::vector<PanelEdit> edits_;
  std::vector<PanelShownSize> shownBefore_;  // one for each of edits_
  PanelSize openedSize_{};
  uint64_t sourceSize_ = 0;
  int64_t sourceTime_ = 0;
};
