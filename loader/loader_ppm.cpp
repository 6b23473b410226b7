/*
 * Loads a picture as a packed DIB, brings it to 24 bits and rewrites it as a text header followed
 * by raw RGB bytes.
 */
#include "loader/loader_ppm.h"

#include <string>

#include "image/dib.h"
#include "image/dib_block.h"

std::vector<uint8_t> EncodePpm(const uint8_t* dib24) {
  const DibHeader& h = *DibHead(dib24);
  const std::string head = "P6\n" + std::to_string(h.width) + " " + std::to_string(h.height) + "\n255\n";
  // DIB rows are padded to a multiple of four bytes, PPM rows are not: at width 3 the stride is
  // 12, but only 9 bytes are copied.
  const size_t stride = size_t(DibStride(h.width, 24));
  const size_t width = size_t(h.width), height = size_t(h.height);
  std::vector<uint8_t> out(head.begin(), head.end());
  out.reserve(head.size() + width * height * 3);
  const uint8_t* bits = DibBits(dib24);
  for (size_t y = height; y-- > 0;) {  // bottom-up rows: the top row is the last
    const uint8_t* row = bits + y * stride;
    for (size_t x = 0; x < width; ++x) {
      // A DIB pixel is stored blue, green, red; PPM wants red first.
      out.push_back(row[3 * x + 2]);
      out.push_back(row[3 * x + 1]);
      out.push_back(row[3 * x]);
    }
  }
  return out;
}

int LoadPictureAsPpm(const std::filesystem::path& path, int sizeHint, PluginSet* plugins, std::vector<uint8_t>* ppm) {
  // Cleared first, so a failed load or conversion leaves it empty.
  ppm->clear();
  DibBlock dib;
  const int size = LoadPicture(path, dib.out(), sizeHint, nullptr, 0, plugins, nullptr);
  if (size < 0) return size;
  const DibBlock dib24(DibConvertTo24(dib.get(), size_t(size)));
  if (!dib24) return kPpmConvertFailed;
  *ppm = EncodePpm(dib24.get());
  return 0;
}
