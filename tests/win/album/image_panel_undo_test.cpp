// The picture panel's edit history: every edit kept in order, undo (the
// menu item and Ctrl+Z) replaying the source with one edit fewer, a fresh
// panel replaying another's edits, and the source file's identity.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "album/panel_edits.h"
#include "album/win/image_panel_dlg.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "res/resource.h"
#include "tests/support/bmp_builder.h"
#include "tests/win/album/album_test_support.h"

namespace {

namespace fs = std::filesystem;
using album_test::MakePicture;

// Stands in for the panel's editor and drops the commands it is sent, so the tests judge the panel
// by its own state.
struct Ignored : PanelEditor {
  void PanelCommand(int) override {}
};

// The picture and every size the panel shows, to compare whole states.
struct PanelState {
  std::vector<uint8_t> bytes;
  int32_t orgW, orgH, curW, curH, percent;
  RECT window;
};

// Copies the packed DIB out of the panel, since a later edit may replace or rewrite the block
// behind GetDib. The byte count comes from the DIB's own header, so a picture must be open.
PanelState StateOf(const CImagePanelDlg& p) {
  const uint8_t* dib = p.picture.GetDib();
  PanelState s{{dib, dib + DibPackedSize(*DibHead(dib))}, p.orgW, p.orgH, p.curW, p.curH, p.percent, {}};
  GetWindowRect(p.hwnd(), &s.window);
  return s;
}

// The window counts by width and height alone, so one that has merely moved still matches. EXPECT
// is used throughout so that one run reports each value that differs.
void ExpectSameState(const PanelState& got, const PanelState& want, const char* label) {
  EXPECT_TRUE(got.bytes == want.bytes) << label << ": the picture, byte for byte";
  EXPECT_EQ(got.orgW, want.orgW) << label;
  EXPECT_EQ(got.orgH, want.orgH) << label;
  EXPECT_EQ(got.curW, want.curW) << label;
  EXPECT_EQ(got.curH, want.curH) << label;
  EXPECT_EQ(got.percent, want.percent) << label;
  EXPECT_EQ(got.window.right - got.window.left, want.window.right - want.window.left) << label;
  EXPECT_EQ(got.window.bottom - got.window.top, want.window.bottom - want.window.top) << label;
}

// The thread's keyboard state with Ctrl held, put back afterwards.
class CtrlHeld {
 public:
  // SetKeyboardState changes the calling thread's key table, the one GetKeyState reads. A
  // WM_KEYDOWN passed with SendMessage does not touch that table, so Ctrl has to be put there
  // first.
  CtrlHeld() {
    GetKeyboardState(saved_);
    BYTE held[256];
    std::copy(saved_, saved_ + 256, held);
    // The high bit of an entry means the key is down. The left key is set along with the general
    // one, as for a real press.
    held[VK_CONTROL] = 0x80;
    held[VK_LCONTROL] = 0x80;
    SetKeyboardState(held);
  }
  ~CtrlHeld() { SetKeyboardState(saved_); }
  // A copy would write the saved table back a second time, perhaps while another holder still
  // needs Ctrl down.
  CtrlHeld(const CtrlHeld&) = delete;
  CtrlHeld& operator=(const CtrlHeld&) = delete;

