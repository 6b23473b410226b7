/*
 * Fills the shared browser window with one folder's entries and acts on the one chosen. A path
 * goes through pending_ into a build, where CollectEntries turns it into folder_ and table_.
 * Entries are then listed by ListEntry, or decoded by PrepareEntry on a worker and listed by
 * ListPrepared on the user-interface thread. List items carry pointers into table_, so the table
 * may be replaced only once the items are gone, which is why BuildFolder clears the listing first.
 */
#include "browser/folder_list_dlg.h"

#include "browser/serial_plugins.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "loader/spi_host_win.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "ui/message_box.h"
#include "ui/wait_cursor.h"

using browser::DirEntry;
using browser::StdIcon;

namespace {

// Standard images of this list, in the order they are loaded.
enum : int { kImgParent = 0, kImgFolder = 1, kImgArchive = 2, kImgNoThumb = 3, kImgReport = 4 };

const wchar_t kFolderText[] = L"文件目录";
const wchar_t kPictureText[] = L"图像文件";
const wchar_t kArchiveText[] = L"压缩文件";
const wchar_t kNoMemoryText[] = L"确保目录信息用缓冲区失败。";
const wchar_t kTooLongText[] = L"目录路径太长。";

}  // namespace

CFolderListDlg::CFolderListDlg(browser::BrowserOwner* owner, CSpiHost* host, HWND parent)
    : CBrowserFrame(IDD_FOLDER_LIST, IDC_FOLDER_LIST_VIEW, browser::BrowserKind::kFolder, owner, host, parent) {}

// The window must go while this class is still whole: once the base destructor runs, the overrides
// here can no longer be reached.
CFolderListDlg::~CFolderListDlg() {
  if (hwnd()) DestroyWindow(hwnd());
}

bool CFolderListDlg::OpenFolder(const std::wstring& folder) {
  // A build pumps messages, so a request can arrive in the middle of one; it is refused without a
  // message.
  if (OwnerBusy() || Building()) return false;
  std::wstring normal;
  if (!browser::NormaliseFolderPath(folder, &normal)) {
    if (hwnd()) ui::Warn(hwnd(), kTooLongText);
    return false;
  }
  if (!hwnd()) {
    // Set before Create, because the first build takes its path from pending_ and not from an
    // argument.
    pending_ = normal;
    return Create();
  }
  return BuildFolder(normal);
}

// `folder` must not refer to folder_: clearing the listing empties that string before it is copied
// to pending_.
bool CFolderListDlg::BuildFolder(const std::wstring& folder) {
  ClearListing();
  pending_ = folder;
  return GuardedBuild();
}

void CFolderListDlg::ReadOwnSettings() {
  // Only a stored 1 turns the mode on.
  newWindowMode_ = CSettingIO().Get(settings::kDirListNewWindow) == 1;
}

const wchar_t* CFolderListDlg::PreparationText() const { return L"准备中..."; }

int CFolderListDlg::CollectEntries() {
  // A path from OpenFolder is already normalised and passes through unchanged, since it ends in a
  // separator and no longer in "..".
  if (!browser::NormaliseFolderPath(pending_, &folder_)) {
    ui::Warn(hwnd(), kTooLongText);
    return -1;
  }
  if (browser::ListFolder(folder_, &table_) != browser::ListResult::kOk) {
    ui::Warn(hwnd(), kNoMemoryText);
    return -1;
  }
  return int(table_.count);
}

std::vector<StdIcon> CFolderListDlg::StandardIcons() const {
  // The position in this list is the image index, so the order must match the kImg constants
  // above.
  return {StdIcon::kParent, StdIcon::kFolder, StdIcon::kArchive, StdIcon::kNoThumbnail, StdIcon::kReportPicture};
}

std::vector<browser::ReportColumn> CFolderListDlg::Columns() const {
  // Column 0 shows the icon only; its header is one full-width blank. The
  // trailing blanks of the others widen their auto-sized columns.
  return {{L"\u3000", LVCFMT_LEFT},
          {L"文件名    ", LVCFMT_LEFT},
          {L"尺寸  ", LVCFMT_RIGHT},
          {L"类型", LVCFMT_LEFT},
          {L"路径", LVCFMT_LEFT}};
}

