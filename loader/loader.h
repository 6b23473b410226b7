// The picture loader: recognises a picture file by its content and turns it
// into a packed DIB, through the built-in readers (BMP, album, PNG, JPEG) or,
// for every other format, through a set of plug-ins. Portable: the plug-ins
// are reached through the small PluginSet interface below, which the Windows
// plug-in host implements; with no plug-ins the loader still reads every
// built-in format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "loader/load_error.h"

// The content tests look at the first 2000 bytes of a file, copied into a
// zeroed buffer of 2048 bytes; plug-ins receive that same buffer.
constexpr size_t kHeaderBufferSize = 2048;
constexpr size_t kHeaderBytes = 2000;

// Pixel aspect of a picture: x by y. Pictures of the built-in readers are 1:1.
struct PixelAspect {
  int x = 1;
  int y = 1;
};

// What a plug-in makes of a file.
enum class PluginMatch { kNone, kImage, kArchive };

// A table of plug-ins as the loader sees it: slots 0..Count()-1 in the order
// they are tried.
class PluginSet {
 public:
  virtual ~PluginSet() = default;
  virtual int Count() const = 0;
  // Whether slot `index` accepts the file; `header` is the 2048-byte header
  // buffer. kNone also for a slot that cannot be used at the moment.
  virtual PluginMatch Probe(int index, const std::filesystem::path& path, const uint8_t* header) = 0;
  // Decodes the file (or the memory image when `image` is not null) with
  // slot `index`. Returns the size of the new packed DIB put in *dib (a
  // block never shorter than DibPackedSize of its header), or
  // kLoadPluginData, kLoadPluginLock or kLoadPluginBuffer.
  virtual int Decode(int index, const std::filesystem::path& path, const uint8_t* image, size_t imageSize,
                     uint8_t** dib) = 0;
  virtual PixelAspect Aspect(int index) const = 0;
};

// Results of ClassifyFile besides a plug-in slot (0 and above).
constexpr int kClassNoPicture = -1;
constexpr int kClassBuiltIn = -2;   // also: the file cannot be opened
constexpr int kClassArchive = -3;

// Loads any picture the program can read. `image`/`imageSize` optionally give
// the file's content already in memory (an extracted archive member); the
// path is still needed then, for the name test and for the PNG, album and
// JPEG readers, which always read the file. `sizeHint` lets the JPEG reader
// decode a reduced picture (0: full size). `plugins` and `lastAspect` may be
// null. Returns the size of the packed DIB handed over in *dib (free it with
// DibFree), or a negative LoadCode; on failure *dib is null. On success
// *lastAspect becomes 1:1, or the decoding plug-in's pair.
int LoadPicture(const std::filesystem::path& path, uint8_t** dib, int sizeHint, const uint8_t* image,
                size_t imageSize, PluginSet* plugins, PixelAspect* lastAspect);

// Classifies a file for the browsers without decoding it: kClassBuiltIn,
// kClassArchive, kClassNoPicture, or the slot of the image plug-in that
// accepts it.
int ClassifyFile(const std::filesystem::path& path, const uint8_t* image, size_t imageSize, PluginSet* plugins);

// True when the first bytes of a file show a format the built-in readers take
// whatever the file's name: an album, a BMP, a PNG or a JPEG with its JFIF
// marker. Bytes too short for their format's mark are not.
bool IsBuiltInPicture(const uint8_t* data, size_t size);

// True when the path's extension (the text after the last dot of its file
// name, letter case ignored) is one of the never-pictures: htm, html, txt, doc.
bool HasExcludedExtension(const std::filesystem::path& path);

// Fills header (kHeaderBufferSize bytes) with zeros and then the first
// kHeaderBytes bytes of the memory image, or of the file when image is null.
// False when the file cannot be opened.
bool ReadHeaderBuffer(const std::filesystem::path& path, const uint8_t* image, size_t imageSize,
                      uint8_t* header);
