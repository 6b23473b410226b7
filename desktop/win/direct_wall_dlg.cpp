#include "desktop/win/direct_wall_dlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include "desktop/monitor_wallpaper.h"
#include "desktop/monitors_win.h"
#include "desktop/quick_preview.h"
#include "desktop/wall_geometry.h"
#include "image/bmp_file.h"
#include "image/dib_block.h"
#include "settings/setting_io_win.h"
#include "settings/setting_keys.h"
#include "ui/app.h"
#include "ui/instance.h"
#include "ui/job_runner.h"
#include "ui/message_box.h"
#include "ui/progress_dlg.h"
#include "ui/raise.h"
#include "ui/wait_cursor.h"

namespace {

constexpr wchar_t kNoPathText[] = L"没有找到路径。";
constexpr wchar_t kWorkFileText[] = L"生成墙纸文件失败。";
constexpr wchar_t kTooManyText[] = L"不能再打开更多目录。\n请关闭不需要的目录。";
constexpr wchar_t kTooLongText[] = L"路径太长。";

constexpr UINT_PTR kCloseRetryTimer = 1;
// Posted to itself at opening: read the picture at full size now that the
// window shows its quick preview.
constexpr UINT kFinishLoadMessage = WM_APP + 1;

constexpr int kChoiceIds[] = {IDC_DIRECT_CENTER, IDC_DIRECT_TILE, IDC_DIRECT_STRETCH, IDC_DIRECT_FIT,
                              IDC_DIRECT_FILL};

void SetProgress(const CProgressDlg& progress, int position) {
  SendMessageW(progress.Bar(), PBM_SETPOS, WPARAM(position), 0);
}

// True when `path` fits the source path (259 characters and the terminator).
bool FitsSourcePath(const wchar_t* path) { return wcslen(path) < kPathChars; }

}  // namespace

CDirectWallDlg::CDirectWallDlg(std::wstring path, HWND previousMain, HWND parent)
    : ui::Dialog(IDD_DIRECT_WALL, parent), previousMain_(previousMain), path_(std::move(path)) {}

CDirectWallDlg::~CDirectWallDlg() {
  // The browsers use this window's plug-ins: they go first.
  for (auto& f : folders_) f.reset();
  for (auto& a : archives_) a.reset();
}

std::unique_ptr<browser::ThumbProgress> CDirectWallDlg::CreateThumbProgress(HWND parent) {
  return std::make_unique<browser::ThumbProgressOf<CThumbProgressDlg>>(parent);
}

int CDirectWallDlg::OpenBrowserCount() const {
  int n = 0;
  for (const auto& f : folders_) n += f && f->hwnd() ? 1 : 0;
  for (const auto& a : archives_) n += a && a->hwnd() ? 1 : 0;
  return n;
}

BOOL CDirectWallDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SendMessageW(hwnd(), WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(LoadIconW(ui::Instance(), MAKEINTRESOURCEW(IDR_MAINFRAME))));
  CSettingIO io;
  // The shared restore: a window closed while minimised comes back normal,
  // never as a button on the task bar that looks like nothing opened.
  io.RestorePlacement(settings::kDrectWindowData, hwnd());
  ui::SetMainWindow(hwnd());
  if (!instanceMark_.empty()) ui::MarkInstanceWindow(hwnd(), instanceMark_.c_str());
  ui::RaiseWindow(hwnd());

  if (FillProgramPaths(&paths_)) workFile_ = DirectWallFileFor(paths_.albumFolder, GetCurrentProcessId());
  const std::wstring spiFolder = io.Get(settings::kSpiFold);
  display_ = io.Get(settings::kDirectPosInfo);
  scale_ = io.Get(settings::kDirectFitFill);
  highQualityPreview_ = io.Get(settings::kDirectPrevHokan) != 0;
  separateMode_ = io.Get(settings::kDirListSeparateMode) != 0;
  newWindowMode_ = io.Get(settings::kDirListNewWindow) != 0;

  const int n = CSpiHost::CountPluginFiles(spiFolder);
  CProgressDlg progress(path_.empty() ? L"Susie32 插件准备中" : L"释放图像处理中", hwnd());
  SendMessageW(progress.Bar(), PBM_SETRANGE32, 0, n);
  SetProgress(progress, 0);
  if (!spiFolder.empty()) host_.LoadPlugins(spiFolder, progress.Bar());
  if (!path_.empty()) {
    bool loaded = false;
    if (!FitsSourcePath(path_.c_str())) ui::Warn(hwnd(), kTooLongText);
    else loaded = LoadSourcePath();
    if (!loaded) {
      // A picture that cannot be shown leaves nothing to do: the window
      // closes at once, saving nothing (in direct mode the program ends).
      DestroyWindow(progress.hwnd());
      result_ = IDCANCEL;
      EndDialog(IDCANCEL);
      return TRUE;
    }
  }
  SetProgress(progress, n + 1);
  RedrawPreview();
  SetProgress(progress, n + 2);
  EnableSet(!path_.empty() && !picture_.IsEmpty() && path_ == workFile_);
  SetProgress(progress, n + 3);
  ShowChoice(display_, scale_);
  return TRUE;
}

