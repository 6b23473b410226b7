// The frame both browser windows share: a resizable modeless dialog filled
// by one list view that shows thumbnails (icon view) or a table (report
// view), the image list with the standard icons, the build loop with its
// progress window, the stored placement, and drops handed to the owner. The
// folder list and the archive list add what they list and what choosing an
// entry does.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/browser_owner.h"
#include "browser/thumbnail.h"
#include "ui/anchor.h"
#include "ui/dialog.h"

class CSpiHost;

namespace browser {

// A report-view column: header text (with its widening blanks) and format.
struct ReportColumn {
  const wchar_t* header;
  int format;  // LVCFMT_LEFT or LVCFMT_RIGHT
};

// Standard icon roles, in the resource table's order.
enum class StdIcon { kParent, kFolder, kArchive, kNoThumbnail, kReportPicture };
// The icon resource for a role at thumbnail edge S (report views pass 16).
int StdIconId(StdIcon role, int edge);

// Tests pretend other screen depths through this (0: the real one).
int SetScreenBitsForTests(int bits);  // returns the one it replaces
// The lists' background: white, or the system's window colour while a
// high-contrast theme is on. Tests pretend the theme through the seam
// (1 on, 0 off, -1 the system's).
COLORREF ListBackground();
int SetHighContrastForTests(int state);  // returns the one it replaces

class CBrowserFrame : public ui::Dialog {
 public:
  CBrowserFrame(UINT templateId, int listId, BrowserKind kind, BrowserOwner* owner, CSpiHost* host, HWND parent);
  // Derived classes destroy the window in their own destructors.
  ~CBrowserFrame() override;

  HWND ListView() const { return Item(listId_); }
  HIMAGELIST ImageList() const { return imageList_; }
  bool ReportMode() const { return reportMode_; }
  int ThumbEdge() const { return edge_; }
  // True while this window builds its listing.
  bool Building() const { return building_; }
  BrowserOwner* Owner() const { return owner_; }

 protected:
  // The per-window part of a build.
  virtual const wchar_t* PreparationText() const = 0;
  virtual std::wstring TitlePath() const = 0;
  // Collects the entries; their number, or -1 after a failure that has been
  // shown (the listing is then cleared by the frame).
  virtual int CollectEntries() = 0;
  virtual std::wstring EntryName(int index) const = 0;
  // Lists one entry (may call AddThumbnail and InsertItem). False fails the
  // whole build.
  virtual bool ListEntry(int index) = 0;
  // An entry's decoding done ahead on a worker thread (one per core) while
  // the listing goes on in order on the user-interface thread.
  struct PreparedEntry {
    // kFailed: the whole build fails at this entry; ListPrepared says why.
    enum Kind { kNotPrepared, kLeftOut, kArchive, kThumbnail, kFailed } kind = kNotPrepared;
    std::vector<uint8_t> pixels;  // kThumbnail: the image-list entry's bits
    std::vector<uint8_t> preview;  // kThumbnail: the reduced picture, for the preview box
  };
  // Runs on a worker thread: touches no window and no state but `canvas`
  // (the worker's own) and `out`. Entries left kNotPrepared are listed by
  // ListEntry.
  virtual void PrepareEntry(int /*index*/, ThumbCanvas& /*canvas*/, PreparedEntry* /*out*/) {}
  // Lists entry `index` from what PrepareEntry made; same result as ListEntry.
  virtual bool ListPrepared(int index, const PreparedEntry& /*entry*/) { return ListEntry(index); }
  virtual std::vector<StdIcon> StandardIcons() const = 0;
  virtual std::vector<ReportColumn> Columns() const = 0;
  // Acts on list item `item`.
  virtual void Activate(int item) = 0;
  // Frees the window's own table; the frame clears items and image list.
  virtual void ClearEntries() = 0;
  // Reads the window's own settings at initialisation.
  virtual void ReadOwnSettings() {}

  // Removes all items, deletes the image list and frees the table.
  void ClearListing();
  // The build loop; true on success (also when interrupted).
  bool RunBuild();
  // Runs a build with the window and the owner disabled.
  bool GuardedBuild();

  // Helpers for the per-entry work.
  int InsertItem(const std::wstring& label, int image, LPARAM data);
  void SetSubItem(int item, int column, const std::wstring& text);
  // The image index of standard icon number `n` of StandardIcons().
  int StdImage(int n) const { return n; }
  // Makes a thumbnail of a loaded picture (taken over) and appends it to
  // the image list; its image index, or -1.
  int AddThumbnail(uint8_t* dib, size_t bytes);
  // The same for bits MakeThumbnail made.
  int AddThumbnailBits(const std::vector<uint8_t>& pixels);
  // The progress window's lower bar and preview box, or null.
  ThumbReport Report() const;
  // What PrepareEntry passes to MakeThumbnail on a worker: no bar and no
  // preview box, the reduced picture kept in `out` for the preview drawn as
  // it is listed; warnings still name this window (a job's thread hands its
  // message boxes to the user-interface thread).
  ThumbReport WorkerReport(PreparedEntry* out) const;
  bool ScreenThumbnails() const { return canvas_.rule.thumbnails; }
  CSpiHost* Host() const { return host_; }
  // True when the owner's browsers must refuse requests now.
  bool OwnerBusy() const { return owner_ && owner_->Building(); }

  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnSize();
  void OnDropFiles(HDROP drop);
  void OnDestroy();
  void OnSysColorChange(WPARAM wp, LPARAM lp);
  void OnNotify(const NMHDR* hdr);
  void ActivateSelection();
  void SetUpReportColumns();
  bool PrepareImageList();
  void PumpMessages();
  bool ListEntries(int n, HWND upper, ThumbProgress* progress, int* visited);
  bool ListEntriesInParallel(int n, HWND upper, ThumbProgress* progress, int* visited);
  // The preview box and lower bar as MakeThumbnail leaves them for a
  // picture reduced on a worker.
  void ShowPreparedPreview(const PreparedEntry& entry) const;
  void RestorePlacement();
  void SavePlacement();

  int listId_;
  BrowserKind kind_;
  BrowserOwner* owner_;
  CSpiHost* host_;
  HIMAGELIST imageList_ = nullptr;
  bool reportMode_ = false;
  int edge_ = 64;
  int samColor_ = 3;
  int nextImage_ = 0;
  bool building_ = false;
  ThumbCanvas canvas_;
  std::vector<uint8_t> pixels_;  // one thumbnail's bits, reused across the build
  HBITMAP bitmap_ = nullptr;
  ThumbProgress* progress_ = nullptr;
  ui::AnchorRecord anchors_[2] = {};
};

}  // namespace browser
