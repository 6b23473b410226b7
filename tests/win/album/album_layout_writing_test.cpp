// The layout written beside a generated album: it parses, and describes the
// album and each panel as drawn (stacking order, sources, rectangles, edits
// in order, the generator's interpolated copy among them), the title dialog
// starting with a given title, and a layout that cannot be written leaving
// the album as it is.
#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "album/album_layout.h"
#include "album/panel_edits.h"
#include "album/win/album_generator.h"
#include "album/win/image_panel_dlg.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "loader/spi_host_win.h"
#include "res/resource.h"
#include "settings/album_name.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/shell_desktop_win.h"
#include "tests/win/album/album_test_support.h"
#include "tests/win/album/generation_fixture.h"

namespace {

namespace fs = std::filesystem;
using album_test::MakePicture;

// A picture whose pixel (x, y) tells its coordinates, so that turns and
// interpolation show in every byte.
uint32_t Coded(int x, int y) { return uint32_t(x * 3 & 0xFF) << 16 | uint32_t(y * 5 & 0xFF) << 8 | 0x5A; }

class LayoutWritingTest : public album_test::GenerationFixture {
 public:
  LayoutWritingTest() : GenerationFixture("album-layout-writing", L"PsLayoutWritingEditor") {}
  void SetUp() override {
    GenerationFixture::SetUp();
    fs::create_directories(root_ / "sources");
    CSettingIO().Write(settings::kGraphHokanFlg, 1);
  }

  // A picture file in the test's folder, opened as a panel at (x, y).
  CImagePanelDlg& AddPanel(const wchar_t* name, int w, int h, int x, int y, int z) {
    const fs::path file = root_ / "sources" / name;
    uint8_t* pic = MakePicture(w, h, Coded);
    EXPECT_TRUE(WriteBmpFile(file, pic, size_t(DibPackedSize(*DibHead(pic)))));
    auto p = std::make_unique<CImagePanelDlg>(&ignored_);
    EXPECT_EQ(p->Open(int(panels_.size()), pic, size_t(DibPackedSize(*DibHead(pic))), nullptr, 1, 1, 1,
                      file.c_str()),
              0);
    p->MoveTo(x, y);
    p->z = z;
    panels_.push_back(std::move(p));
    return *panels_.back();
  }
  void Command(CImagePanelDlg& p, int id) { SendMessageW(p.hwnd(), WM_COMMAND, id, 0); }

  // A generation with the title dialog answered; `offered` gets the text
  // the dialog started with.
  GenerationReport Generate(const std::wstring& initial, const wchar_t* title, std::wstring* offered = nullptr) {
    AlbumBackground back;
    back.mode = 0;
    back.colour = RGB(0, 0, 255);
    return RunGeneration(
        back,
        [&](HWND d) {
          if (offered) *offered = album_test::TextOf(d, IDC_ALBUM_TITLE);
          SetDlgItemTextW(d, IDC_ALBUM_TITLE, title);
          album_test::Click(d, IDOK);
        },
        initial);
  }
};

std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  return out;
}

std::vector<uint8_t> Bytes(const uint8_t* dib) { return {dib, dib + DibPackedSize(*DibHead(dib))}; }