bool CDirectWallDlg::LoadSourcePath() {
  EnableSet(false);
  finishPending_ = false;
  const DWORD attributes = GetFileAttributesW(path_.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // A path that is gone takes its picture with it, as a load error does.
    path_.clear();
    picture_.Free();
    RedrawPreview();
    ui::Warn(hwnd(), kNoPathText);
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    OpenBrowser(false, path_);
    return true;
  }
  if (highQualityPreview_ && ShowQuickPreview()) {
    if (!IsWindowVisible(hwnd())) {
      // Opening: the window comes up with the preview first; the picture
      // is read at full size once it shows.
      finishPending_ = true;
      PostMessageW(hwnd(), kFinishLoadMessage, 0, 0);
      return true;
    }
    UpdateWindow(Item(IDC_DIRECT_PREVIEW));
  }
  return FinishLoad();
}

bool CDirectWallDlg::ShowQuickPreview() {
  RECT box;
  GetClientRect(Item(IDC_DIRECT_PREVIEW), &box);
  size_t bytes = 0;
  uint8_t* dib = QuickPreviewPicture(path_, box.right, box.bottom, &bytes);
  if (!dib) return false;
  HDC dc = GetDC(hwnd());
  const bool held = picture_.Attach(dib, bytes, dc);
  ReleaseDC(hwnd(), dc);
  if (!held) {
    picture_.Free();
    return false;
  }
  quickPreview_ = true;
  previewScaled_ = true;
  RedrawPreview();
  return true;
}

