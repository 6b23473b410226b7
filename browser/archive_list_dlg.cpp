#include "browser/archive_list_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "browser/folder_listing.h"
#include "browser/serial_plugins.h"
#include "image/dib.h"
#include "loader/loader.h"
#include "loader/spi_host_win.h"
#include "res/resource.h"
#include "settings/program_paths_win.h"
#include "settings/setting_io_win.h"
#include "ui/message_box.h"
#include "ui/wait_cursor.h"

using browser::StdIcon;

namespace {

enum : int { kImgNoThumb = 0, kImgReport = 1 };

const wchar_t kNoFileText[] = L"没有找到文件。";
const wchar_t kWorkFileText[] = L"生成工作文件失败。";
const wchar_t kTooLongText[] = L"目录路径太长。";

std::wstring& WorkFolderForTests() {
  static std::wstring folder;
  return folder;
}

// Texts of the plug-ins are byte strings of the ANSI code page.
std::wstring FromAnsi(const char* text, size_t n) {
  if (n == 0) return std::wstring();
  const int len = MultiByteToWideChar(CP_ACP, 0, text, int(n), nullptr, 0);
  std::wstring out(size_t(len > 0 ? len : 0), L'\0');
  if (len > 0) MultiByteToWideChar(CP_ACP, 0, text, int(n), out.data(), len);
  return out;
}

std::wstring MemberName(const SpiFileInfo& m) { return FromAnsi(m.fileName, strnlen(m.fileName, sizeof m.fileName)); }

// The bytes of a member that count: what was extracted, but never more than
// the record says the member holds. A plug-in's memory block can be larger
// than the member (an allocation rounded up, padding), and those extra bytes
// are no part of the picture.
size_t MemberBytes(const SpiFileInfo& m, size_t extracted) {
  return uint64_t(extracted) < uint64_t(m.originalSize) ? extracted : size_t(m.originalSize);
}

}  // namespace

namespace browser {

int CompressionRatio(uint32_t compressed, uint32_t original) {
  const uint64_t ratio = uint64_t(compressed) * 100 / (original ? original : 1);
  return ratio > 100 ? 100 : int(ratio);
}

}  // namespace browser

std::wstring CArchiveListDlg::SetWorkFolderForTests(std::wstring folder) {
  return std::exchange(WorkFolderForTests(), std::move(folder));
}

CArchiveListDlg::CArchiveListDlg(browser::BrowserOwner* owner, CSpiHost* host, HWND parent)
    : CBrowserFrame(IDD_ARCHIVE_LIST, IDC_ARCHIVE_LIST_VIEW, browser::BrowserKind::kArchive, owner, host, parent) {}

CArchiveListDlg::~CArchiveListDlg() {
  if (hwnd()) DestroyWindow(hwnd());
  FreeMembers();
}

bool CArchiveListDlg::OpenArchive(const std::wstring& archive) {
  if (!Host() || OwnerBusy() || Building()) return false;
  if (archive.size() >= browser::kPathField) {
    if (hwnd()) ui::Warn(hwnd(), kTooLongText);
    return false;
  }
  if (!hwnd()) {
    pending_ = archive;
    return Create();
  }
  return BuildArchive(archive);
}

bool CArchiveListDlg::BuildArchive(const std::wstring& archive) {
  ClearListing();
  pending_ = archive;
  return GuardedBuild();
}

void CArchiveListDlg::ReadOwnSettings() {
  openMode_ = CSettingIO().Get(settings::kArchiveOpenMode);
  std::wstring folder = WorkFolderForTests();
  if (folder.empty()) {
    ProgramPaths paths{};
    if (FillProgramPaths(&paths)) folder = paths.albumFolder;
  }
  // The folder is made when missing; if that fails, writing the work files
  // says so.
  if (!folder.empty()) CreateDirectoryW(folder.c_str(), nullptr);
  // One pair per process: a tray instance and a single-picture instance
  // share the folder, and neither may overwrite what the other hands on.
  const std::wstring pid = std::to_wstring(GetCurrentProcessId());
  thumbWork_ = folder + L"ArchiveWork-" + pid;
  chosenWork_ = folder + L"ArchiveWall-" + pid;
}

const wchar_t* CArchiveListDlg::PreparationText() const { return L"准备解压中..."; }

