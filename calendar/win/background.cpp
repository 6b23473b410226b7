#include "calendar/win/background.h"

#include <commctrl.h>

#include <string>

#include "album/win/hue_sat_dlg.h"
#include "desktop/desktop_background.h"
#include "desktop/monitors_win.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/dib_win.h"
#include "loader/spi_host_win.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "ui/common_dialogs.h"
#include "ui/gdi.h"
#include "ui/job_runner.h"
#include "ui/message_box.h"
#include "ui/progress_dlg.h"
#include "ui/wait_cursor.h"

namespace {

void SetBar(HWND bar, int pos) {
  if (bar) SendMessageW(bar, PBM_SETPOS, WPARAM(pos), 0);
}
void SetRange(HWND bar, int hi) {
  if (bar) SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, hi));
}
void SetLabel(HWND label, const wchar_t* text) {
  if (label) SetWindowTextW(label, text);
}

constexpr const wchar_t* kPictureNotTaken = L"释放当前墙纸图像失败。";

// Keeps only the part `src` of the picture (a fill's middle part), so that it
// is scaled as a whole afterwards.
bool KeepPart(CDib* picture, const PixelRect& src, HDC mem) {
  const DibSize s = picture->GetSize();
  if (src.x == 0 && src.y == 0 && src.w == s.cx && src.h == (s.cy < 0 ? -s.cy : s.cy)) return true;
  uint8_t* part = CopyPicturePart(picture->GetDib(), src);
  return part && picture->Attach(part, size_t(DibPackedSize(*DibHead(part))), mem);
}

// Draws the picture of `wallpaper` where the desktop puts it on the monitor
// whose part of the section is `slice`, over the section's current content
// and never outside the slice: tiles straight into the section's pixels (a
// tiny tile would otherwise cost one drawing call per tile), a single
// placement through the picture's own drawing, which stretches it.
bool DrawWallpaperPicture(const BackgroundRequest& rq, const WallpaperInfo& wallpaper, const ScreenRect& slice,
                          HDC mem, Canvas24& section) {
  if (!rq.load) return true;
  DibBlock raw;
  const int size = rq.load(rq.loadContext, wallpaper.path, raw.out());
  if (size < 0 || !raw) {
    ui::Warn(rq.owner, L"读取当前墙纸信息失败。\n\n将BMP、JPEG以外的文件作为墙纸使用时\n需要相应的Susie32 插件。");
    return false;
  }
  SetBar(rq.upperBar, 7);
  CDib picture;
  // Converted to 24 bits so that the interpolating resize can work on it.
  if (!picture.Attach(raw.release(), size_t(size), mem)) {
    ui::Warn(rq.owner, kPictureNotTaken);
    return false;
  }
  SetBar(rq.upperBar, 8);
  const DibSize s = picture.GetSize();
  WallpaperScene scene;
  scene.pictureWidth = s.cx;
  scene.pictureHeight = s.cy < 0 ? -s.cy : s.cy;
  scene.screenWidth = slice.Width();
  scene.screenHeight = slice.Height();
  scene.tile = wallpaper.tile;
  scene.style = wallpaper.style;
  scene.originX = wallpaper.originX;
  scene.originY = wallpaper.originY;
  scene.ignoreOrigins = rq.ignoreOrigins;
  const WallpaperPlan plan = PlanWallpaper(scene);
  SetRange(rq.lowerBar, 100);
  SetBar(rq.lowerBar, 0);
  if (plan.kind == WallpaperPlan::kTiled) {
    GdiFlush();
    Canvas24 part = SubCanvas(section, {slice.left, slice.top, slice.Width(), slice.Height()});
    if (!DrawTiles(part, picture.GetDib(), plan)) {
      ui::Warn(rq.owner, kPictureNotTaken);
      return false;
    }
    return true;
  }
  if (plan.kind != WallpaperPlan::kPlaced) return true;
  if (!KeepPart(&picture, plan.src, mem)) {
    ui::Warn(rq.owner, kPictureNotTaken);
    return false;
  }
  // A failed resample still leaves the picture for the plain stretch.
  if (rq.interpolate && plan.scaled) picture.Resize(plan.dst.w, plan.dst.h, rq.lowerBar);
  SetBar(rq.lowerBar, 0);
  // Laid out for the monitor, shown only on it.
  const int saved = SaveDC(mem);
  IntersectClipRect(mem, slice.left, slice.top, slice.right, slice.bottom);
  picture.Draw(mem, slice.left + plan.dst.x, slice.top + plan.dst.y, plan.dst.w, plan.dst.h);
  RestoreDC(mem, saved);
  return true;
}

