// The hidden main window of the tray mode.
#pragma once

#include "ui/window.h"

class CMainFrame : public ui::Window {
 public:
  CMainFrame() = default;
  // Creates the hidden tool window "TrayIconHandler".
  virtual bool CreateTrayWindow();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnFinalMessage() override { delete this; }
};