void CArchiveListDlg::FreeMembers() {
  std::free(members_);
  members_ = nullptr;
  memberCount_ = 0;
  plugin_ = -1;
}

int CArchiveListDlg::CollectEntries() {
  archive_ = pending_;
  WIN32_FILE_ATTRIBUTE_DATA status;
  if (!GetFileAttributesExW(archive_.c_str(), GetFileExInfoStandard, &status)) {
    ui::Warn(hwnd(), kNoFileText);
    return -1;
  }
  if (status.nFileSizeHigh == 0 && status.nFileSizeLow == 0) return 0;
  FreeMembers();
  size_t count = 0;
  const int code = Host()->ListArchive(archive_, &members_, &count);
  if (code < 0) {
    members_ = nullptr;
    CSpiHost::ShowLoadError(hwnd(), code);
    return -1;
  }
  plugin_ = code;
  size_t n = 0;
  while (n < count && members_[n].method[0] != 0) ++n;
  memberCount_ = n;
  return int(n);
}

std::wstring CArchiveListDlg::EntryName(int index) const { return MemberName(members_[size_t(index)]); }

std::vector<StdIcon> CArchiveListDlg::StandardIcons() const {
  return {StdIcon::kNoThumbnail, StdIcon::kReportPicture};
}

std::vector<browser::ReportColumn> CArchiveListDlg::Columns() const {
  // Column 0 shows the icon only; its header is one full-width blank. The
  // trailing blanks of the others widen their auto-sized columns.
  return {{L"\u3000", LVCFMT_LEFT},        {L"文件名    ", LVCFMT_LEFT}, {L"原尺寸  ", LVCFMT_RIGHT},
          {L"压缩尺寸  ", LVCFMT_RIGHT}, {L"比率  ", LVCFMT_RIGHT},   {L"类型  ", LVCFMT_LEFT}};
}

bool CArchiveListDlg::WriteWorkFile(const std::wstring& path, const uint8_t* data, size_t size) const {
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return false;
  const bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
  return (std::fclose(f) == 0) && ok;
}

bool CArchiveListDlg::ListEntry(int index) {
  SpiFileInfo& m = members_[size_t(index)];
  if (m.fileName[0] == 0) return true;
  uint8_t* data = nullptr;
  size_t size = 0;
  // Every use below takes the size really extracted, at most the record's.
  if (Host()->ExtractMember(plugin_, archive_, m, &data, &size) != 0 || !data) {
    std::free(data);
    return true;
  }
  size = MemberBytes(m, size);
  const bool iconView = !ReportMode();
  // The built-in readers take these formats from a file only: their bytes go
  // through the thumbnail work file.
  if (iconView && (IsBuiltInPicture(data, size) || openMode_ == 0)) {
    if (!WriteWorkFile(thumbWork_, data, size)) {
      ui::Warn(hwnd(), kWorkFileText);
      std::free(data);
      return false;
    }
  }
  const LPARAM itemData = reinterpret_cast<LPARAM>(&m);
  const std::wstring name = MemberName(m);
  if (!iconView || !ScreenThumbnails()) {
    const int kind = Host()->ClassifyFile(thumbWork_, data, size);
    std::free(data);
    if (kind == kClassNoPicture) return true;
    if (iconView) {
      InsertItem(name, kImgNoThumb, itemData);
      return true;
    }
    const int item = InsertItem(name, kImgReport, itemData);
    SetSubItem(item, 1, name);
    SetSubItem(item, 2, browser::FormatWithSeparators(m.originalSize));
    SetSubItem(item, 3, browser::FormatWithSeparators(m.compressedSize));
    SetSubItem(item, 4, std::to_wstring(browser::CompressionRatio(m.compressedSize, m.originalSize)) + L"%");
    SetSubItem(item, 5, FromAnsi(m.method, strnlen(m.method, sizeof m.method)));
    return true;
  }
  uint8_t* dib = nullptr;
  const int code = Host()->LoadPicture(thumbWork_, &dib, ThumbEdge(), openMode_ == 1 ? data : nullptr,
                                       openMode_ == 1 ? size : 0);
  std::free(data);
  if (code < 0) return true;
  DeleteFileW(thumbWork_.c_str());
  const int image = AddThumbnail(dib, size_t(code));
  if (image >= 0) InsertItem(name, image, itemData);
  return true;
}