bool CDirectWallDlg::FinishLoad() {
  const bool quick = quickPreview_;
  quickPreview_ = false;
  // Reading at full size and writing the work file run off this thread, so
  // that the window keeps answering; it refuses input and picks meanwhile.
  uint8_t* dib = nullptr;
  int size = 0;
  bool written = false;
  const std::wstring source = path_;
  loading_ = true;
  ui::RunJob(hwnd(), [&](ui::JobContext&) {
    size = host_.LoadPicture(source, &dib);
    if (size < 0) return;
    // Whatever the format, the picture becomes a BMP work file first: that
    // file is what the wallpaper is copied from.
    written = !workFile_.empty() &&
              (CreateDirectoryW(paths_.albumFolder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) &&
              WriteBmpFile(workFile_, dib, size_t(size));
  });
  loading_ = false;
  if (size == kLoadIsArchive) {
    if (quick) picture_.Free();
    OpenBrowser(true, path_);
    return true;
  }
  if (size < 0) {
    path_.clear();
    picture_.Free();
    RedrawPreview();
    CSpiHost::ShowLoadError(hwnd(), size);
    return false;
  }
  if (!written) {
    DibFree(dib);
    picture_.Free();
    // A half-written work file must not be taken for a picture later.
    if (!workFile_.empty()) DeleteFileW(workFile_.c_str());
    path_.clear();
    RedrawPreview();
    ui::Warn(hwnd(), kWorkFileText);
    return false;
  }
  path_ = workFile_;
  if (quick) {
    // The preview made from the reduced decode stays. Its size came from
    // the reduced picture's, which may round a pixel differently from the
    // full picture's: the full size decides.
    const DibHeader& h = *DibHead(dib);
    RECT box;
    GetClientRect(Item(IDC_DIRECT_PREVIEW), &box);
    const WallRect r = PreviewPlacement(h.width, h.height < 0 ? -h.height : h.height, box.right, box.bottom);
    DibFree(dib);
    const DibSize shown = picture_.GetSize();
    if ((shown.cx != r.width || (shown.cy < 0 ? -shown.cy : shown.cy) != r.height) &&
        picture_.Resize(r.width, r.height))
      picture_.CommitWorking();
    previewScaled_ = true;
  } else {
    // The picture is the one just written: keep it (as 24-bit) rather than
    // read 36 MB of a 12 MP photograph back from the disk.
    picture_.Free();
    HDC dc = GetDC(hwnd());
    const bool read = picture_.Attach(dib, size_t(size), dc);
    ReleaseDC(hwnd(), dc);
    if (!read) {
      picture_.Free();
      return false;
    }
    previewScaled_ = !highQualityPreview_;
  }
  EnableSet(true);
  return true;
}

void CDirectWallDlg::FinishOpening() {
  // A modal dialog shows itself only once its queue runs dry, which this
  // message is still in: show it now, and let it and its preview paint
  // before the long part.
  if (!IsWindowVisible(hwnd())) ShowWindow(hwnd(), SW_SHOWNORMAL);
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  ui::WaitCursor wait;
  if (FinishLoad()) {
    RedrawPreview();
    return;
  }
  // As for a picture that fails while the window opens: it closes at
  // once, saving nothing (in direct mode the program ends).
  result_ = IDCANCEL;
  EndDialog(IDCANCEL);
}

bool CDirectWallDlg::OpenBrowser(bool archive, const std::wstring& path) {
  auto openFolder = [&](int slot) {
    if (!folders_[slot]) folders_[slot] = std::make_unique<CFolderListDlg>(this, &host_, previousMain_);
    return folders_[slot]->OpenFolder(path);
  };
  auto openArchive = [&](int slot) {
    if (!archives_[slot]) archives_[slot] = std::make_unique<CArchiveListDlg>(this, &host_, previousMain_);
    return archives_[slot]->OpenArchive(path);
  };
  auto isOpen = [&](bool ofArchive, int slot) {
    return ofArchive ? archives_[slot] && archives_[slot]->hwnd() : folders_[slot] && folders_[slot]->hwnd();
  };
  // A running build pumps messages; nothing may replace a listing under it.
  if (Building()) return false;
  if (!newWindowMode_) {
    if (!separateMode_ && isOpen(!archive, 0)) {
      if (archive) folders_[0].reset();
      else archives_[0].reset();
    }
    return archive ? openArchive(0) : openFolder(0);
  }
  if (OpenBrowserCount() >= kDirectBrowserSlots) {
    ui::Warn(hwnd(), kTooManyText);
    return false;
  }
  for (int slot = 0; slot < kDirectBrowserSlots; ++slot)
    if (!isOpen(archive, slot)) return archive ? openArchive(slot) : openFolder(slot);
  return false;
}

void CDirectWallDlg::CloseBrowsers() {
  for (auto& f : folders_) f.reset();
  for (auto& a : archives_) a.reset();
}

bool CDirectWallDlg::TakePath(const wchar_t* path) {
  if (!path) return false;
  // A picture still being read keeps the window: a pick meanwhile is refused.
  if (loading_) return false;
  // A cut path would name another file: refuse it whole.
  if (!FitsSourcePath(path)) {
    ui::Warn(hwnd(), kTooLongText);
    return false;
  }
  path_ = path;
  const bool ok = LoadSourcePath();
  RedrawPreview();
  return ok;
}

void CDirectWallDlg::OnDropFiles(HDROP drop) {
  ui::WaitCursor wait;
  CProgressDlg progress(L"释放图像处理中", hwnd());
  SendMessageW(progress.Bar(), PBM_SETRANGE32, 0, 4);
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  SetProgress(progress, 1);
  // Only the first of several dropped files is used.
  std::wstring first;
  if (count > 0) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    first.assign(size_t(length) + 1, L'\0');
    first.resize(DragQueryFileW(drop, 0, &first[0], length + 1));
  }
  DragFinish(drop);
  SetProgress(progress, 2);
  if (!first.empty()) TakePath(first.c_str());
  SetProgress(progress, 4);
}

