// The folder list window (dialog 190): one folder's parent entry,
// sub-folders, pictures and archives, as thumbnails or as a table. Folders
// are entered in place; a chosen file (or, in new-window mode, a chosen
// folder) goes to the owner.
#pragma once

#include <string>

#include "browser/browser_frame.h"
#include "browser/folder_listing.h"

class CFolderListDlg : public browser::CBrowserFrame {
 public:
  // `host` is the owner's loader, used for detection and loading; it stays
  // the owner's.
  CFolderListDlg(browser::BrowserOwner* owner, CSpiHost* host, HWND parent);
  ~CFolderListDlg() override;

  // Shows `folder`: creates the window on first use (true when it exists, also
  // after a failed first build, which leaves an empty listing), or rebuilds
  // it in place (true when the build succeeded). False when refused: another
  // browser of the same owner is building, or the path is too long.
  bool OpenFolder(const std::wstring& folder);
  // Removes the items, the image list and the table; zeroes the path.
  void ClearListing() { CBrowserFrame::ClearListing(); }

  // The folder shown, with its trailing separator (empty when none).
  const std::wstring& Folder() const { return folder_; }
  const browser::DirEntry* EntryOfItem(int item) const;

 protected:
  const wchar_t* PreparationText() const override;
  std::wstring TitlePath() const override { return pending_; }
  int CollectEntries() override;
  std::wstring EntryName(int index) const override { return table_.entries[size_t(index)].name; }
  bool ListEntry(int index) override;
  void PrepareEntry(int index, browser::ThumbCanvas& canvas, PreparedEntry* out) override;
  bool ListPrepared(int index, const PreparedEntry& entry) override;
  std::vector<browser::StdIcon> StandardIcons() const override;
  std::vector<browser::ReportColumn> Columns() const override;
  void Activate(int item) override;
  void ClearEntries() override;
  void ReadOwnSettings() override;

 private:
  bool BuildFolder(const std::wstring& folder);

  std::wstring folder_;
  std::wstring pending_;  // the path the first build takes
  browser::DirTable table_;
  bool newWindowMode_ = false;
};
