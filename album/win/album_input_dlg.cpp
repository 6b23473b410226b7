#include "album/win/album_input_dlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwchar>
#include <mutex>

#include "album/compose.h"
#include "album/win/back_set_dlg.h"
#include "album/win/batch_edit_dlg.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "ui/app.h"
#include "ui/dpi.h"
#include "ui/job_runner.h"
#include "ui/message_box.h"
#include "ui/parallel.h"
#include "ui/progress_dlg.h"
#include "ui/raise.h"
#include "ui/wait_cursor.h"

namespace {

constexpr const wchar_t* kNoPath = L"没有找到路径。";
constexpr const wchar_t* kNoPictures = L"没有任何图像…(；；)";
constexpr size_t kPathField = 260;  // 259 characters and the terminator

// The four toolbar buttons, left to right, with their images' index.
constexpr int kToolbarCommands[] = {ID_ALBUM_GENERATE, ID_ALBUM_BATCH_EDIT, ID_ALBUM_BACKGROUND, ID_ALBUM_QUIT};
constexpr int kToolbarButton = 30;

bool IsOpen(const ui::Dialog* d) { return d && d->hwnd() && IsWindow(d->hwnd()); }

CAlbumInputDlg* g_openEditor = nullptr;

}  // namespace

CAlbumInputDlg* CAlbumInputDlg::OpenEditor() { return g_openEditor; }

void CAlbumInputDlg::ReopenOnOpen(const std::filesystem::path& album, const AlbumLayout& layout) {
  pendingReopen_.emplace(album, layout);
}

CAlbumInputDlg::CAlbumInputDlg(HWND previousMain, HWND parent)
    : ui::Dialog(IDD_ALBUM_INPUT, parent), previousMain_(previousMain) {
  for (auto& p : panels_) p = std::make_unique<CImagePanelDlg>(this);
}

CAlbumInputDlg::~CAlbumInputDlg() {
  if (g_openEditor == this) g_openEditor = nullptr;
  // Panels and browsers go before the loader they use.
  for (auto& p : panels_) p.reset();
  for (auto& f : folders_) f.reset();
  for (auto& a : archives_) a.reset();
  if (hwnd()) DestroyWindow(hwnd());
}

BOOL CAlbumInputDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  ui::SetMainWindow(hwnd());
  g_openEditor = this;
  if (!CreateToolbar()) {
    ui::Warn(hwnd(), L"处理窗口初始化失败。");
    EndDialog(IDCANCEL);
    return TRUE;
  }
  FitToToolbar();

  CSettingIO io;
  back_.mode = io.Get(settings::kBackMode);
  back_.colour = COLORREF(io.Get(settings::kBackColor)) & 0xFFFFFF;
  back_.ignoreOrigin = io.Get(settings::kBackXYMushi);
  moveUnit_ = io.Get(settings::kTentativeMoveSize);
  if (moveUnit_ < CBackSetDlg::kMinMoveUnit || moveUnit_ > CBackSetDlg::kMaxMoveUnit) moveUnit_ = 1;
  separateMode_ = io.Get(settings::kDirListSeparateMode);
  newWindow_ = io.Get(settings::kDirListNewWindow);
  batchFrameWidth_ = io.Get(settings::kWakuSize);
  if (batchFrameWidth_ < CBatchEditDlg::kMinFrame || batchFrameWidth_ > CBatchEditDlg::kMaxFrame) batchFrameWidth_ = 4;
  batchFrameColour_ = COLORREF(io.Get(settings::kWakuColor)) & 0xFFFFFF;

  LoadPlugins();
  SetTimer(hwnd(), kToolbarTimer, 100, nullptr);
  if (pendingReopen_) {
    // Sources are read through the plug-ins just loaded, as a drop would.
    const auto reopen = std::move(*pendingReopen_);
    pendingReopen_.reset();
    Reopen(reopen.first, reopen.second);
  }
  UpdateToolbar();
  return TRUE;
}

