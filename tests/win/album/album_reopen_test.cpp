// A stored album back in the album editor: generated, reopened from its
// layout and generated again it is the same picture; panels whose source is
// gone or changed show the album's own pixels and are named in one message;
// the title dialog starts with the old title; the cut-out of the album's
// picture at the edges.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "album/album_file.h"
#include "album/album_layout.h"
#include "album/win/album_input_dlg.h"
#include "album/win/album_reopen.h"
#include "desktop/wallpaper.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "res/resource.h"
#include "settings/program_paths_win.h"
#include "settings/setting_io_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/shell_desktop_win.h"
#include "tests/win/album/album_test_support.h"
#include "tests/win/album/editor_fixture.h"
#include "ui/app.h"

namespace {

namespace fs = std::filesystem;
using album_test::MakePicture;
using album_test::ModalAnswer;
using album_test::PixelAt;

// The decoded picture of an album: its size and its rows, top first.
struct AlbumPixels {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool operator==(const AlbumPixels& o) const {
    return width == o.width && height == o.height && pixels == o.pixels;
  }
};
AlbumPixels PixelsOf(const fs::path& album) {
  AlbumPixels out;
  uint8_t* dib = nullptr;
  if (ReadAlbumPicture(album, &dib) < 0 || !dib) return out;
  const DibHeader& h = *DibHead(dib);
  out.width = h.width;
  out.height = int(DibAbsHeight(h));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.pixels.push_back(PixelAt(dib, x, y));
  DibFree(dib);
  return out;
}

class ReopenTest : public album_test::EditorFixture {
 protected:
  ReopenTest() : EditorFixture("album-reopen") {}
  void SetUp() override {
    EditorFixture::SetUp();
    CSettingIO().Write(settings::kGraphHokanFlg, 1);  // interpolated to the shown size, as users have it
  }

  // A picture file of noise, so that a panel put back anywhere else, or
  // drawn from anything else, shows.
  std::wstring Picture(const std::wstring& name, int w, int h, uint32_t seed) {
    const fs::path file = root_ / "pictures" / name;
    const fs::path plain = root_ / "pictures" / ("tmp" + std::to_string(seed) + ".bmp");
    WriteFileBytes(plain.string(), BmpFileBytes(EncodeUncompressed(RandomPicture(w, h, seed), 24)));
    fs::rename(plain, file);
    return file.wstring();
  }
  // OK in the editor, the title dialog answered with `title`; what it
  // offered first is kept. The album written, or empty.
  fs::path Generate(const std::wstring& title, std::wstring* offered = nullptr) {
    ModalAnswer answer(L"相册标题", [&](HWND d) {
      wchar_t text[128] = {};
      GetDlgItemTextW(d, IDC_ALBUM_TITLE, text, 128);
      if (offered) *offered = text;
      SetDlgItemTextW(d, IDC_ALBUM_TITLE, title.c_str());
      album_test::Click(d, IDOK);
    });
    Command(ID_ALBUM_GENERATE);
    EXPECT_TRUE(answer.answered);
    return editor_ ? fs::path(editor_->GeneratedAlbum()) : fs::path();
  }
  // Moved to an older stamp, with its layout, so that an album made again
  // within the same second cannot take its name.
  fs::path Age(const fs::path& album) {
    const fs::path older = album.parent_path() / "20010203040506.ALB";
    fs::rename(album, older);
    fs::rename(LayoutPathFor(album), LayoutPathFor(older));
    return older;
  }
  void Reopen(const fs::path& album) {
    const std::optional<AlbumLayout> layout = ReopenableLayout(album);
    ASSERT_TRUE(layout.has_value()) << "no layout beside " << album.string();
    editor_ = std::make_unique<CAlbumInputDlg>(nullptr, nullptr);
    editor_->ReopenOnOpen(album, *layout);
    ASSERT_TRUE(editor_->Create());
  }
  // Four panels over one another, edited, sized and framed differently.
  fs::path MakeFirstAlbum(std::vector<std::wstring>* sources) {
    *sources = {Picture(L"湖 a.bmp", 64, 48, 1), Picture(L"b.bmp", 50, 40, 2), Picture(L"c.bmp", 30, 60, 3),
                Picture(L"d.bmp", 40, 40, 4)};
    editor_ = std::make_unique<CAlbumInputDlg>(nullptr, nullptr);
    EXPECT_TRUE(editor_->Create());
    editor_->DropPaths(*sources);
    EXPECT_EQ(editor_->PanelsInUse(), 4);
    CImagePanelDlg& a = editor_->Panel(0);
    a.RunCommand(ID_PANEL_GREY);
    a.RunCommand(ID_PANEL_TURN_RIGHT);
    a.SizeToPercent(150);
    a.MoveTo(20, 16);
    CImagePanelDlg& b = editor_->Panel(1);
    b.frameWidth = 3;
    b.frameColour = RGB(200, 10, 10);
    b.SizeToPercent(75);
    b.MoveTo(70, 40);
    CImagePanelDlg& c = editor_->Panel(2);
    c.RunCommand(ID_PANEL_SEPIA);
    c.MoveTo(50, 5);
    CImagePanelDlg& d = editor_->Panel(3);
    d.frameWidth = 2;
    d.frameColour = RGB(0, 200, 0);
    d.MoveTo(110, 60);
    // The stacking the user left: b in front, then d, a, c at the back.
    b.z = 1;
    d.z = 2;
    a.z = 3;
    c.z = 4;
    return Generate(L"湖边");
  }
};

TEST_F(ReopenTest, GeneratedAgainWithNothingMovedTheAlbumIsTheSamePicture) {
  std::vector<std::wstring> sources;
  const fs::path first = MakeFirstAlbum(&sources);
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(fs::exists(LayoutPathFor(first))) << "the generation wrote no layout";
  const fs::path old = Age(first);
  const AlbumPixels before = PixelsOf(old);
  ASSERT_GT(before.width, 0);

  Reopen(old);
  EXPECT_EQ(editor_->PanelsInUse(), 4);
  EXPECT_TRUE(editor_->ReplacedSources().empty());
  EXPECT_TRUE(messages_.texts.empty()) << messages_.texts.front();
  EXPECT_EQ(editor_->Background().mode, 0);
  EXPECT_EQ(editor_->Background().colour, RGB(0, 0, 255));
  // Every source back with its path, in the layout's order (backmost
  // first), the front one in front.
  const std::vector<std::wstring> backToFront{sources[2], sources[0], sources[3], sources[1]};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::wstring(editor_->Panel(i).path), backToFront[size_t(i)]);
  EXPECT_EQ(editor_->Panel(3).z, 1);
  EXPECT_EQ(editor_->Panel(0).z, 4);
  EXPECT_EQ(editor_->Panel(3).frameWidth, 3);
  EXPECT_EQ(editor_->Panel(3).frameColour, RGB(200, 10, 10));

