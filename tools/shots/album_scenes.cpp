// The album editor with three picture panels on the desktop, the same
// editor with an album reopened from its layout, the album wallpaper those
// three panels make, and an album over two monitors.
#include <windows.h>

#include <vector>

#include "album/album_layout.h"
#include "album/compose.h"
#include "album/win/album_input_dlg.h"
#include "album/win/album_reopen.h"
#include "desktop/monitor_layout.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/resize.h"
#include "tools/shots/scene.h"

namespace {

// The three photographs, their sizes and where their panels lie.
struct ScenePhoto {
  const wchar_t* name;
  int width, height;
  uint32_t seed;
  int x, y;
};
constexpr ScenePhoto kPhotos[] = {
    {L"lake.bmp", 320, 240, 11, 120, 140},
    {L"hills.bmp", 240, 180, 23, 360, 260},
    {L"harbour.bmp", 200, 280, 37, 700, 120},
};
constexpr int kFrame = 4;

}  // namespace

SHOT_SCENE("album-editor") {
  // Lives to the process end, as scenes may leave their windows.
  CAlbumInputDlg* editor = new CAlbumInputDlg(nullptr, nullptr);
  if (!editor->Create()) return nullptr;
  std::vector<std::wstring> paths;
  for (const ScenePhoto& p : kPhotos) paths.push_back(WriteFixturePhoto(ctx, p.name, p.width, p.height, p.seed));
  editor->DropPaths(paths);
  for (int i = 0; i < 3; ++i) editor->Panel(i).MoveTo(kPhotos[i].x, kPhotos[i].y);
  SetWindowPos(editor->hwnd(), HWND_TOPMOST, 60, 60, 0, 0, SWP_NOSIZE);
  editor->Restack();
  // The whole desktop: the editor is small, the panels lie around it.
  return GetDesktopWindow();
}

SHOT_SCENE("album-reopened") {
  // The three photographs as a stored album's layout kept them: framed,
  // one in sepia and one turned, the harbour in front.
  AlbumLayout layout;
  layout.width = GetSystemMetrics(SM_CXSCREEN);
  layout.height = GetSystemMetrics(SM_CYSCREEN);
  layout.title = "港口的早晨";
  layout.background.mode = 0;
  layout.background.colour = 0x604020;
  for (int i = 0; i < 3; ++i) {
    const ScenePhoto& photo = kPhotos[i];
    const std::wstring path = WriteFixturePhoto(ctx, photo.name, photo.width, photo.height, photo.seed);
    LayoutPanel p;
    const int n = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), int(path.size()), nullptr, 0, nullptr, nullptr);
    p.path.resize(size_t(n > 0 ? n : 0));
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, path.c_str(), int(path.size()), p.path.data(), n, nullptr, nullptr);
    SourceStamp(path, &p.fileSize, &p.fileTime);
    const bool turned = i == 1;
    if (i == 0) p.edits.push_back({PanelEditKind::kSepia});
    if (turned) p.edits.push_back({PanelEditKind::kTurnRight});
    p.curW = turned ? photo.height : photo.width;
    p.curH = turned ? photo.width : photo.height;
    p.frame = kFrame;
    p.frameColour = 0xFFFFFF;
    p.width = p.curW + 2 * kFrame;
    p.height = p.curH + 2 * kFrame;
    p.x = photo.x;
    p.y = photo.y;
    layout.panels.push_back(p);
  }
  CAlbumInputDlg* editor = new CAlbumInputDlg(nullptr, nullptr);
  editor->ReopenOnOpen(ctx.fixtureDir + std::wstring(L"\\20261003101530.ALB"), layout);
  if (!editor->Create()) return nullptr;
  SetWindowPos(editor->hwnd(), HWND_TOPMOST, 60, 60, 0, 0, SWP_NOSIZE);
  return GetDesktopWindow();
}

SHOT_SCENE("album-wallpaper") {
  // What generating the editor above gives on a 1280 x 800 desktop: the
  // framed pictures where their panels lay, on the background colour, the
  // last one dropped in front.
  uint8_t* screen = DibCreate24(1280, 800);
  if (!screen) return nullptr;
  Canvas24 canvas = CanvasOfDib(screen);
  FillCanvas(canvas, MakeRgb(58, 110, 165));
  for (const ScenePhoto& p : kPhotos) {
    uint8_t* photo = MakeFixturePhoto(p.width, p.height, p.seed);
    if (!photo) continue;
    PanelPlacement panel;
    panel.dib = photo;
    panel.x = p.x;
    panel.y = p.y;
    panel.w = p.width;
    panel.h = p.height;
    panel.frame = kFrame;
    panel.frameColour = MakeRgb(255, 255, 255);
    DrawFramedPanel(canvas, panel);
    DibFree(photo);
  }
  WriteScenePng(ctx.outputPng, screen);
  DibFree(screen);
  return nullptr;
}

namespace {

// Two monitors of different sizes: the primary (1280 x 800) and a smaller
// one left of it and higher, so its coordinates are negative.
const std::vector<MonitorInfo> kTwoMonitors = {{{0, 0, 1280, 800}, true}, {{-1024, -200, 0, 568}, false}};

// Panels at screen coordinates: two on the left monitor, one across the
// edge between the monitors, one on the primary.
constexpr ScenePhoto kSpread[] = {
    {L"lake.bmp", 320, 240, 11, -860, -60},
    {L"harbour.bmp", 200, 280, 37, -380, 200},
    {L"hills.bmp", 240, 180, 23, -120, 300},
    {L"field.bmp", 300, 200, 51, 560, 220},
};

}  // namespace

SHOT_SCENE("album-two-monitors") {
  // The album as the generation composes it over the virtual screen: its
  // corner is the virtual screen's, every panel lands where the user put it.
  const ScreenRect all = VirtualScreen(kTwoMonitors);
  const DibBlock album(DibCreate24(all.Width(), all.Height()));
  const DibBlock shown(DibCreate24(all.Width(), all.Height()));
  if (!album || !shown) return nullptr;
  Canvas24 canvas = CanvasOfDib(album.get());
  FillCanvas(canvas, MakeRgb(58, 110, 165));
  for (const ScenePhoto& p : kSpread) {
    const DibBlock photo(MakeFixturePhoto(p.width, p.height, p.seed));
    if (!photo) continue;
    PanelPlacement panel;
    panel.dib = photo.get();
    panel.x = p.x - all.left;
    panel.y = p.y - all.top;
    panel.w = p.width;
    panel.h = p.height;
    panel.frame = kFrame;
    panel.frameColour = MakeRgb(255, 255, 255);
    DrawFramedPanel(canvas, panel);
  }
  // What the two monitors show: each one its own slice (the wallpaper set
  // per monitor), and dark grey where no monitor is.
  Canvas24 desk = CanvasOfDib(shown.get());
  FillCanvas(desk, MakeRgb(40, 40, 40));
  for (int i = 0; i < int(kTwoMonitors.size()); ++i) {
    const ScreenRect slice = PictureSlice(kTwoMonitors, i, all.Width(), all.Height());
    const DibBlock part(CutSlice(album.get(), slice));
    if (part) DrawPicture(desk, part.get(), {slice.left, slice.top, slice.Width(), slice.Height()});
  }
  WriteScenePng(ctx.outputPng, shown.get());
  return nullptr;
}