// Each monitor's record with its part of the picture.
std::vector<std::pair<WallpaperInfo, ScreenRect>> ShownParts(const BackgroundRequest& rq) {
  std::vector<std::pair<WallpaperInfo, ScreenRect>> parts;
  const ScreenRect whole{0, 0, rq.screenWidth, rq.screenHeight};
  if (rq.monitors.empty()) {
    parts.push_back({rq.wallpaper, whole});
    return parts;
  }
  std::vector<MonitorInfo> layout;
  for (const MonitorWallpaper& m : rq.monitors) layout.push_back(m.monitor);
  const ScreenRect all = VirtualScreen(layout);
  for (const MonitorWallpaper& m : rq.monitors) {
    if (m.info.tile == 0 && m.info.style == kStyleSpan) {  // spanned over every monitor
      parts.assign(1, {m.info, whole});
      return parts;
    }
    const ScreenRect& r = m.monitor.rect;
    parts.push_back({m.info, {r.left - all.left, r.top - all.top, r.right - all.left, r.bottom - all.top}});
  }
  return parts;
}

}  // namespace

uint8_t* BuildBackground(const BackgroundRequest& rq, size_t* bytes) {
  const int W = rq.screenWidth, H = rq.screenHeight;
  SetLabel(rq.label, L"正在处理墙纸显示过程");
  SetBar(rq.upperBar, 3);

  const ui::ScreenDc screen(rq.owner);
  if (!screen) {
    ui::Warn(rq.owner, L"读取设备信息失败。");
    return nullptr;
  }
  ui::Surface24 surface;
  const ui::SurfaceStep failed = surface.Open(screen.get(), W, H);
  if (failed != ui::SurfaceStep::kDone) {
    ui::Warn(rq.owner, ui::SurfaceFailureText(failed));
    return nullptr;
  }
  DibBlock canvas(DibCreate24(W, H));
  if (!canvas) {
    ui::Warn(rq.owner, L"生成墙纸信息读取内存\n发生错误。");
    return nullptr;
  }
  void* const bits = surface.section().bits();
  SetBar(rq.upperBar, 4);

  // Colour and pattern are painted in memory: the pattern brush of the
  // desktop is aligned to the screen's corner, which is the picture's.
  if (rq.wallpaper.pattern[0] != 0)
    FillPattern(canvas.get(), rq.wallpaper.pattern, rq.textColour & 0xFFFFFF, rq.desktopColour & 0xFFFFFF);
  else
    FillSolid(canvas.get(), rq.desktopColour & 0xFFFFFF);
  const size_t imageBytes = size_t(DibImageBytes(*DibHead(canvas.get())));
  GdiFlush();
  memcpy(bits, DibBits(canvas.get()), imageBytes);
  SetBar(rq.upperBar, 6);

  Canvas24 section{surface.section().bits(), W, H, surface.section().stride()};
  for (const auto& [wallpaper, slice] : ShownParts(rq)) {
    // A wallpaper file that has gone away shows nothing on the desktop either.
    const bool picture = wallpaper.path[0] != 0 && GetFileAttributesW(wallpaper.path) != INVALID_FILE_ATTRIBUTES;
    if (picture && !DrawWallpaperPicture(rq, wallpaper, slice, surface.dc(), section)) return nullptr;
  }
  SetBar(rq.upperBar, 10);
  GdiFlush();
  memcpy(DibBits(canvas.get()), bits, imageBytes);
  *bytes = size_t(DibPackedSize(*DibHead(canvas.get())));
  return canvas.release();
}