std::wstring CArchiveListDlg::ThumbWorkFileOf(int worker) const {
  return worker == 0 ? thumbWork_ : thumbWork_ + L"-" + std::to_wstring(worker);
}

// The thumbnails' part of ListEntry on a worker (the frame asks for it in the
// icon view with thumbnails only): extracting through the archive plug-in
// and any decoding plug-in one call at a time, the built-in readers and the
// reduction side by side, each worker with a work file of its own. Nothing
// here touches the list or shows a message; ListPrepared does, in order.
void CArchiveListDlg::PrepareEntry(int index, browser::ThumbCanvas& canvas, PreparedEntry* out) {
  const SpiFileInfo& m = members_[size_t(index)];
  out->kind = PreparedEntry::kLeftOut;
  if (m.fileName[0] == 0) return;
  uint8_t* data = nullptr;
  size_t size = 0;
  int code = 0;
  {
    const std::lock_guard<std::mutex> lock(browser::PluginMutex());
    code = Host()->ExtractMember(plugin_, archive_, m, &data, &size);
  }
  if (code != 0 || !data) {
    std::free(data);
    return;
  }
  size = MemberBytes(m, size);
  const std::wstring work = ThumbWorkFileOf(canvas.worker);
  const bool written = IsBuiltInPicture(data, size) || openMode_ == 0;
  if (written) {
    if (!WriteWorkFile(work, data, size)) {
      std::free(data);
      out->kind = PreparedEntry::kFailed;
      return;
    }
  }
  uint8_t* dib = nullptr;
  const int loaded = browser::LoadPictureSerially(Host(), work, &dib, ThumbEdge(), openMode_ == 1 ? data : nullptr,
                                                  openMode_ == 1 ? size : 0);
  std::free(data);
  // Deleted also after a failed read: which worker lists a member last
  // varies, and no run may leave a file behind that another would not.
  if (written || loaded >= 0) DeleteFileW(work.c_str());
  if (loaded < 0) return;
  if (MakeThumbnail(dib, size_t(loaded), canvas, WorkerReport(out), &out->pixels)) out->kind = PreparedEntry::kThumbnail;
}

bool CArchiveListDlg::ListPrepared(int index, const PreparedEntry& entry) {
  SpiFileInfo& m = members_[size_t(index)];
  switch (entry.kind) {
    case PreparedEntry::kNotPrepared:
      return ListEntry(index);
    case PreparedEntry::kFailed:
      ui::Warn(hwnd(), kWorkFileText);
      return false;
    case PreparedEntry::kThumbnail: {
      const int image = AddThumbnailBits(entry.pixels);
      if (image >= 0) InsertItem(MemberName(m), image, reinterpret_cast<LPARAM>(&m));
      return true;
    }
    case PreparedEntry::kLeftOut:
    case PreparedEntry::kArchive:  // an archive inside gives no thumbnail
      return true;
  }
  return true;
}

const SpiFileInfo* CArchiveListDlg::MemberOfItem(int item) const {
  LVITEMW it{};
  it.mask = LVIF_PARAM;
  it.iItem = item;
  if (!SendMessageW(ListView(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return reinterpret_cast<const SpiFileInfo*>(it.lParam);
}

void CArchiveListDlg::Activate(int item) {
  ui::WaitCursor wait;
  const SpiFileInfo* m = MemberOfItem(item);
  if (!m || m->fileName[0] == 0) return;
  uint8_t* data = nullptr;
  size_t size = 0;
  const int code = Host()->ExtractMember(plugin_, archive_, *m, &data, &size);
  if (code != 0) {
    std::free(data);
    CSpiHost::ShowLoadError(hwnd(), code);
    return;
  }
  const bool written = WriteWorkFile(chosenWork_, data, MemberBytes(*m, size));
  std::free(data);
  if (!written) {
    ui::Warn(hwnd(), kWorkFileText);
    return;
  }
  // Copied first: the owner may reopen this window with another archive.
  const std::wstring path = chosenWork_;
  if (Owner()) Owner()->ReceivePath(path.c_str());
}

void CArchiveListDlg::ClearEntries() {
  FreeMembers();
  archive_.clear();
}
