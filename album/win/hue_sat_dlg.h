// The hue/saturation/brightness dialog with its live preview. It filters a
// small private copy of the picture; the caller applies the three values to
// its own picture after OK.
#pragma once

#include <windows.h>

#include <cstdint>

#include "image/dib_win.h"
#include "ui/dialog.h"

constexpr UINT_PTR kHuePreviewTimer = 3027;
constexpr UINT kHuePreviewPeriod = 200;

// Where the preview goes inside an area of areaW x areaH (the preview box
// one pixel inside its border): the picture's own size when it fits, else
// shrunk to fit with its proportions (never below 1 x 1); centred.
struct PreviewPlace {
  int x, y, width, height;
};
PreviewPlace PlacePreview(int areaW, int areaH, int pictureW, int pictureH);

class CHueSatDlg : public ui::Dialog {
 public:
  // `dib` is a packed picture the dialog copies at initialisation; it is
  // never changed. A picture that cannot be copied ends the dialog with
  // Cancel.
  CHueSatDlg(const uint8_t* dib, HWND parent);

  // All three 0 after Cancel.
  int hue() const { return hue_; }
  int saturation() const { return sat_; }
  int brightness() const { return bright_; }
  // The preview picture, for checks.
  const CDib& preview() const { return preview_; }
  bool reduced() const { return hueReduced_ != 0; }

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnPreviewTimer();
  void PaintPreview(HDC dc);
  void RepaintPreview();
  int Position(int id) const;

  const uint8_t* source_;
  CDib preview_;
  int last_[3] = {0, 0, 0};
  int hueReduced_ = 0;
  int hue_ = 0;
  int sat_ = 0;
  int bright_ = 0;
};
