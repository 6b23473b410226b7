/*
 * Collects the icon id and the dialog and control ids of three progress windows in one record; the
 * thumbnail window shares the two-bar window's text and bar ids.
 */
#include "app/product_resources.h"

#include "res/resource.h"
#include "ui/product_resources.h"

void InstallProductResources() {
  ui::ProductResources r{};
  r.appIcon = IDR_MAINFRAME;
  r.oneBar = {IDD_PROGRESS, IDC_PROGRESS_TEXT, IDC_PROGRESS_BAR};
  r.twoBars = {IDD_PROGRESS2, IDC_PROGRESS2_TEXT, IDC_PROGRESS2_UPPER, IDC_PROGRESS2_LOWER};
  r.thumbnail = {IDD_THUMB_PROGRESS, IDC_PROGRESS2_TEXT, IDC_PROGRESS2_UPPER, IDC_PROGRESS2_LOWER,
                 IDC_THUMB_PICTURE,  IDC_THUMB_ITEM,     IDC_THUMB_INTERRUPT};
  ui::SetProductResources(r);
}
