// The picture files made with outside tools for the loader's tests, kept in
// tests/data/loader/. Every one of them holds the same 8 x 6 picture.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/bmp_builder.h"

// The test data folder comes from PS_TEST_DATA (set by scripts/test), so that
// the tests never depend on where the source tree lies; an empty path when
// it is not set, which makes every read fail visibly.
inline std::filesystem::path TestDataFolder() {
  const char* env = std::getenv("PS_TEST_DATA");
  std::string root = env ? env : "";
#ifdef _WIN32
  if (!root.empty() && root[0] == '/') root = "Z:" + root;  // Wine maps the Unix root to Z:
#endif
  return std::filesystem::u8path(root);
}

inline std::filesystem::path LoaderDataFile(const char* name) { return TestDataFolder() / "loader" / name; }

// red = 30x, green = 40y, blue = 7xy mod 256.
inline Picture LoaderReference() {
  Picture p;
  p.width = 8;
  p.height = 6;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) p.pixels.push_back(Rgb{uint8_t(x * 30), uint8_t(y * 40), uint8_t(x * y * 7 % 256)});
  return p;
}