// Each path returns true: a file that cannot be shown is left out and does not fail the build.
bool CFolderListDlg::ListEntry(int index) {
  DirEntry& e = table_.entries[size_t(index)];
  // The item keeps the entry's address, which EntryOfItem reads back.
  const LPARAM data = reinterpret_cast<LPARAM>(&e);
  if (ReportMode()) {
    int item = -1;
    switch (e.type) {
      case browser::kDirParent:
        item = InsertItem(e.name, kImgParent, data);
        SetSubItem(item, 1, e.name);
        return true;
      case browser::kDirFolder:
        item = InsertItem(e.name, kImgFolder, data);
        SetSubItem(item, 1, e.name);
        SetSubItem(item, 3, kFolderText);
        SetSubItem(item, 4, e.path);
        return true;
      case browser::kDirFile: {
        // The table view needs only the file's kind, so no thumbnail is made here.
        const int kind = Host() ? Host()->ClassifyFile(e.path) : ClassifyFile(e.path, nullptr, 0, nullptr);
        if (kind == kClassNoPicture) return true;
        const bool archive = kind == kClassArchive;
        item = InsertItem(e.name, archive ? kImgArchive : kImgReport, data);
        SetSubItem(item, 1, e.name);
        // A negative size means unknown and leaves the cell blank.
        SetSubItem(item, 2, e.size >= 0 ? browser::FormatWithSeparators(e.size) : L"");
        SetSubItem(item, 3, archive ? kArchiveText : kPictureText);
        SetSubItem(item, 4, e.path);
        return true;
      }
      default:
        return true;
    }
  }
  if (e.type == browser::kDirParent || e.type == browser::kDirFolder) {
    InsertItem(e.name, e.type == browser::kDirParent ? kImgParent : kImgFolder, data);
    return true;
  }
  if (e.type != browser::kDirFile) return true;
  DibBlock dib;
  const int code = Host() ? Host()->LoadPicture(e.path, dib.out(), ThumbEdge())
                          : LoadPicture(e.path, dib.out(), ThumbEdge(), nullptr, 0, nullptr, nullptr);
  if (code == kLoadIsArchive) {
    InsertItem(e.name, kImgArchive, data);
    return true;
  }
  if (code < 0) return true;  // not a picture this program reads: left out
  // Tested only after loading, so that files which are no pictures are left out here too and do
  // not get the standard image.
  if (!ScreenThumbnails()) {
    InsertItem(e.name, kImgNoThumb, data);
    return true;
  }
  // From here on `code` is the picture's size in bytes, and AddThumbnail takes the block over.
  const int image = AddThumbnail(dib.release(), size_t(code));
  if (image >= 0) InsertItem(e.name, image, data);
  return true;
}

// Runs on workers side by side, so it only reads table_ and writes to `out`. Parent and folder
// entries stay kNotPrepared, which sends them through ListEntry later.
void CFolderListDlg::PrepareEntry(int index, browser::ThumbCanvas& canvas, PreparedEntry* out) {
  const DirEntry& e = table_.entries[size_t(index)];
  if (ReportMode() || e.type != browser::kDirFile) return;
  uint8_t* dib = nullptr;
  // The host's plug-ins one at a time; the built-in readers side by side.
  const int code = browser::LoadPictureSerially(Host(), e.path, &dib, ThumbEdge());
  // Taken out first, because below any code that is not negative counts as a size in bytes.
  if (code == kLoadIsArchive) {
    out->kind = PreparedEntry::kArchive;
    return;
  }
  // Not a picture this program reads, or no thumbnail of it: left out.
  out->kind = code >= 0 && MakeThumbnail(dib, size_t(code), canvas, WorkerReport(out), &out->pixels)
                  ? PreparedEntry::kThumbnail
                  : PreparedEntry::kLeftOut;
}

bool CFolderListDlg::ListPrepared(int index, const PreparedEntry& entry) {
  DirEntry& e = table_.entries[size_t(index)];
  const LPARAM data = reinterpret_cast<LPARAM>(&e);
  switch (entry.kind) {
    case PreparedEntry::kNotPrepared:
      return ListEntry(index);
    case PreparedEntry::kArchive:
      InsertItem(e.name, kImgArchive, data);
      return true;
    case PreparedEntry::kThumbnail: {
      // Appended here and not on the worker, so image indexes follow the listing order. An index
      // of -1 leaves the entry out.
      const int image = AddThumbnailBits(entry.pixels);
      if (image >= 0) InsertItem(e.name, image, data);
      return true;
    }
    case PreparedEntry::kLeftOut:
    case PreparedEntry::kFailed:  // not made here
      return true;
  }
  return true;
}

// The pointer leads into table_ and is valid only until the listing is cleared or rebuilt. Null
// when the list view has no such item.
const DirEntry* CFolderListDlg::EntryOfItem(int item) const {
  LVITEMW it{};
  it.mask = LVIF_PARAM;
  it.iItem = item;
  if (!SendMessageW(ListView(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return reinterpret_cast<const DirEntry*>(it.lParam);
}

void CFolderListDlg::Activate(int item) {
  ui::WaitCursor wait;
  const DirEntry* e = EntryOfItem(item);
  if (!e) return;
  // In new-window mode the parent entry goes to the owner as well, with its path still ending in
  // "..".
  if (e->type == browser::kDirFile || newWindowMode_) {
    // Copied first: the owner may open another listing in this window.
    const std::wstring path = e->path;
    if (Owner()) Owner()->ReceivePath(path.c_str());
    return;
  }
  const std::wstring path = e->path;
  std::wstring normal;
  if (!browser::NormaliseFolderPath(path, &normal)) {
    ui::Warn(hwnd(), kTooLongText);
    return;
  }
  // The rebuild frees the table, so `e` must not be used after this call.
  BuildFolder(normal);
}

void CFolderListDlg::ClearEntries() {
  // Items still in the list would now point at freed memory. pending_ is left alone, since a build
  // reads it after clearing.
  table_.entries.reset();
  table_.capacity = table_.count = 0;
  folder_.clear();
}
