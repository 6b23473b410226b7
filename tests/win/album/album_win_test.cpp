/*
 * Checks against the real file system and desktop registry values that a picture keeps its pixels
 * on its way into an album file and from there to the wallpaper bitmap. The round trips start from
 * a seeded random picture, packed as a 24-bit DIB, written as an album, then read back through the
 * album reader or the bitmap file and compared pixel by pixel. The wallpaper settings and the path
 * candidates are shared by the whole process, so tests that change them hold a guard object for
 * their duration.
 */
#include "album/win/album_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/wallpaper.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "tests/support/bmp_builder.h"
#include "tests/win/desktop/desktop_fixtures.h"

namespace {

namespace fs = std::filesystem;

// "新相册" (new album).
const wchar_t kTitle[] = L"\u65b0\u76f8\u518c";
const char kTitle936[] = "\xd0\xc2\xcf\xe0\xb2\xe1";

TEST(AlbumWin, NewAlbumLandsInTheAlbumFolderUnderItsTimestamp) {
  // At 24 bits a row of 23 pixels takes 69 bytes and is padded to 72, so a reader or writer that
  // forgot the padding would shift the rows.
  Picture pic = RandomPicture(23, 9, 1);
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(pic, 24));
  int hooks = 0;
  fs::path written;
  // The 32 is the screen depth to record, not the picture's own 24 bits; keeping them different
  // shows that the header takes the argument.
  ASSERT_EQ(WriteNewAlbum(dib.data(), 32, kTitle, &written, [&] { ++hooks; }), AlbumWriteResult::kOk);
  EXPECT_EQ(hooks, 1);

  ProgramPaths paths;
  ASSERT_TRUE(FillProgramPaths(&paths));
  // parent_path() drops the trailing backslash that albumFolder carries, so it is put back before
  // comparing.
  EXPECT_EQ(_wcsicmp((written.parent_path().wstring() + L"\\").c_str(), paths.albumFolder), 0) << written;
  const std::wstring name = written.filename().wstring();
  // Fourteen timestamp characters and the four of ".ALB" make 18.
  ASSERT_EQ(name.size(), 18u);
  EXPECT_EQ(name.substr(14), L".ALB");

  AlbumHeader h;
  ASSERT_TRUE(ReadAlbumHeader(written, &h));
  EXPECT_EQ(std::wstring(h.created, h.created + 14), name.substr(0, 14));  // header and name agree
  EXPECT_EQ(std::string(h.title), kTitle936);
  const std::u16string title = AlbumTitle(h);
  EXPECT_EQ(std::wstring(title.begin(), title.end()), kTitle);
  EXPECT_EQ(h.screenBits, 32);
  DibBlock back;
  ASSERT_GT(ReadAlbumPicture(written, back.out()), 0);
  EXPECT_EQ(PictureOfDib(back.get()).pixels, pic.pixels);

  // The listing of the album folder finds it.
  bool listed = false;
  // Only the file name is matched, since the folder may hold other albums too.
  for (const AlbumEntry& e : EnumerateAlbums(paths.albumFolder)) listed |= e.path.filename() == written.filename();
  EXPECT_TRUE(listed);
  fs::remove(written);
}

class AlbumWallpaperTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir("album-wallpaper"); }
  fs::path Path(const char* name) const { return fs::path(dir_) / name; }
  std::string dir_;
  testdesk::WallpaperGuard wallpaper_;  // these tests set the wallpaper
};

