// The product's resources that the window layer shows without knowing them:
// the program's icon (the big icon of every dialog and property sheet) and
// the templates of the progress windows. Every program that opens the
// product's windows sets them once at start, before its first window
// (app/product_resources.h holds the product's values); until then dialogs
// get no icon and the progress windows cannot be made.
#pragma once

#include <windows.h>

namespace ui {

struct ProductResources {
  UINT appIcon;
  // A text and one bar.
  struct {
    UINT dialog;
    int text, bar;
  } oneBar;
  // A text and two bars.
  struct {
    UINT dialog;
    int text, upper, lower;
  } twoBars;
  // Two bars, a text, a picture box, the item's name and an interrupt button.
  struct {
    UINT dialog;
    int text, upper, lower, picture, item, interrupt;
  } thumbnail;
};

void SetProductResources(const ProductResources& resources);
const ProductResources& GetProductResources();

}  // namespace ui