TEST_F(LayoutWritingTest, AGeneratedAlbumHasALayoutDescribingItsPanels) {
  // The back panel: turned and grey, shown at half size in a frame, so the
  // generator interpolates it; the front one at its own size, inverted.
  CImagePanelDlg& back = AddPanel(L"后面.bmp", 80, 60, 30, 40, 2);
  Command(back, ID_PANEL_GREY);
  Command(back, ID_PANEL_TURN_RIGHT);
  Command(back, ID_PANEL_50);
  back.frameWidth = 3;
  back.frameColour = RGB(10, 20, 30);
  back.FitWindow();
  back.MoveTo(30, 40);
  CImagePanelDlg& front = AddPanel(L"front.bmp", 50, 40, 100, 90, 1);
  Command(front, ID_PANEL_INVERT);

  std::wstring offered;
  const GenerationReport r = Generate(L"旧的标题", L"旅行", &offered);
  ASSERT_EQ(r.result, GenerateResult::kDone) << (messages_.texts.empty() ? L"" : messages_.texts.back());
  EXPECT_EQ(offered, L"旧的标题") << "the title dialog starts with the title given";
  EXPECT_TRUE(r.layoutWritten);
  const fs::path album(r.albumPath);
  const fs::path layoutFile = LayoutPathFor(album);
  EXPECT_EQ(layoutFile.parent_path(), album.parent_path());
  EXPECT_EQ(layoutFile.stem(), album.stem());
  const std::optional<AlbumLayout> layout = LoadAlbumLayout(layoutFile);
  ASSERT_TRUE(layout.has_value()) << "the layout beside the album parses";
  EXPECT_FALSE(fs::exists(fs::path(layoutFile) += ".tmp"));

  EXPECT_EQ(layout->width, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(layout->height, GetSystemMetrics(SM_CYVIRTUALSCREEN));
  EXPECT_EQ(layout->left, GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(layout->top, GetSystemMetrics(SM_YVIRTUALSCREEN));
  EXPECT_EQ(layout->title, Utf8(L"旅行"));
  EXPECT_EQ(layout->background.mode, 0);
  EXPECT_EQ(layout->background.colour, ColorRef(RGB(0, 0, 255)));
  ASSERT_EQ(layout->panels.size(), 2u);

  const struct {
    CImagePanelDlg* panel;
    const wchar_t* name;
    int x, y, w, h;
    std::vector<PanelEdit> edits;
  } want[] = {
      {&back, L"后面.bmp", 30, 40, 30 + 6, 40 + 6,
       {{PanelEditKind::kGrey}, {PanelEditKind::kTurnRight}, {PanelEditKind::kResize, 30, 40}}},
      {&front, L"front.bmp", 100, 90, 50, 40, {{PanelEditKind::kInvert}}},
  };
  for (size_t i = 0; i < 2; ++i) {
    const LayoutPanel& got = layout->panels[i];
    const fs::path file = root_ / "sources" / want[i].name;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(got.path, Utf8(file.wstring())) << i;
    EXPECT_EQ(got.fileSize, fs::file_size(file)) << i;
    EXPECT_EQ(got.fileTime,
              int64_t(uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime))
        << i;
    EXPECT_EQ(got.x, want[i].x - layout->left) << i;
    EXPECT_EQ(got.y, want[i].y - layout->top) << i;
    EXPECT_EQ(got.width, want[i].w) << i;
    EXPECT_EQ(got.height, want[i].h) << i;
    EXPECT_EQ(got.curW, want[i].panel->curW) << i;
    EXPECT_EQ(got.curH, want[i].panel->curH) << i;
    EXPECT_EQ(got.percent, want[i].panel->percent) << i;
    EXPECT_EQ(got.frame, want[i].panel->frameWidth) << i;
    EXPECT_EQ(got.frameColour, ColorRef(want[i].panel->frameColour)) << i;
    EXPECT_TRUE(got.interpolate) << i;
    EXPECT_EQ(got.edits, want[i].edits) << i;
    // The source replayed with the recorded edits is the picture the album
    // drew, the generator's interpolated copy included, byte for byte.
    DibBlock replayed = ReplayPanelEdits(want[i].panel->picture.GetOriginal(), got.edits);
    ASSERT_TRUE(replayed) << i;
    EXPECT_TRUE(Bytes(replayed.get()) == Bytes(want[i].panel->picture.GetDib())) << i;
  }
  EXPECT_TRUE(messages_.texts.empty());
}

// The layout's name is taken by a folder for every second the generation
// may run in: the rename fails, and the album is written and set all the same,
// with nothing said.
TEST_F(LayoutWritingTest, ALayoutThatCannotBeWrittenCostsTheAlbumNothing) {
  AddPanel(L"one.bmp", 40, 30, 10, 10, 1);
  fs::create_directories(AlbumFolder());
  const std::time_t now = std::time(nullptr);
  for (int s = -2; s < 600; ++s) {
    std::time_t t = now + s;
    std::tm local{};
    localtime_s(&local, &t);
    fs::create_directory(AlbumFolder() / (AlbumTimestamp(local) + ".layout"));
  }
  const GenerationReport r = Generate(L"", L"t");
  ASSERT_EQ(r.result, GenerateResult::kDone);
  EXPECT_FALSE(r.layoutWritten);
  EXPECT_TRUE(fs::exists(r.albumPath));
  EXPECT_TRUE(messages_.texts.empty()) << "nothing is said";
  const fs::path layoutFile = LayoutPathFor(fs::path(r.albumPath));
  EXPECT_TRUE(fs::is_directory(layoutFile));
  EXPECT_FALSE(fs::exists(fs::path(layoutFile) += ".tmp")) << "nothing is left behind";
}

}  // namespace
