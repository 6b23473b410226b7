// The passive progress windows that long operations show while they work.
// The worker sets their texts and moves their bars itself (the bars take the
// progress bar messages, see image/progress_win.h); the windows only set
// themselves up and, for the thumbnail one, record a press of "中断".
//
// The window lives exactly as long as the object: the constructor creates it
// (owned by the desktop when no parent is given) and the destructor destroys
// it, so the usual pattern is a local object in the worker's function.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

#include "ui/dialog.h"

class CProgressWindow : public ui::Dialog {
 public:
  // The parent given at construction, or none.
  HWND Parent() const { return parent_; }

 protected:
  CProgressWindow(UINT templateId, HWND parent, std::initializer_list<int> bars);
  // Every bar gets the range 0 to 100 and the position 0; with a parent the
  // window is centred on it and raised.
  BOOL OnInitDialog() override;
  // Passive: Enter and Escape close nothing.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  HWND parent_;
  int bars_[2] = {0, 0};
};

// A text and one bar (dialog 146).
class CProgressDlg final : public CProgressWindow {
 public:
  explicit CProgressDlg(std::wstring text, HWND parent = nullptr);
  HWND Bar() const;
  HWND Text() const;

 protected:
  BOOL OnInitDialog() override;

 private:
  std::wstring text_;
};

// A text and two bars (dialog 166).
class CProgress2Dlg final : public CProgressWindow {
 public:
  explicit CProgress2Dlg(HWND parent = nullptr);
  HWND UpperBar() const;
  HWND LowerBar() const;
  HWND Text() const;
};

// A message, two bars, a picture box the worker draws into, the item's text
// and the interrupt button (dialog 193).
class CThumbProgressDlg final : public CProgressWindow {
 public:
  explicit CThumbProgressDlg(HWND parent = nullptr);
  HWND UpperBar() const;
  HWND LowerBar() const;
  HWND Text() const;
  HWND PictureBox() const;
  HWND ItemName() const;
  // 1 once "中断" has been pressed, never reset; read it after pumping the
  // thread's messages.
  int Interrupted() const { return interrupted_; }

 protected:
  void OnCommand(int id, int code, HWND control) override;

 private:
  int interrupted_ = 0;
};
