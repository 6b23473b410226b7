// Album files: one composed wallpaper picture with its title, size, the
// screen depth it was made on and the moment it was made.
//
// Layout: a 140-byte AlbumHeader, then from offset 140 the picture: a PNG
// stream in version 101 (the only one written), a complete BMP file in the
// older version 100 (still read everywhere).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "loader/album_picture.h"
#include "loader/load_error.h"
#include "settings/album_name.h"

#pragma pack(push, 1)
// All integers little-endian. Text fields hold code-page-936 bytes, end with
// a zero inside the field and are zero-padded.
struct AlbumHeader {
  char magic[20];         // "Parlourscape101" (or "Parlourscape100") and zeros
  char format[8];         // "PNG"; not consulted by readers
  int32_t width;          // picture size in pixels
  int32_t height;
  int32_t screenBits;     // display depth at generation; for the list only
  char created[16];       // 14 digits of local time, as in the file name
  char title[72];         // at most 70 bytes and the terminator
  uint8_t reserved[8];    // zero
  int32_t bmpFileSize;    // size of the picture as a 24-bit BMP file
};
#pragma pack(pop)
static_assert(sizeof(AlbumHeader) == 140, "AlbumHeader is the album file's first 140 bytes");

constexpr size_t kAlbumHeaderSize = sizeof(AlbumHeader);
static_assert(kAlbumHeaderSize == kAlbumPictureOffset, "the loader finds the picture right after the header");
constexpr size_t kAlbumTitleMaxBytes = 70;
constexpr size_t kAlbumMaxListed = 200;

// 100 or 101 for an accepted magic, 0 otherwise.
int AlbumVersion(const AlbumHeader& header);

// The header from the first bytes of a file image; false when fewer than 140
// bytes are given or the magic is not accepted.
bool ParseAlbumHeader(const uint8_t* data, size_t size, AlbumHeader* out);
// Reads exactly the first 140 bytes; false when the file cannot be opened,
// is shorter, or the magic is not accepted.
bool ReadAlbumHeader(const std::filesystem::path& path, AlbumHeader* out);

// The header of a new album of a canonical 24-bit DIB. `title` is encoded to
// code page 936 and cut to 70 bytes on a character boundary.
AlbumHeader MakeAlbumHeader(const uint8_t* dib, int screenBits, std::u16string_view title,
                            const std::string& timestamp);

// The album's title in UTF-16 (empty when untitled).
std::u16string AlbumTitle(const AlbumHeader& header);
// Replaces all 72 title bytes: the encoded title, then zeros.
void SetAlbumTitle(AlbumHeader* header, std::u16string_view title);

enum class AlbumWriteResult {
  kOk,
  kCannotCreate,   // the file could not be created
  kPayloadFailed,  // the header or the PNG stream could not be written
};

// Writes a new album file at `path` for a canonical 24-bit DIB: the header,
// then the PNG stream. `beforePayload`, when given, is called between the
// two (the generator relabels its progress window there). On any failure no
// file is left at `path` and an album already there is kept; on success an
// album already there is replaced.
AlbumWriteResult WriteAlbumFile(const std::filesystem::path& path, const uint8_t* dib, int screenBits,
                                std::u16string_view title, const std::string& timestamp,
                                const std::function<void()>& beforePayload = {});

// Result codes of the picture readers (ReadAlbumPicture and
// ReadAlbumPictureMemory, which the loader holds; a size >= 0 on success).
constexpr int kAlbumBmpFailed = kLoadBmpFailed;        // a BMP that cannot be read, or no memory
constexpr int kAlbumCannotOpen = kLoadCannotOpen;      // the file cannot be opened
constexpr int kAlbumCannotDecode = kLoadBadPicture;    // not an album, or its PNG cannot be decoded

// Rewrites the title in place ("rb+"): only the 72 title bytes change, the
// payload is never touched. False when the file cannot be opened for
// writing, is no album, or the write fails.
bool RewriteAlbumTitle(const std::filesystem::path& path, std::u16string_view title);

struct AlbumEntry {
  std::filesystem::path path;
  AlbumHeader header;
};
// The album files ("*.ALB", letter case ignored) of a folder whose magic is
// accepted, at most 200, in the order the folder lists them.
std::vector<AlbumEntry> EnumerateAlbums(const std::filesystem::path& folder);

// Writes the album's picture as the BMP file `target` (the wallpaper bitmap).
// False when the album cannot be read or decoded, or the target written.
bool WriteAlbumAsBmp(const std::filesystem::path& album, const std::filesystem::path& target);
