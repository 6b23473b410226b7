#include "album/win/album_generator.h"

#include <commctrl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>
#include <utility>

#include "album/win/album_win.h"
#include "album/album_layout.h"
#include "album/compose.h"
#include "album/compose_layout.h"
#include "album/win/album_title_dlg.h"
#include "album/win/image_panel_dlg.h"
#include "album/win/panel_layout.h"
#include "desktop/desktop_background.h"
#include "desktop/monitor_wallpaper.h"
#include "desktop/monitors_win.h"
#include "desktop/wallpaper.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/progress_win.h"
#include "image/resize.h"
#include "loader/spi_host_win.h"
#include "settings/setting_io_win.h"
#include "ui/gdi.h"
#include "ui/job_runner.h"
#include "ui/message_box.h"
#include "ui/progress_dlg.h"
#include "ui/wait_cursor.h"

namespace {

GenerationFault g_fault = GenerationFault::kNone;
bool Faulty(GenerationFault step) { return g_fault == step; }
// The drawing surface's step that the test seam makes fail, if any.
ui::SurfaceStep RefusedSurfaceStep() {
  switch (g_fault) {
    case GenerationFault::kMemoryContext: return ui::SurfaceStep::kMemoryDc;
    case GenerationFault::kDibSection: return ui::SurfaceStep::kSection;
    case GenerationFault::kSelect: return ui::SurfaceStep::kSelect;
    case GenerationFault::kDescription: return ui::SurfaceStep::kDescribe;
    default: return ui::SurfaceStep::kDone;
  }
}

constexpr const wchar_t* kNoPictures = L"没有任何图像…(；；)";
constexpr const wchar_t* kWallpaperUnreadable = L"读取当前墙纸信息失败。";
constexpr const wchar_t* kWallpaperUnloadable =
    L"读取当前墙纸信息失败。\n\n将BMP、JPEG以外的文件作为墙纸使用时\n需要相应的Susie32 插件。";
constexpr const wchar_t* kWallpaperNotTaken = L"释放当前墙纸图像失败。";
constexpr const wchar_t* kPanelsBusy = L"存在正处在编辑过程中的图像。请中断编辑过程后再生成相册。";

std::wstring WideOf(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &out[0], n);
  return out;
}

int CountPictures(CImagePanelDlg* const* panels, int count) {
  int pictures = 0;
  for (int i = 0; i < count; ++i)
    if (panels[i] && panels[i]->path[0]) ++pictures;
  return pictures;
}

bool AnyPanelBusy(CImagePanelDlg* const* panels, int count) {
  for (int i = 0; i < count; ++i)
    if (panels[i] && panels[i]->path[0] && panels[i]->busy()) return true;
  return false;
}

// The panels belong to the tray's window, not to the editor, so a dialog of
// the editor leaves them usable. While the title is asked for they take no
// input; each gets back the state it had.
class PanelInputOff {
 public:
  PanelInputOff(CImagePanelDlg* const* panels, int count) {
    for (int i = 0; i < count; ++i) {
      HWND h = panels[i] ? panels[i]->hwnd() : nullptr;
      if (h && IsWindowEnabled(h)) {
        EnableWindow(h, FALSE);
        disabled_.push_back(h);
      }
    }
  }
  ~PanelInputOff() {
    for (HWND h : disabled_)
      if (IsWindow(h)) EnableWindow(h, TRUE);
  }
  PanelInputOff(const PanelInputOff&) = delete;
  PanelInputOff& operator=(const PanelInputOff&) = delete;

 private:
  std::vector<HWND> disabled_;
};

// One run of the generation. Everything it creates is released by the
// destructor, so every way out (success or any failure) leaves nothing behind.
class Generation {
 public:
  Generation(HWND editor, CImagePanelDlg* const* panels, int count, const AlbumBackground& back, CSpiHost* loader,
             std::wstring title)
      : editor_(editor), panels_(panels), count_(count), back_(back), loader_(loader), title_(std::move(title)) {}
  ~Generation() { Release(); }
  Generation(const Generation&) = delete;
  Generation& operator=(const Generation&) = delete;

  GenerationReport Run();

