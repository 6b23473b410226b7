// The album list "Parlourscape [相册列表]" (dialog 143): every stored album
// with its title, size and creation time, a preview of the selected one, and
// what can be done with it: set as wallpaper, reopen in the album editor
// (albums with a layout), retitle, delete, save as a picture file. The tray
// opens it modally as the application's main window.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "album/album_list.h"
#include "image/dib_win.h"
#include "res/resource.h"
#include "ui/anchor.h"
#include "ui/dialog.h"

// The window's caption with the number of older albums the list leaves
// out, when there are any.
std::wstring AlbumListCaption(const std::wstring& caption, size_t notShown);

class CAlbumListDlg : public ui::Dialog {
 public:
  // `previousMain` gets the main-window role back when the list closes.
  CAlbumListDlg(HWND previousMain, HWND parent);
  ~CAlbumListDlg() override;

  // Timer that refreshes the selection after a key moved it.
  static constexpr UINT_PTR kKeyTimer = 3025;
  static constexpr UINT kKeyTimerMs = 100;

  // For tests: the records in folder order, the album the window acts on,
  // and the preview picture.
  const std::vector<AlbumListRecord>& records() const { return records_; }
  const std::wstring& currentPath() const { return currentPath_; }
  const CDib& preview() const { return preview_; }
  // Accepted albums beyond the newest 200, which the list leaves out.
  size_t notShown() const { return notShown_; }

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnCommand(int id, int code, HWND control) override;

 private:
  HWND List() const { return Item(IDC_ALBUM_LIST); }
  void SetUpList();
  void BuildRecords();
  void ShowNotShownCount();
  void FillList();
  void SizeColumns();
  void SortBy(int column, int sign);
  void OnColumnClick(int column);
  LRESULT OnListNotify(const NMHDR* nm);
  void OnKeyTimer();
  // The first selected item's record, or null.
  AlbumListRecord* SelectedRecord(int* item = nullptr);
  void RefreshSelection();
  void EnableActions();
  void LoadPreview();
  void DrawPreview(const DRAWITEMSTRUCT* dis);
  void RepaintPreview();
  void OnClearWallpaper();
  void OnRetitle();
  void OnDelete();
  // The selected album back in the album editor, run modally over the list;
  // a new album it makes is selected in the list afterwards.
  void OnReopen();
  void SelectAlbum(const std::wstring& path);
  void OnSave();
  // The save dialog and the checks of the final path; false when cancelled
  // or refused.
  bool AskSaveTarget(const AlbumListRecord& record, int* type, std::wstring* path);
  void SetItemTitle(int item, const AlbumListRecord& record);
  // The rows' "参与轮换" check boxes: set from AlbumRotateList when the list
  // is filled, and stored back at each click.
  void CheckRotationRows();
  void SaveRotationMarks();
  void RestorePlacement();
  void Close();
  static int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM self);

  HWND previousMain_;
  std::vector<AlbumListRecord> records_;
  size_t notShown_ = 0;
  std::wstring caption_;  // as the template gives it
  HIMAGELIST images_ = nullptr;
  int directions_[4] = {1, 1, 1, 1};
  int sortColumn_ = kAlbumSortCreated;
  int sortSign_ = 1;
  std::wstring currentPath_;
  CDib preview_;
  int previewHokan_ = 1;
  bool previewReduced_ = false;
  ui::AnchorRecord anchors_[11] = {};
  bool filling_ = false;  // check boxes change while the rows are made
};
