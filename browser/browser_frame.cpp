/*
 * Fills a list view with the entries a derived class supplies, as thumbnails or as a table, and
 * handles the window's input around that. A build runs on the window's own thread: GuardedBuild
 * enters RunBuild, which prepares the canvas and image list, asks CollectEntries for the count and
 * lists the entries one by one or through workers. Finished pixels become image list entries and
 * then list items. Messages are read during a build, so the window can close in the middle of it;
 * `building_` therefore holds back clearing, activation, drops and cancelling until RunBuild has
 * cleaned up.
 */
#include "browser/browser_frame.h"

#include <shellapi.h>
#include <utility>

#include <atomic>
#include <mutex>

#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "ui/app.h"
#include "ui/job_runner.h"
#include "ui/message_box.h"
#include "ui/parallel.h"
#include "ui/raise.h"
#include "ui/wait_cursor.h"

namespace browser {

namespace {

// 0 means the depth of the real screen is asked for in RunBuild.
int g_screenBitsForTests = 0;
// Negative asks the system, 0 forces normal contrast and a positive value forces high contrast.
int g_highContrastForTests = -1;

constexpr int kMinTrackWidth = 100;
constexpr int kMinTrackHeight = 64;
constexpr int kReportIconEdge = 16;

// A build may run without a progress window or without one of its bars, so a null bar is simply
// skipped.
void SetBar(HWND bar, UINT msg, WPARAM wp, LPARAM lp) {
  if (bar) SendMessageW(bar, msg, wp, lp);
}

}  // namespace

int SetScreenBitsForTests(int bits) { return std::exchange(g_screenBitsForTests, bits); }
int SetHighContrastForTests(int state) { return std::exchange(g_highContrastForTests, state); }

COLORREF ListBackground() {
  bool high = g_highContrastForTests > 0;
  if (g_highContrastForTests < 0) {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof hc;
    high = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
  }
  // The list draws its text in the system's window text colour; a theme
  // that makes that light needs the theme's own dark background under it.
  return high ? GetSysColor(COLOR_WINDOW) : RGB(255, 255, 255);
}

int StdIconId(StdIcon role, int edge) {
  // Rows: parent, folder, archive, picture without thumbnail, report picture;
  // columns: every other edge, 80, 96.
  static const int kIds[5][3] = {
      {IDI_BROWSE_PARENT, IDI_BROWSE_PARENT_80, IDI_BROWSE_PARENT_96},
      {IDI_BROWSE_FOLDER, IDI_BROWSE_FOLDER_80, IDI_BROWSE_FOLDER_96},
      {IDI_BROWSE_ARCHIVE, IDI_BROWSE_ARCHIVE_80, IDI_BROWSE_ARCHIVE_96},
      {IDI_BROWSE_PICTURE, IDI_BROWSE_PICTURE_80, IDI_BROWSE_PICTURE_96},
      {IDI_BROWSE_REPORT_PICTURE, IDI_BROWSE_REPORT_PICTURE, IDI_BROWSE_REPORT_PICTURE},
  };
  const int column = edge == 80 ? 1 : edge == 96 ? 2 : 0;
  // The enum value of `role` is the row, so StdIcon and the table must keep the same order. The
  // folder at edge 80 gives column 1, while edge 16 of the report mode falls into column 0.
  return kIds[int(role)][column];
}

CBrowserFrame::CBrowserFrame(UINT templateId, int listId, BrowserKind kind, BrowserOwner* owner, CSpiHost* host,
                             HWND parent)
    : ui::Dialog(templateId, parent), listId_(listId), kind_(kind), owner_(owner), host_(host) {}

// The window is destroyed by the derived class's destructor, while its
// overrides still exist (WM_DESTROY clears the listing through them).
CBrowserFrame::~CBrowserFrame() {
  if (imageList_) ImageList_Destroy(imageList_);
  if (bitmap_) DeleteObject(bitmap_);
}

BOOL CBrowserFrame::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  anchors_[0] = {listId_, ui::kAnchorBoth, 0, 0, 0};
  anchors_[1] = {0, 0, 0, 0, 0};
  ui::AnchorInit(hwnd(), anchors_);
  RestorePlacement();
  ui::RaiseWindow(hwnd());
  ShowWindow(hwnd(), SW_SHOW);
  // The stored placement was applied while the window was hidden, when the
  // anchors ignore every size; the list takes the restored size now.
  OnSize();