bool CAlbumInputDlg::CreateToolbar() {
  toolbar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                             WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0, 0, hwnd(),
                             reinterpret_cast<HMENU>(INT_PTR(IDC_ALBUM_TOOLBAR)), ui::Instance(), nullptr);
  if (!toolbar_) return false;
  // The images' grey ground is masked, so the buttons take the system's face.
  // Drawn for 96 DPI; at another DPI the buttons keep their size on screen.
  images_ = ui::LoadImageStripForDpi(ui::Instance(), MAKEINTRESOURCEW(IDB_ALBUM_TOOLBAR), kToolbarButton,
                                     RGB(192, 192, 192), ui::WindowDpi(hwnd()));
  if (!images_) return false;
  SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_));
  TBBUTTON buttons[4] = {};
  for (int i = 0; i < 4; ++i) {
    buttons[i].iBitmap = i;
    buttons[i].idCommand = kToolbarCommands[i];
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = BTNS_BUTTON;
  }
  return SendMessageW(toolbar_, TB_ADDBUTTONSW, 4, reinterpret_cast<LPARAM>(buttons)) != FALSE;
}

// Placement first (its position counts), then exactly the toolbar's size.
void CAlbumInputDlg::FitToToolbar() {
  SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
  CSettingIO().RestorePlacement(settings::kInputWindowData, hwnd());
  RECT last{};
  SendMessageW(toolbar_, TB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&last));
  const int w = last.right + GetSystemMetrics(SM_CXDLGFRAME) + 15;
  const int h = last.bottom + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 6;
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, w, h, SWP_NOMOVE);
  ShowWindow(hwnd(), SW_SHOW);
}

void CAlbumInputDlg::LoadPlugins() {
  const std::wstring folder = CSettingIO().Get(settings::kSpiFold);
  const int count = CSpiHost::CountPluginFiles(folder);
  CProgressDlg progress(L"正在准备Susie 插件...", hwnd());
  SendMessageW(progress.Bar(), PBM_SETRANGE, 0, MAKELPARAM(0, count));
  SendMessageW(progress.Bar(), PBM_SETPOS, 0, 0);
  if (!folder.empty()) host_.LoadPlugins(folder, progress.Bar());
}

std::unique_ptr<browser::ThumbProgress> CAlbumInputDlg::CreateThumbProgress(HWND parent) {
  // The application's window, when it installed one; else the standard one.
  if (std::unique_ptr<browser::ThumbProgress> p = browser::MakeDefaultThumbProgress(parent)) return p;
  return std::make_unique<browser::ThumbProgressOf<CThumbProgressDlg>>(parent);
}

INT_PTR CAlbumInputDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kMsgAddPicture: {
      const bool added = AddPicture(reinterpret_cast<const wchar_t*>(wp));
      SetWindowLongPtrW(hwnd(), DWLP_MSGRESULT, added ? 1 : 0);
      return TRUE;
    }
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wp));
      return TRUE;
    case WM_TIMER:
      if (wp == kToolbarTimer) UpdateToolbar();
      return TRUE;
    case WM_NCLBUTTONDOWN:
      RaiseFront();
      return FALSE;  // the default handling drags or closes
    case WM_LBUTTONDOWN:
      // The client area is all toolbar margin: it drags the window too.
      PostMessageW(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, lp);
      return TRUE;
    case WM_NOTIFY:
      OnToolbarTip(reinterpret_cast<NMHDR*>(lp));
      return FALSE;
    case WM_DESTROY:
      if (g_openEditor == this) g_openEditor = nullptr;
      KillTimer(hwnd(), kToolbarTimer);
      if (images_) {
        // The toolbar goes with the window; the list is the editor's.
        SendMessageW(toolbar_, TB_SETIMAGELIST, 0, 0);
        ImageList_Destroy(images_);
        images_ = nullptr;
      }
      // The main-window role goes back so that closing the editor never ends
      // the program.
      if (ui::MainWindow() == hwnd()) ui::SetMainWindow(previousMain_);
      return FALSE;
  }
  return ui::Dialog::HandleMessage(msg, wp, lp);
}

void CAlbumInputDlg::OnToolbarTip(NMHDR* hdr) {
  if (!hdr || hdr->code != TTN_GETDISPINFOW) return;
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(hdr);
  tipText_ = ui::LoadString(UINT(hdr->idFrom));
  info->lpszText = const_cast<wchar_t*>(tipText_.c_str());
}

void CAlbumInputDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case ID_ALBUM_GENERATE:
      RaiseFront();
      Generate();
      return;
    case ID_ALBUM_BATCH_EDIT:
      RaiseFront();
      BatchEdit();
      return;
    case ID_ALBUM_BACKGROUND:
      RaiseFront();
      BackgroundDialog();
      return;
    case ID_ALBUM_QUIT:
      RaiseFront();
      OnCancel();
      return;
    case IDC_ALBUM_BACK_BUTTON:
      BackgroundDialog();
      return;
    case kCmdRestackPanels:
      Restack();
      return;
    case kCmdRestackRaiseFront:
      Restack();
      RaiseFront();
      return;
  }
  ui::Dialog::OnCommand(id, code, control);
}

void CAlbumInputDlg::PanelCommand(int command) { OnCommand(command, 0, nullptr); }

int CAlbumInputDlg::PanelsInUse() const {
  int n = 0;
  for (const auto& p : panels_) n += p->path[0] ? 1 : 0;
  return n;
}

bool CAlbumInputDlg::AnyBusy() const {
  for (const auto& p : panels_)
    if (p->path[0] && p->busy()) return true;
  return false;
}

int CAlbumInputDlg::OpenBrowserCount() const {
  int n = 0;
  for (int i = 0; i < kBrowsers; ++i) n += (IsOpen(folders_[i].get()) ? 1 : 0) + (IsOpen(archives_[i].get()) ? 1 : 0);
  return n;
}

bool CAlbumInputDlg::AddPicture(const wchar_t* path) { return AddPicture(path, nullptr); }

bool CAlbumInputDlg::AddPicture(const wchar_t* path, ReadAhead* ahead) {
  // A path longer than the field would name another file once cut.
  if (!path || !path[0] || std::wcslen(path) >= kPathField) {
    ui::Warn(hwnd(), kNoPath);
    return false;
  }
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    ui::Warn(hwnd(), kNoPath);
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return OpenBrowser(false, path);

  int slot = -1;
  for (int i = 0; i < kSlots && slot < 0; ++i)
    if (!panels_[i]->path[0]) slot = i;
  if (slot < 0) {
    wchar_t text[96];
    std::swprintf(text, 96, L"超过了最大显示张数。\n最大显示张数为 %d 张。", kSlots);
    ui::Warn(hwnd(), text);
    return false;
  }

  uint8_t* dib = nullptr;
  uint8_t* original = nullptr;
  int size;
  PixelAspect aspect;
  if (ahead && ahead->done) {
    size = ahead->size;
    dib = ahead->dib;
    original = ahead->original;
    aspect = ahead->aspect;
    ahead->dib = ahead->original = nullptr;
  } else {
    // Read off this thread, so that the editor keeps answering.
    ui::WaitCursor wait;
    ReadAhead read;
    const std::wstring source = path;
    ui::RunJob(hwnd(), [&](ui::JobContext&) { ReadPicture(source, &read); });
    size = read.size;
    dib = read.dib;
    original = read.original;
    aspect = read.aspect;
  }
  if (size == kLoadIsArchive || size < 0 || !dib) DibFree(original);
  if (size == kLoadIsArchive) {
    if (dib) DibFree(dib);
    return OpenBrowser(true, path);
  }
  if (size < 0 || !dib) {
    if (dib) DibFree(dib);
    CSpiHost::ShowLoadError(hwnd(), size < 0 ? size : kLoadCannotOpen);
    return false;
  }
  const int opened =
      panels_[slot]->Open(slot, dib, size_t(size), previousMain_, aspect.x, aspect.y, moveUnit_, path, original);
  if (opened == 0) return true;
  panels_[slot]->path[0] = 0;
  if (opened == -1) {
    ui::Warn(hwnd(), L"生成图像窗口失败。");
  } else {
    std::wstring text = L"释放图像文件失败。\n【";
    text += path;
    text += L"】";
    ui::Warn(hwnd(), text);
  }
  return false;
}

