#include "loader/loader.h"

#include <cctype>
#include <cstring>
#include <string>

#include "formats/jpeg_io.h"
#include "formats/png_io.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/file_io.h"
#include "loader/album_picture.h"

// The readers' negative results are handed on as the loader's own codes, so
// each must mean what the loader's table says of it.
static_assert(kPngOutOfMemory == kLoadBmpFailed && kPngCannotOpen == kLoadCannotOpen &&
                  kPngCannotDecode == kLoadBadPicture,
              "PNG reader codes must match the loader's");
static_assert(kJpegCannotOpen == kLoadCannotOpen && kJpegCannotDecode == kLoadBadPicture,
              "JPEG reader codes must match the loader's");

namespace {

constexpr uint8_t kPngStart[4] = {0x89, 'P', 'N', 'G'};

bool StartsWith(const uint8_t* header, const void* magic, size_t n) { return std::memcmp(header, magic, n) == 0; }

// Album magic, "BM", the PNG signature start: the formats the loader reads
// itself whatever their name.
enum class Builtin { kNone, kAlbumBmp, kAlbumPng, kBmp, kPng };

Builtin DetectBuiltin(const uint8_t* header) {
  // An album file carries its picture after its header; the first 16 bytes
  // name the version: 100 holds a BMP file, 101 a PNG stream.
  switch (AlbumMagicVersion(header, kHeaderBufferSize)) {
    case 100: return Builtin::kAlbumBmp;
    case 101: return Builtin::kAlbumPng;
  }
  if (header[0] == 'B' && header[1] == 'M') return Builtin::kBmp;
  if (StartsWith(header, kPngStart, 4)) return Builtin::kPng;
  return Builtin::kNone;
}

// Image size 0 is allowed in files; everything downstream expects the real
// figure.
int FinishBmp(const BmpBlock& block, uint8_t** dib) {
  DibHeader* h = DibHead(block.dib);
  if (h->sizeImage == 0) h->sizeImage = uint32_t(DibImageBytes(*h));
  *dib = block.dib;
  return int(block.bytes);
}

// The BMP reader: from the memory image when there is one, else from the
// file, in both cases `offset` bytes in.
int ReadBmp(const std::filesystem::path& path, const uint8_t* image, size_t imageSize, size_t offset,
            uint8_t** dib) {
  BmpBlock block;
  if (image) {
    if (imageSize < offset || !ReadBmpMemory(image + offset, imageSize - offset, &block)) return kLoadBmpFailed;
  } else if (!ReadBmpBlock(path, offset, &block)) {
    return kLoadBmpFailed;
  }
  return FinishBmp(block, dib);
}

// The first plug-in slot that accepts the file, or -1.
int FirstAcceptingPlugin(PluginSet* plugins, const std::filesystem::path& path, const uint8_t* header,
                         PluginMatch* match) {
  if (!plugins) return -1;
  const int count = plugins->Count();
  for (int i = 0; i < count; ++i) {
    PluginMatch m = plugins->Probe(i, path, header);
    if (m != PluginMatch::kNone) {
      *match = m;
      return i;
    }
  }
  return -1;
}

}  // namespace

bool IsBuiltInPicture(const uint8_t* data, size_t size) {
  if (!data) return false;
  if (AlbumMagicVersion(data, size) != 0) return true;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return true;
  if (size >= 4 && StartsWith(data, kPngStart, 4)) return true;
  return size >= 10 && std::memcmp(data + 6, "JFIF", 4) == 0;
}

bool HasExcludedExtension(const std::filesystem::path& path) {
  const std::string name = path.filename().u8string();
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == "htm" || ext == "html" || ext == "txt" || ext == "doc";
}

bool ReadHeaderBuffer(const std::filesystem::path& path, const uint8_t* image, size_t imageSize,
                      uint8_t* header) {
  std::memset(header, 0, kHeaderBufferSize);
  if (image) {
    std::memcpy(header, image, imageSize < kHeaderBytes ? imageSize : kHeaderBytes);
    return true;
  }
  FilePtr f = FileOpen(path, "rb");
  if (!f) return false;
  size_t got = std::fread(header, 1, kHeaderBytes, f.get());
  (void)got;  // a short file leaves zeros
  return true;
}

int LoadPicture(const std::filesystem::path& path, uint8_t** dib, int sizeHint, const uint8_t* image,
                size_t imageSize, PluginSet* plugins, PixelAspect* lastAspect) {
  *dib = nullptr;
  if (path.empty()) return kLoadNoName;
  if (HasExcludedExtension(path)) return kLoadNotPicture;
  uint8_t header[kHeaderBufferSize];
  if (!ReadHeaderBuffer(path, image, imageSize, header)) return kLoadCannotOpen;

  int result = kLoadNoReader;
  switch (DetectBuiltin(header)) {
    case Builtin::kAlbumBmp: result = ReadBmp(path, image, imageSize, size_t(kAlbumPictureOffset), dib); break;
    case Builtin::kAlbumPng: result = ReadPngFile(path, kAlbumPictureOffset, dib); break;
    case Builtin::kBmp: result = ReadBmp(path, image, imageSize, 0, dib); break;
    case Builtin::kPng: result = ReadPngFile(path, 0, dib); break;
    case Builtin::kNone: {
      // Not every JPEG carries a JFIF marker, so the JPEG reader gets every
      // file left over; its failure only means "not a JPEG".
      result = ReadJpegFile(path, sizeHint, dib);
      if (result >= 0) break;
      *dib = nullptr;
      PluginMatch match = PluginMatch::kNone;
      const int slot = FirstAcceptingPlugin(plugins, path, header, &match);
      if (slot < 0) return kLoadNoReader;
      if (match == PluginMatch::kArchive) return kLoadIsArchive;
      result = plugins->Decode(slot, path, image, imageSize, dib);
      if (result < 0) {
        *dib = nullptr;
        return result;
      }
      if (lastAspect) *lastAspect = plugins->Aspect(slot);
      return result;
    }
  }
  if (result < 0) {
    *dib = nullptr;
    return result;
  }
  if (lastAspect) *lastAspect = PixelAspect{};
  return result;
}

int ClassifyFile(const std::filesystem::path& path, const uint8_t* image, size_t imageSize, PluginSet* plugins) {
  if (HasExcludedExtension(path)) return kClassNoPicture;
  uint8_t header[kHeaderBufferSize];
  if (!ReadHeaderBuffer(path, image, imageSize, header)) return kClassBuiltIn;
  if (DetectBuiltin(header) != Builtin::kNone || std::memcmp(header + 6, "JFIF", 4) == 0) return kClassBuiltIn;
  PluginMatch match = PluginMatch::kNone;
  const int slot = FirstAcceptingPlugin(plugins, path, header, &match);
  if (slot < 0) return kClassNoPicture;
  return match == PluginMatch::kArchive ? kClassArchive : slot;
}
