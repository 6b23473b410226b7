// The Windows Imaging Component as the loader's last reader: after the
// built-in readers and the Susie plug-ins, every picture format the system
// has a decoder for (GIF, TIFF, ICO, JPEG XR, and WebP, HEIC or AVIF where
// their codecs are installed). The host offers it to the portable loader as
// one more plug-in slot, the last.
//
// Pictures only: the first frame of an animation or of a multi-page file,
// converted to the canonical 24-bit DIB, laid over white where it is
// transparent. BMP, PNG and JPEG never reach it: the program's own readers
// decide on those, failures included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

class CWicReader {
 public:
  CWicReader();
  ~CWicReader();
  CWicReader(const CWicReader&) = delete;
  CWicReader& operator=(const CWicReader&) = delete;

  // Whether one of the system's decoders recognises the file by its first
  // bytes (`header`, `size` bytes of them).
  bool Accepts(const uint8_t* header, size_t size);
  // Decodes the memory image when `image` is not null, else the file.
  // Returns the size of the new packed DIB put in *dib (free with DibFree),
  // or kLoadPluginData (not decodable) or kLoadPluginBuffer (too large, or
  // out of memory); *dib is null on failure.
  int Decode(const std::filesystem::path& path, const uint8_t* image, size_t imageSize, uint8_t** dib);

 private:
  struct Com;
  // Starts COM on this thread and makes the factory and the decoder list,
  // once; false when the system has no imaging component.
  bool Ready();
  std::unique_ptr<Com> com_;
  bool tried_ = false;
};