 private:
  GenerateResult Fail(const wchar_t* text);
  bool Refuse(const wchar_t* text) {
    Fail(text);
    return false;
  }
  bool Compose();
  bool Background();
  bool RecordCurrentWallpaper();
  bool Wallpaper();
  bool MonitorWallpaperPicture(const LayoutWallpaper& wallpaper, CDib* picture, std::wstring* loadedPath,
                               bool* advanced);
  void DrawPanels();
  void ResizeKept(CImagePanelDlg& p);
  bool ReadBack();
  GenerateResult WriteAndApply();
  bool SaveLayout();
  void ReleaseDrawing();
  void Release();

  void Label(const wchar_t* text) {
    if (progress_) SetWindowTextW(progress_->Text(), text);
  }
  void Advance(int by = 1) { SetStep(step_ + by); }
  void SetStep(int step) {
    step_ = step;
    if (progress_) SendMessageW(progress_->UpperBar(), PBM_SETPOS, WPARAM(step), 0);
  }
  HWND LowerBar() const { return progress_ ? progress_->LowerBar() : nullptr; }

  HWND editor_;
  CImagePanelDlg* const* panels_;
  int count_;
  AlbumBackground back_;
  CSpiHost* loader_;

  std::unique_ptr<CProgress2Dlg> progress_;
  int range_ = 0;
  int step_ = 0;
  std::wstring title_;
  bool kabeHokan_ = true;
  bool graphHokan_ = true;
  int screenBits_ = 24;
  ui::ScreenDc windowDc_;
  ui::Surface24 surface_;
  // The album covers every monitor: the virtual screen, whose top-left corner
  // is the album's (0, 0).
  std::vector<MonitorInfo> monitors_;
  ScreenRect virtual_;
  Canvas24 canvas_;  // the surface's section
  DibBlock finished_;  // the read-back picture, header and bits
  ResampleScratch scratch_;  // the interpolation's, for every panel
  std::wstring albumPath_;
  // The arrangement as drawn, written beside the album.
  AlbumLayout layout_;
  LayoutBackground drawn_;  // the background as drawn, for the layout
};

GenerateResult Generation::Fail(const wchar_t* text) {
  ui::Warn(editor_, text);
  return GenerateResult::kFailed;
}

GenerationReport Generation::Run() {
  GenerationReport report;
  if (CountPictures(panels_, count_) == 0) {
    ui::Warn(editor_, kNoPictures);
    report.result = GenerateResult::kNoPictures;
    return report;
  }
  {
    PanelInputOff off(panels_, count_);
    CAlbumTitleDlg dlg(title_, editor_);
    if (dlg.DoModal() != IDOK) {
      report.result = GenerateResult::kCancelled;
      return report;
    }
    title_ = dlg.title();
  }
  // Whatever reached the panels while the title was asked for (a browser
  // adding one, a message sent to one) counts: taken again, not remembered.
  const int pictures = CountPictures(panels_, count_);
  if (pictures == 0) {
    ui::Warn(editor_, kNoPictures);
    report.result = GenerateResult::kNoPictures;
    return report;
  }
  if (AnyPanelBusy(panels_, count_)) {
    ui::Warn(editor_, kPanelsBusy);
    report.result = GenerateResult::kFailed;
    return report;
  }

  ui::WaitCursor wait;
  progress_ = std::make_unique<CProgress2Dlg>(editor_);
  Label(L"正在准备生成相册");
  range_ = GenerationSteps(pictures);
  SendMessageW(progress_->UpperBar(), PBM_SETRANGE, 0, MAKELPARAM(0, range_));
  SetStep(0);

  {
    // Compositing and writing run off this thread, so that the editor keeps
    // answering; it refuses input, and the panels take none and are only
    // read meanwhile.
    PanelInputOff off(panels_, count_);
    ui::RunJob(editor_, [&](ui::JobContext&) {
      report.result = Compose() ? WriteAndApply() : GenerateResult::kFailed;
      ReleaseDrawing();
    });
  }
  report.upperRange = range_;
  report.upperPos = step_;
  report.albumPath = albumPath_;
  // Once the album is written its layout goes beside it, also when the
  // album could not become the wallpaper (the list still shows it).
  if (!albumPath_.empty()) report.layoutWritten = SaveLayout();
  report.background = drawn_;
  Release();
  return report;
}

