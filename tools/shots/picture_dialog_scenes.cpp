// The picture dialogs and a picture panel on the desktop.
#include "album/win/album_title_dlg.h"
#include "album/win/back_set_dlg.h"
#include "album/win/batch_edit_dlg.h"
#include "album/win/frame_set_dlg.h"
#include "album/win/hue_sat_dlg.h"
#include "album/win/image_panel_dlg.h"
#include "album/win/jpeg_quality_dlg.h"
#include "album/win/resize_dlg.h"
#include "image/dib.h"
#include "tools/shots/scene.h"

namespace {

// Scenes run one to a process and leave their windows to its end.
template <class Dlg>
HWND Show(Dlg* dlg) {
  return dlg->Create() ? dlg->hwnd() : nullptr;
}

}  // namespace

SHOT_SCENE("album-title") { return Show(new CAlbumTitleDlg(L"春天的湖边", nullptr)); }
SHOT_SCENE("back-set") { return Show(new CBackSetDlg(0, RGB(40, 90, 160), nullptr)); }
SHOT_SCENE("batch-edit") { return Show(new CBatchEditDlg(nullptr)); }
SHOT_SCENE("resize") { return Show(new CResizeDlg(100, 1024, 768, 1, nullptr)); }
SHOT_SCENE("frame-set") { return Show(new CFrameSetDlg(6, RGB(250, 250, 240), nullptr)); }
SHOT_SCENE("jpeg-quality") { return Show(new CJpegQualityDlg()); }

SHOT_SCENE("hue-sat") {
  // The dialog keeps a pointer to the picture it previews.
  static uint8_t* photo = MakeFixturePhoto(480, 360, 7);
  return Show(new CHueSatDlg(photo, nullptr));
}

SHOT_SCENE("picture-panel") {
  // Two panels on the desktop; the shot is the whole screen.
  for (int i = 0; i < 2; ++i) {
    uint8_t* photo = MakeFixturePhoto(i ? 360 : 480, i ? 480 : 320, 11 + i);
    if (!photo) return nullptr;
    auto* panel = new CImagePanelDlg();
    if (panel->Open(i, photo, size_t(DibPackedSize(*DibHead(photo))), nullptr, 160 + 420 * i, 140 + 60 * i, 1) != 0)
      return nullptr;
  }
  return GetDesktopWindow();
}
