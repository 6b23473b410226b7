// The resize dialog of a picture panel: a percentage of the natural size, or
// a width and height in pixels, optionally linked by the shown proportions.
#pragma once

#include <windows.h>

#include "ui/dialog.h"

constexpr int kResizeMinPercent = 10;
constexpr int kResizeMaxPercent = 400;
constexpr int kResizeMinSide = 1;
constexpr int kResizeMaxSide = 3000;

// The side that goes with `typed` in the proportions refTyped : refOther,
// refOther x typed / refTyped in 64 bits without overflow, uncapped
// (negative for a negative `typed`). -1 when the reference is no size to
// take proportions from.
long long RatioSide(int refTyped, int refOther, long long typed);
// RatioSide capped to 3000 (also when negative), as shown while typing.
int LinkedSide(int refTyped, int refOther, long long typed);

class CResizeDlg : public ui::Dialog {
 public:
  // The panel's percent (-1 when its size is no percentage), its shown size
  // and its last keep-ratio state.
  CResizeDlg(int percent, int width, int height, int keepRatio, HWND parent);

  int mode() const { return mode_; }  // 0 percent, 1 size
  int percent() const { return percent_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int keepRatio() const { return keepRatio_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCommand(int id, int code, HWND control) override;

 private:
  void UpdateEnabling();
  void OnSideTyped(int typedId);
  // With keep ratio on, the side that was not typed last must be the one the
  // proportions give: false, with the range message, when that is out of range.
  bool CheckLinkedSide(int* w, int* h);

  int mode_;
  int percent_;
  int width_;
  int height_;
  int keepRatio_;
  int refWidth_;
  int refHeight_;
  bool ready_ = false;     // set once the controls hold their first values
  bool updating_ = false;  // set while this dialog writes an edit itself
  int lastTyped_ = 0;      // the edit the user typed in last; 0 none yet
};