void CDirectWallDlg::RedrawPreview() {
  if (hwnd() && IsWindowVisible(hwnd())) InvalidateRect(Item(IDC_DIRECT_PREVIEW), nullptr, FALSE);
}

void CDirectWallDlg::PaintPreview(HDC dc) {
  RECT box;
  GetClientRect(Item(IDC_DIRECT_PREVIEW), &box);
  FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT inner{1, 1, box.right - 1, box.bottom - 1};
  FillRect(dc, &inner, GetSysColorBrush(COLOR_BACKGROUND));
  if (path_.empty() || picture_.IsEmpty()) return;
  const DibSize size = picture_.GetSize();
  const WallRect r = PreviewPlacement(size.cx, size.cy < 0 ? -size.cy : size.cy, box.right, box.bottom);
  if (!previewScaled_) {
    // Interpolated once; later drawings of the same picture only copy it.
    previewScaled_ = true;
    if (picture_.Resize(r.width, r.height)) picture_.CommitWorking();
  }
  picture_.Draw(dc, r.x, r.y, r.width, r.height);
}

int CDirectWallDlg::ReadChoice() const {
  for (int i = 0; i < 5; ++i)
    if (IsDlgButtonChecked(hwnd(), kChoiceIds[i]) == BST_CHECKED) return i;
  return kWallpaperCentre;
}

void CDirectWallDlg::ShowChoice(int display, int scale) {
  int choice = display >= kWallpaperCentre && display <= kWallpaperStretch ? display : kWallpaperCentre;
  if (scale == kScaleFit) choice = 3;
  if (scale == kScaleFill) choice = 4;
  CheckRadioButton(hwnd(), IDC_DIRECT_CENTER, IDC_DIRECT_FILL, kChoiceIds[choice]);
}

namespace {

// The work file as a canonical 24-bit picture, or null.
DibBlock ReadCanonical24(const std::wstring& path) {
  BmpBlock block;
  if (!ReadBmpBlock(path, 0, &block)) return DibBlock();
  DibBlock read(block.dib);
  if (!DibIsCanonical24(read.get())) read.reset(DibConvertTo24(read.get(), block.bytes));
  return read;
}

// Fit and Fill over several monitors: each monitor's part fitted to or
// filling its own size, applied per monitor where the system can.
bool ApplyScaledOverMonitors(const std::wstring& source, int scale, const std::vector<MonitorInfo>& monitors,
                             const wchar_t* wallpaperFile) {
  const DibBlock picture = ReadCanonical24(source);
  if (!picture) return false;
  std::vector<ScreenRect> rects;
  for (const MonitorInfo& m : monitors) rects.push_back(m.rect);
  size_t bytes = 0;
  const DibBlock wall(
      RenderScaledForMonitors(picture.get(), WallScale(scale), rects, GetSysColor(COLOR_BACKGROUND), &bytes));
  return wall && SetComposedWallpaper(wall.get(), wallpaperFile);
}

}  // namespace

bool CDirectWallDlg::WriteWallpaperFile(int scale) {
  if (!paths_.wallpaperFile[0]) return false;
  if (scale == kScaleNone) return CopyFileW(path_.c_str(), paths_.wallpaperFile, FALSE) != FALSE;
  // Fit and Fill are drawn here at the screen's size, from the work file
  // (the picture in memory may already be the preview's size).
  const DibBlock source = ReadCanonical24(path_);
  if (!source) return false;
  size_t bytes = 0;
  const DibBlock wall(RenderScaledWallpaper(source.get(), WallScale(scale), GetSystemMetrics(SM_CXSCREEN),
                                            GetSystemMetrics(SM_CYSCREEN), GetSysColor(COLOR_BACKGROUND), &bytes));
  return wall && WriteBmpFile(paths_.wallpaperFile, wall.get(), bytes);
}

