#include "ui/common_dialogs.h"

#include <commdlg.h>

namespace ui {
namespace {
ColourHook& TheColourHook() {
  static ColourHook hook;
  return hook;
}
FontHook& TheFontHook() {
  static FontHook hook;
  return hook;
}
}  // namespace

void SetColourHook(ColourHook hook) { TheColourHook() = std::move(hook); }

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

void SetFontHook(FontHook hook) { TheFontHook() = std::move(hook); }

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