TEST_F(AlbumWallpaperTest, BothVersionsBecomeTheCentredWallpaperBitmap) {
  Picture pic = RandomPicture(33, 21, 2);
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(pic, 24));
  const fs::path v101 = Path("20200101000000.ALB");
  ASSERT_EQ(WriteAlbumFile(v101, dib.data(), 24, u"", "20200101000000"), AlbumWriteResult::kOk);

  // The older version is built by hand: a 140-byte header, zero but for its magic, followed by a
  // complete BMP file.
  std::vector<uint8_t> old(140, 0);
  std::memcpy(old.data(), kAlbumMagic100, sizeof kAlbumMagic100);
  std::vector<uint8_t> bmp = BmpFileBytes(EncodeUncompressed(pic, 24));
  old.insert(old.end(), bmp.begin(), bmp.end());
  const fs::path v100 = Path("old.ALB");
  WriteFileBytes(v100.string(), old);

  ProgramPaths paths;
  ASSERT_TRUE(FillProgramPaths(&paths));
  for (const fs::path& album : {v101, v100}) {
    SCOPED_TRACE(album.string());
    // Both albums hold the same picture, so a bitmap left from the first pass would let the second
    // pass without writing anything.
    DeleteFileW(paths.wallpaperFile);
    // Starting from values other than 0 proves that the zeros read below were written by the call.
    testdesk::WriteText(kDesktopKey, L"TileWallpaper", L"1");
    testdesk::WriteText(kDesktopKey, L"WallpaperStyle", L"2");
    ASSERT_TRUE(SetAlbumAsWallpaper(album));
    BmpBlock block;
    ASSERT_TRUE(ReadBmpBlock(paths.wallpaperFile, 0, &block));
    EXPECT_EQ(PictureOfDib(DibBlock(block.dib).get()).pixels, pic.pixels);
    EXPECT_EQ(testdesk::ReadText(kDesktopKey, L"TileWallpaper"), L"0");
    EXPECT_EQ(testdesk::ReadText(kDesktopKey, L"WallpaperStyle"), L"0");
    EXPECT_EQ(_wcsicmp(testdesk::ReadText(kDesktopKey, L"Wallpaper").c_str(), paths.wallpaperFile), 0);
  }
}

TEST_F(AlbumWallpaperTest, FilesThatAreNoAlbumsAreRefused) {
  ProgramPaths paths;
  ASSERT_TRUE(FillProgramPaths(&paths));
  const std::vector<uint8_t> before = ReadFileBytes(fs::path(paths.wallpaperFile).string());
  // A valid bitmap under the album extension: the refusal has to come from the content, not the
  // name.
  WriteFileBytes(Path("x.ALB").string(), BmpFileBytes(EncodeUncompressed(RandomPicture(4, 4, 3), 24)));
  EXPECT_FALSE(SetAlbumAsWallpaper(Path("x.ALB")));
  EXPECT_FALSE(SetAlbumAsWallpaper(Path("missing.ALB")));
  EXPECT_EQ(ReadFileBytes(fs::path(paths.wallpaperFile).string()), before);  // the bitmap is left alone
}

// Where neither the Windows folder nor the program's folder can be written
// to, the wallpaper bitmap and the albums go to the user's own folder, and
// that is the path the desktop is given.
TEST(AlbumWinFallback, WallpaperAndAlbumsGoToTheUsersFolder) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring root = std::wstring(temp) + L"ps-fallback-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount());
  fs::create_directories(root + L"\\local");
  // An ordinary file named "blocked" stands where the first two candidates need a folder, so
  // nothing can be created beneath it, whatever rights the user has.
  CloseHandle(CreateFileW((root + L"\\blocked").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  const PathCandidates candidates{root + L"\\blocked\\win", root + L"\\blocked\\prog", root + L"\\local\\Parlourscape"};
  // The destructor withdraws the candidates even when an ASSERT leaves the test early; they are
  // declared before it and so outlive it.
  struct Seam {
    explicit Seam(const PathCandidates* c) { SetPathCandidatesForTest(c); }
    ~Seam() { SetPathCandidatesForTest(nullptr); }
  } seam(&candidates);
  testdesk::WallpaperGuard wallpaper;

  Picture pic = RandomPicture(17, 5, 9);
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(pic, 24));
  fs::path written;
  ASSERT_EQ(WriteNewAlbum(dib.data(), 24, L"", &written), AlbumWriteResult::kOk);
  // Only "local" was created above, so the folders below it come from the write itself.
  EXPECT_EQ(_wcsicmp(written.parent_path().wstring().c_str(), (root + L"\\local\\Parlourscape\\ALBUM").c_str()), 0)
      << written;

  ASSERT_TRUE(SetAlbumAsWallpaper(written));
  const std::wstring bitmap = root + L"\\local\\Parlourscape\\Parlourscape.BMP";
  EXPECT_EQ(_wcsicmp(testdesk::ReadText(kDesktopKey, L"Wallpaper").c_str(), bitmap.c_str()), 0);
  BmpBlock block;
  ASSERT_TRUE(ReadBmpBlock(bitmap, 0, &block));
  EXPECT_EQ(PictureOfDib(DibBlock(block.dib).get()).pixels, pic.pixels);

  ClearWallpaper();  // lets go of the bitmap before it is removed
  // With an error code, a file that cannot be removed does not throw and fail the test.
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
