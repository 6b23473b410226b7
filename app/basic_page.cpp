#include "app/basic_page.h"

#include <commctrl.h>

#include <iterator>

#include "album/album_rotation.h"
#include "formats/jpeg_io.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "ui/colour_swatch.h"
#include "ui/common_dialogs.h"
#include "ui/dpi.h"

namespace {

struct CheckSetting {
  int id;
  IntSetting setting;
};

constexpr CheckSetting kChecks[] = {
    {IDC_BASIC_SPLASH, settings::kSplashMode},
    {IDC_BASIC_ALBUM_PREV_HOKAN, settings::kAlbumPrevHokan},
    {IDC_BASIC_DIRECT_PREV_HOKAN, settings::kDirectPrevHokan},
    {IDC_BASIC_DT_PANE_EX, settings::kDtPaneModeEx},
    {IDC_BASIC_DT_PANE_AT, settings::kDtPaneModeAt},
    {IDC_BASIC_DT_PANE_WP, settings::kDtPaneModeWp},
    {IDC_BASIC_GRAPH_HOKAN, settings::kGraphHokanFlg},
    {IDC_BASIC_KABE_HOKAN, settings::kKabeHokanFlg},
    {IDC_BASIC_BACK_XY_MUSHI, settings::kBackXYMushi},
    {IDC_BASIC_MOUSE_SIZE, settings::kMouseSizeMode},
    {IDC_BASIC_MOUSE_SIZE_XY, settings::kMouseSizeXyMode},
    {IDC_BASIC_EXIF_ROTATE, settings::kExifRotate},
    {IDC_BASIC_USE_WIC, settings::kUseWic},
    {IDC_BASIC_CAL_AUTO_REFRESH, settings::kCalAutoRefresh},
    {IDC_BASIC_ALBUM_ROTATE_SHUFFLE, settings::kAlbumRotateShuffle},
};

// AlbumRotate 0 to 3, in the order of the drop-down list.
constexpr const wchar_t* kAlbumRotateChoices[] = {L"不轮换", L"每小时", L"每天", L"每次启动时"};

// DoubleClickModeL 0 to 3.
constexpr int kDoubleClickRadios[] = {IDC_BASIC_DBL_NEW_ALBUM, IDC_BASIC_DBL_OPEN_ALBUM, IDC_BASIC_DBL_WALLPAPER,
                                      IDC_BASIC_DBL_CALENDAR};
constexpr int kDoubleClickCount = int(std::size(kDoubleClickRadios));

}  // namespace

void PaintSwatch(HDC dc, RECT rect, COLORREF colour, UINT dpi) { ui::PaintSwatch(dc, rect, colour, dpi); }

CMyPropertyPage1::CMyPropertyPage1() : ui::PropertyPage(IDD_SETTINGS_BASIC) {}

BOOL CMyPropertyPage1::OnInitDialog() {
  CSettingIO io;
  for (const CheckSetting& c : kChecks) SetChecked(c.id, io.Get(c.setting) == 1);
  doubleClickMode_ = io.Get(settings::kDoubleClickModeL);
  CheckRadio(kDoubleClickRadios, kDoubleClickCount, doubleClickMode_);
  frameColour_ = COLORREF(io.Get(settings::kWakuColor)) & 0xFFFFFF;
  SendMessageW(Item(IDC_BASIC_WAKU_SPIN), UDM_SETRANGE32, kMinFrameWidth, kMaxFrameWidth);
  SetDlgItemInt(hwnd(), IDC_BASIC_WAKU_SIZE, UINT(io.Get(settings::kWakuSize)), TRUE);
  HWND rotate = Item(IDC_BASIC_ALBUM_ROTATE);
  for (const wchar_t* choice : kAlbumRotateChoices)
    SendMessageW(rotate, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice));
  // A stored value outside the choices is off, and shows as off.
  SendMessageW(rotate, CB_SETCURSEL, WPARAM(AlbumRotateModeFrom(io.Get(settings::kAlbumRotate))), 0);
  return TRUE;
}

bool CMyPropertyPage1::OnKillActive() {
  int width = 0;
  return ReadIntInRange(IDC_BASIC_WAKU_SIZE, kMinFrameWidth, kMaxFrameWidth, &width);
}

void CMyPropertyPage1::OnOK() {
  CSettingIO io;
  for (const CheckSetting& c : kChecks) io.Write(c.setting, IsChecked(c.id) ? 1 : 0);
  // The JPEG reader keeps its switch for the whole process: it follows now.
  SetJpegAutoOrient(IsChecked(IDC_BASIC_EXIF_ROTATE));
  int mode = CheckedRadio(kDoubleClickRadios, kDoubleClickCount);
  // A stored value outside the four choices checks no button: keep it.
  io.Write(settings::kDoubleClickModeL, mode >= 0 ? mode : doubleClickMode_);
  io.Write(settings::kWakuColor, int(frameColour_));
  const LRESULT rotate = SendMessageW(Item(IDC_BASIC_ALBUM_ROTATE), CB_GETCURSEL, 0, 0);
  io.Write(settings::kAlbumRotate, rotate >= 0 && rotate < LRESULT(std::size(kAlbumRotateChoices)) ? int(rotate) : 0);
  // The width was checked when the page was left (or when OK was pressed on
  // it); the check repeats here for a page that was never shown last.
  int width = 0;
  if (ui::ParseInt(ItemText(IDC_BASIC_WAKU_SIZE), &width) && width >= kMinFrameWidth && width <= kMaxFrameWidth)
    io.Write(settings::kWakuSize, width);
}

void CMyPropertyPage1::OnChooseColour() {
  COLORREF chosen = frameColour_;
  if (!ui::ChooseColour(hwnd(), &chosen)) return;
  frameColour_ = chosen & 0xFFFFFF;
  InvalidateRect(Item(IDC_BASIC_WAKU_SWATCH), nullptr, TRUE);
  UpdateWindow(Item(IDC_BASIC_WAKU_SWATCH));
}

void CMyPropertyPage1::OnDrawSwatch(const DRAWITEMSTRUCT* item) {
  // The one-pixel margin is drawn as a frame, so that a colour close to the
  // page's shows where the swatch is.
  FrameRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNSHADOW));
  PaintSwatch(item->hDC, item->rcItem, frameColour_, ui::WindowDpi(item->hwndItem));
}

void CMyPropertyPage1::OnCommand(int id, int code, HWND) {
  if (id == IDC_BASIC_WAKU_COLOR && code == BN_CLICKED) OnChooseColour();
}

INT_PTR CMyPropertyPage1::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DRAWITEM:
      if (wp == IDC_BASIC_WAKU_SWATCH) {
        OnDrawSwatch(reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
      }
      break;
  }
  return ui::PropertyPage::HandleMessage(msg, wp, lp);
}
