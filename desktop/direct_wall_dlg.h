// The single-picture wallpaper window "墙纸设置" (dialog 158).
#pragma once

#include <string>

#include "res/resource.h"
#include "ui/dialog.h"

class CDirectWallDlg : public ui::Dialog {
 public:
  // `path` may be empty; `previousMain` is the application's main window at
  // construction (none in direct mode).
  CDirectWallDlg(std::wstring path, HWND previousMain, HWND parent);

  // Marks the window so that a second direct start brings it forward.
  void SetInstanceMark(std::wstring exeName) { instanceMark_ = std::move(exeName); }
  const std::wstring& path() const { return path_; }

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;

 private:
  std::wstring path_;
  HWND previousMain_;
  std::wstring instanceMark_;
};
