// The decode tool's core: any picture the loader reads, as a P6 PPM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "album/album_file.h"
#include "loader/loader_ppm.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/loader_data.h"

namespace {

namespace fs = std::filesystem;

// Parses a P6 PPM; false when the header is not exactly the tool's.
bool ParsePpm(const std::vector<uint8_t>& ppm, Picture* out) {
  const std::string text(ppm.begin(), ppm.end());
  int w = 0, h = 0, consumed = 0;
  // %n is not counted in the result, so 2 means both sizes were read, and consumed stays 0 unless
  // the 255 line matched as well.
  if (std::sscanf(text.c_str(), "P6\n%d %d\n255\n%n", &w, &h, &consumed) != 2 || consumed == 0) return false;
  // Three bytes a pixel with no row padding; a short or overlong body is rejected here, so the
  // loop below cannot run past the end.
  if (ppm.size() != size_t(consumed) + size_t(w) * h * 3) return false;
  out->width = w;
  out->height = h;
  out->pixels.clear();
  for (size_t i = size_t(consumed); i < ppm.size(); i += 3) out->pixels.push_back(Rgb{ppm[i], ppm[i + 1], ppm[i + 2]});
  return true;
}

// An album file: the magic in a zeroed 140-byte header, then the payload.
std::vector<uint8_t> Album(const char* magic, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> file(kAlbumHeaderSize + payload.size(), 0);
  // The + 1 copies the terminating zero, which belongs to the magic.
  std::memcpy(file.data(), magic, std::strlen(magic) + 1);
  if (!payload.empty()) std::memcpy(file.data() + kAlbumHeaderSize, payload.data(), payload.size());
  return file;
}

int MaxDifference(const Picture& a, const Picture& b) {
  // 999 lies above the largest channel difference of 255, so a wrong size fails whatever the
  // tolerance. Equal sizes also let the loop index both pixel lists together.
  if (a.width != b.width || a.height != b.height) return 999;
  int worst = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    worst = std::max({worst, std::abs(a.pixels[i].r - b.pixels[i].r), std::abs(a.pixels[i].g - b.pixels[i].g),
                      std::abs(a.pixels[i].b - b.pixels[i].b)});
  return worst;
}

TEST(LoaderPpm, FilesFromOutsideToolsBecomeTheirPictures) {
  struct Case {
    const char* name;
    int tolerance;
    bool grey;
  } cases[] = {
      {"photo.png", 0, false},
      {"photo.jpg", 40, false},    // a tiny picture of sharp colours
      {"nojfif.jpg", 40, false},
      {"palette.png", 60, false},  // 16 colours
      {"grey.jpg", 40, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> ppm;
    // Success is 0 here, unlike LoadPicture, whose success is a positive size.
    ASSERT_EQ(LoadPictureAsPpm(LoaderDataFile(c.name), 0, nullptr, &ppm), 0) << c.name;
    Picture got;
    ASSERT_TRUE(ParsePpm(ppm, &got)) << c.name;
    // Taken anew for each case, because the grey case overwrites its pixels.
    Picture want = LoaderReference();
    if (c.grey) {
      for (Rgb& p : want.pixels) {
        // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (255 * 299 +
        // 500) / 1000 = 76.
        const uint8_t g = uint8_t((p.r * 299 + p.g * 587 + p.b * 114 + 500) / 1000);
        p = Rgb{g, g, g};
      }
      // The tolerance applies to the brightness only; the three channels must agree exactly.
      for (const Rgb& p : got.pixels) EXPECT_TRUE(p.r == p.g && p.g == p.b) << c.name;
    }
    EXPECT_LE(MaxDifference(got, want), c.tolerance) << c.name;
  }
}

TEST(LoaderPpm, BmpAndAlbumFilesAreExact) {
  const std::string dir = TempDir("loader-ppm");
  const Picture pic = RandomPicture(7, 5, 3);
  // 7 x 5 is 35 pixels, so an 8-bit palette has room for each colour and the comparison can be
  // exact.
  const std::vector<uint8_t> bmp8 = BmpFileBytes(EncodeUncompressed(pic, 8));
  WriteFileBytes(dir + "/a.bmp", bmp8);
  // The older magic goes with a BMP payload, the newer one with a PNG.
  WriteFileBytes(dir + "/old.ALB", Album(kAlbumMagic100, bmp8));
  WriteFileBytes(dir + "/new.ALB", Album(kAlbumMagic101, ReadFileBytes(LoaderDataFile("photo.png").u8string())));

  struct Case {
    std::string path;
    Picture want;
  } cases[] = {{dir + "/a.bmp", pic}, {dir + "/old.ALB", pic}, {dir + "/new.ALB", LoaderReference()}};
  for (const Case& c : cases) {
    std::vector<uint8_t> ppm;
    ASSERT_EQ(LoadPictureAsPpm(c.path, 0, nullptr, &ppm), 0) << c.path;
    Picture got;
    ASSERT_TRUE(ParsePpm(ppm, &got)) << c.path;
    EXPECT_EQ(got.pixels, c.want.pixels) << c.path;
  }
}

TEST(LoaderPpm, FailuresReportTheLoaderCode) {
  // Filled beforehand, so the empty check below proves that a failed load clears the output.
  std::vector<uint8_t> ppm = {1, 2, 3};
  EXPECT_EQ(LoadPictureAsPpm(LoaderDataFile("no-such-file.png"), 0, nullptr, &ppm), kLoadCannotOpen);
  EXPECT_TRUE(ppm.empty());
  // These files exist but no reader takes them, which gives a different code from a file that
  // cannot be opened.
  EXPECT_EQ(LoadPictureAsPpm(LoaderDataFile("sample.tar"), 0, nullptr, &ppm), kLoadNoReader);
  EXPECT_EQ(LoadPictureAsPpm(LoaderDataFile("picture.psi"), 0, nullptr, &ppm), kLoadNoReader);
}

}  // namespace