bool Generation::Compose() {
  CSettingIO io;
  kabeHokan_ = io.Get(settings::kKabeHokanFlg) == 1;
  graphHokan_ = io.Get(settings::kGraphHokanFlg) == 1;
  monitors_ = CurrentMonitors();
  virtual_ = VirtualScreen(monitors_);
  const int screenW = virtual_.Width(), screenH = virtual_.Height();
  SetStep(1);

  if (!Faulty(GenerationFault::kDeviceContext)) windowDc_ = ui::ScreenDc(editor_);
  if (!windowDc_) return Refuse(L"读取设备信息失败。");
  screenBits_ = GetDeviceCaps(windowDc_.get(), BITSPIXEL);
  SetStep(2);

  const ui::SurfaceStep failed = surface_.Open(windowDc_.get(), screenW, screenH, RefusedSurfaceStep());
  if (failed != ui::SurfaceStep::kDone) return Refuse(ui::SurfaceFailureText(failed));
  // The pixels are written directly; GDI must have finished with them.
  GdiFlush();
  const ui::DibSection& section = surface_.section();
  canvas_.bits = section.bits();
  canvas_.width = section.width();
  canvas_.height = section.height();
  canvas_.stride = section.stride();
  SetStep(5);

  if (!Background()) return false;
  DrawPanels();
  return ReadBack();
}

bool Generation::Background() {
  Label(L"正在生成背景");
  if (back_.recorded) {
    drawn_ = *back_.recorded;
  } else {
    drawn_ = LayoutBackground();
    drawn_.mode = back_.mode;
    drawn_.colour = back_.mode == 0 ? ColorRef(back_.colour) & 0xFFFFFF : ColorRef(GetSysColor(COLOR_BACKGROUND));
    drawn_.ignoreOrigin = back_.ignoreOrigin;
    drawn_.interpolateWallpaper = kabeHokan_;
  }
  SetStep(6);
  FillSolid(canvas_, drawn_.colour);
  SetStep(7);
  if (drawn_.mode != 2) {
    // As if the wallpaper record, the pattern and the picture had been done.
    SetStep(11);
    return true;
  }
  if (!back_.recorded && !RecordCurrentWallpaper()) return false;
  return Wallpaper();
}

// The desktop as it is now, in the layout's terms: the pattern with its two
// colours, and each monitor's wallpaper with the part of the album it covers
// (a spanned one once, over the whole album).
bool Generation::RecordCurrentWallpaper() {
  std::vector<MonitorWallpaper> shown;
  if (ReadMonitorWallpapers(&shown) == -1 || shown.empty()) return Refuse(kWallpaperUnreadable);
  // The pattern is one for the whole desktop, from the classic settings.
  drawn_.pattern = LayoutPatternText(shown.front().info.pattern);
  drawn_.patternInk = ColorRef(GetSysColor(COLOR_WINDOWTEXT));
  drawn_.patternPaper = ColorRef(GetSysColor(COLOR_BACKGROUND));
  for (MonitorWallpaper& m : shown) {
    m.info.path[kPathChars - 1] = 0;
    if (m.info.path[0] == 0) continue;
    const bool span = m.info.tile == 0 && m.info.style == kStyleSpan;
    LayoutWallpaper w;
    w.path = LayoutText(m.info.path);
    w.tile = m.info.tile;
    w.style = m.info.style;
    w.originX = m.info.originX;
    w.originY = m.info.originY;
    const ScreenRect slice = span ? ScreenRect{0, 0, canvas_.width, canvas_.height}
                                  : ScreenRect{m.monitor.rect.left - virtual_.left, m.monitor.rect.top - virtual_.top,
                                               m.monitor.rect.right - virtual_.left, m.monitor.rect.bottom - virtual_.top};
    w.left = slice.left;
    w.top = slice.top;
    w.right = slice.right;
    w.bottom = slice.bottom;
    drawn_.wallpapers.push_back(std::move(w));
    if (span) break;
  }
  return true;
}

