// The calendar editor "日历设置" (dialog 182): a small topmost window with a
// three-button toolbar that owns up to twenty calendar windows floating on
// the desktop, the background they are drawn over, the current style and
// the holidays. It runs modally from the tray until the wallpaper is
// generated or the user leaves.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "calendar/calendar_style.h"
#include "calendar/holiday.h"
#include "calendar/win/calendar_panel_dlg.h"
#include "image/dib_win.h"
#include "ui/dialog.h"

constexpr int kCalendarSlots = 20;
constexpr UINT_PTR kCalendarButtonTimer = 3028;  // 100 ms: the confirm button's state
constexpr UINT_PTR kCalendarBlinkTimer = 3029;   // 500 ms: the guide frames blink

// The dialogs the editor opens: the style (184), holiday (187) and
// year-and-month (185) dialogs unless tests install stand-ins. A null entry
// leaves its menu item without effect.
struct CalendarEditorDialogs {
  // Style dialog on *style; Apply (enabled when openCount is not 0) writes
  // *style and sends kCmdApplyCalendarStyle to the editor. Returns IDOK or not.
  INT_PTR (*style)(HWND owner, CalendarStyle* style, int openCount) = nullptr;
  // Holiday dialog; IDOK when the holiday file was saved.
  INT_PTR (*holidays)(HWND owner) = nullptr;
  // Year-and-month dialog; IDOK with the choice in *year, *month.
  INT_PTR (*yearMonth)(HWND owner, int* year, int* month) = nullptr;
};
CalendarEditorDialogs SetCalendarEditorDialogs(CalendarEditorDialogs dialogs);  // returns the ones it replaces

// The style as the settings hold it, every value within its limits (face
// name at most 79 characters, size 8 to 120, margins 0 to 100, pattern 0 to
// 11); and writing it back.
CalendarStyle LoadCalendarStyleSettings();
void SaveCalendarStyleSettings(const CalendarStyle& style);

// The background the editor opens with: PrepareBackground unless a test
// sets its own maker (null restores it). Returns the packed DIB and its size.
using BackgroundMaker = uint8_t* (*)(HWND owner, size_t* bytes);
BackgroundMaker SetCalendarBackgroundMaker(BackgroundMaker maker);  // returns the one it replaces

class CCalendarDlg : public ui::Dialog {
 public:
  // `previousMain` owns the calendar windows and is made the main window again
  // when the editor closes.
  CCalendarDlg(HWND previousMain, HWND parent);
  ~CCalendarDlg() override;

  bool AddCalendar(int year, int month, bool report);
  void RestyleCalendars();
  void CloseCalendarEditor();
  void RaiseEditor();
  // The confirm command: asks, composes, writes, applies; closes on success.
  void GenerateCalendarWallpaper();
  // Leaving (32862, Esc): asks when calendars are open.
  void Leave();
  // The function menu with the states and texts it shows (the caller destroys
  // it; the popup is its first item).
  HMENU LoadFunctionMenu() const;
  // Runs a command as if chosen from the toolbar or a menu.
  void RunCommand(int id);

  int OpenCount() const;
  CCalendarPanelDlg& Slot(int i) { return *slots_[i]; }
  CDib& Background() { return background_; }
  CalendarStyle& CurrentStyle() { return style_; }
  HolidayTable& Holidays() { return *holidays_; }
  int guideFlag = 1;
  int moveTogether = 0;
  COLORREF fillColour = 0;
  int blinkPhase = 0;

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { Leave(); }
  void OnCommand(int id, int code, HWND control) override;

 private:
  bool CreateToolbar();
  void OnButtonTimer();
  void OnBlinkTimer();
  void Renumber();
  void ShowFunctionMenu();
  void AddYear(int year);
  void Arrange(int command);
  void StyleCommand();
  void HolidayCommand();
  void YearMonthCommand();
  void OnPress();
  void OnDrag();
  void OnRelease();
  void OnKeyMove(int dx, int dy);
  int Dragging() const;
  void RestoreArrangement();
  void RunDeferred();
  int FindOpen(int year, int month) const;
  int FreeSlot() const;
  bool OpenInSlot(int slot, CalendarStyle copy, int x, int y);

  HWND previousMain_;
  HWND toolbar_ = nullptr;
  CDib background_;
  std::unique_ptr<CCalendarPanelDlg> slots_[kCalendarSlots];
  CalendarStyle style_{};
  std::unique_ptr<HolidayTable> holidays_;
  bool closing_ = false;
  // While the background is prepared: commands and closes wait here.
  struct Deferred {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
  };
  bool preparing_ = false;
  std::vector<Deferred> deferred_;
  bool inYear_[kCalendarSlots] = {};  // opened by the this-year or next-year command
};
