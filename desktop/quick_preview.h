// The single-picture window's first look at a big photograph. Decoding a
// 12 MP JPEG at full size and writing it out as the work file takes a good
// part of a second on a slow machine; the preview box needs a few hundred
// pixels of it. JPEG pictures are therefore decoded reduced first (by 1/2 to
// 1/8, never below the box's size) and shrunk to their place in the box, and
// the window shows that while it reads the picture at full size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// The preview of the picture at `path` in a box whose client area is
// boxWidth x boxHeight (see PreviewPlacement): a packed 24-bit DIB at its
// preview size (free it with DibFree), its block size in *bytes. Null when
// the file is not a JPEG or the reduced decode fails: the full load then
// decides what to say about the file.
uint8_t* QuickPreviewPicture(const std::filesystem::path& path, int boxWidth, int boxHeight, size_t* bytes);
