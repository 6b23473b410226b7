// The calendar style dialog: the colours, font, margins and pattern all
// calendars share. It edits a private copy; OK and Apply copy it into the
// editor's style, and Apply also asks the editor to render again.
#pragma once

#include <windows.h>

#include <string>

#include "calendar/calendar_style.h"
#include "ui/colour_swatch.h"
#include "ui/dialog.h"

// Sent (WM_COMMAND) to the application's main window by Apply: render the
// open calendars in the style just copied.
constexpr int kCmdApplyCalendarStyle = 3041;

// Whether a face name from the settings names `listed`: letter case and
// trailing blanks are ignored ("宋体" is stored with blanks after it).
bool SameFaceName(const std::wstring& stored, const std::wstring& listed);

class CCalendarStyleDlg : public ui::Dialog {
 public:
  static constexpr int kColours = 8;

  CCalendarStyleDlg(CalendarStyle* editorStyle, int openCalendars, HWND parent);
  ~CCalendarStyleDlg() override;

  const CalendarStyle& style() const { return style_; }

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCommand(int id, int code, HWND control) override;

 private:
  void FillFaces();
  void SelectFace(const std::wstring& face);
  void ShowDescription();
  void EnableColourButtons();
  void OnColourButton(int index);
  void OnFontDialog();
  // Takes the controls' values into the private copy; false (with the
  // range message shown) when a number is refused.
  bool TakeValues();
  void CopyToEditor();
  HBRUSH OnCtlColour(HDC dc, HWND control);

  CalendarStyle style_;
  CalendarStyle* editorStyle_;
  int openCalendars_;
  ui::ColourSwatch swatches_[kColours];
  HBRUSH descriptionBrush_;
  HBRUSH patternBrush_;
};
