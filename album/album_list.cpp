/*
 * Turns album files into fixed-size text records and does the work behind showing them.
 * ListAlbumRecords reads the folder's headers, makes records of them, thins the vector to the
 * newest ones and sorts what is left; the column texts, the comparisons and retitling then work on
 * those records. Exporting takes a loaded picture instead, and the path functions only edit text.
 * Nothing is kept between calls.
 */
#include "album/album_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <system_error>

#include "formats/jpeg_io.h"
#include "formats/png_io.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "settings/cp936_codec.h"

namespace fs = std::filesystem;

namespace {

// Copies at most N - 1 bytes of a header field that may lack its zero.
template <size_t N, size_t M>
void CopyField(char (&dest)[N], const char (&src)[M]) {
  // Zeroing the field first supplies the terminator, as at most N - 1 bytes are copied over it.
  // The bound also keeps the read inside a shorter src.
  std::memset(dest, 0, N);
  std::memcpy(dest, src, strnlen(src, std::min(N - 1, M)));
}

int FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

int CompareText(const char* a, size_t an, const char* b, size_t bn) {
  const size_t n = std::min(an, bn);
  for (size_t i = 0; i < n; ++i) {
    const int d = FoldAscii(static_cast<unsigned char>(a[i])) - FoldAscii(static_cast<unsigned char>(b[i]));
    if (d != 0) return d;
  }
  return an < bn ? -1 : an > bn ? 1 : 0;
}

template <size_t N>
int CompareField(const char (&a)[N], const char (&b)[N]) {
  return CompareText(a, strnlen(a, N), b, strnlen(b, N));
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/' || c == L':'; }

}  // namespace

void FormatAlbumSizeText(const AlbumHeader& header, char (&out)[30]) {
  std::memset(out, 0, sizeof out);
  std::snprintf(out, sizeof out, "%d*%d[%dBit]", int(header.width), int(header.height), int(header.screenBits));
}

AlbumListRecord MakeAlbumListRecord(const fs::path& path, const AlbumHeader& header) {
  AlbumListRecord r;
  r.path = path;
  FormatAlbumSizeText(header, r.sizeText);
  CopyField(r.created, header.created);
  CopyField(r.title, header.title);
  return r;
}

bool AlbumRecordIsOlder(const AlbumListRecord& a, const AlbumListRecord& b) {
  // Fixed-width digit stamps sort as text in order of time, so no date has to be parsed.
  const int c = CompareField(a.created, b.created);
  if (c != 0) return c < 0;
  return a.path < b.path;
}

std::vector<AlbumListRecord> ListAlbumRecords(const fs::path& folder, size_t maxPathChars, size_t* notShown) {
  std::vector<AlbumListRecord> records;
  size_t accepted = 0;
  const auto newestFirst = [](const AlbumListRecord& a, const AlbumListRecord& b) { return AlbumRecordIsOlder(b, a); };
  std::error_code ec;
  // The error-code forms keep file system errors from throwing: a folder that cannot be opened
  // gives an empty list, and a failed step ends the loop with the records found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    // A path that does not fit would be cut when it is handed on, and the
    // list would then act on another file than the one it shows.
    if (path.native().size() > maxPathChars) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || !HasAlbumExtension(path)) continue;
    AlbumHeader header;
    if (!ReadAlbumHeader(path, &header)) continue;
    records.push_back(MakeAlbumListRecord(path, header));
    ++accepted;
    // Memory stays bounded however many albums the folder holds: now and
    // then only the newest are kept.
    if (records.size() >= 2 * kAlbumMaxListed) {
      // Puts the newest kAlbumMaxListed records in front, in no particular order, without a full
      // sort. With a limit of 200 the vector grows to 400 and drops to 200; a dropped record
      // already has 200 newer ones, so it could not have made the final list.
      std::nth_element(records.begin(), records.begin() + kAlbumMaxListed, records.end(), newestFirst);
      records.resize(kAlbumMaxListed);
    }
  }
  if (records.size() > kAlbumMaxListed) {
    std::nth_element(records.begin(), records.begin() + kAlbumMaxListed, records.end(), newestFirst);
    records.resize(kAlbumMaxListed);
  }
  std::sort(records.begin(), records.end(), AlbumRecordIsOlder);
  // The count includes records dropped along the way: 450 accepted with 200 kept reports 250.
  if (notShown) *notShown = accepted - records.size();
  return records;
}

