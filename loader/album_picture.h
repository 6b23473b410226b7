// Album files as the loader sees them: the magic at the start that names the
// version, and the picture that follows the album's 140-byte header (a PNG
// stream in version 101, a complete BMP file in version 100). The rest of the
// header (title, size, moment) is the album's own business (album/album_file.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

constexpr uint64_t kAlbumPictureOffset = 140;         // the size of the album header
constexpr char kAlbumMagic100[] = "Parlourscape100";  // embedded BMP file
constexpr char kAlbumMagic101[] = "Parlourscape101";  // embedded PNG stream
constexpr size_t kAlbumMagicBytes = 16;               // the text and its zero

// 100 or 101 when `data` starts with an accepted magic, 0 otherwise (also
// for fewer than 16 bytes).
int AlbumMagicVersion(const uint8_t* data, size_t size);

// The album's picture as a new packed DIB (*dib, freed with DibFree): the PNG
// of a version 101 file, the BMP of a version 100 file. Returns its size, or
// kLoadBmpFailed (a BMP that cannot be read, or no memory), kLoadCannotOpen
// or kLoadBadPicture (not an album, or its PNG cannot be decoded).
int ReadAlbumPicture(const std::filesystem::path& path, uint8_t** dib);
// The same from a whole file image in memory.
int ReadAlbumPictureMemory(const uint8_t* data, size_t size, uint8_t** dib);