void CDirectWallDlg::OnOK() {
  // Enter reaches here even while the button is disabled.
  if (!IsWindowEnabled(Item(IDOK)) || path_.empty() || picture_.IsEmpty()) return;
  ui::WaitCursor wait;
  const int choice = ReadChoice();
  scale_ = choice == 3 ? kScaleFit : choice == 4 ? kScaleFill : kScaleNone;
  display_ = scale_ == kScaleNone ? choice : kWallpaperCentre;
  // Either failure would leave the desktop showing a stale file under the
  // program's name: say so instead of registering it again.
  const std::vector<MonitorInfo> monitors = CurrentMonitors();
  if (scale_ != kScaleNone && monitors.size() > 1) {
    if (!paths_.wallpaperFile[0] || !ApplyScaledOverMonitors(path_, scale_, monitors, paths_.wallpaperFile))
      ui::Warn(hwnd(), kWorkFileText);
    return;
  }
  if (!WriteWallpaperFile(scale_) || !ApplyWallpaper(paths_.wallpaperFile, display_))
    ui::Warn(hwnd(), kWorkFileText);
}

void CDirectWallDlg::OnCancel() {
  // A browser's build pumps messages with this window disabled; a close
  // arriving then would pull the listing from under it, and a dropped one
  // would leave a direct-mode program running. Try again shortly.
  if (Building() || loading_) {
    SetTimer(hwnd(), kCloseRetryTimer, 100, nullptr);
    return;
  }
  finishPending_ = false;
  CloseBrowsers();
  if (!workFile_.empty()) DeleteFileW(workFile_.c_str());
  CSettingIO io;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (GetWindowPlacement(hwnd(), &wp)) io.WritePlacement(settings::kDrectWindowData, wp);
  const int choice = ReadChoice();
  scale_ = choice == 3 ? kScaleFit : choice == 4 ? kScaleFill : kScaleNone;
  display_ = scale_ == kScaleNone ? choice : kWallpaperCentre;
  io.Write(settings::kDirectPosInfo, display_);
  io.Write(settings::kDirectFitFill, scale_);
  picture_.Free();
  host_.UnloadPlugin(-1);
  result_ = IDCANCEL;
  EndDialog(IDCANCEL);
}

void CDirectWallDlg::OnCommand(int id, int code, HWND control) {
  if (id == IDC_DIRECT_CLEAR) {
    ui::WaitCursor wait;
    ClearWallpaper();
    return;
  }
  ui::Dialog::OnCommand(id, code, control);
}

INT_PTR CDirectWallDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DRAWITEM:
      if (wp == IDC_DIRECT_PREVIEW) {
        PaintPreview(reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->hDC);
        return TRUE;
      }
      break;
    case WM_MOVE:
      RedrawPreview();
      break;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wp));
      return TRUE;
    case WM_TIMER:
      if (wp == kCloseRetryTimer) {
        KillTimer(hwnd(), kCloseRetryTimer);
        OnCancel();
        return TRUE;
      }
      break;
    case kFinishLoadMessage:
      if (finishPending_) {
        finishPending_ = false;
        FinishOpening();
      }
      return TRUE;
    case kDirectPickMessage:
      TakePath(reinterpret_cast<const wchar_t*>(wp));
      return TRUE;
    case WM_DESTROY:
      if (!instanceMark_.empty()) ui::UnmarkInstanceWindow(hwnd(), instanceMark_.c_str());
      // Hand the main-window role back so that closing this window does not
      // end a tray instance.
      if (previousMain_) ui::SetMainWindow(previousMain_);
      break;
  }
  return ui::Dialog::HandleMessage(msg, wp, lp);
}
