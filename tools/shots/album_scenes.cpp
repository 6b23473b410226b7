// The album editor with two picture panels on the desktop.
#include <windows.h>

#include "album/win/album_input_dlg.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "tools/shots/scene.h"

SHOT_SCENE("album-editor") {
  const std::wstring lake = WriteFixturePhoto(ctx, L"lake.bmp", 320, 240, 11);
  const std::wstring hills = WriteFixturePhoto(ctx, L"hills.bmp", 240, 180, 23);
  // Lives to the process end, as scenes may leave their windows.
  CAlbumInputDlg* editor = new CAlbumInputDlg(nullptr, nullptr);
  if (!editor->Create()) return nullptr;
  editor->DropPaths({lake, hills});
  editor->Panel(0).MoveTo(120, 140);
  editor->Panel(1).MoveTo(360, 260);
  SetWindowPos(editor->hwnd(), HWND_TOPMOST, 60, 60, 0, 0, SWP_NOSIZE);
  editor->Restack();
  // The whole desktop: the editor is small, the panels lie around it.
  return GetDesktopWindow();
}