 private:
  BYTE saved_[256];
};

class PanelUndoTest : public ::testing::Test {
 protected:
  // Runs after guard_ is constructed and before any panel opens. A setting written here needs its
  // key in guard_'s list as well.
  void SetUp() override {
    CSettingIO io;
    io.Write(settings::kWakuSize, 3);
    io.Write(settings::kMouseSizeMode, 1);
    io.Write(settings::kMouseSizeXyMode, 1);
  }
  // Left part dark and graded, right part a green: every filter and turn
  // changes it visibly. ax:ay is the pixel aspect the loader reported.
  static uint8_t* Picture(int w, int h) {
    return MakePicture(w, h, [w](int x, int y) {
      // Red follows x % 5 and blue follows y % 7, so mirroring, flipping and turning all move
      // bytes. With w = 240 the pixel at 7, 9 is 0x102030 + 2 + 0x020000 = 0x122032.
      return x < w / 2 ? 0x102030u + uint32_t(y % 7) + uint32_t(x % 5) * 0x010000u : 0x60A040u;
    });
  }
  // The DIB is handed over to the panel and not freed here. The tests take 0 as success, and may
  // open the same panel again.
  int Open(CImagePanelDlg& panel, int w, int h, int ax = 1, int ay = 1, const wchar_t* path = L"C:\\p.bmp") {
    uint8_t* dib = Picture(w, h);
    return panel.Open(0, dib, size_t(DibPackedSize(*DibHead(dib))), nullptr, ax, ay, 1, path);
  }
  // SendMessage returns after the panel has handled the command, so a test can read the result on
  // its next line.
  void Command(int id) { SendMessageW(panel_.hwnd(), WM_COMMAND, id, 0); }
  // Loads the menu afresh for each question, so the state reflects the history at that moment. For
  // an item that does not exist GetMenuState gives all bits set, which would pass for greyed; the
  // test that also expects the item enabled rules that out.
  UINT UndoState() const {
    HMENU menu = panel_.LoadPanelMenu();
    const UINT s = GetMenuState(GetSubMenu(menu, 0), ID_PANEL_UNDO, MF_BYCOMMAND);
    DestroyMenu(menu);
    return s;
  }
  // The hue dialog confirmed with the hue and brightness trackbars moved.
  void Hue(int hue, int bright) {
    // The answer has to be waiting before the command is sent, because the command does not return
    // until the modal dialog closes. The saturation trackbar is left alone, which the history
    // records as 0.
    album_test::ModalAnswer answer(L"色相/饱和度/明度", [hue, bright](HWND dlg) {
      SendDlgItemMessageW(dlg, IDC_HUE_TRACK, TBM_SETPOS, TRUE, hue);
      SendDlgItemMessageW(dlg, IDC_BRIGHT_TRACK, TBM_SETPOS, TRUE, bright);
      SendMessageW(dlg, WM_COMMAND, IDOK, 0);
    });
    Command(ID_PANEL_HUE);
    EXPECT_TRUE(answer.answered);
  }

  album_test::SettingsGuard guard_{
      {settings::kWakuSize.key, settings::kMouseSizeMode.key, settings::kMouseSizeXyMode.key}};
  Ignored editor_;
  // Declared last and so destroyed first, while the editor it points to still exists.
  CImagePanelDlg panel_{&editor_};
};

// Each case: how the panel is shown first, then three edits; the undo of
// the third must give the panel exactly as it was after the second.
TEST_F(PanelUndoTest, UndoAfterThreeEditsEqualsThePanelAfterTwo) {
  struct Case {
    const char* name;
    int ax, ay;    // the pixel aspect the panel opens with
    int sizing;    // a size command given first (0 none)
    int edits[3];  // menu commands
  };
  const Case cases[] = {
      {"colour filters", 1, 1, 0, {ID_PANEL_GREY, ID_PANEL_INVERT, ID_PANEL_SEPIA}},
      {"a quarter turn taken back at 50%", 1, 1, ID_PANEL_50, {ID_PANEL_MIRROR, ID_PANEL_CHANNELS, ID_PANEL_TURN_RIGHT}},
      {"a filter after a turn, widened pixels", 4, 3, ID_PANEL_75, {ID_PANEL_FLIP, ID_PANEL_TURN_LEFT, ID_PANEL_INVERT}},
      {"a quarter turn taken back, a size of its own", 1, 1, ID_PANEL_FIT_WIDTH,
       {ID_PANEL_TURN_180, ID_PANEL_GREY, ID_PANEL_TURN_LEFT}},
      {"back to the original taken back", 4, 3, ID_PANEL_150,
       {ID_PANEL_TURN_RIGHT, ID_PANEL_INVERT, ID_PANEL_ORIGINAL_PICTURE}},
      {"back to the original after a size of its own", 1, 1, ID_PANEL_FIT_HEIGHT,
       {ID_PANEL_TURN_LEFT, ID_PANEL_SEPIA, ID_PANEL_ORIGINAL_PICTURE}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Open(panel_, 240, 160, c.ax, c.ay), 0) << c.name;
    // A size command adds nothing to the history, which is why exactly two edits are expected
    // below whether or not one was given.
    if (c.sizing) Command(c.sizing);
    Command(c.edits[0]);
    Command(c.edits[1]);
    const PanelState afterTwo = StateOf(panel_);
    // A copy of the list, since the panel's own grows with the third edit and shrinks with the
    // undo.
    const std::vector<PanelEdit> twoEdits = panel_.edits();
    ASSERT_EQ(twoEdits.size(), 2u) << c.name;
    Command(c.edits[2]);
    ASSERT_EQ(panel_.edits().size(), 3u) << c.name;
    // Without this check a third edit that did nothing, followed by an undo that did nothing,
    // would pass.
    EXPECT_FALSE(StateOf(panel_).bytes == afterTwo.bytes) << c.name << ": the third edit changed the picture";
    Command(ID_PANEL_UNDO);
    ExpectSameState(StateOf(panel_), afterTwo, c.name);
    EXPECT_EQ(panel_.edits(), twoEdits) << c.name;
    EXPECT_FALSE(panel_.busy()) << c.name;
  }
}

TEST_F(PanelUndoTest, EditsAreKeptInOrderWithTheDialogsValues) {
  ASSERT_EQ(Open(panel_, 120, 80), 0);
  Command(ID_PANEL_TURN_RIGHT);
  Hue(45, -30);
  Command(ID_PANEL_50);  // a size is no edit of the picture
  Command(ID_PANEL_NO_FRAME);
  Command(ID_PANEL_MIRROR);
  Command(ID_PANEL_ORIGINAL_PICTURE);
  Command(ID_PANEL_CHANNELS);
  // The numbers after the kind are hue, saturation and brightness. Going back to the original is
  // an entry like the others and does not empty the list, so the edits before it can still be
  // reached by undo.
  const std::vector<PanelEdit> want = {{PanelEditKind::kTurnRight},
                                       {PanelEditKind::kHueSatBright, 45, 0, -30},
                                       {PanelEditKind::kMirror},
                                       {PanelEditKind::kOriginal},
                                       {PanelEditKind::kChannels}};
  EXPECT_EQ(panel_.edits(), want);
  // Cancel in the hue dialog is no edit.
  album_test::ModalAnswer cancel(L"色相/饱和度/明度", [](HWND dlg) { SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0); });
  Command(ID_PANEL_HUE);
  EXPECT_TRUE(cancel.answered);
  EXPECT_EQ(panel_.edits(), want);
}

