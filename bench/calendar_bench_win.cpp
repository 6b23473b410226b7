// Calendar wallpaper generation under Wine: a 1920 x 1080 wallpaper picture
// (a bitmap, as the program's own wallpaper is) prepared as the background
// the way the editor does when it opens (rebuilt as the desktop shows it,
// kept in working and original copies), 12 month calendars composed over it
// and the wallpaper bitmap written; against its floor, the same background
// prepared plus the same wallpaper bitmap written. Both are timed in the same
// run, alternately, in processor time of the process (the text is drawn by
// the GDI in this process) and in wall time.
// Beside it, the editor's background alone over a tiled 2 x 2 wallpaper
// against the same background with no wallpaper (the solid desktop colour),
// in processor time: a tiny tile must not cost a drawing call per tile.
//
//   calendar_bench RUNS   prints {"ours": [...], "floor": [...],
//                         "ours_wall": [...], "floor_wall": [...],
//                         "tiled": [...], "solid": [...]}: ms per
//                         generation (or background), each the mean of a
//                         batch of 48
#include <windows.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calendar/calendar_style.h"
#include "calendar/holiday.h"
#include "calendar/holiday_file.h"
#include "calendar/win/background.h"
#include "calendar/win/calendar_render.h"
#include "calendar/win/generate.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_win.h"
#include "loader/loader.h"
#include "ui/message_box.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;
constexpr int kCalendars = 12;
// The process clock moves in steps of 10 ms under some systems: a batch of
// 48 generations (about a second) keeps each step to a fraction of a
// millisecond per generation.
constexpr int kBatch = 48;

double CpuMs() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& f) { return (uint64_t(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 1e4; };
  return ms(kernel) + ms(user);
}

double WallMs() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) * 1e3 / double(f.QuadPart);
}

struct Dib {
  uint8_t* p = nullptr;
  ~Dib() { DibFree(p); }
};

// A photograph-like wallpaper: smooth gradients with some fine detail, so
// that nothing in the pipeline meets a flat picture.
bool MakeWallpaper(const fs::path& file) {
  Dib pic;
  pic.p = DibCreate24(kScreenW, kScreenH);
  if (!pic.p) return false;
  const size_t stride = size_t(DibStride(kScreenW, 24));
  uint8_t* bits = DibBits(pic.p);
  for (int y = 0; y < kScreenH; ++y) {
    uint8_t* row = bits + stride * size_t(y);
    for (int x = 0; x < kScreenW; ++x) {
      row[3 * x] = uint8_t(x * 255 / kScreenW);
      row[3 * x + 1] = uint8_t(y * 255 / kScreenH);
      row[3 * x + 2] = uint8_t(((x ^ y) & 0x3F) | 0x80);
    }
  }
  return WriteBmpFile(file, pic.p, size_t(DibPackedSize(*DibHead(pic.p))));
}

int LoadFile(void*, const wchar_t* path, uint8_t** dib) {
  return LoadPicture(path, dib, 0, nullptr, 0, nullptr, nullptr);
}

// A 2 x 2 wallpaper of four colours, to be tiled.
bool MakeTinyTile(const fs::path& file) {
  Dib pic;
  pic.p = DibCreate24(2, 2);
  if (!pic.p) return false;
  uint8_t* bits = DibBits(pic.p);
  const size_t stride = size_t(DibStride(2, 24));
  for (int i = 0; i < 12; ++i) bits[(i / 6) * stride + size_t(i % 6)] = uint8_t(40 * i);
  return WriteBmpFile(file, pic.p, size_t(DibPackedSize(*DibHead(pic.p))));
}

// The editor's opening step with `wallpaper` (none when empty) shown
// centred or tiled.
uint8_t* BuildFor(const fs::path& wallpaper, int tile, size_t* bytes) {
  BackgroundRequest rq;
  rq.screenWidth = kScreenW;
  rq.screenHeight = kScreenH;
  rq.desktopColour = RGB(58, 110, 165);
  rq.textColour = RGB(0, 0, 0);
  rq.load = LoadFile;
  std::wstring path = wallpaper.wstring();
  wcsncpy(rq.wallpaper.path, path.c_str(), MAX_PATH - 1);
  rq.wallpaper.tile = tile;
  rq.wallpaper.style = 0;  // centred
  rq.wallpaper.originX = rq.wallpaper.originY = -1;
  return BuildBackground(rq, bytes);
}

// The editor's opening step: the wallpaper rebuilt as the desktop shows it
// and kept with its two copies (working and original).
bool Background(const fs::path& wallpaper, CDib* background) {
  size_t bytes = 0;
  uint8_t* dib = BuildFor(wallpaper, 0, &bytes);
  return dib && background->Attach(dib, bytes, nullptr);
}

// The background alone, thrown away.
bool BackgroundOnly(const fs::path& wallpaper, int tile) {
  size_t bytes = 0;
  Dib dib;
  dib.p = BuildFor(wallpaper, tile, &bytes);
  return dib.p != nullptr;
}

