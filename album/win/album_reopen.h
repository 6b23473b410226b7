// Reopening a stored album in the album editor: what the album list needs to
// know about an album's layout file, and the pieces the editor builds its
// panels from when a source can no longer be read as it was (the album's own
// picture, cut out where the panel was).
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "album/album_layout.h"
#include "image/dib_block.h"

// The layout kept beside `album`, when there is one that loads.
std::optional<AlbumLayout> ReopenableLayout(const std::filesystem::path& album);

// Deletes the album, then its layout. False when the album itself is still
// there; a layout that is missing is no failure (older albums have none).
bool DeleteAlbumWithLayout(const std::filesystem::path& album);

// The size and last-write time (FILETIME units) of a file; false when it
// cannot be asked about (missing, a folder, a bad name).
bool SourceStamp(const std::wstring& path, uint64_t* size, int64_t* time);
// True when the panel's source is there as the layout recorded it.
bool SourceUnchanged(const LayoutPanel& panel);

// The picture shown inside a panel's frame, taken from the album's own
// picture (`album`, canonical 24-bit): `w` x `h` pixels from (x, y), y
// counted from the top. Parts outside the album are `fill`. Empty when the
// size is not a panel's or memory runs out.
DibBlock CutOutOfAlbum(const uint8_t* album, int32_t x, int32_t y, int32_t w, int32_t h, ColorRef fill);

// The one message that names the panels made from the album's picture.
std::wstring ReplacedPanelsMessage(const std::vector<std::wstring>& paths);
// The editor is already open: the text of the refusal.
extern const wchar_t* const kEditorAlreadyOpen;
// The layout could not be read when the button was pressed.
extern const wchar_t* const kLayoutUnreadable;

// UTF-8 of a layout as the program's wide strings (bad bytes become U+FFFD).
std::wstring WideFromLayoutText(const std::string& text);
