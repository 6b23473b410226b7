// A calendar window: one month floating on the desktop as a borderless
// pop-up sized exactly to its picture. Only the characters are painted; around
// them the part of the editor's background under the window shows, so the
// calendar seems drawn straight onto the wallpaper. Dragged with the left
// button or moved by the arrow keys; every move is told to the editor, which
// makes the other calendars follow when they move together.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "calendar/calendar_style.h"
#include "image/dib_win.h"
#include "ui/dialog.h"

// Commands a calendar sends to the editor.
constexpr int kCmdCalendarFocus = 3032;
constexpr int kCmdCalendarPress = 3034;
constexpr int kCmdCalendarRelease = 3035;
constexpr int kCmdCalendarDrag = 3036;  // posted
constexpr int kCmdCalendarKeyUp = 3037;
constexpr int kCmdCalendarKeyDown = 3038;
constexpr int kCmdCalendarKeyLeft = 3039;
constexpr int kCmdCalendarKeyRight = 3040;

// The picture of a calendar window for painting: the part of `background`
// (working copy) under the window's screen rectangle `at`, the non-key
// pixels of `calendar` over it unless `plain` (a calendar following a drag),
// and the outline in `frame` when `framed` (the guide frame's ring is
// always covered by the outline). Canonical 24-bit, the window's size; the
// caller frees it. Null when memory is short.
uint8_t* ComposeCalendarWindow(const uint8_t* background, const uint8_t* calendar, RECT at, ColorRef key,
                               bool plain, bool framed, ColorRef frame);

// Test seam: copying a restyled calendar's new picture fails, as it would
// when memory is short.
bool SetCalendarPictureCopyFaultForTest(bool fail);  // returns the setting it replaces

class CCalendarPanelDlg : public ui::Dialog {
 public:
  CCalendarPanelDlg() : ui::Dialog(183, nullptr) {}
  ~CCalendarPanelDlg() override;

  // Opens the window for the rendered picture (`bytes` long, ownership
  // passes in, also on failure) at (x, y), owned by `owner`, telling
  // `editor` of its moves. False, with nothing left open, on failure.
  bool Open(uint8_t* dib, size_t bytes, const CalendarStyle& style, HWND owner, HWND editor, CDib* background,
            int x, int y);
  // Takes a new picture and style, resizing the window and keeping its
  // corner. False when the picture cannot be taken: the calendar then keeps
  // its picture, style and size.
  bool Restyle(uint8_t* dib, size_t bytes, const CalendarStyle& style);
  // Frees the slot: picture freed, window destroyed.
  void Delete();
  bool InUse() const { return inUse_; }

  // Paints the whole window: background, characters, frame.
  void PaintCalendar();
  // Moves the window's top-left corner, size kept, at the top of the normal layer.
  void MoveTo(int x, int y);
  void MoveBy(int dx, int dy);
  RECT WindowRect() const;

  // Fields the editor reads and sets.
  CDib picture;
  CalendarStyle style{};
  int guide = 0;        // copy of the editor's guide flag
  int blinkPhase = 0;   // the editor's phase, common to all calendars
  int stackRank = 0;    // 1: focused last; 0 not ranked; -1 taking the focus
  int dragging = 0;
  int movingAlong = 0;
  POINT pressCursor{}, latestCursor{}, lastPlaced{}, grabOffset{};

  // Starts following a calendar being dragged from `press`.
  void FollowFrom(POINT press);
  // Moves to cursor - grab offset when the cursor moved since last time.
  void FollowTo(POINT cursor);

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { Delete(); }
  void OnCommand(int id, int code, HWND control) override;

 private:
  void Notify(int command, bool post = false);
  void OnFocus();
  void OnLeftDown(LPARAM lp);
  void OnMouseMove(LPARAM lp);
  void OnLeftUp();
  void OnContextMenu(LPARAM lp);
  bool OnKey(WPARAM key);
  POINT CursorFromMessage(LPARAM lp) const;

  bool inUse_ = false;
  HWND editor_ = nullptr;
  CDib* background_ = nullptr;
};