  // These settings come before the build because they fix its shape: `reportMode_` picks the
  // columns and the listing path, `edge_` sizes the canvas, the image list and the icons.
  CSettingIO io;
  reportMode_ = io.Get(settings::kDirListReportMode) == 1;
  edge_ = ThumbSizeFromSetting(io.Get(settings::kDirListSamSize));
  samColor_ = io.Get(settings::kDirListSamColor);
  ReadOwnSettings();
  if (reportMode_) SetUpReportColumns();
  // The result is not used: after a failed build the window stays open with an empty listing.
  GuardedBuild();
  return TRUE;
}

void CBrowserFrame::RestorePlacement() { CSettingIO().RestorePlacement(settings::kDirListWindowData, hwnd()); }

void CBrowserFrame::SavePlacement() {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (GetWindowPlacement(hwnd(), &wp)) CSettingIO().WritePlacement(settings::kDirListWindowData, wp);
}

void CBrowserFrame::SetUpReportColumns() {
  HWND list = ListView();
  LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  SetWindowLongPtrW(list, GWL_STYLE, (style & ~LONG_PTR(LVS_TYPEMASK)) | LVS_REPORT);
  const LPARAM ex = SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, ex | LVS_EX_FULLROWSELECT);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  SendMessageW(list, LVM_DELETECOLUMN, 0, 0);
  SendMessageW(list, LVM_DELETECOLUMN, 1, 0);
  const std::vector<ReportColumn> columns = Columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    LVCOLUMNW c{};
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    c.fmt = columns[i].format;
    // A provisional width; RunBuild sizes the columns to their contents once the rows are in.
    c.cx = 20;
    c.pszText = const_cast<wchar_t*>(columns[i].header);
    c.iSubItem = int(i);
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&c));
  }
}

bool CBrowserFrame::PrepareImageList() {
  HWND list = ListView();
  // The list lets go of the old image list before it is destroyed, so it never draws from a dead
  // handle.
  SendMessageW(list, LVM_SETIMAGELIST, reportMode_ ? LVSIL_SMALL : LVSIL_NORMAL, 0);
  if (imageList_) ImageList_Destroy(imageList_);
  const int cx = reportMode_ ? kReportIconEdge : edge_;
  imageList_ = ImageList_Create(cx, cx, ImageListColourFlag(samColor_), reportMode_ ? 10 : 500,
                                reportMode_ ? 10 : 1000);
  if (!imageList_) return false;
  ImageList_SetBkColor(imageList_, ListBackground());
  // The order of StandardIcons fixes the image indexes that derived classes pass to InsertItem:
  // the first role is image 0, the second image 1. Thumbnails are appended after them.
  for (StdIcon role : StandardIcons()) {
    HICON icon = static_cast<HICON>(LoadImageW(ui::Instance(), MAKEINTRESOURCEW(StdIconId(role, reportMode_ ? 16 : edge_)),
                                               IMAGE_ICON, cx, cx, LR_DEFAULTCOLOR));
    // Index -1 appends. The image list keeps its own copy, so the icon can be destroyed right
    // away.
    ImageList_ReplaceIcon(imageList_, -1, icon);
    if (icon) DestroyIcon(icon);
  }
  nextImage_ = ImageList_GetImageCount(imageList_);
  SendMessageW(list, LVM_SETIMAGELIST, reportMode_ ? LVSIL_SMALL : LVSIL_NORMAL,
               reinterpret_cast<LPARAM>(imageList_));
  // The spacing covers the picture plus a margin and room for the label: edge 80 gives cells 90
  // wide and 108 high.
  if (!reportMode_) SendMessageW(list, LVM_SETICONSPACING, 0, MAKELPARAM(edge_ + 10, edge_ + 28));
  if (bitmap_) DeleteObject(bitmap_);
  // One transfer bitmap serves all thumbnails of a build. Its depth comes from the canvas rule,
  // for example 3 bytes per pixel give 24 bits, so `canvas_` must have been prepared before this
  // method runs.
  bitmap_ = CreateBitmap(edge_, edge_, 1, UINT(canvas_.rule.bytesPerPixel * 8), nullptr);
  return bitmap_ != nullptr;
}

bool CBrowserFrame::GuardedBuild() {
  // The guard lives until RunBuild has returned, so it also covers the cleanup at the end and is
  // released on every way out.
  BuildGuard guard(owner_, hwnd());
  return RunBuild();
}

