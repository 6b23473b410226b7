/*
 * Moves the folder browser settings between the store and the page's controls: OnInitDialog reads
 * them, OnOK writes them all back, and nothing is stored in between. While the page is open the
 * choices live in the controls themselves. The Update methods work out from those which controls
 * are enabled, at the start and again after clicks.
 */
#include "app/folders_page.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "res/resource.h"
#include "settings/setting_io_win.h"

namespace {

// DirList_SamColor 0 to 3.
constexpr int kColourRadios[] = {IDC_FOLDERS_COLOR4, IDC_FOLDERS_COLOR8, IDC_FOLDERS_COLOR16, IDC_FOLDERS_COLOR24};
// DirList_ReportMode 0, 1.
constexpr int kModeRadios[] = {IDC_FOLDERS_THUMBS, IDC_FOLDERS_LIST};
// ArchiveOpenMode 0, 1.
constexpr int kArchiveRadios[] = {IDC_FOLDERS_ARCHIVE_FILE, IDC_FOLDERS_ARCHIVE_MEMORY};

constexpr int kSliderMax = 4;

}  // namespace

// The division drops the remainder and the clamp catches sizes outside 32 to 96: 70 gives 38 / 16
// = 2, which SliderToThumbSize turns into 64.
int ThumbSizeToSlider(int size) { return std::clamp((size - 32) / 16, 0, kSliderMax); }
int SliderToThumbSize(int position) { return (std::clamp(position, 0, kSliderMax) + 2) * 16; }

CMyPropertyPage4::CMyPropertyPage4() : ui::PropertyPage(IDD_SETTINGS_FOLDERS) {}

BOOL CMyPropertyPage4::OnInitDialog() {
  CSettingIO io;
  colours_ = io.Get(settings::kDirListSamColor);
  reportMode_ = io.Get(settings::kDirListReportMode);
  archiveMode_ = io.Get(settings::kArchiveOpenMode);
  CheckRadio(kColourRadios, int(std::size(kColourRadios)), colours_);
  CheckRadio(kModeRadios, int(std::size(kModeRadios)), reportMode_);
  CheckRadio(kArchiveRadios, int(std::size(kArchiveRadios)), archiveMode_);
  SetChecked(IDC_FOLDERS_NEW_WINDOW, io.Get(settings::kDirListNewWindow) == 1);
  SetChecked(IDC_FOLDERS_SEPARATE, io.Get(settings::kDirListSeparateMode) == 1);

  HWND slider = Item(IDC_FOLDERS_SIZE);
  SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kSliderMax));
  SendMessageW(slider, TBM_SETTICFREQ, 1, 0);
  SendMessageW(slider, TBM_SETPAGESIZE, 0, 1);
  SendMessageW(slider, TBM_SETPOS, TRUE, ThumbSizeToSlider(io.Get(settings::kDirListSamSize)));

  // These read the controls, not the settings, so they come after the checks are set. With both
  // boxes stored as 1 the separate box wins and the other is cleared.
  UpdateSeparateBox();
  UpdateNewWindowBox();
  UpdateThumbControls();
  return TRUE;
}

void CMyPropertyPage4::OnOK() {
  CSettingIO io;
  // With no button checked, the value read at the start is written back unchanged, even one
  // outside the choices.
  auto radio = [&](const int* ids, int count, int asRead) {
    int v = CheckedRadio(ids, count);
    return v >= 0 ? v : asRead;
  };
  io.Write(settings::kDirListSamColor, radio(kColourRadios, int(std::size(kColourRadios)), colours_));
  // The size has no such fallback: a stored 70 becomes 64 on OK even if the slider was not moved.
  io.Write(settings::kDirListSamSize,
           SliderToThumbSize(int(SendMessageW(Item(IDC_FOLDERS_SIZE), TBM_GETPOS, 0, 0))));
  io.Write(settings::kDirListReportMode, radio(kModeRadios, int(std::size(kModeRadios)), reportMode_));
  io.Write(settings::kArchiveOpenMode, radio(kArchiveRadios, int(std::size(kArchiveRadios)), archiveMode_));
  io.Write(settings::kDirListNewWindow, IsChecked(IDC_FOLDERS_NEW_WINDOW) ? 1 : 0);
  io.Write(settings::kDirListSeparateMode, IsChecked(IDC_FOLDERS_SEPARATE) ? 1 : 0);
}

void CMyPropertyPage4::UpdateSeparateBox() {
  EnableItem(IDC_FOLDERS_SEPARATE, !IsChecked(IDC_FOLDERS_NEW_WINDOW));
}

void CMyPropertyPage4::UpdateNewWindowBox() {
  bool separate = IsChecked(IDC_FOLDERS_SEPARATE);
  if (separate) SetChecked(IDC_FOLDERS_NEW_WINDOW, false);
  EnableItem(IDC_FOLDERS_NEW_WINDOW, !separate);
  // Clearing the first box lifts its hold on the second: with both stored as
  // 1, both boxes would otherwise stay disabled and the user could change
  // neither.
  UpdateSeparateBox();
}

void CMyPropertyPage4::UpdateThumbControls() {
  // Asks for the list button, so with neither button checked the thumbnail controls stay enabled.
  bool thumbs = !IsChecked(IDC_FOLDERS_LIST);
  for (int id : kColourRadios) EnableItem(id, thumbs);
  EnableItem(IDC_FOLDERS_SIZE, thumbs);
  // Relies on the ids from first to last being consecutive in the resource header; another
  // control's id in between would be switched too.
  for (int id = IDC_FOLDERS_THUMB_FIRST; id <= IDC_FOLDERS_THUMB_LAST; ++id) EnableItem(id, thumbs);
}

void CMyPropertyPage4::OnCommand(int id, int code, HWND) {
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDC_FOLDERS_NEW_WINDOW:
      UpdateSeparateBox();
      break;
    case IDC_FOLDERS_SEPARATE:
      UpdateNewWindowBox();
      break;
    case IDC_FOLDERS_THUMBS:
    case IDC_FOLDERS_LIST:
      UpdateThumbControls();
      break;
  }
}
