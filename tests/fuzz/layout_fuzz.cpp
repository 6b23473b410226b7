// The layout file kept beside an album, on arbitrary text: whatever parses
// stays within the limits and, written out and read again, is itself.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "album/album_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<AlbumLayout> layout = ParseAlbumLayout(text);
  if (!layout) return 0;
  if (layout->panels.size() > kLayoutMaxPanels || layout->background.wallpapers.size() > kLayoutMaxWallpapers)
    __builtin_trap();
  for (const LayoutPanel& p : layout->panels) {
    if (p.edits.size() > kLayoutMaxEdits || p.curW < 1 || p.curW > kLayoutMaxPanelWindow || p.curH < 1 ||
        p.curH > kLayoutMaxPanelWindow || p.frame < 0 || p.frame > kLayoutMaxFrame)
      __builtin_trap();
    for (const PanelEdit& e : p.edits)
      if (!PanelEditIsValid(e)) __builtin_trap();
  }
  const std::string written = WriteAlbumLayout(*layout);
  const std::optional<AlbumLayout> again = ParseAlbumLayout(written);
  if (!again || !(*again == *layout) || WriteAlbumLayout(*again) != written) __builtin_trap();
  return 0;
}