TEST_F(PanelUndoTest, UndoingEverythingGivesThePictureAsReadAndNothingMore) {
  ASSERT_EQ(Open(panel_, 90, 60, 4, 3), 0);
  // Taken after opening at 4 : 3, so the correction is already in it. Undo rebuilds from the
  // source and has to arrive at the corrected picture again.
  const PanelState opened = StateOf(panel_);
  for (int id : {ID_PANEL_TURN_RIGHT, ID_PANEL_GREY, ID_PANEL_ORIGINAL_PICTURE, ID_PANEL_TURN_LEFT, ID_PANEL_INVERT})
    Command(id);
  // One undo for each of the five commands, the return to the original included.
  for (int i = 0; i < 5; ++i) Command(ID_PANEL_UNDO);
  EXPECT_TRUE(panel_.edits().empty());
  ExpectSameState(StateOf(panel_), opened, "all taken back: the aspect correction too");
  Command(ID_PANEL_UNDO);
  ExpectSameState(StateOf(panel_), opened, "one undo too many");
}

TEST_F(PanelUndoTest, TheMenuItemAndCtrlZFollowTheHistory) {
  ASSERT_EQ(Open(panel_, 60, 40), 0);
  const PanelState opened = StateOf(panel_);
  EXPECT_TRUE(UndoState() & MF_GRAYED) << "nothing to take back";
  Command(ID_PANEL_200);
  EXPECT_TRUE(UndoState() & MF_GRAYED) << "a size is not taken back";
  Command(ID_PANEL_INVERT);
  EXPECT_FALSE(UndoState() & MF_GRAYED);

  HWND h = panel_.hwnd();
  SendMessageW(h, WM_KEYDOWN, 'Z', 0);
  EXPECT_EQ(panel_.edits().size(), 1u) << "Z alone does nothing";
  {
    // Ctrl is down until the end of this block. The same key is sent first to a busy panel and
    // then to an idle one, so the second result shows that being busy, and not a missing Ctrl,
    // stopped the first.
    CtrlHeld ctrl;
    panel_.SetBusy(true);
    SendMessageW(h, WM_KEYDOWN, 'Z', 0);
    EXPECT_EQ(panel_.edits().size(), 1u) << "a busy panel takes no undo";
    panel_.SetBusy(false);
    SendMessageW(h, WM_KEYDOWN, 'Z', 0);
  }
  EXPECT_TRUE(panel_.edits().empty());
  // Compares the bytes alone: the panel was set to 200 % after the snapshot, so its sizes rightly
  // differ. The width is 60 * 200 / 100 = 120.
  EXPECT_TRUE(StateOf(panel_).bytes == opened.bytes);
  EXPECT_EQ(panel_.percent, 200) << "the percentage is kept";
  EXPECT_EQ(panel_.curW, 120);
  EXPECT_TRUE(UndoState() & MF_GRAYED);
}

