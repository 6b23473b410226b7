/*
 * Checks the album file format from both sides: bytes on disk at fixed offsets, and what the
 * readers make of them. The fixture gives a test its own folder and two ways to fill it:
 * WriteAlbum goes through the real writer and yields version 101 with a PNG payload, WriteOldAlbum
 * assembles a version 100 file with a BMP payload by hand. Tests then read, retitle, list or
 * convert these files, or damage a copy of their bytes first. Pictures are compared as decoded
 * pixels, and failure tests also look at what remains in the folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

#include "album/album_file.h"
#include "formats/png_io.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "settings/cp936_codec.h"
#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;

// "相册" (album) and "中" in code page 936.
const char16_t kAlbumWord[] = u"\u76f8\u518c";
const char kAlbumWord936[] = "\xcf\xe0\xb2\xe1";

// Copies the bytes because an offset need not be aligned, such as the file size at byte 2 of a
// BMP. It reads in host order, so the tests expect a little-endian machine, and the caller must
// make sure that four bytes exist at `at`.
int32_t Le32(const std::vector<uint8_t>& v, size_t at) {
  int32_t x;
  std::memcpy(&x, &v[at], 4);
  return x;
}

// Takes the whole field first and then cuts at the first zero, so a field filled to its last byte
// still ends at `max`. All `max` bytes must lie inside `v`.
std::string Text(const std::vector<uint8_t>& v, size_t at, size_t max) {
  std::string s(reinterpret_cast<const char*>(&v[at]), max);
  return s.substr(0, s.find('\0'));
}

struct ReadDib {
  DibBlock dib;
  int result = 0;
};

class AlbumFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and a random number keep parallel and repeated runs apart. Several tests count
    // the files in the folder, so leftovers of another run would break them.
    dir_ = TempDir("album-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(std::random_device{}()));
  }
  void TearDown() override {
    // With an error code the removal cannot throw out of TearDown when a file is still held.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path Path(const std::string& name) const { return fs::path(dir_) / name; }

  // Writes an album of `pic` and returns its path.
  fs::path WriteAlbum(const Picture& pic, const std::string& timestamp, std::u16string_view title = u"",
                      int screenBits = 32) {
    // The writer takes a packed DIB, with header and pixels in one block and no file header. A
    // failed write is only recorded by EXPECT, so the path comes back either way.
    std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(pic, 24));
    fs::path file = AlbumFilePath(dir_, timestamp);
    EXPECT_EQ(WriteAlbumFile(file, dib.data(), screenBits, title, timestamp), AlbumWriteResult::kOk);
    return file;
  }

  // A version 100 album: the header with the old magic, then a BMP file.
  fs::path WriteOldAlbum(const Picture& pic, const std::string& name) {
    return WriteOldAlbumOf(pic, BmpFileBytes(EncodeUncompressed(pic, 24)), name);
  }
  fs::path WriteOldAlbumOf(const Picture& pic, const std::vector<uint8_t>& bmp, const std::string& name) {
    // The header takes 140 bytes and the payload follows directly. Fields not set here, such as
    // screen depth, timestamp and BMP size, stay zero, so the readers have to manage without them.
    std::vector<uint8_t> bytes(140 + bmp.size(), 0);
    std::memcpy(bytes.data(), kAlbumMagic100, sizeof kAlbumMagic100);
    std::memcpy(&bytes[20], "BMP", 3);
    std::memcpy(&bytes[28], &pic.width, 4);
    std::memcpy(&bytes[32], &pic.height, 4);
    // Two characters of two bytes each; the zeros already in the buffer end the title.
    std::memcpy(&bytes[56], kAlbumWord936, 4);
    std::copy(bmp.begin(), bmp.end(), bytes.begin() + 140);
    WriteFileBytes(Path(name).string(), bytes);
    return Path(name);
  }

  std::string dir_;
};

TEST_F(AlbumFileTest, HeaderBytesOfANewAlbum) {
  Picture pic = RandomPicture(1920, 1080, 1);
  fs::path file = WriteAlbum(pic, "20040419134530", kAlbumWord, 32);
  EXPECT_EQ(file.filename().string(), "20040419134530.ALB");
  std::vector<uint8_t> bytes = ReadFileBytes(file.string());
  // 140 header bytes and the 8 of the PNG signature: the reads below stay inside the buffer.
  ASSERT_GT(bytes.size(), 148u);
  // The explicit length of 20 keeps the zeros in the expected string; without it the literal would
  // end after the 15 characters of the magic, and the padding would go unchecked.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 20), std::string("Parlourscape101\0\0\0\0\0", 20));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[20]), 8), std::string("PNG\0\0\0\0\0", 8));
  EXPECT_EQ(Le32(bytes, 28), 1920);
  EXPECT_EQ(Le32(bytes, 32), 1080);
  EXPECT_EQ(Le32(bytes, 36), 32);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[40]), 16), std::string("20040419134530\0\0", 16));
  EXPECT_EQ(Text(bytes, 56, 72), std::string(kAlbumWord936));
  for (size_t i = 56 + 4; i < 136; ++i) ASSERT_EQ(bytes[i], 0) << i;  // rest of title, reserved
  // The field holds the size of the picture as an uncompressed 24-bit BMP, not that of the PNG
  // payload. A row of 1920 x 3 = 5760 bytes needs no padding.
  EXPECT_EQ(Le32(bytes, 136), 6220854);                                   // 54 + 1080 x 5760
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[140]), 8), "\x89PNG\r\n\x1a\n");

  AlbumHeader h;
  ASSERT_TRUE(ReadAlbumHeader(file, &h));
  EXPECT_EQ(AlbumVersion(h), 101);
  EXPECT_EQ(h.width, 1920);
  EXPECT_EQ(h.height, 1080);
  EXPECT_EQ(h.screenBits, 32);
  EXPECT_EQ(h.bmpFileSize, 6220854);
  EXPECT_EQ(AlbumTitle(h), kAlbumWord);
}

// Titles are code-page-936 bytes, at most 70, never cut inside a character.
TEST_F(AlbumFileTest, TitlesAreCutToSeventyBytesOnACharacterBoundary) {
  struct Case {
    std::u16string title;
    size_t bytes;
  };
  std::u16string chinese35;
  for (int i = 0; i < 35; ++i) chinese35 += u'\u4e2d';  // "中", two bytes each
  const Case cases[] = {
      {chinese35, 70},                   // exactly 70 bytes: zero at 126
      {chinese35 + u"x", 70},            // the 71st byte is dropped
      {u"x" + chinese35, 69},            // the last character would straddle byte 70
      {std::u16string(80, u'a'), 70},
      {u"", 0},
  };
  for (const Case& c : cases) {
    AlbumHeader h;
    // Filling the header with a non-zero pattern first shows that the rest of the title field is
    // really cleared, and that bytes behind it are left alone.
    std::memset(&h, 0xEE, sizeof h);
    SetAlbumTitle(&h, c.title);
    const size_t len = strnlen(h.title, sizeof h.title);
    EXPECT_EQ(len, c.bytes);
    for (size_t i = len; i < sizeof h.title; ++i) ASSERT_EQ(h.title[i], 0) << i;
    // Compares with a prefix of the input as long as the decoded title. In the third case that is
    // "x" and 34 characters, 1 + 68 = 69 bytes, since the 35th would need bytes 70 and 71.
    EXPECT_EQ(AlbumTitle(h), c.title.substr(0, AlbumTitle(h).size()));
    EXPECT_EQ(h.reserved[0], 0xEE);  // nothing outside the title field
  }
}

TEST_F(AlbumFileTest, TitleCodecRoundTripsAndReplacesWhatItCannotHold) {
  const std::u16string mixed = u"Album \u76f8\u518c 2004";
  EXPECT_EQ(DecodeCp936(EncodeCp936(mixed)), mixed);
  EXPECT_EQ(EncodeCp936(kAlbumWord), kAlbumWord936);
  // The emoji is a surrogate pair, two UTF-16 units, yet it must give a single question mark.
  EXPECT_EQ(EncodeCp936(u"a\U0001F600b"), "a?b");  // no emoji in code page 936
  // Decoding ends at the first zero byte, as it must for a zero-padded title field; the explicit
  // length is what brings the zero into the string.
  EXPECT_EQ(DecodeCp936(std::string("ab\0cd", 5)), u"ab");
  EXPECT_EQ(DecodeCp936(std::string("a\xcf", 2)), u"a\uFFFD");  // lead byte at the end
}

TEST_F(AlbumFileTest, PictureOfBothVersionsReads) {
  // An odd width makes row padding matter: 37 x 3 = 111 bytes are stored as 112.
  Picture pic = RandomPicture(37, 11, 2);
  fs::path v101 = WriteAlbum(pic, "20200101000000");
  fs::path v100 = WriteOldAlbum(pic, "20000101000000.ALB");
  for (const fs::path& file : {v101, v100}) {
    SCOPED_TRACE(file.string());
    ReadDib got;
    got.result = ReadAlbumPicture(file, got.dib.out());
    // A positive result is a byte count, here at least the 40-byte header and 11 rows of 112
    // bytes, 1272 in all; failures are told apart by their codes.
    ASSERT_GE(got.result, int(40 + DibStride(37, 24) * 11));
    EXPECT_EQ(PictureOfDib(got.dib.get()).pixels, pic.pixels);

    std::vector<uint8_t> bytes = ReadFileBytes(file.string());
    ReadDib mem;
    // The memory reader gets the same bytes and must agree with the file reader for both versions.
    mem.result = ReadAlbumPictureMemory(bytes.data(), bytes.size(), mem.dib.out());
    ASSERT_GT(mem.result, 0);
    EXPECT_EQ(PictureOfDib(mem.dib.get()).pixels, pic.pixels);
  }
  AlbumHeader h;
  ASSERT_TRUE(ReadAlbumHeader(v100, &h));
  EXPECT_EQ(AlbumVersion(h), 100);
  EXPECT_EQ(AlbumTitle(h), kAlbumWord);
}

// Every result a file can cause.
TEST_F(AlbumFileTest, PictureResultCodes) {
  Picture pic = RandomPicture(8, 8, 3);
  std::vector<uint8_t> good = ReadFileBytes(WriteAlbum(pic, "20200101000000").string());
  std::vector<uint8_t> old = ReadFileBytes(WriteOldAlbum(pic, "old.ALB").string());

  std::vector<uint8_t> wrongMagic = good;
  // Byte 14 is the last digit of the magic, so "101" becomes "102", a version that the readers
  // must refuse.
  wrongMagic[14] = '2';
  std::vector<uint8_t> damagedPng = good;
  // Byte 30 of a PNG lies in the checksum of its first chunk (8 signature bytes, then 8 + 13
  // before the checksum at 29 to 32), so the signature still matches and only decoding fails.
  damagedPng[140 + 30] ^= 0xFF;
  std::vector<uint8_t> badBmp = old;
  // Spoils the "B" of the BMP signature, leaving the album header intact.
  badBmp[140] = 'X';

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int result;
  };
  // The first two cases mark the border: 140 bytes are a full header with an empty payload, a PNG
  // failure, while 139 are no album at all. A damaged payload gives a different code for each
  // version.
  const Case cases[] = {
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 140), kPngCannotDecode},
      {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 139), kAlbumCannotDecode},
      {"wrong magic", wrongMagic, kAlbumCannotDecode},
      {"damaged PNG", damagedPng, kPngCannotDecode},
      {"damaged BMP", badBmp, kAlbumBmpFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(Path("x.ALB").string(), c.bytes);
    ReadDib got;
    EXPECT_EQ(ReadAlbumPicture(Path("x.ALB"), got.dib.out()), c.result);
    // A failed read must not hand out a block, whichever step failed.
    EXPECT_EQ(got.dib.get(), nullptr);
    ReadDib mem;
    EXPECT_EQ(ReadAlbumPictureMemory(c.bytes.data(), c.bytes.size(), mem.dib.out()), c.result);
    EXPECT_EQ(mem.dib.get(), nullptr);
  }
  // Only the file reader can meet this result, as the memory reader opens nothing.
  ReadDib missing;
  EXPECT_EQ(ReadAlbumPicture(Path("missing.ALB"), missing.dib.out()), kAlbumCannotOpen);

  AlbumHeader h;
  WriteFileBytes(Path("short.ALB").string(), std::vector<uint8_t>(good.begin(), good.begin() + 139));
  EXPECT_FALSE(ReadAlbumHeader(Path("short.ALB"), &h));
  WriteFileBytes(Path("wrong.ALB").string(), wrongMagic);
  EXPECT_FALSE(ReadAlbumHeader(Path("wrong.ALB"), &h));
  EXPECT_FALSE(ReadAlbumHeader(Path("missing.ALB"), &h));
}

TEST_F(AlbumFileTest, RetitleChangesOnlyTheTitleBytes) {
  fs::path file = WriteAlbum(RandomPicture(20, 10, 4), "20200101000000", u"old title");
  const std::vector<uint8_t> before = ReadFileBytes(file.string());
  ASSERT_TRUE(RewriteAlbumTitle(file, kAlbumWord));
  std::vector<uint8_t> after = ReadFileBytes(file.string());
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    // Bytes 56 to 127 are the title field; header fields around it and the payload must come
    // through unchanged.
    if (i >= 56 && i < 128) continue;
    ASSERT_EQ(after[i], before[i]) << i;
  }
  EXPECT_EQ(Text(after, 56, 72), kAlbumWord936);
  // The old title is longer than the new one's four bytes. If the field were not cleared, "title"
  // would remain from byte 60 on.
  for (size_t i = 60; i < 128; ++i) ASSERT_EQ(after[i], 0) << i;

  // An empty title is 72 zero bytes: the album reads as untitled.
  ASSERT_TRUE(RewriteAlbumTitle(file, u""));
  after = ReadFileBytes(file.string());
  for (size_t i = 56; i < 128; ++i) ASSERT_EQ(after[i], 0) << i;
  AlbumHeader h;
  ASSERT_TRUE(ReadAlbumHeader(file, &h));
  EXPECT_EQ(AlbumTitle(h), u"");

  // Files that are no albums are not written to.
  std::vector<uint8_t> text(300, 'a');
  // 300 bytes are enough for a header, so the magic and not the length has to turn this file away.
  WriteFileBytes(Path("note.ALB").string(), text);
  EXPECT_FALSE(RewriteAlbumTitle(Path("note.ALB"), u"x"));
  EXPECT_EQ(ReadFileBytes(Path("note.ALB").string()), text);
  EXPECT_FALSE(RewriteAlbumTitle(Path("missing.ALB"), u"x"));
  // Opening for the rewrite must not create the file.
  EXPECT_FALSE(fs::exists(Path("missing.ALB")));
}

TEST_F(AlbumFileTest, AlbumOfTheSameSecondReplacesTheFirst) {
  // Different sizes make sure that the second picture cannot pass for the first.
  Picture first = RandomPicture(5, 5, 1), second = RandomPicture(6, 4, 2);
  WriteAlbum(first, "20200101000000", u"one");
  fs::path file = WriteAlbum(second, "20200101000000", u"two");
  ReadDib got;
  ASSERT_GT(ReadAlbumPicture(file, got.dib.out()), 0);
  EXPECT_EQ(PictureOfDib(got.dib.get()).pixels, second.pixels);
  // One entry means that the album was replaced and that no temporary file stayed behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(AlbumFileTest, FailedWritesLeaveNoFile) {
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(RandomPicture(64, 64, 5), 24));
  // The folder does not exist: the file cannot be created.
  EXPECT_EQ(WriteAlbumFile(Path("missing/20200101000000.ALB"), dib.data(), 32, u"", "20200101000000"),
            AlbumWriteResult::kCannotCreate);
  // A picture the writer cannot take.
  std::vector<uint8_t> dib8 = PackedDib(EncodeUncompressed(PalettePicture(4, 4, 3, 1), 8));
  EXPECT_EQ(WriteAlbumFile(Path("p.ALB"), dib8.data(), 32, u"", "20200101000000"),
            AlbumWriteResult::kPayloadFailed);
  EXPECT_FALSE(fs::exists(Path("p.ALB")));

  // The callback must run exactly once in a successful write.
  int hooks = 0;
  fs::path ok = AlbumFilePath(dir_, "20200101000001");
  EXPECT_EQ(WriteAlbumFile(ok, dib.data(), 32, u"", "20200101000001", [&] { ++hooks; }), AlbumWriteResult::kOk);
  EXPECT_EQ(hooks, 1);
  // Counts the whole folder: just the good album, with no remains of the two failures and no
  // "missing" folder made on the way.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

#ifndef _WIN32
// The payload cannot be written (the file may not grow past 1000 bytes):
// nothing is left behind, and an earlier album of the same name survives.
TEST_F(AlbumFileTest, PayloadFailureLeavesNoFileAndKeepsTheEarlierAlbum) {
  Picture small = RandomPicture(4, 4, 1);
  fs::path file = WriteAlbum(small, "20200101000000", u"keep");
  const std::vector<uint8_t> earlier = ReadFileBytes(file.string());
  // 200 x 200 random pixels are 120,000 bytes that hardly compress, so the PNG is sure to pass the
  // limit.
  std::vector<uint8_t> big = PackedDib(EncodeUncompressed(RandomPicture(200, 200, 6), 24));

  struct sigaction ignore {}, previous {};
  // Growing a file past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error that the writer can report.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{}, saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise the limit again
  // afterwards.
  limit.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &limit);
  int hooks = 0;
  const AlbumWriteResult result =
      WriteAlbumFile(file, big.data(), 32, u"new", "20200101000000", [&] { ++hooks; });
  // The limit holds for the whole process, including any report file of the test run, so it is
  // lifted before the checks.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(result, AlbumWriteResult::kPayloadFailed);
  // The callback has run although the write failed, so its call does not mean success.
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(ReadFileBytes(file.string()), earlier);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  fs::path fresh = AlbumFilePath(dir_, "20200101000009");
  setrlimit(RLIMIT_FSIZE, &limit);
  // Passes null for the old action: `previous` must keep the original handler saved by the first
  // call, not the ignoring one now and then.
  sigaction(SIGXFSZ, &ignore, nullptr);
  EXPECT_EQ(WriteAlbumFile(fresh, big.data(), 32, u"", "20200101000009"), AlbumWriteResult::kPayloadFailed);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}
#endif

TEST_F(AlbumFileTest, EnumerationKeepsAlbumsOnly) {
  Picture pic = RandomPicture(3, 3, 1);
  WriteAlbum(pic, "20200101000000", u"a");
  WriteOldAlbum(pic, "19990101000000.alb");  // letter case of the extension does not matter
  std::vector<uint8_t> text(200, 'x');
  WriteFileBytes(Path("20200101000002.ALB").string(), text);                 // wrong magic
  // A genuine album cut to 100 bytes: its magic is right, but the 140-byte header is incomplete.
  std::vector<uint8_t> shortFile = ReadFileBytes(Path("20200101000000.ALB").string());
  shortFile.resize(100);
  WriteFileBytes(Path("20200101000003.ALB").string(), shortFile);
  fs::copy_file(Path("20200101000000.ALB"), Path("copy.ALB.tmp"));
  fs::copy_file(Path("20200101000000.ALB"), Path("copy.txt"));
  // A folder can bear an album's name, so the extension alone must not decide.
  fs::create_directory(Path("folder.ALB"));

  std::vector<AlbumEntry> albums = EnumerateAlbums(dir_);
  std::vector<std::string> names;
  for (const AlbumEntry& e : albums) names.push_back(e.path.filename().string());
  // Sorted because the test does not rely on the order of the listing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"19990101000000.alb", "20200101000000.ALB"}));
  for (const AlbumEntry& e : albums) EXPECT_NE(AlbumVersion(e.header), 0);
  // A folder that does not exist counts as one without albums.
  EXPECT_TRUE(EnumerateAlbums(Path("missing")).empty());
}

TEST_F(AlbumFileTest, EnumerationStopsAtTwoHundred) {
  fs::path first = WriteAlbum(RandomPicture(1, 1, 1), "20200101000000");
  // Adding 1000 keeps the number at four digits, so the names have 14 like real timestamps. With
  // the first album that makes 205 valid files, five over the cap.
  for (int i = 1; i < 205; ++i) fs::copy_file(first, Path("2020010100" + std::to_string(1000 + i) + ".ALB"));
  EXPECT_EQ(EnumerateAlbums(dir_).size(), 200u);
}

TEST_F(AlbumFileTest, WallpaperBitmapOfBothVersions) {
  Picture pic = RandomPicture(31, 17, 7);
  fs::path v101 = WriteAlbum(pic, "20200101000000");
  fs::path v100 = WriteOldAlbum(pic, "old.ALB");
  for (const fs::path& album : {v101, v100}) {
    SCOPED_TRACE(album.string());
    fs::path bmp = Path("wall.bmp");
    ASSERT_TRUE(WriteAlbumAsBmp(album, bmp));
    std::vector<uint8_t> bytes = ReadFileBytes(bmp.string());
    // 31 x 3 = 93 bytes pad to 96 per row, so the file has 54 + 96 x 17 = 1686 bytes, whichever
    // version it came from.
    ASSERT_EQ(bytes.size(), 54 + DibStride(31, 24) * 17);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The BMP header's own size field must match the file, and the pixels must start right behind
    // the 54 header bytes.
    EXPECT_EQ(uint32_t(Le32(bytes, 2)), bytes.size());
    EXPECT_EQ(Le32(bytes, 10), 54);
    BmpBlock block;
    ASSERT_TRUE(ReadBmpBlock(bmp, 0, &block));
    EXPECT_EQ(PictureOfDib(block.dib).pixels, pic.pixels);
    // BmpBlock holds a plain pointer here, so the test releases the block itself.
    DibFree(block.dib);
  }
  std::vector<uint8_t> wrong = ReadFileBytes(v101.string());
  wrong[0] = 'X';
  WriteFileBytes(Path("wrong.ALB").string(), wrong);
  EXPECT_FALSE(WriteAlbumAsBmp(Path("wrong.ALB"), Path("none.bmp")));
  // The source is refused without leaving a target file, not even an empty one.
  EXPECT_FALSE(fs::exists(Path("none.bmp")));
  EXPECT_FALSE(WriteAlbumAsBmp(Path("missing.ALB"), Path("none.bmp")));
}

// Old albums carry whatever BMP their writer made; each that the reader
// takes becomes a plain 24-bit wallpaper bitmap of the same picture.
TEST_F(AlbumFileTest, WallpaperBitmapOfOldAlbumsWithAnyBmp) {
  // Sixteen colours are the most that four-bit indices can address, so the same picture serves the
  // RLE4 case and the 8-bit ones.
  const Picture pal = PalettePicture(21, 9, 16, 80);
  const Picture rgb = RandomPicture(21, 9, 81);
  const struct {
    const char* what;
    std::vector<uint8_t> bmp;
    const Picture* pic;
  } cases[] = {
      {"OS/2 header", CoreBmpFileBytes(EncodeUncompressed(pal, 8)), &pal},
      {"RLE4", BmpFileBytes(EncodeRle(pal, 4)), &pal},
      {"RLE8 with a gap", GappedBmpFileBytes(EncodeRle(pal, 8), 10, 0xCC), &pal},
      {"32-bit bit-fields", [&] {
         BmpSpec s = EncodeUncompressed(rgb, 32);
         s.compression = kDibBitfields;
         // Bit-field bitmaps carry their red, green and blue masks in the table's place.
         s.table = {0xFF0000, 0x00FF00, 0x0000FF};
         return BmpFileBytes(s);
       }(), &rgb},
      {"24 bits, total size 0", [&] {
         std::vector<uint8_t> b = BmpFileBytes(EncodeUncompressed(rgb, 24));
         // Bytes 2 to 5 are the file size in the BMP header; zero there must not stop the reader.
         std::memset(&b[2], 0, 4);
         return b;
       }(), &rgb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path album = WriteOldAlbumOf(*c.pic, c.bmp, "old.ALB");
    const fs::path bmp = Path("wall.bmp");
    ASSERT_TRUE(WriteAlbumAsBmp(album, bmp));
    std::vector<uint8_t> bytes = ReadFileBytes(bmp.string());
    // The size is the same for every source format: 21 x 3 = 63 bytes pad to 64, and 54 + 64 x 9 =
    // 630. A copied palette or a kept compression would change it.
    ASSERT_EQ(bytes.size(), 54 + DibStride(21, 24) * 9);
    EXPECT_EQ(Le32(bytes, 10), 54);
    EXPECT_EQ(bytes[14 + 14], 24);  // bits per pixel
    BmpBlock block;
    ASSERT_TRUE(ReadBmpBlock(bmp, 0, &block));
    EXPECT_EQ(PictureOfDib(block.dib).pixels, c.pic->pixels);
    DibFree(block.dib);
  }
}

}  // namespace