bool Generation::Wallpaper() {
  SetStep(8);
  Label(L"正在显示样式");
  uint8_t rows[8];
  LayoutPatternRows(drawn_.pattern, rows);
  if (rows[0] != 0) {
    Advance();
    FillPattern(canvas_, rows, drawn_.patternInk, drawn_.patternPaper);
    Advance();
  }
  // Each monitor shows the wallpaper laid out for its own size; a spanned
  // one is laid out once over all of them.
  CDib picture;
  std::wstring loaded;
  bool advanced = false;
  for (const LayoutWallpaper& w : drawn_.wallpapers) {
    if (w.path.empty()) continue;
    if (!MonitorWallpaperPicture(w, &picture, &loaded, &advanced)) return false;
  }
  return true;
}

// Loads the monitor's picture (kept for the next monitor showing the same
// one) and draws it laid out for the monitor's part of the album.
bool Generation::MonitorWallpaperPicture(const LayoutWallpaper& wallpaper, CDib* picture, std::wstring* loadedPath,
                                         bool* advanced) {
  Label(L"正在显示墙纸");
  const std::wstring path = WideOf(wallpaper.path);
  if (picture->IsEmpty() || *loadedPath != path) {
    picture->Free();
    DibBlock dib;
    const int loaded = loader_ ? loader_->LoadPicture(path, dib.out()) : -1;
    if (loaded < 0 || !dib) return Refuse(kWallpaperUnloadable);
    if (!picture->Attach(dib.release(), size_t(loaded), windowDc_.get())) return Refuse(kWallpaperNotTaken);
    *loadedPath = path;
  }
  const DibSize size = picture->GetSize();
  // A picture without pixels can neither be tiled nor placed: it is as
  // unreadable as a file no reader takes.
  const WallpaperPlan plan = PlanLayoutWallpaper(canvas_, wallpaper, drawn_.ignoreOrigin == 1, size.cx, size.cy);
  if (plan.kind == WallpaperPlan::kUnusable) return Refuse(kWallpaperUnloadable);
  if (!*advanced) {
    Advance();
    *advanced = true;
  }
  ProgressBarSink sink(LowerBar());
  if (!DrawLayoutWallpaper(canvas_, wallpaper, picture->GetDib(), plan, drawn_.interpolateWallpaper,
                           LowerBar() ? &sink : nullptr))
    return Refuse(kWallpaperNotTaken);
  return true;
}

void Generation::DrawPanels() {
  Label(L"正在对图像进行插值处理");
  Advance();
  std::vector<int32_t> z;
  std::vector<bool> inUse;
  for (int i = 0; i < count_; ++i) {
    z.push_back(panels_[i] ? panels_[i]->z : 0);
    inUse.push_back(panels_[i] && panels_[i]->path[0] != 0);
  }
  for (int slot : BackToFront(z, inUse)) {
    CImagePanelDlg& p = *panels_[slot];
    // Interpolated once, at the final size; the panel keeps the result. When
    // that fails the picture is stretched as it is.
    if (graphHokan_) ResizeKept(p);
    PanelPlacement placement;
    placement.dib = p.picture.GetDib();
    placement.x = p.posX - virtual_.left;
    placement.y = p.posY - virtual_.top;
    placement.w = p.curW;
    placement.h = p.curH;
    placement.frame = p.frameWidth;
    placement.frameColour = ColorRef(p.frameColour);
    DrawFramedPanel(canvas_, placement);
    layout_.panels.push_back(DescribePanel(p, virtual_.left, virtual_.top, graphHokan_));
    if (HWND lower = LowerBar()) SendMessageW(lower, PBM_SETPOS, 0, 0);
    Advance(10);
  }
}

bool Generation::ReadBack() {
  Label(L"正在生成墙纸信息");
  Advance();
  finished_.reset(Faulty(GenerationFault::kBitsBuffer) ? nullptr : DibCreate24(canvas_.width, canvas_.height));
  if (!finished_) return Refuse(L"生成墙纸信息读取内存\n发生错误。");
  Advance();
  // GetDIBits wants the bitmap out of every device context.
  surface_.Deselect();
  uint8_t* to = finished_.get();
  int lines = Faulty(GenerationFault::kBitsCopy)
                  ? 0
                  : GetDIBits(windowDc_.get(), surface_.section().get(), 0, UINT(canvas_.height), DibBits(to),
                              reinterpret_cast<BITMAPINFO*>(to), DIB_RGB_COLORS);
  Advance();
  ReleaseDrawing();
  Advance();
  if (lines == 0) return Refuse(L"读取位图失败。");
  // The header as the album file expects it, whatever GetDIBits put there.
  DibHeader& h = *DibHead(finished_.get());
  h.sizeImage = 0;
  h.xPelsPerMeter = h.yPelsPerMeter = 0;
  h.clrUsed = h.clrImportant = 0;
  return true;
}

