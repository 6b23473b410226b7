// The archive list window (dialog 192): the pictures inside one archive that
// an archive plug-in reads, as thumbnails or as a table with sizes and the
// compression ratio. A chosen member is written to the work file
// "ArchiveWall-<process id>" and that file's path goes to the owner.
#pragma once

#include <cstdint>
#include <string>

#include "browser/browser_frame.h"
#include "loader/spi_host.h"

namespace browser {

// compressed x 100 / original in whole percent, truncated, against 1 for an
// empty member, at most 100.
int CompressionRatio(uint32_t compressed, uint32_t original);

}  // namespace browser

class CArchiveListDlg : public browser::CBrowserFrame {
 public:
  // `host` is the owner's plug-in host; it stays the owner's.
  CArchiveListDlg(browser::BrowserOwner* owner, CSpiHost* host, HWND parent);
  ~CArchiveListDlg() override;

  // Shows `archive`: creates the window on first use (true when it exists, also
  // after a failed first build, which leaves an empty listing), or rebuilds
  // it in place (true when the build succeeded). False when refused: another
  // browser of the same owner is building, there is no host, or the path
  // is too long.
  bool OpenArchive(const std::wstring& archive);
  void ClearListing() { CBrowserFrame::ClearListing(); }

  const std::wstring& ArchivePath() const { return archive_; }
  const std::wstring& ThumbWorkFile() const { return thumbWork_; }
  const std::wstring& ChosenWorkFile() const { return chosenWork_; }
  const SpiFileInfo* MemberOfItem(int item) const;

  // The work files go to <program folder>\ALBUM\; tests give a folder of
  // their own (with its trailing separator), or an empty text for the
  // program's.
  static std::wstring SetWorkFolderForTests(std::wstring folder);  // returns the one it replaces

 protected:
  const wchar_t* PreparationText() const override;
  std::wstring TitlePath() const override { return pending_; }
  int CollectEntries() override;
  std::wstring EntryName(int index) const override;
  bool ListEntry(int index) override;
  void PrepareEntry(int index, browser::ThumbCanvas& canvas, PreparedEntry* out) override;
  bool ListPrepared(int index, const PreparedEntry& entry) override;
  std::vector<browser::StdIcon> StandardIcons() const override;
  std::vector<browser::ReportColumn> Columns() const override;
  void Activate(int item) override;
  void ClearEntries() override;
  void ReadOwnSettings() override;

 private:
  bool BuildArchive(const std::wstring& archive);
  bool WriteWorkFile(const std::wstring& path, const uint8_t* data, size_t size) const;
  // The thumbnail work file of a build's worker: the named one for the
  // first, one beside it for each other.
  std::wstring ThumbWorkFileOf(int worker) const;
  void FreeMembers();

  std::wstring archive_;
  std::wstring pending_;
  std::wstring thumbWork_;
  std::wstring chosenWork_;
  SpiFileInfo* members_ = nullptr;
  size_t memberCount_ = 0;
  int plugin_ = -1;
  int openMode_ = 1;
};