namespace {

int LoadWithHost(void* context, const wchar_t* path, uint8_t** dib) {
  return static_cast<CSpiHost*>(context)->LoadPicture(path, dib);
}

}  // namespace

uint8_t* PrepareBackground(HWND owner, size_t* bytes) {
  ui::WaitCursor wait;
  CProgress2Dlg progress(owner);
  // The plug-ins' loading, the picture's reading and the rebuilding run off
  // this thread, so that the editor keeps answering; the bars and the label
  // are moved from there, and the messages are still shown from here
  // (ui/message_box.h).
  uint8_t* dib = nullptr;
  const BackgroundBars bars{progress.UpperBar(), progress.LowerBar(), progress.Text()};
  ui::RunJob(owner, [&](ui::JobContext&) { dib = PrepareBackgroundHere(owner, bars, bytes); });
  return dib;
}

uint8_t* PrepareBackgroundHere(HWND owner, const BackgroundBars& bars, size_t* bytes) {
  SetLabel(bars.label, L"正在释放Susie32 插件");
  SetRange(bars.upper, 10);
  SetBar(bars.upper, 2);

  CSettingIO io;
  const std::wstring folder = io.Get(settings::kSpiFold);
  SetRange(bars.lower, CSpiHost::CountPluginFiles(folder));
  SetBar(bars.lower, 0);
  // Loaded, used and released on this one thread.
  CSpiHost host;
  if (!folder.empty()) host.LoadPlugins(folder, bars.lower);
  SetBar(bars.lower, 0);

  BackgroundRequest rq;
  rq.owner = owner;
  rq.interpolate = io.Get(settings::kKabeHokanFlg) == 1;
  rq.ignoreOrigins = io.Get(settings::kBackXYMushi) == 1;
  const ScreenRect all = VirtualScreen(CurrentMonitors());
  rq.screenWidth = all.Width();
  rq.screenHeight = all.Height();
  rq.desktopColour = GetSysColor(COLOR_BACKGROUND);
  rq.textColour = GetSysColor(COLOR_WINDOWTEXT);
  rq.load = LoadWithHost;
  rq.loadContext = &host;
  rq.upperBar = bars.upper;
  rq.lowerBar = bars.lower;
  rq.label = bars.label;
  if (ReadMonitorWallpapers(&rq.monitors) == -1 || rq.monitors.empty()) {
    ui::Warn(owner, L"读取当前墙纸信息失败。");
    host.UnloadPlugin(-1);
    return nullptr;
  }
  rq.wallpaper = rq.monitors.front().info;
  uint8_t* dib = BuildBackground(rq, bytes);
  host.UnloadPlugin(-1);
  return dib;
}

POINT BackgroundOrigin() {
  const ScreenRect all = VirtualScreen(CurrentMonitors());
  return {all.left, all.top};
}

bool RunBackgroundCommand(HWND owner, CDib* background, int command, COLORREF* fillColour) {
  if (!background || background->IsEmpty()) return false;
  switch (command) {
    case ID_CAL_BACK_RESTORE: {
      ui::WaitCursor wait;
      background->RestoreWorking();
      return true;
    }
    case ID_CAL_BACK_SEPIA: {
      ui::WaitCursor wait;
      CProgressDlg progress(L"正在处理颜色", owner);
          return background->MakeSepia(progress.Bar());
    }
    case ID_CAL_BACK_GREY: {
      ui::WaitCursor wait;
      return background->MakeGrey();
    }
    case ID_CAL_BACK_HUE: {
      CHueSatDlg dlg(background->GetDib(), owner);
      if (dlg.DoModal() != IDOK) return false;
      ui::WaitCursor wait;
      CProgressDlg progress(L"正在变换【色相/饱和度/明度】", owner);
          return background->AdjustHueSatBright(dlg.hue(), dlg.saturation(), dlg.brightness(), progress.Bar());
    }
    case ID_CAL_BACK_FILL: {
      COLORREF colour = *fillColour;
      if (!ui::ChooseColour(owner, &colour)) return false;
      *fillColour = colour;
      ui::WaitCursor wait;
      return background->FillColour(colour);
    }
  }
  return false;
}
