/*
 * Draws a framed picture and orders panels by stacking number, sorting slot indices by one shared
 * key, ascending to renumber them from the front and descending to get the drawing order.
 */
#include "album/compose.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace {

// Where pictures sort in the stack: -1 first, 0 (never stacked) last.
int64_t StackKey(int32_t z) { return z == 0 ? INT64_MAX : int64_t(z); }

}  // namespace

bool DrawFramedPanel(Canvas24& canvas, const PanelPlacement& panel) {
  // The position is the frame's outer corner, while w and h leave the frame out: 100 wide with a
  // frame of 5 covers 110.
  if (panel.frame > 0)
    FillCanvasRect(canvas, {panel.x, panel.y, panel.w + 2 * panel.frame, panel.h + 2 * panel.frame},
                   panel.frameColour);
  return DrawPicture(canvas, panel.dib, {panel.x + panel.frame, panel.y + panel.frame, panel.w, panel.h});
}

std::vector<int32_t> Restacked(const std::vector<int32_t>& z, const std::vector<bool>& inUse) {
  std::vector<int> order;
  for (size_t i = 0; i < z.size(); ++i)
    if (i < inUse.size() && inUse[i]) order.push_back(int(i));
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return StackKey(z[a]) < StackKey(z[b]); });
  std::vector<int32_t> out(z.size(), 0);
  // For z {0, -1, 2}, all in use, the order is 1, 2, 0 and the result {3, 1, 2}.
  for (size_t k = 0; k < order.size(); ++k) out[size_t(order[k])] = int32_t(k + 1);
  return out;
}

std::vector<int> BackToFront(const std::vector<int32_t>& z, const std::vector<bool>& inUse) {
  std::vector<int> order;
  for (size_t i = 0; i < z.size(); ++i)
    if (i < inUse.size() && inUse[i]) order.push_back(int(i));
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return StackKey(z[a]) > StackKey(z[b]); });
  return order;
}
