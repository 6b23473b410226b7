// The single-picture wallpaper window "墙纸设置" (dialog 158): one picture in a
// preview box, set as the desktop wallpaper centred, tiled, stretched, fitted
// or filling the screen, or the wallpaper removed. The picture comes from the
// command line, a drop, or a pick in the folder and archive browsers that
// this window opens for a dropped folder or archive.
#pragma once

#include <memory>
#include <string>

#include "browser/archive_list_dlg.h"
#include "browser/browser_owner.h"
#include "browser/folder_list_dlg.h"
#include "desktop/wall_geometry.h"
#include "desktop/wallpaper.h"
#include "image/dib_win.h"
#include "loader/spi_host_win.h"
#include "res/resource.h"
#include "settings/program_paths_win.h"
#include "ui/dialog.h"

// Sent by a browser with the address of a zero-terminated picture path in
// the first parameter.
constexpr UINT kDirectPickMessage = 3043;
// Browser windows of each kind this window keeps at most.
constexpr int kDirectBrowserSlots = 10;

class CDirectWallDlg : public ui::Dialog, public browser::BrowserOwner {
 public:
  // `path` may be empty; `previousMain` is the application's main window at
  // construction (none in direct mode).
  CDirectWallDlg(std::wstring path, HWND previousMain, HWND parent);
  ~CDirectWallDlg() override;

  // Marks the window so that a second direct start brings it forward.
  void SetInstanceMark(std::wstring exeName) { instanceMark_ = std::move(exeName); }

  // The source path: after a successful load the work file, empty after a
  // failed one.
  const std::wstring& path() const { return path_; }
  // This process's work file.
  const std::wstring& WorkFile() const { return workFile_; }
  const CDib& Picture() const { return picture_; }
  // The result the window ended with (IDCANCEL when a command-line path failed).
  INT_PTR Result() const { return result_; }
  CFolderListDlg* FolderWindow(int slot) const { return folders_[slot].get(); }
  CArchiveListDlg* ArchiveWindow(int slot) const { return archives_[slot].get(); }
  int OpenBrowserCount() const;

  // Takes a path as a drop or a pick does: refused (with a message) when it
  // is too long for the source path, else loaded and previewed. True when a
  // picture, folder or archive was taken.
  bool TakePath(const wchar_t* path);
  // Draws the preview box (frame, desktop colour, picture) into `dc`, sized
  // as the preview control's client area.
  void PaintPreview(HDC dc);

  // browser::BrowserOwner
  HWND OwnerWindow() const override { return hwnd(); }
  bool ReceivePath(const wchar_t* path) override { return TakePath(path); }
  std::unique_ptr<browser::ThumbProgress> CreateThumbProgress(HWND parent) override;

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnCommand(int id, int code, HWND control) override;

 private:
  bool LoadSourcePath();
  bool ShowQuickPreview();
  bool FinishLoad();
  void FinishOpening();
  bool OpenBrowser(bool archive, const std::wstring& path);
  void CloseBrowsers();
  void DropPicture();
  void OnDropFiles(HDROP drop);
  void RedrawPreview();
  void EnableSet(bool on) { EnableWindow(Item(IDOK), on ? TRUE : FALSE); }
  int ReadChoice() const;
  void ShowChoice(int display, int scale);
  bool WriteWallpaperFile(int scale);

  CSpiHost host_;
  HWND previousMain_;
  CDib picture_;
  std::wstring path_;
  ProgramPaths paths_{};
  std::wstring workFile_;
  bool highQualityPreview_ = true;
  bool previewScaled_ = true;
  // The picture is a quick preview whose full-size load is still to come.
  bool quickPreview_ = false;
  bool finishPending_ = false;
  // The full-size read and the work file run as a job (ui/job_runner.h).
  bool loading_ = false;
  std::unique_ptr<CFolderListDlg> folders_[kDirectBrowserSlots];
  std::unique_ptr<CArchiveListDlg> archives_[kDirectBrowserSlots];
  bool separateMode_ = true;
  bool newWindowMode_ = false;
  int display_ = kWallpaperCentre;
  int scale_ = kScaleNone;
  std::wstring instanceMark_;
  INT_PTR result_ = 0;
};