// A folder (or an archive) goes to the first browser window of its kind, or
// with DirList_NewWindow 1 to a further one. Refusals are no failure, so a
// drop of several folders goes on.
bool CAlbumInputDlg::OpenBrowser(bool archive, const wchar_t* path) {
  if (newWindow_ != 1) {
    if (separateMode_ == 0) {
      // One kind at a time: the other kind's first window closes.
      ui::Dialog* other = archive ? static_cast<ui::Dialog*>(folders_[0].get()) : archives_[0].get();
      if (IsOpen(other)) DestroyWindow(other->hwnd());
    }
    if (archive) {
      if (!archives_[0]) archives_[0] = std::make_unique<CArchiveListDlg>(this, &host_, previousMain_);
      archives_[0]->OpenArchive(path);
    } else {
      if (!folders_[0]) folders_[0] = std::make_unique<CFolderListDlg>(this, &host_, previousMain_);
      folders_[0]->OpenFolder(path);
    }
    return true;
  }
  if (OpenBrowserCount() > kBrowsers - 1) {
    ui::Warn(hwnd(), L"不能再打开更多目录。\n请关闭不需要的目录。");
    return true;
  }
  for (int i = 0; i < kBrowsers; ++i) {
    if (archive) {
      if (IsOpen(archives_[i].get())) continue;
      if (!archives_[i]) archives_[i] = std::make_unique<CArchiveListDlg>(this, &host_, previousMain_);
      archives_[i]->OpenArchive(path);
    } else {
      if (IsOpen(folders_[i].get())) continue;
      if (!folders_[i]) folders_[i] = std::make_unique<CFolderListDlg>(this, &host_, previousMain_);
      folders_[i]->OpenFolder(path);
    }
    break;
  }
  return true;
}

namespace {
// Plug-ins were never made for threads: pictures read through them are read
// one at a time; the built-in readers run side by side.
std::mutex g_pluginMutex;
std::atomic<int> g_lastDropMostAhead{0};
}  // namespace

int CAlbumInputDlg::LastDropMostAheadForTesting() { return g_lastDropMostAhead.load(); }

void CAlbumInputDlg::ReadAhead::Release() {
  DibFree(dib);
  DibFree(original);
  dib = original = nullptr;
}

void CAlbumInputDlg::ReadPicture(const std::wstring& path, ReadAhead* out) {
  std::unique_lock<std::mutex> lock(g_pluginMutex, std::defer_lock);
  if (host_.PluginCount() > 0) lock.lock();
  out->size = ::LoadPicture(path, &out->dib, 0, nullptr, 0, &host_, &out->aspect);
  if (lock.owns_lock()) lock.unlock();
  // Made 24-bit here rather than by the panel: the same conversion, off the
  // user-interface thread. A failed one is left to the panel, as before.
  if (out->size >= 0 && out->dib && !DibIsCanonical24(out->dib)) {
    if (uint8_t* converted = DibConvertTo24(out->dib, size_t(out->size))) {
      DibFree(out->dib);
      out->dib = converted;
      out->size = int(DibPackedSize(*DibHead(converted)));
    }
  }
  // The panel's original copy, made here too: a full-size copy is long work
  // for the user-interface thread.
  if (out->size >= 0 && out->dib && DibIsCanonical24(out->dib) && DibBlockIsWhole(out->dib, size_t(out->size)))
    out->original = DibClone(out->dib, size_t(DibPackedSize(*DibHead(out->dib))));
  out->done = true;
}

// The paths of a drop worth reading ahead: existing files that fit the
// field, as many as there are free panels (the rest meet the limit's
// message before anything is read).
std::vector<size_t> CAlbumInputDlg::PathsToReadAhead(const std::vector<std::wstring>& paths) const {
  std::vector<size_t> chosen;
  const size_t free = size_t(kSlots - PanelsInUse());
  for (size_t k = 0; k < paths.size() && chosen.size() < free; ++k) {
    const std::wstring& p = paths[k];
    if (p.empty() || p.size() >= kPathField) continue;
    const DWORD attributes = GetFileAttributesW(p.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) chosen.push_back(k);
  }
  return chosen;
}

