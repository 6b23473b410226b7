#include "album/win/album_generator.h"

#include <commctrl.h>

#include <filesystem>
#include <memory>
#include <vector>
#include <utility>

#include "album/album_win.h"
#include "album/compose.h"
#include "album/win/album_title_dlg.h"
#include "album/win/image_panel_dlg.h"
#include "desktop/wallpaper.h"
#include "image/dib.h"
#include "image/progress_win.h"
#include "image/resize.h"
#include "loader/spi_host_win.h"
#include "settings/setting_io_win.h"
#include "ui/message_box.h"
#include "ui/progress_dlg.h"
#include "ui/wait_cursor.h"

namespace {

GenerationFault g_fault = GenerationFault::kNone;
bool Faulty(GenerationFault step) { return g_fault == step; }

constexpr const wchar_t* kNoPictures = L"没有任何图像…(；；)";
constexpr const wchar_t* kWallpaperUnreadable = L"读取当前墙纸信息失败。";
constexpr const wchar_t* kWallpaperUnloadable =
    L"读取当前墙纸信息失败。\n\n将BMP、JPEG以外的文件作为墙纸使用时\n需要相应的Susie32 插件。";
constexpr const wchar_t* kWallpaperNotTaken = L"释放当前墙纸图像失败。";

// One run of the generation. Everything it creates is released by the
// destructor, so every way out (success or any failure) leaves nothing behind.
class Generation {
 public:
  Generation(HWND editor, CImagePanelDlg* const* panels, int count, const AlbumBackground& back, CSpiHost* loader)
      : editor_(editor), panels_(panels), count_(count), back_(back), loader_(loader) {}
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
  bool CurrentWallpaper();
  bool DrawWallpaperPicture(const uint8_t* dib, const WallpaperPlan& plan);
  void DrawPanels();
  bool ReadBack();
  GenerateResult WriteAndApply();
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
  HDC windowDc_ = nullptr;
  HDC memory_ = nullptr;
  HBITMAP section_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  Canvas24 canvas_;
  uint8_t* finished_ = nullptr;  // the read-back picture, header and bits
  std::wstring albumPath_;
};

GenerateResult Generation::Fail(const wchar_t* text) {
  ui::Warn(editor_, text);
  return GenerateResult::kFailed;
}

GenerationReport Generation::Run() {
  GenerationReport report;
  int pictures = 0;
  for (int i = 0; i < count_; ++i)
    if (panels_[i] && panels_[i]->path[0]) ++pictures;
  if (pictures == 0) {
    ui::Warn(editor_, kNoPictures);
    report.result = GenerateResult::kNoPictures;
    return report;
  }
  {
    CAlbumTitleDlg dlg(L"", editor_);
    if (dlg.DoModal() != IDOK) {
      report.result = GenerateResult::kCancelled;
      return report;
    }
    title_ = dlg.title();
  }

  ui::WaitCursor wait;
  progress_ = std::make_unique<CProgress2Dlg>(editor_);
  Label(L"正在准备生成相册");
  range_ = GenerationSteps(pictures);
  SendMessageW(progress_->UpperBar(), PBM_SETRANGE, 0, MAKELPARAM(0, range_));
  SetStep(0);

  report.result = Compose() ? WriteAndApply() : GenerateResult::kFailed;
  report.upperRange = range_;
  report.upperPos = step_;
  report.albumPath = albumPath_;
  Release();
  return report;
}

bool Generation::Compose() {
  CSettingIO io;
  kabeHokan_ = io.Get(settings::kKabeHokanFlg) == 1;
  graphHokan_ = io.Get(settings::kGraphHokanFlg) == 1;
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  SetStep(1);

  windowDc_ = Faulty(GenerationFault::kDeviceContext) ? nullptr : GetDC(editor_);
  if (!windowDc_) return Refuse(L"读取设备信息失败。");
  screenBits_ = GetDeviceCaps(windowDc_, BITSPIXEL);
  SetStep(2);

  memory_ = Faulty(GenerationFault::kMemoryContext) ? nullptr : CreateCompatibleDC(windowDc_);
  if (!memory_) return Refuse(L"生成虚拟设备信息失败。");
  SetStep(3);
  BITMAPINFO info;
  ZeroMemory(&info, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = screenW;
  info.bmiHeader.biHeight = screenH;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  section_ = Faulty(GenerationFault::kDibSection)
                 ? nullptr
                 : CreateDIBSection(windowDc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section_ || !bits) return Refuse(L"生成BMP文件失败。");
  previous_ = Faulty(GenerationFault::kSelect) ? nullptr : SelectObject(memory_, section_);
  if (!previous_ || previous_ == HGDI_ERROR) {
    previous_ = nullptr;
    return Refuse(L"生成目标失败。");
  }
  SetStep(4);
  BITMAP described;
  if (Faulty(GenerationFault::kDescription) || GetObjectW(section_, sizeof described, &described) != sizeof described ||
      described.bmWidth <= 0 || described.bmHeight <= 0)
    return Refuse(L"读取BMP信息失败。");
  // The pixels are written directly; GDI must have finished with them.
  GdiFlush();
  canvas_.bits = static_cast<uint8_t*>(bits);
  canvas_.width = described.bmWidth;
  canvas_.height = described.bmHeight;
  canvas_.stride = DibStride(described.bmWidth, 24);
  SetStep(5);

  if (!Background()) return false;
  DrawPanels();
  return ReadBack();
}

bool Generation::Background() {
  Label(L"正在生成背景");
  const ColorRef colour = back_.mode == 0 ? ColorRef(back_.colour) : ColorRef(GetSysColor(COLOR_BACKGROUND));
  SetStep(6);
  FillCanvas(canvas_, colour);
  SetStep(7);
  if (back_.mode != 2) {
    // As if the wallpaper record, the pattern and the picture had been done.
    SetStep(11);
    return true;
  }
  return CurrentWallpaper();
}

bool Generation::CurrentWallpaper() {
  WallpaperInfo info;
  ZeroMemory(&info, sizeof info);
  if (ReadWallpaper(&info) == -1) return Refuse(kWallpaperUnreadable);
  SetStep(8);

  Label(L"正在显示样式");
  if (info.pattern[0] != 0) {
    Advance();
    FillPattern(canvas_, info.pattern, ColorRef(GetSysColor(COLOR_WINDOWTEXT)), ColorRef(GetSysColor(COLOR_BACKGROUND)));
    Advance();
  }
  info.path[kPathChars - 1] = 0;
  if (info.path[0] == 0) return true;

  Label(L"正在显示墙纸");
  uint8_t* dib = nullptr;
  const int loaded = loader_ ? loader_->LoadPicture(info.path, &dib) : -1;
  if (loaded < 0 || !dib) {
    if (dib) DibFree(dib);
    return Refuse(kWallpaperUnloadable);
  }
  CDib picture;
  if (!picture.Attach(dib, size_t(loaded), windowDc_)) return Refuse(kWallpaperNotTaken);
  const DibSize size = picture.GetSize();
  // A picture without pixels can neither be tiled nor placed: it is as
  // unreadable as a file no reader takes.
  const WallpaperPlan plan = PlanWallpaper(size.cx, size.cy, canvas_.width, canvas_.height, info.tile, info.style,
                                           info.originX, info.originY, back_.ignoreOrigin == 1, kabeHokan_);
  if (plan.kind == WallpaperPlan::kUnusable) return Refuse(kWallpaperUnloadable);
  Advance();
  if (!DrawWallpaperPicture(picture.GetDib(), plan)) return Refuse(kWallpaperNotTaken);
  return true;
}

bool Generation::DrawWallpaperPicture(const uint8_t* dib, const WallpaperPlan& plan) {
  if (!DibIsCanonical24(dib)) return false;
  if (plan.kind == WallpaperPlan::kTiled) return DrawTiles(canvas_, dib, plan);
  if (!plan.resample) return DrawPicturePart(canvas_, dib, plan.src, plan.dst);
  // Only the shown part is resampled, straight to its size on the screen.
  const DibHeader& h = *DibHead(dib);
  const bool whole = plan.src.x == 0 && plan.src.y == 0 && plan.src.w == h.width && plan.src.h == h.height;
  uint8_t* part = whole ? nullptr : CopyPicturePart(dib, plan.src);
  if (!whole && !part) return DrawPicturePart(canvas_, dib, plan.src, plan.dst);
  const uint8_t* from = whole ? dib : part;
  ProgressBarSink sink(LowerBar());
  uint8_t* resized = nullptr;
  const ResizeResult r = DibResize(from, plan.dst.w, plan.dst.h, LowerBar() ? &sink : nullptr, &resized);
  bool ok;
  if (r == ResizeResult::kResized) {
    ok = DrawPicture(canvas_, resized, plan.dst);
    DibFree(resized);
  } else {
    // Short of memory the picture is still shown, stretched without interpolation.
    ok = DrawPicture(canvas_, from, plan.dst);
  }
  if (part) DibFree(part);
  return ok;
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
    if (graphHokan_) p.picture.Resize(p.curW, p.curH, LowerBar());
    PanelPlacement placement;
    placement.dib = p.picture.GetDib();
    placement.x = p.posX;
    placement.y = p.posY;
    placement.w = p.curW;
    placement.h = p.curH;
    placement.frame = p.frameWidth;
    placement.frameColour = ColorRef(p.frameColour);
    DrawFramedPanel(canvas_, placement);
    if (HWND lower = LowerBar()) SendMessageW(lower, PBM_SETPOS, 0, 0);
    Advance(10);
  }
}

bool Generation::ReadBack() {
  Label(L"正在生成墙纸信息");
  Advance();
  finished_ = Faulty(GenerationFault::kBitsBuffer) ? nullptr : DibCreate24(canvas_.width, canvas_.height);
  if (!finished_) return Refuse(L"生成墙纸信息读取内存\n发生错误。");
  Advance();
  // GetDIBits wants the bitmap out of every device context.
  SelectObject(memory_, previous_);
  previous_ = nullptr;
  int lines = Faulty(GenerationFault::kBitsCopy)
                  ? 0
                  : GetDIBits(windowDc_, section_, 0, UINT(canvas_.height), DibBits(finished_),
                              reinterpret_cast<BITMAPINFO*>(finished_), DIB_RGB_COLORS);
  Advance();
  ReleaseDrawing();
  Advance();
  if (lines == 0) return Refuse(L"读取位图失败。");
  // The header as the album file expects it, whatever GetDIBits put there.
  DibHeader& h = *DibHead(finished_);
  h.sizeImage = 0;
  h.xPelsPerMeter = h.yPelsPerMeter = 0;
  h.clrUsed = h.clrImportant = 0;
  return true;
}

GenerateResult Generation::WriteAndApply() {
  Label(L"正在生成相册文件");
  std::filesystem::path written;
  const AlbumWriteResult r = WriteNewAlbum(finished_, screenBits_, title_, &written, [this] {
    Advance(3);  // program paths, file opened, header written
    Label(L"正在压缩、保存相册信息");
  });
  DibFree(finished_);
  finished_ = nullptr;
  if (r == AlbumWriteResult::kCannotCreate) return Fail(L"生成相册文件失败。");
  if (r == AlbumWriteResult::kPayloadFailed) return Fail(L"相册压缩处理失败。");
  Advance(2);  // payload written, file closed
  albumPath_ = written.wstring();

  Label(L"正在变换墙纸");
  // The album stays when it cannot become the wallpaper: the list shows it.
  if (!SetAlbumAsWallpaper(written)) return Fail(L"生成墙纸文件失败。");
  Label(L"生成墙纸完成");
  Advance();
  progress_.reset();
  return GenerateResult::kDone;
}

void Generation::ReleaseDrawing() {
  if (memory_ && previous_) SelectObject(memory_, previous_);
  previous_ = nullptr;
  if (section_) DeleteObject(section_);
  section_ = nullptr;
  canvas_ = Canvas24();
  if (memory_) DeleteDC(memory_);
  memory_ = nullptr;
  if (windowDc_) ReleaseDC(editor_, windowDc_);
  windowDc_ = nullptr;
}

void Generation::Release() {
  ReleaseDrawing();
  if (finished_) DibFree(finished_);
  finished_ = nullptr;
  progress_.reset();
}

}  // namespace

GenerationReport GenerateAlbum(HWND editor, CImagePanelDlg* const* panels, int count, const AlbumBackground& back,
                               CSpiHost* loader) {
  Generation run(editor, panels, count, back, loader);
  return run.Run();
}

GenerationFault SetGenerationFaultForTest(GenerationFault fault) { return std::exchange(g_fault, fault); }