// Processor time per call of `step`, the mean of a batch.
template <typename Step>
bool TimeBatch(Step step, std::vector<double>* into) {
  const double c0 = CpuMs();
  for (int k = 0; k < kBatch; ++k)
    if (!step()) return false;
  into->push_back((CpuMs() - c0) / kBatch);
  return true;
}

// The generation: the calendars composed over the background, the wallpaper
// bitmap written.
bool Ours(const fs::path& wallpaper, const fs::path& out, const std::vector<PlacedCalendar>& calendars,
          const HolidayTable& holidays) {
  CDib background;
  if (!Background(wallpaper, &background)) return false;
  Dib picture;
  picture.p = ComposeCalendarWallpaper(nullptr, background, calendars, holidays, false);
  return picture.p && WriteBmpFile(out, picture.p, size_t(DibPackedSize(*DibHead(picture.p))));
}

// The floor: the same background prepared and the same wallpaper's bitmap
// (composed beforehand) written.
bool Floor(const fs::path& wallpaper, const fs::path& out, const uint8_t* result) {
  CDib background;
  return Background(wallpaper, &background) &&
         WriteBmpFile(out, result, size_t(DibPackedSize(*DibHead(result))));
}

void Print(const char* name, const std::vector<double>& v, bool last) {
  std::printf("\"%s\": [", name);
  for (size_t i = 0; i < v.size(); ++i) std::printf("%s%.3f", i ? ", " : "", v[i]);
  std::printf("]%s\n", last ? "" : ",");
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // A message would wait for a click that never comes: report it and go on.
  ui::SetMessageBoxHook([](const ui::MessageBoxCall& call) {
    std::fprintf(stderr, "calendar_bench: message box: %ls\n", call.text.c_str());
    return IDOK;
  });
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const fs::path dir = fs::path(temp) / ("calendar-bench-" + std::to_string(GetCurrentProcessId()));
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path wallpaper = dir / "wallpaper.bmp", out = dir / "Parlourscape.BMP", tiny = dir / "tiny.bmp";
  if (!MakeWallpaper(wallpaper) || !MakeTinyTile(tiny)) {
    std::fprintf(stderr, "calendar_bench: cannot write %ls\n", wallpaper.c_str());
    return 1;
  }

  HolidayTable holidays;
  ParseHolidayText("1,1,1,0,0,0,a\r\n5,1,1,0,0,0,b\r\n10,1,1,0,0,0,c\r\n1,0,1,1,2,1,d\r\n", &holidays);
  // Twelve months of one year in four columns and three rows, each window
  // sized as the editor sizes it: to its rendered picture.
  std::vector<PlacedCalendar> calendars;
  for (int i = 0; i < kCalendars; ++i) {
    PlacedCalendar c;
    c.style = DefaultCalendarStyle();
    c.style.year = 2026;
    c.style.month = i + 1;
    CalendarStyle sized = c.style;
    Dib probe;
    probe.p = RenderCalendar(nullptr, &sized, holidays);
    if (!probe.p) return 1;
    const int x = 40 + (i % 4) * 470, y = 40 + (i / 4) * 340;
    c.window = RECT{x, y, x + sized.width, y + sized.height};
    calendars.push_back(c);
  }

  // The wallpaper the floor writes: the generation's own result.
  if (!Ours(wallpaper, out, calendars, holidays)) return 1;
  Dib result;
  BmpBlock block;
  if (!ReadBmpBlock(out, 0, &block)) return 1;
  result.p = block.dib;

  // Wine counts processor time in ticks of 10 ms or more: each figure is
  // the mean of a batch of generations.
  std::vector<double> ours, floor, oursWall, floorWall;
  for (int i = 0; i < runs; ++i) {
    double c0 = CpuMs(), w0 = WallMs();
    for (int k = 0; k < kBatch; ++k)
      if (!Ours(wallpaper, out, calendars, holidays)) return 1;
    ours.push_back((CpuMs() - c0) / kBatch);
    oursWall.push_back((WallMs() - w0) / kBatch);
    c0 = CpuMs();
    w0 = WallMs();
    for (int k = 0; k < kBatch; ++k)
      if (!Floor(wallpaper, out, result.p)) return 1;
    floor.push_back((CpuMs() - c0) / kBatch);
    floorWall.push_back((WallMs() - w0) / kBatch);
  }
  std::vector<double> tiled, solid;
  for (int i = 0; i < runs; ++i) {
    if (!TimeBatch([&] { return BackgroundOnly(tiny, 1); }, &tiled)) return 1;
    if (!TimeBatch([&] { return BackgroundOnly(fs::path(), 0); }, &solid)) return 1;
  }
  std::printf("{\"calendars\": %d,\n", kCalendars);
  Print("ours", ours, false);
  Print("floor", floor, false);
  Print("ours_wall", oursWall, false);
  Print("floor_wall", floorWall, false);
  Print("tiled", tiled, false);
  Print("solid", solid, true);
  std::printf("}\n");
  fs::remove_all(dir, ec);
  return 0;
}