void CBrowserFrame::PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit for the message loop that owns it.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool CBrowserFrame::RunBuild() {
  building_ = true;
  // Kept in a local because hwnd() can become null while messages are dispatched during the build.
  HWND self = hwnd();
  ui::RaiseWindow(self);
  SetWindowTextW(self, (L"目录列表 > " + TitlePath()).c_str());

  std::unique_ptr<ThumbProgress> progress =
      owner_ ? owner_->CreateThumbProgress(self) : MakeDefaultThumbProgress(self);
  // A borrowed pointer for Report(); the local `progress` owns the object and ends with this
  // build.
  progress_ = progress.get();
  HWND upper = progress ? progress->UpperBar() : nullptr;
  HWND lower = progress ? progress->LowerBar() : nullptr;
  if (progress) {
    progress->SetMessage(L"正在生成目录列表");
    progress->SetItemName(PreparationText());
    for (HWND bar : {upper, lower}) {
      SetBar(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
      SetBar(bar, PBM_SETPOS, 0, 0);
    }
  }

  bool ok = false;
  int visited = 0;
  // A loop that runs once: each failure breaks out to the shared cleanup below instead of
  // returning past it.
  do {
    HDC dc = GetDC(self);
    if (!dc) {
      ui::Warn(self, L"读取设备信息失败。");
      break;
    }
    const int bits = g_screenBitsForTests ? g_screenBitsForTests : GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(self, dc);
    const ScreenRule rule = ScreenRuleFor(bits, kind_);
    // This must precede PrepareImageList, which reads the pixel size from `canvas_.rule`.
    if (!canvas_.Prepare(edge_, rule)) {
      ui::Warn(self, L"确保图像列表传送用缓冲区失败。");
      break;
    }
    if (!PrepareImageList()) {
      ui::Warn(self, L"读取设备信息失败。");
      break;
    }
    const int n = CollectEntries();
    // A negative count is a failure and ends the build; 0 is a valid, empty listing.
    if (n < 0) break;
    SetBar(upper, PBM_SETRANGE, 0, MAKELPARAM(0, n));
    HWND list = ListView();
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(list, LVM_SETBKCOLOR, 0, ListBackground());
    ok = ListEntries(n, upper, progress.get(), &visited);
    // The auto-size measures headers and cell texts, so it has to follow the insertion of the
    // rows. The window is checked again because it may have been closed while they were listed.
    if (ok && hwnd() && reportMode_) {
      const int columns = int(Columns().size());
      for (int c = 0; c < columns; ++c) SendMessageW(list, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE_USEHEADER);
    }
  } while (false);

  SetBar(upper, PBM_SETPOS, WPARAM(visited), 0);
  canvas_.rgb.clear();
  canvas_.rgb.shrink_to_fit();
  if (bitmap_) {
    DeleteObject(bitmap_);
    bitmap_ = nullptr;
  }
  // Cleared before the object goes, so that Report() cannot hand out bars of a destroyed progress
  // window.
  progress_ = nullptr;
  progress.reset();
  building_ = false;
  // `building_` has to be false by now, or ClearListing would return at once. This call also makes
  // up for the clearing that OnDestroy skipped if the window was closed during the build.
  if (!ok || !hwnd()) ClearListing();
  return ok;
}

bool CBrowserFrame::ListEntries(int n, HWND upper, ThumbProgress* progress, int* visited) {
  // Thumbnails are worth workers; a table or the picture icon is not.
  if (!reportMode_ && ScreenThumbnails()) return ListEntriesInParallel(n, upper, progress, visited);
  for (int i = 0; i < n; ++i) {
    SetBar(upper, PBM_SETPOS, WPARAM(i), 0);
    if (progress) progress->SetItemName(EntryName(i));
    PumpMessages();
    // The window may have been closed by what the pump dispatched.
    if (!hwnd() || (progress && progress->Interrupted())) break;
    // Counted before listing, so an entry that fails still moves the final bar position.
    ++*visited;
    if (!ListEntry(i)) return false;
  }
  // An interrupted run also ends here with true, so the entries listed so far stay; false comes
  // from a failing ListEntry and makes RunBuild clear everything.
  return true;
}

// The pictures are decoded and reduced by one worker per core while this
// thread keeps reading messages (the interrupt button among them); each
// entry is listed here in the listing's order as soon as it and every entry
// before it are ready, with the same steps, names and interrupt checks as
// one by one.
bool CBrowserFrame::ListEntriesInParallel(int n, HWND upper, ThumbProgress* progress, int* visited) {
  const int workers = ui::WorkersFor(n, ui::CoreCount());
  std::vector<std::unique_ptr<ThumbCanvas>> canvases;
  // The canvases are made before any worker starts, so a failure can be reported here and nothing
  // has to be stopped. The number in `worker` tells their users apart, for example to give each a
  // work file name of its own.
  for (int w = 0; w < workers; ++w) {
    auto canvas = std::make_unique<ThumbCanvas>();
    canvas->worker = w;
    if (!canvas->Prepare(edge_, canvas_.rule)) {
      ui::Warn(hwnd(), L"确保图像列表传送用缓冲区失败。");
      return false;
    }
    canvases.push_back(std::move(canvas));
  }
  std::mutex canvasMutex;
  // The slots need no lock: each is filled by the worker that has its index and read here only
  // after that worker has called Done for it.
  std::vector<PreparedEntry> prepared(size_t(n > 0 ? n : 0));
  std::atomic<bool> stop{false};
  bool ok = true;
  ui::RunJob(hwnd(), [&](ui::JobContext& job) {
    // If the entries finish in the order 2, 0, 1, entry 0 is delivered first, then 1 and 2
    // together once 1 is done.
    ui::InOrderDelivery order(n, [&](int i) {
      job.Post([&, i] {
        // Deliveries posted before the stop may still arrive; they are dropped without touching
        // the list or the count.
        if (stop.load()) return;
        SetBar(upper, PBM_SETPOS, WPARAM(i), 0);
        if (progress) progress->SetItemName(EntryName(i));
        if (!hwnd() || (progress && progress->Interrupted())) {
          // An interrupt sets `stop` but leaves `ok` true, so the partial listing is kept as in
          // the one-by-one path.
          stop.store(true);
          return;
        }
        ++*visited;
        ShowPreparedPreview(prepared[size_t(i)]);
        if (!ListPrepared(i, prepared[size_t(i)])) {
          ok = false;
          stop.store(true);
        }
        // Gives the pixels and preview back as soon as they are listed, so memory holds just the
        // entries still waiting.
        prepared[size_t(i)] = PreparedEntry();
      });
    });
    ui::ForEachParallel(
        n, workers,
        [&](int i) {
          const ui::JobThreadScope scope(&job);
          std::unique_ptr<ThumbCanvas> canvas;
          {
            std::lock_guard<std::mutex> lock(canvasMutex);
            // Taking the last canvas relies on no more than `workers` entries being prepared at
            // once, since there is one canvas for each. The lock covers just the exchange, not the
            // decoding.
            canvas = std::move(canvases.back());
            canvases.pop_back();
          }
          PrepareEntry(i, *canvas, &prepared[size_t(i)]);
          {
            std::lock_guard<std::mutex> lock(canvasMutex);
            canvases.push_back(std::move(canvas));
          }
          // Comes last, because the entry may be listed from this moment on and its slot must be
          // complete.
          order.Done(i);
        },
        [&] { return stop.load(); });
  });
  return ok;
}

void CBrowserFrame::ShowPreparedPreview(const PreparedEntry& entry) const {
  // Without a preview the box keeps the picture it shows.
  if (entry.preview.empty()) return;
  const ThumbReport report = Report();
  if (report.lowerBar) SendMessageW(report.lowerBar, PBM_SETPOS, 0, 0);
  DrawThumbnailPreview(report.previewBox, entry.preview.data());
}

ThumbReport CBrowserFrame::WorkerReport(PreparedEntry* out) const {
  ThumbReport report;
  report.owner = hwnd();
  // The preview goes into the entry instead of onto the screen; ShowPreparedPreview draws it
  // later, in listing order. `out` must outlive the report.
  report.preview = &out->preview;
  return report;
}

ThumbReport CBrowserFrame::Report() const {
  ThumbReport report;
  // Outside a build `progress_` is null, and the report then names no bar and no box.
  report.lowerBar = progress_ ? progress_->LowerBar() : nullptr;
  report.previewBox = progress_ ? progress_->PictureBox() : nullptr;
  report.owner = hwnd();
  return report;
}

int CBrowserFrame::AddThumbnail(uint8_t* dib, size_t bytes) {
  // -1 tells the caller that there is no image to insert. `pixels_` is a member so that its buffer
  // can serve the next thumbnail too.
  if (!MakeThumbnail(dib, bytes, canvas_, Report(), &pixels_)) return -1;
  return AddThumbnailBits(pixels_);
}

int CBrowserFrame::AddThumbnailBits(const std::vector<uint8_t>& pixels) {
  // The bitmap exists during a build only, so a call at any other time gives -1.
  if (!bitmap_ || !imageList_) return -1;
  if (!SetBitmapBits(bitmap_, DWORD(pixels.size()), pixels.data())) return -1;
  // The image list copies the bits, which frees `bitmap_` for the next thumbnail.
  const int index = ImageList_Add(imageList_, bitmap_, nullptr);
  if (index < 0) return -1;
  nextImage_ = index + 1;
  return index;
}

int CBrowserFrame::InsertItem(const std::wstring& label, int image, LPARAM data) {
  HWND list = ListView();
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  // The current item count as index appends the item, which keeps the list in the order of the
  // calls.
  item.iItem = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  // In the table column 0 holds the icon alone; the name is set afterwards through SetSubItem.
  item.pszText = const_cast<wchar_t*>(reportMode_ ? L"" : label.c_str());
  item.iImage = image;
  item.lParam = data;
  return int(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void CBrowserFrame::SetSubItem(int index, int column, const std::wstring& text) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(ListView(), LVM_SETITEMTEXTW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
}

void CBrowserFrame::ClearListing() {
  if (building_) return;  // the running build clears when it ends
  if (HWND list = ListView()) {
    // The items go first because their data may point into the entries that ClearEntries releases
    // at the end. The image list is likewise detached before it is destroyed.
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(list, LVM_SETIMAGELIST, reportMode_ ? LVSIL_SMALL : LVSIL_NORMAL, 0);
  }
  if (imageList_) {
    ImageList_Destroy(imageList_);
    imageList_ = nullptr;
  }
  ClearEntries();
}

void CBrowserFrame::ActivateSelection() {
  if (building_ || OwnerBusy()) return;
  // Searching from -1 starts before the first item, so the topmost index wins if several are
  // selected.
  const int item = int(SendMessageW(ListView(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  if (item < 0) return;
  Activate(item);
}

void CBrowserFrame::OnOK() { ActivateSelection(); }

void CBrowserFrame::OnCancel() {
  // The window is modeless, so it is destroyed rather than ended as a dialog. During a build the
  // request is ignored.
  if (!building_) DestroyWindow(hwnd());
}

void CBrowserFrame::OnSize() {
  if (!IsWindowVisible(hwnd())) return;
  ui::AnchorApply(hwnd(), anchors_);
  SendMessageW(ListView(), LVM_ARRANGE, LVA_ALIGNTOP, 0);
}

void CBrowserFrame::OnDropFiles(HDROP drop) {
  // The index 0xFFFFFFFF asks for the number of files. Only the first one is passed on, whatever
  // the number dropped.
  if (owner_ && !building_ && !OwnerBusy() && DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
    wchar_t path[2048] = {};
    if (DragQueryFileW(drop, 0, path, 2048)) {
      ui::WaitCursor wait;
      owner_->ReceivePath(path);
    }
  }
  // Reached on refused drops too, as the drop handle has to be released in each case.
  DragFinish(drop);
}

// The browsers are modeless and no message loop of the program hands their
// keys to the dialog manager, so Enter and Escape are also taken from the
// list view's own notifications.
void CBrowserFrame::OnNotify(const NMHDR* hdr) {
  if (!hdr || int(hdr->idFrom) != listId_) return;
  switch (hdr->code) {
    case NM_DBLCLK:
    case NM_RETURN:
      ActivateSelection();
      break;
    case LVN_KEYDOWN:
      // The cast is valid for this code only; other notifications carry different structures
      // behind the same header.
      if (reinterpret_cast<const NMLVKEYDOWN*>(hdr)->wVKey == VK_ESCAPE) OnCancel();
      break;
  }
}

// A theme switched while the window is open: the list follows at once,
// and the common control hears of it as a top-level window would.
void CBrowserFrame::OnSysColorChange(WPARAM wp, LPARAM lp) {
  HWND list = ListView();
  if (!list) return;
  SendMessageW(list, WM_SYSCOLORCHANGE, wp, lp);
  SendMessageW(list, LVM_SETBKCOLOR, 0, ListBackground());
  InvalidateRect(list, nullptr, TRUE);
}

void CBrowserFrame::OnDestroy() {
  // WM_DESTROY reaches the dialog before its children are gone, so the list view can still be
  // emptied and the placement still be read.
  ClearListing();
  SavePlacement();
}

INT_PTR CBrowserFrame::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      OnSize();
      return TRUE;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      info->ptMinTrackSize.x = kMinTrackWidth;
      info->ptMinTrackSize.y = kMinTrackHeight;
      return TRUE;
    }
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wp));
      return TRUE;
    case WM_NOTIFY:
      OnNotify(reinterpret_cast<const NMHDR*>(lp));
      return FALSE;
    case WM_DESTROY:
      OnDestroy();
      return TRUE;
    case WM_SYSCOLORCHANGE:
      OnSysColorChange(wp, lp);
      return TRUE;
  }
  return ui::Dialog::HandleMessage(msg, wp, lp);
}

}  // namespace browser
