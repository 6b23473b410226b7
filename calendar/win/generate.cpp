#include "calendar/win/generate.h"

#include <commctrl.h>
#include <utility>

#include "calendar/background_layout.h"
#include "calendar/win/calendar_render.h"
#include "calendar/win/calendar_style_settings.h"
#include "desktop/monitor_wallpaper.h"
#include "desktop/monitors_win.h"
#include "desktop/wallpaper.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/dib_win.h"
#include "ui/gdi.h"
#include "ui/job_runner.h"
#include "ui/message_box.h"
#include "ui/progress_dlg.h"
#include "ui/wait_cursor.h"

namespace {

void Step(HWND bar, int* pos) {
  if (!pos) return;
  ++*pos;
  if (bar) SendMessageW(bar, PBM_SETPOS, WPARAM(*pos), 0);
}

WallpaperApplier g_apply = nullptr;

}  // namespace

uint8_t* ComposeCalendarWallpaper(HWND owner, CDib& background, const std::vector<PlacedCalendar>& calendars,
                                  const HolidayTable& holidays, bool frames, HWND bar, int* barPos) {
  const uint8_t* original = background.GetOriginal() ? background.GetOriginal() : background.GetDib();
  const uint8_t* working = background.GetDib();
  if (!original || !working) return nullptr;
  uint8_t* out = DibClone(original, size_t(DibPackedSize(*DibHead(original))));
  if (!out) return nullptr;
  // Looked up once for all the calendars: getting a window's device context
  // or a setting costs more than measuring or drawing with it.
  const ui::ScreenDc screen(owner);
  const CalendarRenderShared shared{screen.get(), LunarFestivalsShown()};
  for (const PlacedCalendar& c : calendars) {
    const int left = c.window.left, top = c.window.top;
    int width = c.window.right - c.window.left, height = c.window.bottom - c.window.top;
    // Drawn over the filtered background under the window; the renderer
    // clips that to the picture (black beyond the screen's edges), so a
    // calendar partly off the screen never reads outside it and its key
    // colour is covered. Rendering writes the key colour and size into the
    // style it is given; the calendar's own style must keep the one its
    // window paints with.
    CalendarStyle copy = c.style;
    const CalendarBackdrop backdrop{&background, left, top};
    RenderCalendarOnto(shared, owner, &copy, holidays, &backdrop, out, left, top);
    // A calendar placed without a window (a redraw for a new month) is as
    // large as its picture.
    if (width == 0 && height == 0) {
      width = copy.width;
      height = copy.height;
    }
    if (frames) DibFrame(out, left, top, width, height, c.style.colWaku & 0xFFFFFF);
    Step(bar, barPos);
  }
  return out;
}

namespace {

bool WriteCalendarWallpaperSteps(HWND owner, CDib& background, const std::vector<PlacedCalendar>& calendars,
                                 const HolidayTable& holidays, bool frames, CProgress2Dlg& progress);

}  // namespace

bool WriteCalendarWallpaper(HWND owner, CDib& background, const std::vector<PlacedCalendar>& calendars,
                            const HolidayTable& holidays, bool frames) {
  ui::WaitCursor wait;
  CProgress2Dlg progress(owner);
  // Composing, writing and applying run off this thread, so that the editor
  // keeps answering (and refuses input) meanwhile; the background is only
  // read. The messages are still shown from here (ui/message_box.h).
  bool done = false;
  ui::RunJob(owner, [&](ui::JobContext&) {
    done = WriteCalendarWallpaperSteps(owner, background, calendars, holidays, frames, progress);
  });
  return done;
}

namespace {

bool WriteCalendarWallpaperSteps(HWND owner, CDib& background, const std::vector<PlacedCalendar>& calendars,
                                 const HolidayTable& holidays, bool frames, CProgress2Dlg& progress) {
  SetWindowTextW(progress.Text(), L"正在准备生成相册");
  SendMessageW(progress.UpperBar(), PBM_SETRANGE, 0, MAKELPARAM(0, int(calendars.size()) + 14));
  int pos = 0;
  for (int i = 0; i < 5; ++i) Step(progress.UpperBar(), &pos);

  SetWindowTextW(progress.Text(), L"正在生成墙纸信息");
  const DibBlock picture(
      ComposeCalendarWallpaper(owner, background, calendars, holidays, frames, progress.UpperBar(), &pos));
  if (!picture) {
    ui::Warn(owner, L"生成墙纸信息读取内存\n发生错误。");
    return false;
  }
  SetWindowTextW(progress.Text(), L"正在准备墙纸图像");
  for (int i = 0; i < 3; ++i) Step(progress.UpperBar(), &pos);

  SetWindowTextW(progress.Text(), L"正在生成墙纸文件");
  ProgramPaths paths{};
  if (!FillProgramPaths(&paths)) {
    ui::Warn(owner, L"生成墙纸文件失败。");
    return false;
  }
  Step(progress.UpperBar(), &pos);
  // Over several monitors each one gets its slice of the picture.
  if (CurrentMonitors().size() > 1) {
    for (int i = 0; i < 4; ++i) Step(progress.UpperBar(), &pos);
    SetWindowTextW(progress.Text(), L"正在变换墙纸");
    if (!SetComposedWallpaper(picture.get(), paths.wallpaperFile)) {
      ui::Warn(owner, L"生成墙纸文件失败。");
      return false;
    }
    Step(progress.UpperBar(), &pos);
    return true;
  }
  if (!WriteBmpFile(paths.wallpaperFile, picture.get(), size_t(DibPackedSize(*DibHead(picture.get()))))) {
    ui::Warn(owner, L"生成墙纸文件失败。");
    return false;
  }
  for (int i = 0; i < 3; ++i) Step(progress.UpperBar(), &pos);

  SetWindowTextW(progress.Text(), L"正在变换墙纸");
  Step(progress.UpperBar(), &pos);
  // A wallpaper that the system refused is a failure: the arrangement stays
  // open so that nothing is lost. The file was made; the message says what
  // did not work.
  const WallpaperApplier apply = g_apply ? g_apply : ApplyWallpaper;
  if (!apply(paths.wallpaperFile, kWallpaperCentre)) {
    ui::Warn(owner, L"无法设置墙纸。");
    return false;
  }
  Step(progress.UpperBar(), &pos);
  return true;
}

}  // namespace

WallpaperApplier SetCalendarWallpaperApplierForTest(WallpaperApplier apply) { return std::exchange(g_apply, apply); }

bool WriteCalendarWallpaperQuietly(CDib& background, const std::vector<PlacedCalendar>& calendars,
                                   const HolidayTable& holidays, bool frames, const std::filesystem::path& file) {
  const DibBlock picture(ComposeCalendarWallpaper(nullptr, background, calendars, holidays, frames));
  if (!picture) return false;
  // Over several monitors each one gets its slice again.
  if (CurrentMonitors().size() > 1) return SetComposedWallpaper(picture.get(), file.wstring());
  // Written beside the file and moved over it, so that a failed write leaves
  // the wallpaper as it was.
  std::filesystem::path fresh = file;
  fresh += L".new";
  if (!WriteBmpFile(fresh, picture.get(), size_t(DibPackedSize(*DibHead(picture.get()))))) return false;
  if (!MoveFileExW(fresh.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(fresh.c_str());
    return false;
  }
  const WallpaperApplier apply = g_apply ? g_apply : ApplyWallpaper;
  return apply(file.c_str(), kWallpaperCentre);
}
