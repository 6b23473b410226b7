// The album list's records and the plain work behind the list window:
// building the records from the album folder, the texts of the columns,
// sorting, retitling, the export target's name and the export itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "album/album_file.h"

// Paths hold 259 characters and the terminator; a longer one could not be
// handed to the system's file functions whole.
constexpr size_t kAlbumListMaxPathChars = 259;

// One listed album. The texts are copied from the header with their bounds
// and always end in a zero inside their field.
struct AlbumListRecord {
  std::filesystem::path path;
  char sizeText[30];  // "1024*768[32Bit]"
  char created[16];   // the header's 14-digit stamp
  char title[72];     // code-page-936 bytes, may be empty
};

// "%d*%d[%dBit]" of the header's width, height and screen depth, cut to the
// field when the numbers are absurd.
void FormatAlbumSizeText(const AlbumHeader& header, char (&out)[30]);
// The record of an album whose header has been read.
AlbumListRecord MakeAlbumListRecord(const std::filesystem::path& path, const AlbumHeader& header);

// The records of the album files ("*.ALB") of `folder` whose magic is
// accepted: the newest 200 by their stamps, oldest first. The folder lists
// its files in name order and the names are stamps, so the first 200 found
// would hide every album made after them. `notShown` (or null) gets how
// many accepted albums were left out. Files whose full path is longer than
// `maxPathChars` are skipped.
std::vector<AlbumListRecord> ListAlbumRecords(const std::filesystem::path& folder,
                                              size_t maxPathChars = kAlbumListMaxPathChars,
                                              size_t* notShown = nullptr);
// True when `a` is older than `b`: by stamp, then by path, so that the
// order is the same whatever order the folder lists them in.
bool AlbumRecordIsOlder(const AlbumListRecord& a, const AlbumListRecord& b);

// The stamp as the list shows it, "2004/04/19 13:45.30"; a stamp that is not
// 14 digits is shown as it stands.
std::string AlbumStampText(const AlbumListRecord& record);
// The stored title in UTF-16 (empty when untitled).
std::u16string AlbumRecordTitle(const AlbumListRecord& record);
// The title column: the title, or "<无标题>" for an untitled album.
std::u16string AlbumTitleText(const AlbumListRecord& record);

// Sort columns of the list: 1 title, 2 size text, 3 creation stamp.
constexpr int kAlbumSortTitle = 1;
constexpr int kAlbumSortSize = 2;
constexpr int kAlbumSortCreated = 3;
// Compares the column's texts as text, ignoring the case of ASCII letters:
// negative, zero or positive. Untitled albums sort first.
int CompareAlbumRecords(const AlbumListRecord& a, const AlbumListRecord& b, int column);

// The stored sort column and direction; values from outside (1 to 3, and
// 1 or -1) fall back to the creation column, ascending.
struct AlbumSort {
  int column;
  int sign;
};
AlbumSort NormaliseAlbumSort(int storedIndex, int storedSign);

// Where the preview shows a width x height picture inside an area: the
// proportions kept, enlarged as well as reduced, centred. Offsets from the
// area's top-left corner; never smaller than 1 x 1.
struct AlbumPreviewPlace {
  int x, y, width, height;
};
AlbumPreviewPlace FitAlbumPreview(int width, int height, int areaWidth, int areaHeight);

// Rewrites the album's title in its file and, when that worked, in the
// record; the record is left as it was otherwise.
bool RetitleAlbumRecord(AlbumListRecord* record, std::u16string_view title);

// The title as the save dialog's offered file name: the characters no file
// name may hold (\ / : * ? " < > | and control characters) become "_". A
// title with a date ("2004/04/19") or a character outside code page 936
// (stored as "?") would otherwise make the dialog fail before it opens.
std::wstring SaveNameFromTitle(const std::wstring& title);

// Export types, as the save dialog numbers them.
enum AlbumExportType : int { kExportBmp = 1, kExportPng = 2, kExportJpeg = 3 };
// The folder part of a chosen path, ending in a separator ("" when there is
// none).
std::wstring SaveFolderOf(const std::wstring& path);
// The chosen path with its file name's own extension (from the name's last
// point) replaced by ".bmp", ".png" or ".jpg" for the type.
std::wstring WithExportExtension(const std::wstring& path, int type);

enum class AlbumExportResult {
  kOk,
  kConvertFailed,  // the picture could not be turned into 24 bits
  kWriteFailed,    // the target could not be written
};
// Writes a loaded album picture (a packed DIB of `bytes` bytes) as the
// type's file. BMP keeps the picture as loaded; PNG and JPEG take it in 24
// bits. `quality` is JPEG's.
AlbumExportResult ExportAlbumPicture(const uint8_t* dib, size_t bytes, const std::filesystem::path& target,
                                     int type, int quality);
