#include "app/main_frame.h"

bool CMainFrame::CreateTrayWindow() {
  return Create(WS_EX_TOOLWINDOW, L"ParlourscapeTrayFrame", L"TrayIconHandler", 0, 0, 0, 0, 0, nullptr);
}

LRESULT CMainFrame::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) { return Default(msg, wp, lp); }
