/*
 * Builds, lists, retitles and exports album files, each a fixed header followed by the picture. A
 * new album goes from a 24-bit DIB through MakeAlbumHeader and the PNG writer into a temporary
 * file, which is then renamed into place. Listing and retitling both pass through
 * ParseAlbumHeader, whose magic check decides what counts as an album. Export leaves the decoding
 * to ReadAlbumPicture and converts the pixels to plain 24-bit form when they are not already so.
 */
#include "album/album_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "formats/png_io.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/file_io.h"
#include "settings/cp936_codec.h"

namespace fs = std::filesystem;

namespace {

// 20 + 8 + 3 * 4 + 16 = 56 bytes precede the title.
constexpr size_t kTitleOffset = offsetof(AlbumHeader, title);

// At most N - 1 bytes are copied, so the zero fill leaves a terminator and wipes the tail of a
// longer old text. The cut is by bytes; SetAlbumTitle limits its text to 70 first, below the 71
// that fit.
template <size_t N>
void CopyText(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

void RemoveQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

}  // namespace

int AlbumVersion(const AlbumHeader& header) {
  return AlbumMagicVersion(reinterpret_cast<const uint8_t*>(header.magic), sizeof header.magic);
}

// Short input leaves `out` untouched, but a refused magic does not: the copy comes before the
// check.
bool ParseAlbumHeader(const uint8_t* data, size_t size, AlbumHeader* out) {
  if (!data || size < kAlbumHeaderSize) return false;
  std::memcpy(out, data, kAlbumHeaderSize);
  return AlbumVersion(*out) != 0;
}

bool ReadAlbumHeader(const fs::path& path, AlbumHeader* out) {
  FilePtr f = FileOpen(path, "rb");
  uint8_t bytes[kAlbumHeaderSize];
  if (!f || std::fread(bytes, 1, sizeof bytes, f.get()) != sizeof bytes) return false;
  return ParseAlbumHeader(bytes, sizeof bytes, out);
}

AlbumHeader MakeAlbumHeader(const uint8_t* dib, int screenBits, std::u16string_view title,
                            const std::string& timestamp) {
  AlbumHeader h;
  std::memset(&h, 0, sizeof h);
  CopyText(h.magic, kAlbumMagic101);
  CopyText(h.format, "PNG");
  const DibHeader& d = *DibHead(dib);
  h.width = d.width;
  h.height = d.height;
  h.screenBits = screenBits;
  CopyText(h.created, timestamp);
  SetAlbumTitle(&h, title);
  // 54 is the BMP file header (14) plus the info header (40). For 1920 by 1080 the sum is 54 +
  // 5760 * 1080 = 6220854.
  h.bmpFileSize = int32_t(54 + DibStride(d.width, 24) * uint64_t(d.height));
  return h;
}

std::u16string AlbumTitle(const AlbumHeader& header) {
  // strnlen stops at the end of the field, so a title without a terminator is not read past its 72
  // bytes.
  return DecodeCp936(std::string_view(header.title, strnlen(header.title, sizeof header.title)));
}

void SetAlbumTitle(AlbumHeader* header, std::u16string_view title) {
  CopyText(header->title, EncodeCp936(title, kAlbumTitleMaxBytes));
}

AlbumWriteResult WriteAlbumFile(const fs::path& path, const uint8_t* dib, int screenBits, std::u16string_view title,
                                const std::string& timestamp, const std::function<void()>& beforePayload) {
  // Checked before any file is opened, so a refused picture leaves the disk as it was.
  if (!DibIsCanonical24(dib) || !DibHeaderIsSane(*DibHead(dib))) return AlbumWriteResult::kPayloadFailed;
  const AlbumHeader header = MakeAlbumHeader(dib, screenBits, title, timestamp);
  // The album is written under a temporary name and renamed when complete,
  // so that a failure leaves no half-written album (and keeps an earlier one
  // of the same name).
  fs::path partial = path;
  partial += ".tmp";
  FilePtr f = FileOpen(partial, "wb");
  if (!f) return AlbumWriteResult::kCannotCreate;
  bool ok = std::fwrite(&header, 1, sizeof header, f.get()) == sizeof header;
  if (ok && beforePayload) beforePayload();
  ok = ok && WritePngFile(dib, f.get());
  // fclose stands first so that the file is closed even after a failed write. Its result counts
  // because buffered bytes may only reach the disk here, and the rename below needs a closed,
  // complete file.
  ok = std::fclose(f.release()) == 0 && ok;
  if (!ok) {
    RemoveQuietly(partial);
    return AlbumWriteResult::kPayloadFailed;
  }
  std::error_code ec;
  fs::rename(partial, path, ec);
  if (ec) {
    RemoveQuietly(partial);
    return AlbumWriteResult::kCannotCreate;
  }
  return AlbumWriteResult::kOk;
}

bool RewriteAlbumTitle(const fs::path& path, std::u16string_view title) {
  FilePtr f = FileOpen(path, "rb+");
  if (!f) return false;
  uint8_t bytes[kAlbumHeaderSize];
  AlbumHeader header;
  // Only an album gets its title bytes overwritten; any other file is left alone.
  if (std::fread(bytes, 1, sizeof bytes, f.get()) != sizeof bytes || !ParseAlbumHeader(bytes, sizeof bytes, &header))
    return false;
  SetAlbumTitle(&header, title);
  // The seek is also what C requires between reading and writing on one update stream.
  bool ok = FileSeek(f.get(), kTitleOffset) &&
            std::fwrite(header.title, 1, sizeof header.title, f.get()) == sizeof header.title;
  return std::fclose(f.release()) == 0 && ok;
}

std::vector<AlbumEntry> EnumerateAlbums(const fs::path& folder) {
  std::vector<AlbumEntry> albums;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list; an error on the way ends the loop and
  // keeps the entries found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (albums.size() >= kAlbumMaxListed) break;
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || !HasAlbumExtension(it->path())) continue;
    AlbumEntry entry;
    if (!ReadAlbumHeader(it->path(), &entry.header)) continue;
    entry.path = it->path();
    albums.push_back(std::move(entry));
  }
  return albums;
}

bool WriteAlbumAsBmp(const fs::path& album, const fs::path& target) {
  uint8_t* dib = nullptr;
  const int bytes = ReadAlbumPicture(album, &dib);
  if (bytes < 0) return false;
  // A version-100 album may hold any BMP the reader takes (other depths,
  // run-length or bit-field pixels); the wallpaper bitmap is always the plain
  // 24-bit form that every desktop draws.
  size_t size = size_t(bytes);
  if (!DibIsCanonical24(dib)) {
    uint8_t* canonical = DibConvertTo24(dib, size);
    // The old buffer is freed whether or not the conversion worked, so the failure return below
    // has nothing left to release.
    DibFree(dib);
    if (!canonical) return false;
    dib = canonical;
    size = size_t(DibPackedSize(*DibHead(dib)));
  }
  const bool ok = WriteBmpFile(target, dib, size);
  DibFree(dib);
  return ok;
}
