#include "ui/colour_choice.h"

#include <commdlg.h>

namespace ui {
namespace {
ColourChoiceHook& Hook() {
  static ColourChoiceHook hook;
  return hook;
}
}  // namespace

void SetColourChoiceHook(ColourChoiceHook hook) { Hook() = std::move(hook); }

bool ChooseColour(HWND owner, COLORREF initial, COLORREF* chosen) {
  if (Hook()) return Hook()(owner, initial, chosen);
  // The chooser's sixteen custom colours live as long as the program.
  static COLORREF custom[16] = {};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner;
  cc.rgbResult = initial;
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  if (!ChooseColorW(&cc)) return false;
  *chosen = cc.rgbResult;
  return true;
}

}  // namespace ui
