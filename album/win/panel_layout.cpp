#include "album/win/panel_layout.h"

#include <cwchar>

#include "album/win/image_panel_dlg.h"

std::string LayoutText(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

LayoutPanel DescribePanel(const CImagePanelDlg& p, int albumLeft, int albumTop, bool interpolate) {
  LayoutPanel d;
  d.path = LayoutText(std::wstring(p.path, wcsnlen(p.path, 260)));
  d.fileSize = p.sourceSize();
  d.fileTime = p.sourceTime();
  // The rectangle the album composed: the window is exactly the picture and
  // its frame (the panel's invariant), at the panel's corner.
  d.x = p.posX - albumLeft;
  d.y = p.posY - albumTop;
  d.width = p.curW + 2 * p.frameWidth;
  d.height = p.curH + 2 * p.frameWidth;
  d.curW = p.curW;
  d.curH = p.curH;
  d.percent = p.percent;
  d.frame = p.frameWidth;
  d.frameColour = ColorRef(p.frameColour) & 0xFFFFFF;
  d.interpolate = interpolate;
  d.edits = p.edits();
  return d;
}