// The pictures of a drop are read by one worker per core while the editor
// keeps answering; they become panels here, in the drop's order, each as
// soon as it and everything before it is ready, with the same steps,
// limits and messages as one by one, and the drop stops at its first
// failure.
void CAlbumInputDlg::DropPaths(const std::vector<std::wstring>& paths) {
  ui::WaitCursor wait;
  CProgressDlg progress(L"释放图像处理中", hwnd());
  SendMessageW(progress.Bar(), PBM_SETRANGE, 0, MAKELPARAM(0, paths.size()));
  std::vector<ReadAhead> ahead(paths.size());
  const std::vector<size_t> chosen = PathsToReadAhead(paths);
  std::atomic<bool> stop{false};
  // Read pictures wait for their panels in memory: the workers keep at most
  // two per worker ahead of the panels made.
  const int workers = ui::WorkersFor(int(chosen.size()), ui::CoreCount());
  ui::ReadAheadLimit limit(2 * workers);
  size_t next = 0, ready = 0;
  bool adding = false;
  // Adds the paths up to `ready`. A folder's browser reads messages while it
  // builds; a delivery arriving then only moves `ready` on.
  const auto addReady = [&] {
    if (adding) return;
    adding = true;
    for (; next < ready && !stop.load(); ++next) {
      SendMessageW(progress.Bar(), PBM_SETPOS, WPARAM(next + 1), 0);
      if (!AddPicture(paths[next].c_str(), &ahead[next])) {
        stop.store(true);
        limit.Stop();
      }
      limit.Taken(int(std::upper_bound(chosen.begin(), chosen.end(), next) - chosen.begin()));
      ui::WaitCursor::Restore();
    }
    adding = false;
  };
  if (!chosen.empty()) {
    ui::RunJob(hwnd(), [&](ui::JobContext& job) {
      ui::InOrderDelivery order(int(chosen.size()), [&](int j) {
        const size_t upTo = chosen[size_t(j)] + 1;
        job.Post([&, upTo] {
          ready = std::max(ready, upTo);
          addReady();
        });
      });
      ui::ForEachParallel(
          int(chosen.size()), workers,
          [&](int j) {
            if (!limit.WaitToStart(j)) return;
            const ui::JobThreadScope scope(&job);
            ReadPicture(paths[chosen[size_t(j)]], &ahead[chosen[size_t(j)]]);
            order.Done(j);
          },
          [&] { return stop.load(); });
    });
  }
  g_lastDropMostAhead.store(limit.MostAhead());
  limit.Stop();
  ready = paths.size();
  addReady();
  for (ReadAhead& a : ahead) a.Release();
}

void CAlbumInputDlg::OnDropFiles(HDROP drop) {
  std::vector<std::wstring> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT k = 0; k < count; ++k) {
    // Taken whole whatever its length: a path too long is refused by name,
    // never cut into another one.
    const UINT length = DragQueryFileW(drop, k, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, k, path.data(), length + 1);
    path.resize(length);
    paths.push_back(path);
  }
  DragFinish(drop);
  DropPaths(paths);
}

void CAlbumInputDlg::Restack() {
  std::vector<int32_t> z;
  std::vector<bool> inUse;
  for (const auto& p : panels_) {
    z.push_back(p->z);
    inUse.push_back(p->path[0] != 0);
  }
  const std::vector<int32_t> numbers = Restacked(z, inUse);
  for (int i = 0; i < kSlots; ++i) panels_[i]->z = numbers[size_t(i)];
}

