/*
 * Covers the album list from the files on disk to the text and pictures made from it. Headers read
 * from a folder become records; Header and Record build the same data in memory for the tests of
 * column text and sorting. The AlbumListFolder fixture gives each of its tests a new folder, where
 * albums are listed, retitled and exported. The tests also pin the byte layout, such as the
 * 72-byte title field at offset 56.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "album/album_file.h"
#include "album/album_list.h"
#include "formats/jpeg_io.h"
#include "formats/png_io.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;

// Clears the whole struct first because WriteHeaderOnly puts its raw bytes in a file. Copying at
// most one byte less than each text field holds leaves the last byte zero, so a long argument is
// cut but still terminated.
AlbumHeader Header(int w, int h, int bits, const char* created, const char* title) {
  AlbumHeader header;
  std::memset(&header, 0, sizeof header);
  std::memcpy(header.magic, kAlbumMagic101, sizeof kAlbumMagic101);
  header.width = w;
  header.height = h;
  header.screenBits = bits;
  std::strncpy(header.created, created, sizeof header.created - 1);
  std::strncpy(header.title, title, sizeof header.title - 1);
  return header;
}

AlbumListRecord Record(const char* title, const char* size, const char* created) {
  AlbumListRecord r{};
  std::strncpy(r.title, title, sizeof r.title - 1);
  std::strncpy(r.sizeText, size, sizeof r.sizeText - 1);
  std::strncpy(r.created, created, sizeof r.created - 1);
  return r;
}

class AlbumListFolder : public ::testing::Test {
 protected:
  // The test name and a random number keep the folder apart from those of other tests and of
  // earlier or parallel runs.
  void SetUp() override {
    dir_ = TempDir("album-list-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(std::random_device{}()));
  }
  void TearDown() override {
    std::error_code ec;
    // With an error code the removal reports failure instead of throwing, so a file that cannot be
    // deleted does not fail the test.
    fs::remove_all(dir_, ec);
  }
  fs::path Path(const std::string& name) const { return fs::path(dir_) / name; }
  void WriteHeaderOnly(const std::string& name, const AlbumHeader& h) const {
    const auto* p = reinterpret_cast<const uint8_t*>(&h);
    WriteFileBytes(Path(name).string(), std::vector<uint8_t>(p, p + sizeof h));
  }
  std::string dir_;
};

TEST(AlbumListText, SizeTextIsBoundedAndTerminated) {
  char out[30];
  FormatAlbumSizeText(Header(1024, 768, 32, "", ""), out);
  EXPECT_STREQ(out, "1024*768[32Bit]");
  // Hostile numbers would need 39 characters: cut to the field, terminated.
  std::memset(out, 'x', sizeof out);
  // Three numbers of 11 characters, "*", "[" and "Bit]" make the 39; the field holds 29 and a
  // zero. The filling with x shows that the zero was written and not just found there.
  FormatAlbumSizeText(Header(INT_MIN, INT_MIN, INT_MIN, "", ""), out);
  EXPECT_EQ(out[29], '\0');
  EXPECT_EQ(std::strlen(out), 29u);
  EXPECT_EQ(std::string(out).substr(0, 12), "-2147483648*");
}

TEST(AlbumListText, HeaderFieldsWithoutTheirZeroAreCopiedWithinBounds) {
  AlbumHeader h = Header(8, 8, 24, "", "");
  // With no zero in either text field, a plain string copy would run on into the bytes behind it.
  // The record must hold 15 and 71 characters, each followed by its own zero.
  std::memset(h.created, '7', sizeof h.created);
  std::memset(h.title, 'T', sizeof h.title);
  const AlbumListRecord r = MakeAlbumListRecord("x.ALB", h);
  EXPECT_EQ(std::string(r.created), std::string(15, '7'));
  EXPECT_EQ(std::string(r.title), std::string(71, 'T'));
}

TEST(AlbumListText, StampAndTitleColumns) {
  EXPECT_EQ(AlbumStampText(Record("", "", "20040419134530")), "2004/04/19 13:45.30");
  // Not 14 digits: shown as it stands rather than cut apart.
  EXPECT_EQ(AlbumStampText(Record("", "", "2004041913")), "2004041913");
  // Fourteen characters but not all digits, so length alone does not make a stamp.
  EXPECT_EQ(AlbumStampText(Record("", "", "2004041913453x")), "2004041913453x");
  EXPECT_EQ(AlbumTitleText(Record("", "", "")), u"<无标题>");
  EXPECT_EQ(AlbumTitleText(Record("\xcf\xe0\xb2\xe1", "", "")), u"\u76f8\u518c");
}

TEST(AlbumListSort, ColumnsCompareAsTextIgnoringCase) {
  // Sizes compare as text too: 1024*768 comes before 800*600 because '1' sorts before '8'. In the
  // last row the titles run the opposite way, which shows that the other columns have no say.
  struct Case {
    AlbumListRecord a, b;
    int column;
    int sign;  // of the comparison
  } cases[] = {
      {Record("", "", ""), Record("a", "", ""), kAlbumSortTitle, -1},  // untitled first
      {Record("abc", "", ""), Record("ABD", "", ""), kAlbumSortTitle, -1},
      {Record("Same", "", ""), Record("sAME", "", ""), kAlbumSortTitle, 0},
      {Record("", "1024*768[32Bit]", ""), Record("", "800*600[16Bit]", ""), kAlbumSortSize, -1},
      {Record("", "", "20040419134530"), Record("", "", "20031231235959"), kAlbumSortCreated, 1},
      {Record("z", "", "2001"), Record("a", "", "2002"), kAlbumSortCreated, -1},
  };
  for (const Case& c : cases) {
    const int r = CompareAlbumRecords(c.a, c.b, c.column);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.title << c.a.sizeText << c.a.created << " column " << c.column;
    // Swapping the records must turn the sign round, or sorting would have no consistent order.
    // Only the sign counts, so both results are reduced to -1, 0 or 1.
    const int back = CompareAlbumRecords(c.b, c.a, c.column);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
}

TEST(AlbumListSort, StoredValuesOutsideTheirRangeFallBack) {
  // Each value falls back on its own: a column outside 1 to 3 becomes 3, and a sign other than 1
  // or -1 becomes 1. So (4, -1) gives column 3 with its -1 kept, and (2, 5) keeps column 2.
  struct Case {
    int index, sign, column, direction;
  } cases[] = {
      {1, -1, 1, -1}, {2, 1, 2, 1},  {3, -1, 3, -1}, {0, 1, 3, 1},          {4, -1, 3, -1},
      {2, 0, 2, 1},   {2, 5, 2, 1},  {-7, -9, 3, 1}, {INT_MIN, INT_MAX, 3, 1},
  };
  for (const Case& c : cases) {
    const AlbumSort s = NormaliseAlbumSort(c.index, c.sign);
    EXPECT_EQ(s.column, c.column) << c.index << " " << c.sign;
    EXPECT_EQ(s.sign, c.direction) << c.index << " " << c.sign;
  }
}

TEST(AlbumListSave, FolderAndExtensionOfTheChosenPath) {
  // The trailing separator stays with the folder, a bare name gives an empty one, and a drive's
  // colon ends a folder as well.
  EXPECT_EQ(SaveFolderOf(L"C:\\my.pictures\\wall"), L"C:\\my.pictures\\");
  EXPECT_EQ(SaveFolderOf(L"wall"), L"");
  EXPECT_EQ(SaveFolderOf(L"D:wall.png"), L"D:");
  // Only the last extension is replaced, so x.y.z becomes x.y.jpg, and a dot in a folder name is
  // not taken for one, as in a.b/c. A matching extension in capitals is rewritten in lower case.
  struct Case {
    const wchar_t* chosen;
    int type;
    const wchar_t* final;
  } cases[] = {
      {L"C:\\my.pictures\\wall", kExportPng, L"C:\\my.pictures\\wall.png"},
      {L"C:\\my.pictures\\wall.jpeg", kExportBmp, L"C:\\my.pictures\\wall.bmp"},
      {L"C:\\a\\wall.BMP", kExportBmp, L"C:\\a\\wall.bmp"},
      {L"C:\\a\\x.y.z", kExportJpeg, L"C:\\a\\x.y.jpg"},
      {L"C:\\a.b/c", kExportJpeg, L"C:\\a.b/c.jpg"},
      {L"wall.", kExportPng, L"wall.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithExportExtension(c.chosen, c.type), c.final) << c.chosen;
}

TEST(AlbumListPreview, FittedWithProportionsAndCentred) {
  // The side that fills the area first sets the scale, and halves are rounded down: 40x10 in
  // 100x60 becomes 100 wide and 10 * 100 / 40 = 25 high, with y = (60 - 25) / 2 = 17. For 5000x1
  // the height would come to 0, so it is raised to 1 and y is 29.
  struct Case {
    int w, h, areaW, areaH;
    AlbumPreviewPlace place;
  } cases[] = {
      {40, 10, 100, 60, {0, 17, 100, 25}},    // wide: full width
      {10, 40, 100, 60, {42, 0, 15, 60}},     // tall: full height
      {1, 1, 100, 60, {20, 0, 60, 60}},       // enlarged as well
      {4000, 3000, 100, 75, {0, 0, 100, 75}},  // same proportions
      {5000, 1, 100, 60, {0, 29, 100, 1}},    // never thinner than a pixel
      {40, 10, 0, 0, {0, 0, 1, 1}},           // no area
  };
  for (const Case& c : cases) {
    const AlbumPreviewPlace p = FitAlbumPreview(c.w, c.h, c.areaW, c.areaH);
    EXPECT_EQ(p.x, c.place.x) << c.w << "x" << c.h;
    EXPECT_EQ(p.y, c.place.y) << c.w << "x" << c.h;
    EXPECT_EQ(p.width, c.place.width) << c.w << "x" << c.h;
    EXPECT_EQ(p.height, c.place.height) << c.w << "x" << c.h;
  }
}

TEST_F(AlbumListFolder, ListsAcceptedAlbumsOnly) {
  WriteHeaderOnly("20040419134530.ALB", Header(1024, 768, 32, "20040419134530", "\xcf\xe0\xb2\xe1"));
  AlbumHeader old = Header(800, 600, 16, "20030101000000", "");
  std::memcpy(old.magic, kAlbumMagic100, sizeof kAlbumMagic100);
  WriteHeaderOnly("old.alb", old);
  AlbumHeader wrong = Header(1, 1, 1, "", "");
  wrong.magic[14] = '2';
  WriteHeaderOnly("wrong.ALB", wrong);                      // another magic
  WriteHeaderOnly("notes.txt", Header(1, 1, 1, "", ""));    // another extension
  // One byte short of the 140-byte header, so there is no complete header to read.
  WriteFileBytes(Path("short.ALB").string(), std::vector<uint8_t>(139, 0));
  // A folder named like an album must not be listed.
  fs::create_directories(Path("folder.ALB"));

  std::vector<AlbumListRecord> records = ListAlbumRecords(dir_);
  ASSERT_EQ(records.size(), 2u);
  // Sorting by path here keeps the indexes below independent of the order in which the albums are
  // listed.
  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  EXPECT_EQ(records[0].path.filename(), "20040419134530.ALB");
  EXPECT_STREQ(records[0].sizeText, "1024*768[32Bit]");
  EXPECT_STREQ(records[0].created, "20040419134530");
  EXPECT_STREQ(records[0].title, "\xcf\xe0\xb2\xe1");
  EXPECT_EQ(records[1].path.filename(), "old.alb");
  EXPECT_STREQ(records[1].sizeText, "800*600[16Bit]");
}

TEST_F(AlbumListFolder, PathsLongerThanTheLimitAreSkipped) {
  WriteHeaderOnly("a.ALB", Header(1, 1, 1, "", "short"));
  WriteHeaderOnly("aaaaaaaaaa.ALB", Header(1, 1, 1, "", "long"));
  // The second path is 9 characters longer than the first, so a limit 3 past the first parts the
  // two wherever the test folder lies.
  const size_t limit = Path("a.ALB").native().size() + 3;
  const std::vector<AlbumListRecord> records = ListAlbumRecords(dir_, limit);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_STREQ(records[0].title, "short");
  EXPECT_EQ(ListAlbumRecords(dir_).size(), 2u);
}

TEST_F(AlbumListFolder, AtMostTwoHundredAreListed) {
  // These albums share an empty stamp, so the cap has to hold even when none is newer than
  // another.
  for (int i = 0; i < 205; ++i) WriteHeaderOnly(std::to_string(i) + ".ALB", Header(1, 1, 1, "", ""));
  EXPECT_EQ(ListAlbumRecords(dir_).size(), 200u);
}

// Album names are stamps and the folder lists them in name order, so the
// first 200 found were the oldest and every later album stayed hidden. The
// names here run in another order than the stamps: the stamps decide.
TEST_F(AlbumListFolder, TheNewestTwoHundredAreListedAndTheRestCounted) {
  constexpr int kAlbums = 450;  // past twice the limit, where the list is thinned while reading
  for (int i = 0; i < kAlbums; ++i) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "2004%010d", i);
    AlbumHeader h = Header(1, 1, 1, "", "");
    std::memcpy(h.created, stamp, 14);
    // 37 and 450 have no common factor, so i * 37 % 450 takes each value from 0 to 449 once and no
    // album overwrites another.
    WriteHeaderOnly("x" + std::to_string((i * 37) % kAlbums) + ".ALB", h);
  }
  size_t notShown = 0;
  const std::vector<AlbumListRecord> records = ListAlbumRecords(dir_, kAlbumListMaxPathChars, &notShown);
  ASSERT_EQ(records.size(), 200u);
  EXPECT_EQ(notShown, size_t(kAlbums - 200));
  for (size_t i = 0; i < records.size(); ++i) {
    char stamp[16];
    // Rows 0 to 199 must hold stamps 250 to 449: the newest ones, in rising order.
    std::snprintf(stamp, sizeof stamp, "2004%010d", int(kAlbums - 200 + i));
    ASSERT_STREQ(records[i].created, stamp) << "oldest first, newest last; row " << i;
  }

  // Up to the limit nothing is left out.
  for (int i = 0; i < kAlbums - 200; ++i) fs::remove(Path("x" + std::to_string((i * 37) % kAlbums) + ".ALB"));
  // The 250 oldest are gone, which leaves exactly 200. notShown still holds 250 from the call
  // above, so the function has to set it to zero itself.
  EXPECT_EQ(ListAlbumRecords(dir_, kAlbumListMaxPathChars, &notShown).size(), 200u);
  EXPECT_EQ(notShown, 0u);
}

TEST(AlbumListText, SaveNamesReplaceWhatNoFileNameMayHold) {
  // Each replaced character becomes one underscore, so the length is kept. A control character
  // such as the tab is replaced too, and an empty title gives an empty name.
  const struct {
    std::wstring title, name;
  } cases[] = {
      {L"Beta", L"Beta"},
      {L"2004/04/19", L"2004_04_19"},
      {L"a\\b:c*d?e\"f<g>h|i", L"a_b_c_d_e_f_g_h_i"},
      {L"\u76f8\u518c ?", L"\u76f8\u518c _"},  // "?" stands in for characters outside code page 936
      {std::wstring(L"tab\there"), L"tab_here"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveNameFromTitle(c.title), c.name);
}

TEST_F(AlbumListFolder, RetitleChangesOnlyTheTitleBytes) {
  Picture pic = RandomPicture(17, 5, 4);
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(pic, 24));
  const fs::path album = Path("20200101000000.ALB");
  ASSERT_EQ(WriteAlbumFile(album, dib.data(), 32, u"old title", "20200101000000"), AlbumWriteResult::kOk);
  const std::vector<uint8_t> before = ReadFileBytes(album.string());
  AlbumListRecord record = ListAlbumRecords(dir_).at(0);

  // A title first, then an empty one, so the second pass must wipe what the first left in the
  // field.
  for (std::u16string title : {std::u16string(u"\u76f8\u518c new"), std::u16string()}) {
    ASSERT_TRUE(RetitleAlbumRecord(&record, title));
    const std::vector<uint8_t> after = ReadFileBytes(album.string());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      if (i >= 56 && i < 128) continue;  // the title field
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
    EXPECT_EQ(AlbumRecordTitle(record), title);
    // Compares the full 72 bytes, not just the text up to its zero, so the record stays equal to
    // the field on disk.
    EXPECT_EQ(std::memcmp(record.title, &after[56], 72), 0);
  }
  EXPECT_EQ(AlbumTitleText(record), u"<无标题>");
  EXPECT_TRUE(std::all_of(&record.title[0], &record.title[72], [](char c) { return c == 0; }));

  // A file that cannot be rewritten leaves the record as it was.
  AlbumListRecord gone = record;
  gone.path = Path("missing.ALB");
  std::strcpy(gone.title, "kept");
  EXPECT_FALSE(RetitleAlbumRecord(&gone, u"new"));
  EXPECT_STREQ(gone.title, "kept");
}

// Old albums may hold any BMP: the BMP export keeps a palette picture whole
// (its pixels start after the colour table, not at a fixed offset), and the
// other two take it in 24 bits.
TEST_F(AlbumListFolder, ThreeExportsOfBothVersionsReadBack) {
  Picture pic = PalettePicture(19, 7, 16, 8);
  // Version 100: a BMP file of 8-bit palette pixels after the header.
  std::vector<uint8_t> old(140, 0);
  // The rest of the header stays zero, so the picture's size has to come from the BMP that follows
  // it.
  std::memcpy(old.data(), kAlbumMagic100, sizeof kAlbumMagic100);
  const std::vector<uint8_t> bmp = BmpFileBytes(EncodeUncompressed(pic, 8));
  old.insert(old.end(), bmp.begin(), bmp.end());
  WriteFileBytes(Path("old.ALB").string(), old);
  std::vector<uint8_t> dib24 = PackedDib(EncodeUncompressed(pic, 24));
  ASSERT_EQ(WriteAlbumFile(Path("new.ALB"), dib24.data(), 24, u"", "20200101000000"), AlbumWriteResult::kOk);

  for (const char* name : {"old.ALB", "new.ALB"}) {
    SCOPED_TRACE(name);
    uint8_t* dib = nullptr;
    // The call returns the size in bytes and hands over a block, which the test frees at the end
    // of each pass.
    const int bytes = ReadAlbumPicture(Path(name), &dib);
    ASSERT_GT(bytes, 0);

    const fs::path asBmp = Path(std::string(name) + ".bmp");
    ASSERT_EQ(ExportAlbumPicture(dib, size_t(bytes), asBmp, kExportBmp, 0), AlbumExportResult::kOk);
    BmpBlock block;
    ASSERT_TRUE(ReadBmpBlock(asBmp, 0, &block));
    // The exported BMP may still be a palette picture, so it is brought to 24 bits before its
    // pixels are compared. The result is a second block, and both have to be freed.
    uint8_t* canonical = DibConvertTo24(block.dib, block.bytes);
    ASSERT_NE(canonical, nullptr);
    EXPECT_EQ(PictureOfDib(canonical).pixels, pic.pixels);
    DibFree(canonical);
    DibFree(block.dib);

    const fs::path asPng = Path(std::string(name) + ".png");
    ASSERT_EQ(ExportAlbumPicture(dib, size_t(bytes), asPng, kExportPng, 0), AlbumExportResult::kOk);
    uint8_t* png = nullptr;
    ASSERT_GT(ReadPngFile(asPng, 0, &png), 0);
    EXPECT_EQ(PictureOfDib(png).pixels, pic.pixels);
    DibFree(png);

    const fs::path asJpeg = Path(std::string(name) + ".jpg");
    ASSERT_EQ(ExportAlbumPicture(dib, size_t(bytes), asJpeg, kExportJpeg, 95), AlbumExportResult::kOk);
    uint8_t* jpeg = nullptr;
    ASSERT_GT(ReadJpegFile(asJpeg, 0, &jpeg), 0);
    // JPEG does not keep pixels exactly, so only the size is compared. A DIB height is negative
    // when rows are stored top down, hence the absolute value.
    EXPECT_EQ(DibHead(jpeg)->width, 19);
    EXPECT_EQ(std::abs(DibHead(jpeg)->height), 7);
    DibFree(jpeg);

    // A target that cannot be created is reported, not taken for success.
    const fs::path nowhere = Path("no-such-folder") / "x.bmp";
    for (int type : {kExportBmp, kExportPng, kExportJpeg})
      EXPECT_EQ(ExportAlbumPicture(dib, size_t(bytes), nowhere, type, 80), AlbumExportResult::kWriteFailed);
    DibFree(dib);
  }
}

}  // namespace
