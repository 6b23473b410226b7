// Formats the system's imaging component reads, through the loader's last
// slot: GIF (first frame, transparency over white), TIFF and ICO, from a file
// and from memory, a broken GIF refused, the folder browser listing them with
// thumbnails, and decode.exe reading them (and turning an Exif photo).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/folder_list_dlg.h"
#include "formats/jpeg_io.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "loader/spi_host_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/process_win.h"
#include "tests/win/browser/browser_fixtures.h"

namespace {

using namespace browser_test;
using Bytes = std::vector<uint8_t>;

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

void Put16(Bytes* b, unsigned v) { b->insert(b->end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(Bytes* b, uint32_t v) { b->insert(b->end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }

// One GIF image of 2-bit palette indices, LZW-coded the plain way: a clear
// code before every pixel keeps the codes 3 bits wide and the table empty.
void PutGifImage(Bytes* b, int w, int h, const std::vector<uint8_t>& indices, int transparent) {
  b->insert(b->end(), {0x21, 0xF9, 4, uint8_t(transparent >= 0 ? 1 : 0), 0, 0, uint8_t(transparent >= 0 ? transparent : 0), 0});
  b->push_back(0x2C);
  Put16(b, 0), Put16(b, 0), Put16(b, unsigned(w)), Put16(b, unsigned(h));
  b->push_back(0);
  b->push_back(2);  // minimum code size: clear 4, end 5
  Bytes data;
  uint32_t acc = 0;
  int bits = 0;
  auto code = [&](unsigned c) {
    acc |= c << bits;
    bits += 3;
    while (bits >= 8) data.push_back(uint8_t(acc)), acc >>= 8, bits -= 8;
  };
  for (uint8_t i : indices) code(4), code(i);
  code(5);
  if (bits > 0) data.push_back(uint8_t(acc));
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    b->push_back(uint8_t(n));
    b->insert(b->end(), data.begin() + long(at), data.begin() + long(at + n));
  }
  b->push_back(0);
}

// 3 x 2, palette red, green, blue, black with black transparent; a second
// frame all red follows, which must not be what is shown.
Bytes GifFixture() {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(&b, 3), Put16(&b, 2);
  b.insert(b.end(), {0x81, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0});
  PutGifImage(&b, 3, 2, {0, 1, 2, 3, 2, 1}, 3);
  PutGifImage(&b, 3, 2, {0, 0, 0, 0, 0, 0}, -1);
  b.push_back(0x3B);
  return b;
}
const Picture kGifPicture{3, 2, {kRed, kGreen, kBlue, kWhite, kBlue, kGreen}};

// An uncompressed little-endian RGB TIFF, one strip.
Bytes TiffFixture(const Picture& p) {
  Bytes b = {'I', 'I', 42, 0};
  Put32(&b, 8);
  const uint32_t entries = 10, bpsAt = 8 + 2 + entries * 12 + 4, dataAt = bpsAt + 6;
  Put16(&b, entries);
  auto entry = [&](unsigned tag, unsigned type, uint32_t count, uint32_t value) {
    Put16(&b, tag), Put16(&b, type), Put32(&b, count);
    if (type == 3 && count == 1) Put16(&b, value), Put16(&b, 0);
    else Put32(&b, value);
  };
  const uint32_t bytes = uint32_t(p.width * p.height * 3);
  entry(256, 3, 1, uint32_t(p.width));
  entry(257, 3, 1, uint32_t(p.height));
  entry(258, 3, 3, bpsAt);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 2);
  entry(273, 4, 1, dataAt);
  entry(277, 3, 1, 3);
  entry(278, 3, 1, uint32_t(p.height));
  entry(279, 4, 1, bytes);
  entry(284, 3, 1, 1);
  Put32(&b, 0);
  Put16(&b, 8), Put16(&b, 8), Put16(&b, 8);
  for (const Rgb& c : p.pixels) b.insert(b.end(), {c.r, c.g, c.b});
  return b;
}
const Picture kTiffPicture{3, 2, {kRed, kGreen, kBlue, kBlack, kWhite, Rgb{10, 100, 200}}};

// A 2 x 2 icon of 32-bit pixels; the bottom-right one fully transparent.
Bytes IcoFixture() {
  Bytes img;
  Put32(&img, 40), Put32(&img, 2), Put32(&img, 4);  // height counts the mask too
  Put16(&img, 1), Put16(&img, 32);
  for (int i = 0; i < 6; ++i) Put32(&img, 0);
  // Bottom row first: blue, transparent; then red, green. Blue-green-red-alpha.
  img.insert(img.end(), {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 255, 0, 255, 0, 255});
  img.insert(img.end(), 8, 0);  // the AND mask: two rows of 4 bytes
  Bytes b;
  Put16(&b, 0), Put16(&b, 1), Put16(&b, 1);
  b.insert(b.end(), {2, 2, 0, 0});
  Put16(&b, 1), Put16(&b, 32);
  Put32(&b, uint32_t(img.size())), Put32(&b, 22);
  b.insert(b.end(), img.begin(), img.end());
  return b;
}
const Picture kIcoPicture{2, 2, {kRed, kGreen, kBlue, kWhite}};

struct Fixture {
  const char* name;
  Bytes bytes;
  Picture picture;
};

std::vector<Fixture> Fixtures() {
  return {{"a.gif", GifFixture(), kGifPicture}, {"b.tif", TiffFixture(kTiffPicture), kTiffPicture},
          {"c.ico", IcoFixture(), kIcoPicture}};
}

struct Loaded {
  DibBlock dib;
  int result = 0;
};

fs::path ExeFolder() {
  wchar_t buf[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
  return fs::path(buf).parent_path();
}

class WicTest : public ::testing::Test {
 protected:
  fs::path Write(const char* name, const Bytes& bytes) {
    const fs::path p = dir_.path() / name;
    WriteFileBytes(p.u8string(), bytes);
    return p;
  }
  SettingsScope settings_;
  TempFolder dir_{"wic"};
  CSpiHost host_;
};

TEST_F(WicTest, GifTiffAndIcoLoadFromFileAndMemory) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    const fs::path path = Write(f.name, f.bytes);
    EXPECT_GE(host_.ClassifyFile(path), 0) << "a picture for the browsers";
    Loaded file;
    file.result = host_.LoadPicture(path, file.dib.out());
    ASSERT_GT(file.result, 0) << file.result;
    EXPECT_TRUE(DibIsCanonical24(file.dib.get()));
    EXPECT_EQ(uint64_t(file.result), DibPackedSize(*DibHead(file.dib.get())));
    EXPECT_EQ(PictureOfDib(file.dib.get()).pixels, f.picture.pixels);
    EXPECT_EQ(host_.LastAspect().x, 1);
    EXPECT_EQ(host_.LastAspect().y, 1);

    // An archive member in memory: the path names nothing on disk.
    Loaded mem;
    mem.result = host_.LoadPicture(dir_.path() / "member" / f.name, mem.dib.out(), 0, f.bytes.data(), f.bytes.size());
    ASSERT_GT(mem.result, 0) << mem.result;
    EXPECT_EQ(PictureOfDib(mem.dib.get()).pixels, f.picture.pixels);
  }
}

TEST_F(WicTest, BrokenGifIsRefusedCleanly) {
  const Bytes good = GifFixture();
  std::vector<Bytes> broken = {Bytes(good.begin(), good.begin() + 13),  // header and screen only
                               Bytes(good.begin(), good.begin() + 40)};   // cut inside the first image
  Bytes wide = good;
  wide[6] = 0xFF, wide[7] = 0xFF, wide[8] = 0xFF, wide[9] = 0xFF;  // screen 65535 x 65535, image cut
  broken.push_back(Bytes(wide.begin(), wide.begin() + 30));
  for (size_t i = 0; i < broken.size(); ++i) {
    SCOPED_TRACE(i);
    const fs::path path = Write("broken.gif", broken[i]);
    // A raw pointer: the stale value must be cleared, never freed.
    int stale = 0;
    uint8_t* dib = reinterpret_cast<uint8_t*>(&stale);
    EXPECT_LT(host_.LoadPicture(path, &dib), 0);
    EXPECT_EQ(dib, nullptr);
  }
  EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

TEST_F(WicTest, SwitchedOffTheWindowsDecoderTakesNothing) {
  CSettingIO().Write(settings::kUseWic, 0);
  CSpiHost host;  // reads the switch when it is made
  const fs::path path = Write("one.gif", Fixtures()[0].bytes);
  Loaded got;
  got.result = host.LoadPicture(path, got.dib.out());
  EXPECT_EQ(got.result, kLoadNoReader);
  EXPECT_EQ(got.dib.get(), nullptr);
  EXPECT_LT(host.ClassifyFile(path), 0);
}

TEST_F(WicTest, UnknownBytesStillFindNoReader) {
  const fs::path path = Write("noise.dat", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
  Loaded got;
  got.result = host_.LoadPicture(path, got.dib.out());
  EXPECT_EQ(got.result, kLoadNoReader);
  EXPECT_EQ(host_.ClassifyFile(path), kClassNoPicture);
}

TEST_F(WicTest, FolderBrowserListsThemWithThumbnails) {
  for (const Fixture& f : Fixtures()) Write(f.name, f.bytes);
  Write("broken.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0});
  TestOwner owner;
  MessageRecorder messages;
  CFolderListDlg dlg(&owner, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  HWND list = dlg.ListView();
  std::vector<std::wstring> labels;
  for (int i = 0; i < ItemCount(list); ++i) labels.push_back(ItemText(list, i));
  EXPECT_EQ(labels, (std::vector<std::wstring>{L"..", L"a.gif", L"b.tif", L"c.ico"}));
  // a.gif's thumbnail: the small picture centred in the 64 x 64 box on
  // white: red, green and blue side by side on its top row.
  const Picture thumb = ImagePixels(dlg.ImageList(), ItemImage(list, 1));
  ASSERT_EQ(thumb.width, 64);
  int found = 0;
  for (int y = 0; y < thumb.height; ++y)
    for (int x = 0; x + 2 < thumb.width; ++x)
      if (thumb.at(x, y) == kRed && thumb.at(x + 1, y) == kGreen && thumb.at(x + 2, y) == kBlue) ++found;
  EXPECT_EQ(found, 1);
  EXPECT_EQ(thumb.at(0, 0), kWhite);
  EXPECT_TRUE(messages.texts.empty());
}

// decode.exe reads the same formats without any plug-in, and stands an Exif
// photo upright unless told not to.
TEST_F(WicTest, DecodeToolReadsThemAndTurnsPhotos) {
  const fs::path exe = ExeFolder().parent_path() / "tools" / "decode.exe";
  ASSERT_TRUE(fs::exists(exe)) << exe.u8string();
  // A 16 x 8 photo stored lying down (8 x 16) with orientation 6.
  const fs::path stored = dir_.path() / "stored.jpg";
  {
    const DibBlock dib(DibCreate24(8, 16));
    ASSERT_TRUE(dib);
    ASSERT_TRUE(WriteJpegFile(dib.get(), stored, 90));
  }
  const Bytes jpeg = ReadFileBytes(stored.u8string());
  Bytes exif = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0,
                0, 0, 0, 0};
  Bytes photo(jpeg.begin(), jpeg.begin() + 2);
  photo.insert(photo.end(), {0xFF, 0xE1, 0, uint8_t(exif.size() + 2)});
  photo.insert(photo.end(), exif.begin(), exif.end());
  photo.insert(photo.end(), jpeg.begin() + 2, jpeg.end());
  const fs::path photoPath = Write("photo.jpg", photo);

  struct Case {
    fs::path file;
    std::wstring options;
    std::string head;
  };
  std::vector<Case> cases = {{dir_.path() / "a.gif", L"", "P6\n3 2\n255\n"},
                             {dir_.path() / "b.tif", L"", "P6\n3 2\n255\n"},
                             {dir_.path() / "c.ico", L"", "P6\n2 2\n255\n"},
                             {photoPath, L"", "P6\n16 8\n255\n"},
                             {photoPath, L"--no-orient ", "P6\n8 16\n255\n"}};
  for (const Fixture& f : Fixtures()) Write(f.name, f.bytes);
  const fs::path out = dir_.path() / "out.ppm";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.u8string() + " " + fs::path(c.options).u8string());
    std::error_code ec;
    fs::remove(out, ec);
    ChildProcess child;
    ASSERT_TRUE(child.Start(exe.wstring(), c.options + L"\"" + c.file.wstring() + L"\" -o \"" + out.wstring() + L"\""));
    ASSERT_TRUE(child.WaitExit(20000));
    EXPECT_EQ(child.ExitCode(), 0u);
    const Bytes ppm = ReadFileBytes(out.u8string());
    ASSERT_GE(ppm.size(), c.head.size());
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + long(c.head.size())), c.head);
  }
}

}  // namespace
