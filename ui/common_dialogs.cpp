#include "ui/common_dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>
#include <utility>

namespace ui {
namespace {
ColourHook& TheColourHook() {
  static ColourHook hook;
  return hook;
}
SaveFileHook& TheSaveFileHook() {
  static SaveFileHook hook;
  return hook;
}
FontHook& TheFontHook() {
  static FontHook hook;
  return hook;
}
}  // namespace

ColourHook SetColourHook(ColourHook hook) { return std::exchange(TheColourHook(), std::move(hook)); }

bool ChooseColour(ColourRequest& request) {
  if (TheColourHook()) return TheColourHook()(request);
  static COLORREF custom[16] = {};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = request.owner;
  cc.rgbResult = request.colour;
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&cc)) return false;
  request.colour = cc.rgbResult;
  return true;
}

bool ChooseColour(HWND owner, COLORREF* colour) {
  ColourRequest request{owner, *colour};
  if (!ChooseColour(request)) return false;
  *colour = request.colour;
  return true;
}

SaveFileHook SetSaveFileHook(SaveFileHook hook) { return std::exchange(TheSaveFileHook(), std::move(hook)); }

bool ChooseSaveFile(SaveFileRequest& request) {
  request.failed = false;
  if (TheSaveFileHook()) return TheSaveFileHook()(request);
  // The system wants the pairs separated by zeros and ended by two.
  std::wstring filter = request.filter;
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  filter.push_back(L'\0');
  // Room beyond the usual 260 characters, so that a longer choice reaches
  // the caller whole and can be refused there instead of failing here.
  std::vector<wchar_t> file(4096, L'\0');
  request.path.copy(file.data(), std::min(request.path.size(), file.size() - 1));
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = request.owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = DWORD(request.filterIndex);
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = DWORD(file.size());
  ofn.lpstrInitialDir = request.initialFolder.empty() ? nullptr : request.initialFolder.c_str();
  ofn.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
  ofn.Flags = request.flags | OFN_NOCHANGEDIR;
  // OFN_NOCHANGEDIR is not honoured by every version of the dialog.
  std::vector<wchar_t> current(GetCurrentDirectoryW(0, nullptr) + 1, L'\0');
  const bool haveCurrent = GetCurrentDirectoryW(DWORD(current.size()), current.data()) != 0;
  const bool ok = GetSaveFileNameW(&ofn) != FALSE;
  if (haveCurrent) SetCurrentDirectoryW(current.data());
  if (!ok) {
    // Cancel leaves no extended error; anything else kept the dialog shut.
    request.failed = CommDlgExtendedError() != 0;
    return false;
  }
  request.path = file.data();
  request.filterIndex = int(ofn.nFilterIndex);
  return true;
}

FontHook SetFontHook(FontHook hook) { return std::exchange(TheFontHook(), std::move(hook)); }

bool ChooseScreenFont(FontRequest& request) {
  if (TheFontHook()) return TheFontHook()(request);
  LOGFONTW font = request.font;
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = request.owner;
  cf.lpLogFont = &font;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  if (!::ChooseFontW(&cf)) return false;
  request.font = font;
  return true;
}

}  // namespace ui