GenerateResult Generation::WriteAndApply() {
  Label(L"正在生成相册文件");
  std::filesystem::path written;
  const AlbumWriteResult r = WriteNewAlbum(finished_.get(), screenBits_, title_, &written, [this] {
    Advance(3);  // program paths, file opened, header written
    Label(L"正在压缩、保存相册信息");
  });
  finished_.reset();
  if (r == AlbumWriteResult::kCannotCreate) return Fail(L"生成相册文件失败。");
  if (r == AlbumWriteResult::kPayloadFailed) return Fail(L"相册压缩处理失败。");
  Advance(2);  // payload written, file closed
  albumPath_ = written.wstring();

  Label(L"正在变换墙纸");
  // The album stays when it cannot become the wallpaper: the list shows it.
  if (!SetAlbumAsWallpaper(written)) return Fail(L"生成墙纸文件失败。");
  Label(L"生成墙纸完成");
  Advance();
  return GenerateResult::kDone;
}

namespace {
// On the user-interface thread: the panels paint from their pictures there.
void OnPanelThread(const std::function<void()>& f) {
  if (ui::JobContext* job = ui::CurrentJob())
    job->Call(f);
  else
    f();
}
}  // namespace

// The panel's picture at its final size. A panel shown at that size keeps
// the very copy (the same area averaging); it is taken instead of being
// made again. Otherwise it is made aside with the generation's scratch,
// kept from picture to picture, and handed over on the panel's thread.
// Either way it is kept as an edit, so that the picture replayed from its
// source is this copy byte for byte.
void Generation::ResizeKept(CImagePanelDlg& p) {
  const PanelEdit edit{PanelEditKind::kResize, p.curW, p.curH};
  bool taken = false;
  OnPanelThread([&] {
    if (uint8_t* shown = p.TakeShownCopy()) {
      p.picture.ReplaceWorking(shown);
      p.RecordEdit(edit);
      taken = true;
    }
  });
  if (taken) return;
  ProgressBarSink sink(LowerBar());
  uint8_t* resized = nullptr;
  if (DibResize(p.picture.GetDib(), p.curW, p.curH, LowerBar() ? &sink : nullptr, &resized, &scratch_) !=
      ResizeResult::kResized)
    return;
  OnPanelThread([&] {
    p.picture.ReplaceWorking(resized);
    p.RecordEdit(edit);
  });
}

// A layout that cannot be written costs the album nothing: the album is
// what the user asked for, and it works as any album without a layout (it
// only cannot be reopened). So nothing is said; the report tells.
bool Generation::SaveLayout() {
  layout_.width = virtual_.Width();
  layout_.height = virtual_.Height();
  layout_.left = virtual_.left;
  layout_.top = virtual_.top;
  layout_.title = LayoutText(title_);
  layout_.background = drawn_;
  // A layout that would not be read back (a history longer than a layout
  // holds) is no layout: none is written rather than one that fails later.
  if (!ParseAlbumLayout(WriteAlbumLayout(layout_))) return false;
  return SaveAlbumLayout(LayoutPathFor(std::filesystem::path(albumPath_)), layout_);
}

void Generation::ReleaseDrawing() {
  surface_.Close();
  canvas_ = Canvas24();
  windowDc_ = ui::ScreenDc();
}

void Generation::Release() {
  ReleaseDrawing();
  finished_.reset();
  progress_.reset();
}

}  // namespace

GenerationReport GenerateAlbum(HWND editor, CImagePanelDlg* const* panels, int count, const AlbumBackground& back,
                               CSpiHost* loader, const std::wstring& title) {
  Generation run(editor, panels, count, back, loader, title);
  return run.Run();
}

GenerationFault SetGenerationFaultForTest(GenerationFault fault) { return std::exchange(g_fault, fault); }
