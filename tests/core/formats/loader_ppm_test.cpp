// The decode tool's core: any picture the loader reads, as a P6 PPM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "album/album_file.h"
#include "formats/loader_ppm.h"
#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;

// The files made with outside tools, kept beside the tests' sources.
fs::path DataFile(const char* name) {
  // Three parent steps lead from this source in tests/core/formats up to tests, so the data folder
  // is found from the path the compiler recorded, not from the working directory.
  std::string root = fs::path(__FILE__).parent_path().parent_path().parent_path().u8string();
#ifdef _WIN32
  if (!root.empty() && root[0] == '/') root = "Z:" + root;  // Wine maps the Unix root to Z:
#endif
  return fs::u8path(root) / "data" / "loader" / name;
}

// The 8 x 6 picture all the data files hold: red = 30x, green = 40y,
// blue = 7xy mod 256.
Picture Reference() {
  Picture p;
  p.width = 8;
  p.height = 6;
  // Pixels are appended row by row, so y must be the outer loop for at(x, y) to find them. The
  // largest blue is 7 * 5 * 7 = 245, so no channel wraps.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) p.pixels.push_back(Rgb{uint8_t(x * 30), uint8_t(y * 40), uint8_t(x * y * 7 % 256)});
  return p;
}

// Parses a P6 PPM; false when the header is not exactly the tool's.
bool ParsePpm(const std::vector<uint8_t>& ppm, Picture* out) {
  const std::string text(ppm.begin(), ppm.end());
  int w = 0, h = 0, consumed = 0;
  // The %n is not counted in sscanf's result, so 2 means that both sizes were read; consumed stays
  // 0 when the 255 after them does not match.
  if (std::sscanf(text.c_str(), "P6\n%d %d\n255\n%n", &w, &h, &consumed) != 2 || consumed == 0) return false;
  // An exact size match lets the loop below take three bytes at a time without running past the
  // end. For 8 x 6 that is 11 header bytes and 144 pixel bytes, 155 in all.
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
  std::memcpy(file.data(), magic, std::strlen(magic) + 1);
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (!payload.empty()) std::memcpy(file.data() + kAlbumHeaderSize, payload.data(), payload.size());
  return file;
}

// The largest difference in any one channel. Pictures of different sizes give 999, above the 255 a
// channel can reach, so they fail every tolerance and the loop never indexes past b's pixels.
int MaxDifference(const Picture& a, const Picture& b) {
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
    ASSERT_EQ(LoadPictureAsPpm(DataFile(c.name), 0, nullptr, &ppm), 0) << c.name;
    Picture got;
    ASSERT_TRUE(ParsePpm(ppm, &got)) << c.name;
    Picture want = Reference();
    if (c.grey) {
      for (Rgb& p : want.pixels) {
        // The weights add up to 1000 and the 500 rounds to nearest: (30, 40, 7) gives 33748 / 1000
        // = 33.
        const uint8_t g = uint8_t((p.r * 299 + p.g * 587 + p.b * 114 + 500) / 1000);
        p = Rgb{g, g, g};
      }
      // Equal channels are checked exactly, because a tolerance of 40 would let a tint through.
      for (const Rgb& p : got.pixels) EXPECT_TRUE(p.r == p.g && p.g == p.b) << c.name;
    }
    EXPECT_LE(MaxDifference(got, want), c.tolerance) << c.name;
  }
}

TEST(LoaderPpm, BmpAndAlbumFilesAreExact) {
  const std::string dir = TempDir("loader-ppm");
  const Picture pic = RandomPicture(7, 5, 3);
  // The 35 pixels hold at most 35 colours, so a 256-entry palette can keep them exactly. Rows of 7
  // bytes also need padding to 8.
  const std::vector<uint8_t> bmp8 = BmpFileBytes(EncodeUncompressed(pic, 8));
  WriteFileBytes(dir + "/a.bmp", bmp8);
  WriteFileBytes(dir + "/old.ALB", Album(kAlbumMagic100, bmp8));
  WriteFileBytes(dir + "/new.ALB", Album(kAlbumMagic101, ReadFileBytes(DataFile("photo.png").u8string())));

  struct Case {
    std::string path;
    Picture want;
  } cases[] = {{dir + "/a.bmp", pic}, {dir + "/old.ALB", pic}, {dir + "/new.ALB", Reference()}};
  for (const Case& c : cases) {
    std::vector<uint8_t> ppm;
    ASSERT_EQ(LoadPictureAsPpm(c.path, 0, nullptr, &ppm), 0) << c.path;
    Picture got;
    ASSERT_TRUE(ParsePpm(ppm, &got)) << c.path;
    EXPECT_EQ(got.pixels, c.want.pixels) << c.path;
  }
}

TEST(LoaderPpm, FailuresReportTheLoaderCode) {
  // Filled beforehand, so that the empty check below shows that a failed load clears old output.
  std::vector<uint8_t> ppm = {1, 2, 3};
  EXPECT_EQ(LoadPictureAsPpm(DataFile("no-such-file.png"), 0, nullptr, &ppm), kLoadCannotOpen);
  EXPECT_TRUE(ppm.empty());
  EXPECT_EQ(LoadPictureAsPpm(DataFile("sample.tar"), 0, nullptr, &ppm), kLoadNoReader);
  EXPECT_EQ(LoadPictureAsPpm(DataFile("picture.psi"), 0, nullptr, &ppm), kLoadNoReader);
}

}  // namespace