std::string AlbumStampText(const AlbumListRecord& record) {
  const size_t n = strnlen(record.created, sizeof record.created);
  const std::string digits(record.created, n);
  if (n != 14 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return digits;
  return digits.substr(0, 4) + "/" + digits.substr(4, 2) + "/" + digits.substr(6, 2) + " " + digits.substr(8, 2) +
         ":" + digits.substr(10, 2) + "." + digits.substr(12, 2);
}

std::u16string AlbumRecordTitle(const AlbumListRecord& record) {
  return DecodeCp936(std::string_view(record.title, strnlen(record.title, sizeof record.title)));
}

std::u16string AlbumTitleText(const AlbumListRecord& record) {
  if (strnlen(record.title, sizeof record.title) == 0) return u"<无标题>";
  return AlbumRecordTitle(record);
}

int CompareAlbumRecords(const AlbumListRecord& a, const AlbumListRecord& b, int column) {
  switch (column) {
    case kAlbumSortTitle:
      return CompareField(a.title, b.title);
    case kAlbumSortSize:
      return CompareField(a.sizeText, b.sizeText);
    default:
      return CompareField(a.created, b.created);
  }
}

AlbumSort NormaliseAlbumSort(int storedIndex, int storedSign) {
  AlbumSort s{storedIndex, storedSign};
  // Column and sign are checked apart: a stored 7 with -1 gives the creation column, still
  // descending.
  if (s.column < kAlbumSortTitle || s.column > kAlbumSortCreated) s.column = kAlbumSortCreated;
  if (s.sign != 1 && s.sign != -1) s.sign = 1;
  return s;
}

AlbumPreviewPlace FitAlbumPreview(int width, int height, int areaWidth, int areaHeight) {
  int w = std::max(areaWidth, 0), h = std::max(areaHeight, 0);
  if (width > 0 && height > 0) {
    // Compares the proportions by cross-multiplying, in 64 bits so that large sizes do not
    // overflow. For 1024 x 768 in 200 x 200, 204800 > 153600, so the width fills the area and the
    // height becomes 768 * 200 / 1024 = 150, placed at (0, 25).
    if (int64_t(width) * h > int64_t(height) * w)
      h = int(int64_t(height) * w / width);
    else
      w = int(int64_t(width) * h / height);
  }
  // Rounding down can reach 0 for a very flat or narrow picture: 5000 x 10 in 200 x 200 gives
  // height 0, raised to 1.
  w = std::max(w, 1);
  h = std::max(h, 1);
  return AlbumPreviewPlace{(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

bool RetitleAlbumRecord(AlbumListRecord* record, std::u16string_view title) {
  if (!RewriteAlbumTitle(record->path, title)) return false;
  // The record gets exactly the bytes the file now holds.
  AlbumHeader header;
  std::memset(&header, 0, sizeof header);
  SetAlbumTitle(&header, title);
  CopyField(record->title, header.title);
  return true;
}

std::wstring SaveNameFromTitle(const std::wstring& title) {
  std::wstring out = title;
  // Replaces one for one, so the length stays: "2004/04/19" becomes "2004_04_19". The control
  // character test must come first, since wcschr would also match a zero against its own
  // terminator.
  for (wchar_t& c : out)
    if (c < 0x20 || std::wcschr(L"\\/:*?\"<>|", c)) c = L'_';
  return out;
}

std::wstring SaveFolderOf(const std::wstring& path) {
  size_t i = path.size();
  while (i > 0 && !IsSeparator(path[i - 1])) --i;
  return path.substr(0, i);
}

std::wstring WithExportExtension(const std::wstring& path, int type) {
  // A point inside a folder name is no extension: in "C:\my.dir\pic" the last point lies before
  // the name, so ".jpg" is appended and nothing is erased.
  const size_t nameStart = SaveFolderOf(path).size();
  std::wstring out = path;
  const size_t dot = out.rfind(L'.');
  if (dot != std::wstring::npos && dot >= nameStart) out.erase(dot);
  out += type == kExportBmp ? L".bmp" : type == kExportPng ? L".png" : L".jpg";
  return out;
}

AlbumExportResult ExportAlbumPicture(const uint8_t* dib, size_t bytes, const fs::path& target, int type,
                                     int quality) {
  if (type == kExportBmp) {
    // WriteBmpFile places the pixels after the colour table, so a palette
    // picture of an old album stays whole.
    return WriteBmpFile(target, dib, bytes) ? AlbumExportResult::kOk : AlbumExportResult::kWriteFailed;
  }
  uint8_t* picture = DibConvertTo24(dib, bytes);
  if (!picture) return AlbumExportResult::kConvertFailed;
  const bool ok = type == kExportPng ? WritePngFile(picture, target) : WriteJpegFile(picture, target, quality);
  // The converted copy belongs to this function and is freed whether the write worked or not.
  DibFree(picture);
  return ok ? AlbumExportResult::kOk : AlbumExportResult::kWriteFailed;
}