TEST_F(PanelUndoTest, AFreshPanelReplayingTheEditsShowsTheSamePicture) {
  ASSERT_EQ(Open(panel_, 200, 120, 4, 3), 0);
  Command(ID_PANEL_TURN_LEFT);
  Hue(-90, 40);
  Command(ID_PANEL_FLIP);
  Command(ID_PANEL_SEPIA);
  Command(ID_PANEL_TURN_LEFT);
  const PanelState edited = StateOf(panel_);

  Ignored other;
  CImagePanelDlg fresh(&other);
  // A replay starts from the panel's own source, so the fresh panel needs the same picture and the
  // same aspect for the results to agree.
  ASSERT_EQ(Open(fresh, 200, 120, 4, 3), 0);
  ASSERT_TRUE(fresh.ReplayEdits(panel_.edits()));
  EXPECT_EQ(fresh.edits(), panel_.edits());
  ExpectSameState(StateOf(fresh), edited, "replayed");

  // An edit no menu could give is refused, and the panel stays as it was.
  std::vector<PanelEdit> bad = panel_.edits();
  // The bad edit stands last, behind five valid ones, so the refusal must leave no trace of those
  // either.
  bad.push_back({PanelEditKind::kHueSatBright, 500, 0, 0});
  EXPECT_FALSE(fresh.ReplayEdits(bad));
  EXPECT_EQ(fresh.edits(), panel_.edits());
  ExpectSameState(StateOf(fresh), edited, "after a refused replay");
  fresh.SetBusy(true);
  // An empty list would clear the history if it were accepted, so the five edits found afterwards
  // prove the refusal.
  EXPECT_FALSE(fresh.ReplayEdits({}));
  fresh.SetBusy(false);
  EXPECT_EQ(fresh.edits(), panel_.edits());
}

TEST_F(PanelUndoTest, TheSourceFileIsNotedWhenThePanelOpens) {
  const fs::path folder = fs::path(TempDir("panel-source"));
  const fs::path file = folder / L"图片.bmp";
  uint8_t* pic = Picture(30, 20);
  ASSERT_TRUE(WriteBmpFile(file, pic, size_t(DibPackedSize(*DibHead(pic)))));
  // This picture was written to disk and never given to a panel, so the test frees it itself.
  DibFree(pic);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data));
  // The file time comes as two 32-bit halves. The high one is widened before the shift, because
  // shifting a 32-bit value by 32 is undefined.
  const int64_t time =
      int64_t(uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime);

  ASSERT_EQ(Open(panel_, 30, 20, 1, 1, file.c_str()), 0);
  EXPECT_EQ(panel_.sourceSize(), fs::file_size(file));
  EXPECT_EQ(panel_.sourceTime(), time);
  EXPECT_NE(time, 0);

  // Opening succeeds because the picture comes from memory; the path serves for the identity, and
  // the previous file's values must not linger.
  ASSERT_EQ(Open(panel_, 30, 20, 1, 1, (folder / L"missing.bmp").c_str()), 0);
  EXPECT_EQ(panel_.sourceSize(), 0u) << "a file that is not there has no identity";
  EXPECT_EQ(panel_.sourceTime(), 0);
  panel_.SetSource(1234, 5678);
  EXPECT_EQ(panel_.sourceSize(), 1234u);
  EXPECT_EQ(panel_.sourceTime(), 5678);

  Command(ID_PANEL_GREY);
  // Reopening without a path has to drop both the edit just made and the identity set by hand
  // above.
  ASSERT_EQ(Open(panel_, 30, 20, 1, 1, nullptr), 0);
  EXPECT_TRUE(panel_.edits().empty()) << "a slot opened again starts without history";
  EXPECT_EQ(panel_.sourceSize(), 0u);
  // With an error code remove_all does not throw, so a folder that cannot be deleted does not fail
  // the test.
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
