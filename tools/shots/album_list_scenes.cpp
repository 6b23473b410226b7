// The album list over three fixture albums, one of them selected with its
// preview; the selected one has its layout, so it can be reopened.
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <string>

#include "album/album_file.h"
#include "album/album_layout.h"
#include "album/win/album_list_dlg.h"
#include "desktop/wallpaper.h"
#include "image/dib.h"
#include "res/resource.h"
#include "tools/shots/scene.h"

namespace {

namespace fs = std::filesystem;

void AddAlbum(const fs::path& folder, const char* stamp, const char16_t* title, int w, int h, int bits,
              uint32_t seed) {
  uint8_t* dib = MakeFixturePhoto(w, h, seed);
  if (!dib) return;
  WriteAlbumFile(folder / (std::string(stamp) + ".ALB"), dib, bits, title, stamp);
  DibFree(dib);
}

}  // namespace

SHOT_SCENE("album-list") {
  // The albums live in the fixture folder: the program's folders are taken
  // from there for this process.
  static PathCandidates candidates;
  const fs::path root(ctx.fixtureDir);
  std::error_code ec;
  for (const char* sub : {"win", "prog", "local"}) fs::create_directories(root / sub, ec);
  candidates = {(root / "win").wstring(), (root / "prog").wstring(), (root / "local").wstring()};
  SetPathCandidatesForTest(&candidates);
  ProgramPaths paths;
  if (!FillProgramPaths(&paths)) return nullptr;
  AddAlbum(paths.albumFolder, "20261003101530", u"春天的公园", 1280, 800, 32, 11);
  AddAlbum(paths.albumFolder, "20261107184502", u"海边日落", 1280, 800, 32, 12);
  AddAlbum(paths.albumFolder, "20261201090000", u"", 1024, 768, 16, 13);
  // The layout of the row selected below (the list's default order is by
  // date, newest last).
  AlbumLayout layout;
  layout.width = 1280;
  layout.height = 800;
  LayoutPanel panel;
  panel.path = "C:\\Pictures\\lake.bmp";
  panel.width = panel.curW = 320;
  panel.height = panel.curH = 240;
  layout.panels.push_back(panel);
  SaveAlbumLayout(LayoutPathFor(fs::path(paths.albumFolder) / "20261107184502.ALB"), layout);

  static CAlbumListDlg dlg(nullptr, nullptr);
  if (!dlg.Create()) return nullptr;
  HWND list = GetDlgItem(dlg.hwnd(), IDC_ALBUM_LIST);
  LVITEMW it{};
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&it));
  NMHDR click{list, UINT_PTR(IDC_ALBUM_LIST), UINT(NM_CLICK)};
  SendMessageW(dlg.hwnd(), WM_NOTIFY, IDC_ALBUM_LIST, reinterpret_cast<LPARAM>(&click));
  RedrawWindow(dlg.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  return dlg.hwnd();
}