void CAlbumInputDlg::RaiseFront() {
  for (const auto& p : panels_) {
    if (p->z == 1 && p->path[0] && p->hwnd()) {
      ui::RaiseWindow(p->hwnd(), ui::Raise::kNoActivate);
      break;
    }
  }
  if (hwnd()) SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CAlbumInputDlg::UpdateToolbar() {
  if (!toolbar_) return;
  const bool any = PanelsInUse() > 0, busy = AnyBusy();
  SendMessageW(toolbar_, TB_ENABLEBUTTON, ID_ALBUM_GENERATE, MAKELPARAM(any && !busy, 0));
  SendMessageW(toolbar_, TB_ENABLEBUTTON, ID_ALBUM_BATCH_EDIT, MAKELPARAM(any && !busy, 0));
  SendMessageW(toolbar_, TB_ENABLEBUTTON, ID_ALBUM_BACKGROUND, MAKELPARAM(!busy, 0));
  SendMessageW(toolbar_, TB_ENABLEBUTTON, ID_ALBUM_QUIT, MAKELPARAM(!busy, 0));
}

void CAlbumInputDlg::Generate() {
  // A panel with its own dialog or menu open must not be destroyed under it
  // (Enter reaches here whatever the toolbar shows).
  if (AnyBusy()) return;
  Restack();
  CImagePanelDlg* slots[kSlots];
  for (int i = 0; i < kSlots; ++i) slots[i] = panels_[i].get();
  const GenerationReport report = GenerateAlbum(hwnd(), slots, kSlots, back_, &host_, initialTitle_);
  if (!report.albumPath.empty()) generated_ = report.albumPath;
  if (report.result == GenerateResult::kDone) Close();
}

void CAlbumInputDlg::BackgroundDialog() {
  if (AnyBusy()) return;
  CBackSetDlg dlg(back_.mode, back_.colour, hwnd());
  if (dlg.DoModal() != IDOK) return;
  // A reopened album's own background stays only while the user keeps it.
  if (dlg.mode() != back_.mode || dlg.colour() != back_.colour) back_.recorded = nullptr;
  back_.mode = dlg.mode();
  back_.colour = dlg.colour();
  moveUnit_ = dlg.moveUnit();
  for (const auto& p : panels_)
    if (p->path[0]) p->moveUnit = moveUnit_;
}

void CAlbumInputDlg::BatchEdit() {
  if (AnyBusy()) return;
  if (PanelsInUse() == 0) {
    ui::Warn(hwnd(), kNoPictures);
    return;
  }
  CBatchEditDlg dlg(hwnd());
  dlg.resizeFlag = batchResize_;
  dlg.frameFlag = batchFrame_;
  dlg.percent = batchPercent_;
  dlg.frameWidth = batchFrameWidth_;
  dlg.frameColour = batchFrameColour_;
  if (dlg.DoModal() != IDOK) return;
  batchResize_ = dlg.resizeFlag;
  batchFrame_ = dlg.frameFlag;
  batchPercent_ = dlg.percent;
  batchFrameWidth_ = dlg.frameWidth;
  batchFrameColour_ = dlg.frameColour;
  if (!batchResize_ && !batchFrame_) return;
  ui::WaitCursor wait;
  for (const auto& p : panels_) {
    if (!p->path[0]) continue;
    if (batchFrame_) {
      p->frameWidth = batchFrameWidth_;
      p->frameColour = batchFrameColour_;
    }
    if (batchResize_) p->SizeToPercent(batchPercent_);
    p->FitWindow();
    p->Repaint();
  }
}

void CAlbumInputDlg::OnCancel() {
  if (AnyBusy()) {
    ui::ShowMessage(hwnd(), L"存在正处在编辑过程中的图像。请中断编辑过程后再退出。", MB_SYSTEMMODAL | MB_ICONINFORMATION);
    return;
  }
  if (PanelsInUse() > 0 && ui::ShowMessage(hwnd(), L"正在编辑的相册将被放弃。\n确定吗？",
                                           MB_SYSTEMMODAL | MB_ICONQUESTION | MB_YESNO) != IDYES)
    return;
  Close();
}

void CAlbumInputDlg::SavePlacement() {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (GetWindowPlacement(hwnd(), &wp)) CSettingIO().WritePlacement(settings::kInputWindowData, wp);
}

void CAlbumInputDlg::Close() {
  if (closed_) return;
  closed_ = true;
  KillTimer(hwnd(), kToolbarTimer);
  for (const auto& p : panels_)
    if (p->path[0] || p->hwnd()) p->Delete();
  for (int i = 0; i < kBrowsers; ++i) {
    if (IsOpen(folders_[i].get())) DestroyWindow(folders_[i]->hwnd());
    if (IsOpen(archives_[i].get())) DestroyWindow(archives_[i]->hwnd());
  }
  host_.UnloadPlugin(-1);
  SavePlacement();
  ui::SetMainWindow(previousMain_);
  EndDialog(IDOK);
}