  std::wstring offered;
  const fs::path again = Generate(L"湖边 2", &offered);
  EXPECT_EQ(offered, L"湖边") << "the title dialog starts with the old title";
  ASSERT_FALSE(again.empty());
  EXPECT_NE(again, old);
  EXPECT_TRUE(fs::exists(old)) << "the old album stays";
  EXPECT_TRUE(PixelsOf(again) == before) << "the album made again differs from the first";
}

// A source deleted, one rewritten with the same size and a later time, one
// rewritten with another size and its old time: each becomes the album's
// own pixels where it was; the one source left alone is read again.
TEST_F(ReopenTest, SourcesGoneOrChangedShowTheAlbumsOwnPixelsAndAreNamedOnce) {
  std::vector<std::wstring> sources;
  const fs::path first = MakeFirstAlbum(&sources);
  ASSERT_FALSE(first.empty());
  const fs::path old = Age(first);
  const AlbumPixels before = PixelsOf(old);
  const std::optional<AlbumLayout> layout = ReopenableLayout(old);
  ASSERT_TRUE(layout.has_value());

  fs::remove(sources[0]);
  {
    // Same size, other pixels, a later time.
    uint64_t size = 0;
    int64_t time = 0;
    ASSERT_TRUE(SourceStamp(sources[1], &size, &time));
    WriteFileBytes(fs::path(sources[1]).string(), BmpFileBytes(EncodeUncompressed(RandomPicture(50, 40, 99), 24)));
    HANDLE f = CreateFileW(sources[1].c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    const int64_t later = time + 36000000000LL;  // an hour on
    FILETIME ft{DWORD(later), DWORD(uint64_t(later) >> 32)};
    EXPECT_TRUE(SetFileTime(f, nullptr, nullptr, &ft));
    CloseHandle(f);
  }
  {
    // Another size, the time it had.
    uint64_t size = 0;
    int64_t time = 0;
    ASSERT_TRUE(SourceStamp(sources[2], &size, &time));
    WriteFileBytes(fs::path(sources[2]).string(), BmpFileBytes(EncodeUncompressed(RandomPicture(31, 60, 98), 24)));
    HANDLE f = CreateFileW(sources[2].c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    FILETIME ft{DWORD(time), DWORD(uint64_t(time) >> 32)};
    EXPECT_TRUE(SetFileTime(f, nullptr, nullptr, &ft));
    CloseHandle(f);
  }

  Reopen(old);
  EXPECT_EQ(editor_->PanelsInUse(), 4);
  // In the layout's order, backmost first.
  EXPECT_EQ(editor_->ReplacedSources(), (std::vector<std::wstring>{sources[2], sources[0], sources[1]}));
  ASSERT_EQ(messages_.texts.size(), 1u) << "one message for all of them";
  EXPECT_EQ(messages_.calls[0].owner, editor_->hwnd());
  EXPECT_EQ(messages_.calls[0].caption, L"Parlourscape");
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(messages_.texts[0].find(sources[size_t(i)]), std::wstring::npos) << "not named: " << i;
  EXPECT_EQ(messages_.texts[0].find(sources[3]), std::wstring::npos);

  // Each replaced panel shows the album's pixels at its place inside its
  // frame, keeps its source's path and frame, and has nothing to undo.
  uint8_t* album = nullptr;
  ASSERT_GE(ReadAlbumPicture(old, &album), 0);
  ASSERT_EQ(layout->panels.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const LayoutPanel& lp = layout->panels[size_t(i)];
    if (WideFromLayoutText(lp.path) == sources[3]) continue;  // read again
    CImagePanelDlg* p = nullptr;
    for (int s = 0; s < CAlbumInputDlg::kSlots; ++s)
      if (editor_->Panel(s).path[0] && WideFromLayoutText(lp.path) == editor_->Panel(s).path) p = &editor_->Panel(s);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->curW, lp.curW);
    EXPECT_EQ(p->curH, lp.curH);
    EXPECT_EQ(p->frameWidth, lp.frame);
    EXPECT_FALSE(p->CanUndo());
    const uint8_t* shown = p->picture.GetDib();
    ASSERT_NE(shown, nullptr);
    const std::pair<int, int> points[] = {{0, 0}, {lp.curW - 1, lp.curH - 1}, {lp.curW / 2, lp.curH / 3}};
    for (const auto& [x, y] : points)
      EXPECT_EQ(PixelAt(shown, x, y), PixelAt(album, lp.x + lp.frame + x, lp.y + lp.frame + y))
          << "panel " << i << " at " << x << "," << y;
  }
  DibFree(album);

  // So the album made again is the first one still.
  messages_.Clear();
  const fs::path again = Generate(L"again");
  ASSERT_FALSE(again.empty());
  EXPECT_TRUE(PixelsOf(again) == before);
}

// The cut-out of a panel that reaches past the album's edges: what lies
// outside is the fill colour, the rest the album's pixels.
TEST(AlbumCutOut, TakesTheAlbumsPixelsAndFillsWhatLiesOutside) {
  uint8_t* album = MakePicture(8, 6, [](int x, int y) { return uint32_t(x * 16 + y); });
  struct Case {
    int x, y, w, h;
  };
  for (const Case c : {Case{2, 1, 3, 2}, Case{-2, -1, 4, 4}, Case{6, 4, 5, 5}, Case{9, 0, 2, 2}}) {
    DibBlock cut = CutOutOfAlbum(album, c.x, c.y, c.w, c.h, MakeRgb(1, 2, 3));
    ASSERT_TRUE(cut);
    ASSERT_TRUE(DibIsCanonical24(cut.get()));
    EXPECT_EQ(DibHead(cut.get())->width, c.w);
    EXPECT_EQ(DibHead(cut.get())->height, c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int ax = c.x + x, ay = c.y + y;
        const bool inside = ax >= 0 && ax < 8 && ay >= 0 && ay < 6;
        EXPECT_EQ(PixelAt(cut.get(), x, y), inside ? uint32_t(ax * 16 + ay) : 0x010203u)
            << c.x << "," << c.y << " pixel " << x << "," << y;
      }
  }
  EXPECT_FALSE(CutOutOfAlbum(album, 0, 0, 0, 4, 0));
  EXPECT_FALSE(CutOutOfAlbum(album, 0, 0, 4, -1, 0));
  DibFree(album);
}

}  // namespace
