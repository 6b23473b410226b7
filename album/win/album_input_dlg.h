// The album editor "新建相册" (dialog 133): a small always-on-top window that
// is all toolbar. The pictures themselves are picture panels on the desktop
// that it creates from dropped files or from the folder and archive browsers
// it opens, keeps in a stacking order and finally composes into an album.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "album/album_layout.h"
#include "album/win/album_generator.h"
#include "album/win/image_panel_dlg.h"
#include "browser/archive_list_dlg.h"
#include "image/dib_block.h"
#include "browser/browser_owner.h"
#include "browser/folder_list_dlg.h"
#include "loader/spi_host_win.h"
#include "ui/dialog.h"

// Sent by a browser window: wParam points to the zero-terminated path of a
// picture to add; the result is 1 when it was added.
constexpr UINT kMsgAddPicture = 3042;
constexpr UINT_PTR kToolbarTimer = 3028;

class CAlbumInputDlg : public ui::Dialog, public browser::BrowserOwner, public PanelEditor {
 public:
  static constexpr int kSlots = 20;
  static constexpr int kBrowsers = 10;

  // `previousMain` is the application's main window at construction: the
  // owner of every panel and browser, and main window again at the close.
  CAlbumInputDlg(HWND previousMain, HWND parent);
  ~CAlbumInputDlg() override;

  // The editor open now (there is at most one), or null.
  static CAlbumInputDlg* OpenEditor();

  // Opens with a stored album's arrangement instead of an empty desktop:
  // given before DoModal or Create, it is taken when the window opens.
  void ReopenOnOpen(const std::filesystem::path& album, const AlbumLayout& layout);
  // Puts the album's background and panels back as its layout describes
  // them (album_reopen.cpp); the panels of sources missing or changed are
  // cut out of the album's picture and named in one message. False when no
  // panel could be made.
  bool Reopen(const std::filesystem::path& album, const AlbumLayout& layout);
  // The paths of the panels the last reopen made from the album's picture.
  const std::vector<std::wstring>& ReplacedSources() const { return replaced_; }
  // What the title dialog starts with at OK.
  const std::wstring& InitialTitle() const { return initialTitle_; }
  // The album the last generation wrote (empty when none).
  const std::wstring& GeneratedAlbum() const { return generated_; }

  // A picture file becomes a panel; a folder or an archive opens a browser.
  // False (with a message) when nothing was added.
  bool AddPicture(const wchar_t* path);
  // Dropped paths in order, stopping at the first failure.
  void DropPaths(const std::vector<std::wstring>& paths);

  // Numbers the panels in use 1 (front) to n.
  void Restack();
  // The front panel above all normal windows, then the editor on top.
  void RaiseFront();
  // Toolbar states from the panels (what timer 3028 does).
  void UpdateToolbar();
  // The OK action; refused while a panel is busy.
  void Generate();
  // Panels, browsers and plug-ins gone, placement stored, ended with OK.
  void Close();

  CImagePanelDlg& Panel(int slot) { return *panels_[slot]; }
  int PanelsInUse() const;
  bool AnyBusy() const;
  HWND Toolbar() const { return toolbar_; }
  CFolderListDlg* FolderWindow(int i) const { return folders_[i].get(); }
  CArchiveListDlg* ArchiveWindow(int i) const { return archives_[i].get(); }
  int OpenBrowserCount() const;
  const AlbumBackground& Background() const { return back_; }
  CSpiHost& Loader() { return host_; }

  // browser::BrowserOwner
  HWND OwnerWindow() const override { return hwnd(); }
  bool ReceivePath(const wchar_t* path) override { return AddPicture(path); }
  std::unique_ptr<browser::ThumbProgress> CreateThumbProgress(HWND parent) override;

  // PanelEditor
  void PanelCommand(int command) override;

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override { Generate(); }
  void OnCancel() override;
  void OnCommand(int id, int code, HWND control) override;

 private:
  // A picture of a drop read (and made 24-bit) ahead on a worker thread.
  struct ReadAhead {
    bool done = false;
    int size = 0;
    uint8_t* dib = nullptr;
    // A copy of dib made by the reader, for the panel's original copy.
    uint8_t* original = nullptr;
    PixelAspect aspect;
    void Release();
  };
  bool AddPicture(const wchar_t* path, ReadAhead* ahead);
 public:
  // How far the readers of the last drop ran ahead of its panels at most
  // (pictures read and not yet made panels, when a read started).
  static int LastDropMostAheadForTesting();

 private:
  void ReadPicture(const std::wstring& path, ReadAhead* out);
  std::vector<size_t> PathsToReadAhead(const std::vector<std::wstring>& paths) const;
  bool CreateToolbar();
  void FitToToolbar();
  void LoadPlugins();
  void OnDropFiles(HDROP drop);
  void OnToolbarTip(NMHDR* hdr);
  bool OpenBrowser(bool archive, const wchar_t* path);
  void BackgroundDialog();
  void BatchEdit();
  void SavePlacement();
  // A reopened panel's picture: its source read and its edits replayed, or
  // the album's pixels where it was; false when neither gave a panel.
  bool ReopenPanel(int slot, const LayoutPanel& panel, const AlbumLayout& layout, const std::filesystem::path& album,
                   DibBlock* albumPicture, ReadAhead* read);

  HWND previousMain_;
  HWND toolbar_ = nullptr;
  HIMAGELIST images_ = nullptr;
  CSpiHost host_;
  std::unique_ptr<CImagePanelDlg> panels_[kSlots];
  std::unique_ptr<CFolderListDlg> folders_[kBrowsers];
  std::unique_ptr<CArchiveListDlg> archives_[kBrowsers];
  std::wstring tipText_;

  AlbumBackground back_;
  int moveUnit_ = 1;
  int separateMode_ = 1;
  int newWindow_ = 0;
  // The batch edit dialog's last values while the editor is open.
  int batchResize_ = 0;
  int batchFrame_ = 0;
  int batchPercent_ = 100;
  int batchFrameWidth_ = 4;
  COLORREF batchFrameColour_ = 0xFFFFFF;
  bool closed_ = false;
  // A reopened album: what to take at the opening, the background it was
  // drawn on (mode 2 draws that, not today's wallpaper), its title.
  std::optional<std::pair<std::filesystem::path, AlbumLayout>> pendingReopen_;
  LayoutBackground recorded_;
  std::vector<std::wstring> replaced_;
  std::wstring initialTitle_;
  std::wstring generated_;
};
