// The picture dialogs: initial values, the ranges at both ends, OK and
// Cancel, and what OK stores.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "album/win/album_title_dlg.h"
#include "album/win/back_set_dlg.h"
#include "album/win/batch_edit_dlg.h"
#include "album/win/frame_set_dlg.h"
#include "album/win/hue_sat_dlg.h"
#include "album/win/jpeg_quality_dlg.h"
#include "album/win/resize_dlg.h"
#include "res/resource.h"
#include "tests/win/album/album_test_support.h"
#include "ui/data_exchange.h"
#include "ui/spin.h"

namespace {

using album_test::Messages;
using album_test::SettingsGuard;
using album_test::TextOf;

// CheckDlgButton changes the buttons without telling the dialog, so the click sent at the end is
// what makes it react. All the buttons are set first, so that its handler finds exactly one of
// them checked.
void ChooseRadio(HWND dlg, std::initializer_list<int> ids, int chosen) {
  for (int id : ids) CheckDlgButton(dlg, id, id == chosen ? BST_CHECKED : BST_UNCHECKED);
  album_test::Click(dlg, chosen);
}

// The state is set before the click is sent, so a handler that reads the box sees the new value.
// The dialog enables or greys the controls that depend on the box in reply to the click.
void SetCheck(HWND dlg, int id, bool on) {
  CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED);
  album_test::Click(dlg, id);
}

// Sends OK; true when the dialog ended (a modeless dialog's window is gone).
bool PressOk(ui::Dialog& d) {
  // The handle is kept before OK is sent, because an ended dialog no longer gives it: hwnd() is
  // null afterwards. SendMessageW returns after the dialog has handled OK, so IsWindow can be
  // asked at once.
  HWND h = d.hwnd();
  SendMessageW(h, WM_COMMAND, IDOK, 0);
  return !IsWindow(h);
}

// One integer field of one dialog: how to make the dialog, how to put it
// in the mode where the field counts, and the field's range.
struct RangeCase {
  const char* name;
  // A function that makes the dialog, not a dialog, because an accepted OK ends it and each value
  // tried needs a fresh one.
  std::function<std::unique_ptr<ui::Dialog>()> make;
  // Runs after Create, since it works on the controls of the open window. It is empty where the
  // constructor arguments already select the right mode.
  std::function<void(HWND)> prepare;
  int edit;
  // Both bounds belong to the range: lo and hi are accepted, lo - 1 and hi + 1 are refused.
  int lo;
  int hi;
};

class DialogRanges : public ::testing::Test {
 protected:
  // These are the three settings that OK in the background dialog writes, and the range test
  // presses OK there with the accepted values 1 and 50.
  SettingsGuard guard_{{settings::kBackMode.key, settings::kBackColor.key, settings::kTentativeMoveSize.key}};
};

// Each row is tried with four values in four new dialogs. For the move unit these are 0, 1, 50 and
// 51, of which the middle two must end the dialog and the outer two must leave it open.
TEST_F(DialogRanges, BoundsAreTakenAndOneBeyondIsRefusedWithTheRangeMessage) {
  // In CResizeDlg the first argument is the percentage, with -1 for size mode, and the fourth
  // turns keep ratio on. The width and height rows leave it off: with 400 x 300 linked, a width of
  // 1 would give a height of 0, and OK would refuse the other field.
  const RangeCase cases[] = {
      {"background move unit", [] { return std::make_unique<CBackSetDlg>(0, 0, nullptr); }, [](HWND) {},
       IDC_BACK_MOVE_UNIT, 1, 50},
      {"batch percent", [] { return std::make_unique<CBatchEditDlg>(nullptr); },
       [](HWND d) { SetCheck(d, IDC_BATCH_RESIZE, true); }, IDC_BATCH_PERCENT, 10, 400},
      {"batch frame width", [] { return std::make_unique<CBatchEditDlg>(nullptr); },
       [](HWND d) { SetCheck(d, IDC_BATCH_FRAME, true); }, IDC_BATCH_WIDTH, 0, 30},
      {"resize percent", [] { return std::make_unique<CResizeDlg>(100, 400, 300, 1, nullptr); }, [](HWND) {},
       IDC_RESIZE_PERCENT, 10, 400},
      {"resize width", [] { return std::make_unique<CResizeDlg>(-1, 400, 300, 0, nullptr); }, [](HWND) {},
       IDC_RESIZE_WIDTH, 1, 3000},
      {"resize height", [] { return std::make_unique<CResizeDlg>(-1, 400, 300, 0, nullptr); }, [](HWND) {},
       IDC_RESIZE_HEIGHT, 1, 3000},
      {"frame width", [] { return std::make_unique<CFrameSetDlg>(4, 0, nullptr); }, [](HWND) {}, IDC_FRAME_WIDTH, 0,
       30},
  };
  for (const RangeCase& c : cases) {
    // For ranges that start at 0 the first value is -1, so the field must also cope with a minus
    // sign.
    for (int v : {c.lo - 1, c.lo, c.hi, c.hi + 1}) {
      SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(v));
      auto d = c.make();
      ASSERT_TRUE(d->Create());
      c.prepare(d->hwnd());
      ui::SetIntField(d->hwnd(), c.edit, v);
      // Collecting starts after the field is filled, so the texts are those that OK itself brings
      // up.
      Messages messages;
      const bool ended = PressOk(*d);
      const bool inRange = v >= c.lo && v <= c.hi;
      EXPECT_EQ(ended, inRange);
      if (inRange) {
        EXPECT_TRUE(messages.texts.empty());
      } else {
        // ASSERT, not EXPECT, because the next check reads element 0 and must not run on an empty
        // list.
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0], ui::IntRangeMessage(c.lo, c.hi));
        EXPECT_EQ(GetFocus(), GetDlgItem(d->hwnd(), c.edit)) << "the refused field gets the focus";
      }
    }
  }
}

// The range test covers what OK accepts; this one covers what the arrows can reach. The two must
// agree, or the arrows could lead to a number that OK then refuses.
TEST_F(DialogRanges, SpinsKeepToTheFieldRanges) {
  struct SpinCase {
    std::function<std::unique_ptr<ui::Dialog>()> make;
    int spin, edit, lo, hi;
  };
  const SpinCase cases[] = {
      {[] { return std::make_unique<CBackSetDlg>(0, 0, nullptr); }, IDC_BACK_MOVE_SPIN, IDC_BACK_MOVE_UNIT, 1, 50},
      {[] { return std::make_unique<CBatchEditDlg>(nullptr); }, IDC_BATCH_PERCENT_SPIN, IDC_BATCH_PERCENT, 10, 400},
      {[] { return std::make_unique<CBatchEditDlg>(nullptr); }, IDC_BATCH_WIDTH_SPIN, IDC_BATCH_WIDTH, 0, 30},
      {[] { return std::make_unique<CResizeDlg>(100, 4, 3, 1, nullptr); }, IDC_RESIZE_PERCENT_SPIN,
       IDC_RESIZE_PERCENT, 10, 400},
      {[] { return std::make_unique<CFrameSetDlg>(4, 0, nullptr); }, IDC_FRAME_WIDTH_SPIN, IDC_FRAME_WIDTH, 0, 30},
  };
  for (const SpinCase& c : cases) {
    auto d = c.make();
    ASSERT_TRUE(d->Create());
    int lo = 0, hi = 0;
    ui::SpinRange(d->hwnd(), c.spin, &lo, &hi);
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
    // The buddy is the edit whose number the arrows change. With a wrong buddy the range could
    // still be right while the arrows changed another field.
    EXPECT_EQ(reinterpret_cast<HWND>(SendDlgItemMessageW(d->hwnd(), c.spin, UDM_GETBUDDY, 0, 0)),
              GetDlgItem(d->hwnd(), c.edit));
  }
}

// The limit counts bytes in the stored code page, not characters: a Chinese character takes two
// and an ASCII letter one. The longest title is therefore 35 Chinese characters or 70 letters.
TEST(AlbumTitleDialog, TitleIsLimitedToSeventyBytesOfCodePage936) {
  const std::wstring chinese35(35, L'\u76F8');  // 70 bytes
  EXPECT_EQ(TitleBytes(chinese35), 70u);
  EXPECT_EQ(FitTitleBytes(chinese35 + L"\u518C"), chinese35) << "a 36th character would need bytes 71 and 72";
  // One byte for the letter and 34 x 2 for the characters make 69. The next character would need
  // bytes 70 and 71, so the last byte stays unused.
  EXPECT_EQ(FitTitleBytes(L"a" + chinese35), L"a" + std::wstring(34, L'\u76F8')) << "cut before, never inside, a character";
  EXPECT_EQ(FitTitleBytes(std::wstring(80, L'x')), std::wstring(70, L'x'));
  // A character outside the BMP is stored as one '?'; its two halves go or
  // stay together.
  const std::wstring pair = L"\U00020000";
  // The pair is two wchar_t but counts as one byte, so 69 + 1 fills the 70 exactly and the y is
  // dropped.
  EXPECT_EQ(FitTitleBytes(std::wstring(69, L'x') + pair + L"y"), std::wstring(69, L'x') + pair);
  // All 70 bytes are taken by the letters, so both halves of the pair go. Keeping one would leave
  // a lone surrogate.
  EXPECT_EQ(FitTitleBytes(std::wstring(70, L'x') + pair), std::wstring(70, L'x'));
}

TEST(AlbumTitleDialog, OkTakesTitlesThatFitAndRefusesLongerOnes) {
  {
    CAlbumTitleDlg d(L"旧标题", nullptr);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(TextOf(d.hwnd(), IDC_ALBUM_TITLE), L"旧标题");
    // The edit's own limit counts characters, so it lets 70 Chinese characters, or 140 bytes, be
    // typed. That is why OK has to count the bytes again.
    EXPECT_EQ(SendDlgItemMessageW(d.hwnd(), IDC_ALBUM_TITLE, EM_GETLIMITTEXT, 0, 0), 70);
    SetDlgItemTextW(d.hwnd(), IDC_ALBUM_TITLE, std::wstring(35, L'\u76F8').c_str());
    Messages messages;
    EXPECT_TRUE(PressOk(d));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(d.title(), std::wstring(35, L'\u76F8'));
  }
  {
    CAlbumTitleDlg d(L"", nullptr);
    ASSERT_TRUE(d.Create());
    // 36 characters are well within the edit's limit of 70, so only the byte check in OK can
    // refuse them.
    SetDlgItemTextW(d.hwnd(), IDC_ALBUM_TITLE, std::wstring(36, L'\u76F8').c_str());
    Messages messages;
    EXPECT_FALSE(PressOk(d)) << "72 bytes do not fit";
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], ui::MaxCharsMessage(70));
    // A refused OK leaves the title as it was; the text that was too long stays in the edit.
    EXPECT_EQ(d.title(), L"");
  }
  {
    CAlbumTitleDlg d(std::wstring(40, L'\u76F8'), nullptr);
    // The cut happens in the constructor, as title() is already short before Create. 40 characters
    // are 80 bytes, and 35 of them remain.
    EXPECT_EQ(d.title(), std::wstring(35, L'\u76F8')) << "a stored title too long is cut before it is shown";
    ASSERT_TRUE(d.Create());
    SendMessageW(d.hwnd(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(d.hwnd(), nullptr);
  }
}

TEST(BackgroundDialog, OkStoresModeColourAndMoveUnit) {
  SettingsGuard guard{{settings::kBackMode.key, settings::kBackColor.key, settings::kTentativeMoveSize.key}};
  CSettingIO io;
  // Written before the dialog is made, because the move unit is not a constructor argument and is
  // read from the settings.
  io.Write(settings::kTentativeMoveSize, 7);
  CBackSetDlg d(1, RGB(1, 2, 3), nullptr);
  ASSERT_TRUE(d.Create());
  EXPECT_EQ(TextOf(d.hwnd(), IDC_BACK_MOVE_UNIT), L"7") << "the move unit comes from the settings";
  EXPECT_EQ(IsDlgButtonChecked(d.hwnd(), IDC_BACK_DESKTOP_MODE), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d.hwnd(), IDC_BACK_CHOOSE))) << "a colour only in mode 0";
  ChooseRadio(d.hwnd(), {IDC_BACK_COLOUR_MODE, IDC_BACK_DESKTOP_MODE, IDC_BACK_WALLPAPER_MODE}, IDC_BACK_COLOUR_MODE);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d.hwnd(), IDC_BACK_CHOOSE)));
  {
    // While it lives, answer replies to the colour chooser with its own colour and records how
    // often it was asked and which colour it was offered. The block ends it before the test goes
    // on.
    album_test::ColourAnswer answer(RGB(10, 20, 30));
    album_test::Click(d.hwnd(), IDC_BACK_CHOOSE);
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(answer.offered, RGB(1, 2, 3));
  }
  // The chosen colour is taken over at once, before OK; the settings get it with OK.
  EXPECT_EQ(d.colour(), RGB(10, 20, 30));
  // Leaving colour mode greys the button but does not drop the colour: OK below stores mode 2
  // together with the colour chosen in mode 0.
  ChooseRadio(d.hwnd(), {IDC_BACK_COLOUR_MODE, IDC_BACK_DESKTOP_MODE, IDC_BACK_WALLPAPER_MODE},
              IDC_BACK_WALLPAPER_MODE);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d.hwnd(), IDC_BACK_CHOOSE)));
  ui::SetIntField(d.hwnd(), IDC_BACK_MOVE_UNIT, 25);
  EXPECT_TRUE(PressOk(d));
  EXPECT_EQ(d.mode(), 2);
  EXPECT_EQ(d.moveUnit(), 25);
  EXPECT_EQ(io.Get(settings::kBackMode), 2);
  // The setting is an int, while RGB gives an unsigned COLORREF with red in the low byte, here 30
  // * 65536 + 20 * 256 + 10 = 1971210.
  EXPECT_EQ(io.Get(settings::kBackColor), int(RGB(10, 20, 30)));
  EXPECT_EQ(io.Get(settings::kTentativeMoveSize), 25);
}

// The stored values 1 and 3 differ from the dialog's mode 0 and typed unit 9, so a write on Cancel
// would show.
TEST(BackgroundDialog, CancelStoresNothing) {
  SettingsGuard guard{{settings::kBackMode.key, settings::kBackColor.key, settings::kTentativeMoveSize.key}};
  CSettingIO io;
  io.Write(settings::kBackMode, 1);
  io.Write(settings::kTentativeMoveSize, 3);
  CBackSetDlg d(0, 0, nullptr);
  ASSERT_TRUE(d.Create());
  ui::SetIntField(d.hwnd(), IDC_BACK_MOVE_UNIT, 9);
  SendMessageW(d.hwnd(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(io.Get(settings::kBackMode), 1);
  EXPECT_EQ(io.Get(settings::kTentativeMoveSize), 3);
}

TEST(BatchEditDialog, CheckBoxesEnableTheirControlsAndOkReturnsEveryField) {
  CBatchEditDlg d(nullptr);
  // The public fields carry values both ways: Create shows what they hold, so they are set before
  // it, and OK writes the controls back into them.
  d.percent = 150;
  d.frameWidth = 6;
  d.frameColour = RGB(4, 5, 6);
  ASSERT_TRUE(d.Create());
  EXPECT_EQ(TextOf(d.hwnd(), IDC_BATCH_PERCENT), L"150");
  EXPECT_EQ(TextOf(d.hwnd(), IDC_BATCH_WIDTH), L"6");
  // Neither box is checked at the start, so every dependent control is grey, although the edits
  // already show their numbers.
  for (int id : {IDC_BATCH_PERCENT, IDC_BATCH_PERCENT_SPIN, IDC_BATCH_PERCENT_LABEL, IDC_BATCH_CHOOSE,
                 IDC_BATCH_WIDTH, IDC_BATCH_WIDTH_SPIN, IDC_BATCH_COLOUR_LABEL, IDC_BATCH_SIZE_LABEL,
                 IDC_BATCH_PIXEL_LABEL})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d.hwnd(), id))) << id;
  SetCheck(d.hwnd(), IDC_BATCH_RESIZE, true);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d.hwnd(), IDC_BATCH_PERCENT)));
  // The two boxes work independently: resizing alone must leave the frame controls grey.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d.hwnd(), IDC_BATCH_WIDTH)));
  SetCheck(d.hwnd(), IDC_BATCH_FRAME, true);
  for (int id : {IDC_BATCH_CHOOSE, IDC_BATCH_WIDTH, IDC_BATCH_WIDTH_SPIN, IDC_BATCH_COLOUR_LABEL,
                 IDC_BATCH_SIZE_LABEL, IDC_BATCH_PIXEL_LABEL})
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d.hwnd(), id))) << id;
  {
    album_test::ColourAnswer answer(RGB(7, 7, 7));
    album_test::Click(d.hwnd(), IDC_BATCH_CHOOSE);
    EXPECT_EQ(answer.offered, RGB(4, 5, 6));
  }
  ui::SetIntField(d.hwnd(), IDC_BATCH_PERCENT, 40);
  ui::SetIntField(d.hwnd(), IDC_BATCH_WIDTH, 12);
  EXPECT_TRUE(PressOk(d));
  EXPECT_EQ(d.resizeFlag, 1);
  EXPECT_EQ(d.percent, 40);
  EXPECT_EQ(d.frameFlag, 1);
  EXPECT_EQ(d.frameColour, RGB(7, 7, 7));
  EXPECT_EQ(d.frameWidth, 12);
}

TEST(ResizeDialog, StartsFromThePanelsState) {
  {
    // A percentage of -1 says that the panel has no fixed scale. The dialog then opens in size
    // mode and the percent field shows 400, the top of its range.
    CResizeDlg d(-1, 1272, 792, 0, nullptr);  // a panel fitted to the desktop
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(IsDlgButtonChecked(d.hwnd(), IDC_RESIZE_SIZE_MODE), BST_CHECKED);
    EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_PERCENT), L"400");
    EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_WIDTH), L"1272");
    EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_HEIGHT), L"792");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d.hwnd(), IDC_RESIZE_PERCENT)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d.hwnd(), IDC_RESIZE_WIDTH)));
    EXPECT_EQ(IsDlgButtonChecked(d.hwnd(), IDC_RESIZE_KEEP_RATIO), BST_UNCHECKED);
  }
  {
    CResizeDlg d(75, 300, 225, 1, nullptr);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(IsDlgButtonChecked(d.hwnd(), IDC_RESIZE_PERCENT_MODE), BST_CHECKED);
    EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_PERCENT), L"75");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d.hwnd(), IDC_RESIZE_PERCENT)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d.hwnd(), IDC_RESIZE_WIDTH)));
    // Keep ratio was passed as 1, but it concerns the size fields, so percent mode greys the box
    // as well.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d.hwnd(), IDC_RESIZE_KEEP_RATIO)));
  }
}

// A 4000 x 3000 photo at 100 %: the size fields are out of range but not in
// use, so percent mode must still be able to say OK.
TEST(ResizeDialog, OnlyTheChosenModesFieldsAreChecked) {
  CResizeDlg d(100, 4000, 3000, 1, nullptr);
  ASSERT_TRUE(d.Create());
  ui::SetIntField(d.hwnd(), IDC_RESIZE_PERCENT, 50);
  Messages messages;
  EXPECT_TRUE(PressOk(d));
  EXPECT_TRUE(messages.texts.empty());
  // mode() is 0 for percent and 1 for size, and tells the caller which of the results to use.
  EXPECT_EQ(d.mode(), 0);
  EXPECT_EQ(d.percent(), 50);

  // Keep ratio is off so that 640 and 480 can both stand. Linked to 500 x 400, a width of 640
  // would turn the height into 512.
  CResizeDlg s(-1, 500, 400, 0, nullptr);
  ASSERT_TRUE(s.Create());
  ui::SetIntField(s.hwnd(), IDC_RESIZE_PERCENT, 5);  // out of range, unused in size mode
  ui::SetIntField(s.hwnd(), IDC_RESIZE_WIDTH, 640);
  ui::SetIntField(s.hwnd(), IDC_RESIZE_HEIGHT, 480);
  EXPECT_TRUE(PressOk(s));
  EXPECT_EQ(s.mode(), 1);
  EXPECT_EQ(s.width(), 640);
  EXPECT_EQ(s.height(), 480);
}

// The arguments are the reference length of the typed side, that of the other side, and the typed
// value. The result is typed * other / reference, rounded down and capped at 3000: 800 * 300 / 400
// = 600.
TEST(ResizeDialog, LinkedSidesFollowTheReferenceProportions) {
  EXPECT_EQ(LinkedSide(400, 300, 800), 600);
  EXPECT_EQ(LinkedSide(300, 400, 150), 200);
  EXPECT_EQ(LinkedSide(400, 300, 5000), 3000) << "capped";
  // The product is 6000000000000, far beyond 32 bits. A narrower product would wrap and could land
  // below the cap as a plausible size.
  EXPECT_EQ(LinkedSide(1, 3000, 2000000000LL), 3000) << "64-bit product, then capped";
  EXPECT_EQ(LinkedSide(400, 300, -8), 3000) << "negative results are capped as well";
  // A reference length of 0 gives no proportion; -1 reports that instead of dividing by zero.
  EXPECT_EQ(LinkedSide(0, 300, 5), -1);
}

TEST(ResizeDialog, TypingOneSideUpdatesTheOtherAndNeverTheTypedOne) {
  // Keep ratio is on with 400 x 300 as the reference. The sides are computed from this reference
  // and not from the last numbers shown, so rounding does not add up while typing.
  CResizeDlg d(-1, 400, 300, 1, nullptr);
  ASSERT_TRUE(d.Create());
  // Each WM_SETTEXT of an edit sends EN_UPDATE to the dialog, as typing does.
  SetDlgItemTextW(d.hwnd(), IDC_RESIZE_WIDTH, L"800");
  EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_HEIGHT), L"600");
  EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_WIDTH), L"800");
  // The link works in both directions: 150 * 400 / 300 = 200. Filling the other edit must not
  // start a new round that overwrites the typed one.
  SetDlgItemTextW(d.hwnd(), IDC_RESIZE_HEIGHT, L"150");
  EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_WIDTH), L"200");
  EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_HEIGHT), L"150");
  // 801 wide gives 600 high, which would give 800 back: the typed 801 stays.
  SetDlgItemTextW(d.hwnd(), IDC_RESIZE_WIDTH, L"801");
  EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_HEIGHT), L"600");
  EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_WIDTH), L"801");
  // Too wide: the other side is capped, the typed one is left for OK to refuse.
  SetDlgItemTextW(d.hwnd(), IDC_RESIZE_WIDTH, L"5000");
  // 5000 * 300 / 400 would be 3750, so the height shows the cap of 3000, while the typed width
  // keeps its 5000.
  EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_HEIGHT), L"3000");
  EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_WIDTH), L"5000");
  Messages messages;
  EXPECT_FALSE(PressOk(d));
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], ui::IntRangeMessage(1, 3000));
  // The refused OK left the dialog open, so the same window goes on. With the link off, a width of
  // 100 no longer pulls the height to 75.
  SetCheck(d.hwnd(), IDC_RESIZE_KEEP_RATIO, false);
  SetDlgItemTextW(d.hwnd(), IDC_RESIZE_WIDTH, L"100");
  EXPECT_EQ(TextOf(d.hwnd(), IDC_RESIZE_HEIGHT), L"3000") << "without keep ratio the sides are free";
}

// While typing, the linked side is shown capped at 3000; OK used to take
// that, so 400 x 300 typed to height 2500 gave 3000 x 2500 instead of 4:3.
TEST(ResizeDialog, OkRefusesALinkedSideOutOfRangeAndKeepsTheProportions) {
  // RatioSide computes as LinkedSide does but without the cap of 3000: 2500 * 400 / 300 gives
  // 3333. OK needs this true value to see that the linked side is out of range.
  EXPECT_EQ(RatioSide(300, 400, 2500), 3333);
  // 1 * 300 / 400 rounds down to 0, which is below the smallest side of 1, so such a size is
  // refused and not raised to 1.
  EXPECT_EQ(RatioSide(400, 300, 1), 0);
  // The typed value still fits in 64 bits, but 3000 times it does not, so the overflow must be
  // caught before multiplying.
  EXPECT_EQ(RatioSide(1, 3000, 4000000000000000000LL), LLONG_MAX / 2) << "saturated, never overflowed";
  EXPECT_EQ(RatioSide(0, 300, 5), -1);

  struct Case {
    const char* name;
    // The order matters, because the side typed last is kept and the other computed from it. In
    // the last row 150 first gives a width of 200, then 2400 replaces it and gives a height of
    // 1800.
    std::vector<std::pair<int, const wchar_t*>> typed;  // edits in the order typed
    bool accepted;
    // Holds 0 in accepted rows, where it is not read; width and height are likewise unused in
    // refused rows.
    int refusedField;  // the linked edit that gets the focus
    int width, height;
  } cases[] = {
      {"height 2500 links width 3333", {{IDC_RESIZE_HEIGHT, L"2500"}}, false, IDC_RESIZE_WIDTH, 0, 0},
      {"width 1 links height 0", {{IDC_RESIZE_WIDTH, L"1"}}, false, IDC_RESIZE_HEIGHT, 0, 0},
      {"height 2000 links width 2666", {{IDC_RESIZE_HEIGHT, L"2000"}}, true, 0, 2666, 2000},
      {"the last typed side decides", {{IDC_RESIZE_HEIGHT, L"150"}, {IDC_RESIZE_WIDTH, L"2400"}}, true, 0, 2400, 1800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CResizeDlg d(-1, 400, 300, 1, nullptr);
    ASSERT_TRUE(d.Create());
    // Each call makes the edit send EN_UPDATE as typing would, which is how the dialog learns
    // which side came last.
    for (const auto& [id, text] : c.typed) SetDlgItemTextW(d.hwnd(), id, text);
    Messages messages;
    EXPECT_EQ(PressOk(d), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(messages.texts.empty());
      EXPECT_EQ(d.width(), c.width);
      EXPECT_EQ(d.height(), c.height);
    } else {
      ASSERT_EQ(messages.texts.size(), 1u);
      EXPECT_EQ(messages.texts[0], ui::IntRangeMessage(1, 3000));
      // The focus goes to the computed side, not to the typed one: a height of 2500 is within the
      // range, and its width of 3333 is what breaks it.
      EXPECT_EQ(GetFocus(), GetDlgItem(d.hwnd(), c.refusedField));
    }
  }

  // Keep ratio turned on after both sides were typed freely: the side typed
  // last stays, the other follows the proportions.
  CResizeDlg d(-1, 400, 300, 0, nullptr);
  ASSERT_TRUE(d.Create());
  SetDlgItemTextW(d.hwnd(), IDC_RESIZE_HEIGHT, L"100");
  SetDlgItemTextW(d.hwnd(), IDC_RESIZE_WIDTH, L"800");
  // The width was typed last, so it stays at 800 and the height becomes 600 instead of 100. Had
  // the height decided, the width would have become 133.
  SetCheck(d.hwnd(), IDC_RESIZE_KEEP_RATIO, true);
  EXPECT_TRUE(PressOk(d));
  EXPECT_EQ(d.width(), 800);
  EXPECT_EQ(d.height(), 600);
}

TEST(FrameDialog, StartsFromThePanelAndReturnsWidthAndColour) {
  CFrameSetDlg d(4, RGB(255, 255, 255), nullptr);
  ASSERT_TRUE(d.Create());
  EXPECT_EQ(TextOf(d.hwnd(), IDC_FRAME_WIDTH), L"4");
  {
    album_test::ColourAnswer answer(RGB(0, 128, 0));
    album_test::Click(d.hwnd(), IDC_FRAME_CHOOSE);
    EXPECT_EQ(answer.offered, RGB(255, 255, 255));
  }
  // 30 is the widest frame allowed, so this also checks that the upper bound reaches the caller
  // unchanged.
  ui::SetIntField(d.hwnd(), IDC_FRAME_WIDTH, 30);
  EXPECT_TRUE(PressOk(d));
  EXPECT_EQ(d.width(), 30);
  EXPECT_EQ(d.colour(), RGB(0, 128, 0));
}

TEST(JpegQualityDialog, ShowsTheStoredQualityAndStoresTheBarsValue) {
  SettingsGuard guard{{settings::kJpegQuality.key}};
  CSettingIO io;
  io.Write(settings::kJpegQuality, 35);
  CJpegQualityDlg d;
  ASSERT_TRUE(d.Create());
  HWND bar = GetDlgItem(d.hwnd(), IDC_JPEG_TRACK);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 35);
  EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0), 100);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPAGESIZE, 0, 0), 60);
  EXPECT_EQ(TextOf(d.hwnd(), IDC_JPEG_LABEL), L"Quality  :  35%");
  // TBM_SETPOS moves the bar without notifying the dialog, so the label still shows the old value
  // until another message arrives.
  SendMessageW(bar, TBM_SETPOS, TRUE, 0);
  SendMessageW(d.hwnd(), WM_NULL, 0, 0);  // any message makes the label follow
  EXPECT_EQ(TextOf(d.hwnd(), IDC_JPEG_LABEL), L"Quality  :  0%");
  EXPECT_TRUE(PressOk(d));
  EXPECT_EQ(d.quality(), 0);
  EXPECT_EQ(io.Get(settings::kJpegQuality), 0) << "a quality of 0 is stored";
}

// 250 is brought down to 100 for the bar and the label alone. The setting itself keeps 250, since
// opening the dialog must not write to it.
TEST(JpegQualityDialog, AStoredValueOutsideTheRangeStartsAtItsBound) {
  SettingsGuard guard{{settings::kJpegQuality.key}};
  CSettingIO().Write(settings::kJpegQuality, 250);
  CJpegQualityDlg d;
  ASSERT_TRUE(d.Create());
  EXPECT_EQ(TextOf(d.hwnd(), IDC_JPEG_LABEL), L"Quality  :  100%");
  SendMessageW(d.hwnd(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(CSettingIO().Get(settings::kJpegQuality), 250) << "Cancel stores nothing";
}

// The hue dialog works on a copy; the timer is driven by sending WM_TIMER.
class HueDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every pixel gets its own colour: x goes up to 39 in the low byte and y up to 29 in the next,
    // and neither carries over. A filter or a shifted row therefore shows up in a byte comparison.
    dib_ = album_test::MakePicture(40, 30, [](int x, int y) { return uint32_t(0x204060 + x + (y << 8)); });
    ASSERT_NE(dib_, nullptr);
    // The copy spans the whole packed block, header included, and is the reference for the check
    // that the dialogs leave dib_ alone.
    copy_ = DibClone(dib_, size_t(DibPackedSize(*DibHead(dib_))));
  }
  // The fixture owns both blocks. The dialogs that were given dib_ are locals of the test bodies,
  // so they are gone before it is freed.
  void TearDown() override {
    DibFree(dib_);
    DibFree(copy_);
  }
  // Sent straight to the dialog, so the preview and the labels are up to date when it returns and
  // no test has to wait for real time.
  void Tick(HWND h) { SendMessageW(h, WM_TIMER, kHuePreviewTimer, 0); }
  bool PreviewChanged(const CHueSatDlg& d) {
    const uint8_t* w = d.preview().GetDib();
    const uint8_t* o = d.preview().GetOriginal();
    // The sizes are compared first, because memcmp reads the working picture's length from both
    // blocks and could run past the end of a smaller original.
    return DibPackedSize(*DibHead(w)) != DibPackedSize(*DibHead(o)) ||
           memcmp(DibBits(w), DibBits(o), DibImageBytes(*DibHead(w))) != 0;
  }
  uint8_t* dib_ = nullptr;
  uint8_t* copy_ = nullptr;
};

TEST_F(HueDialog, TracksAndLabelsStartAtZero) {
  CHueSatDlg d(dib_, nullptr);
  ASSERT_TRUE(d.Create());
  const struct {
    int id, lo, hi, page;
  } tracks[] = {{IDC_HUE_TRACK, -180, 180, 60}, {IDC_SAT_TRACK, -100, 100, 10}, {IDC_BRIGHT_TRACK, -100, 100, 10}};
  for (const auto& t : tracks) {
    HWND bar = GetDlgItem(d.hwnd(), t.id);
    EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0), t.lo);
    EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0), t.hi);
    EXPECT_EQ(SendMessageW(bar, TBM_GETPAGESIZE, 0, 0), t.page);
    EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 0);
  }
  // The number is padded to three places, giving "  0" and " 60"; -100 needs four and is shown in
  // full.
  for (int id : {IDC_HUE_VALUE, IDC_SAT_VALUE, IDC_BRIGHT_VALUE}) EXPECT_EQ(TextOf(d.hwnd(), id), L"  0");
}

TEST_F(HueDialog, PreviewFollowsTheTracksOnlyWhenTheyChanged) {
  CHueSatDlg d(dib_, nullptr);
  ASSERT_TRUE(d.Create());
  HWND hue = GetDlgItem(d.hwnd(), IDC_HUE_TRACK);
  SendMessageW(hue, TBM_SETPOS, TRUE, 60);
  SendMessageW(hue, TBM_SETPOS, TRUE, 0);
  Tick(d.hwnd());
  EXPECT_FALSE(PreviewChanged(d)) << "moved and back between two ticks: no update";
  EXPECT_EQ(TextOf(d.hwnd(), IDC_HUE_VALUE), L"  0");
  SendMessageW(hue, TBM_SETPOS, TRUE, 60);
  Tick(d.hwnd());
  EXPECT_TRUE(PreviewChanged(d));
  EXPECT_EQ(TextOf(d.hwnd(), IDC_HUE_VALUE), L" 60");
  SendMessageW(GetDlgItem(d.hwnd(), IDC_SAT_TRACK), TBM_SETPOS, TRUE, -100);
  Tick(d.hwnd());
  EXPECT_EQ(TextOf(d.hwnd(), IDC_SAT_VALUE), L"-100");
  // Back to all zero: the preview is the unfiltered picture again, not a
  // filter of the filtered one.
  SendMessageW(hue, TBM_SETPOS, TRUE, 0);
  // Both tracks must be back at 0 for an unfiltered preview. A filter applied to its own earlier
  // result could not restore the colours, since a saturation of -100 has thrown them away.
  SendMessageW(GetDlgItem(d.hwnd(), IDC_SAT_TRACK), TBM_SETPOS, TRUE, 0);
  Tick(d.hwnd());
  EXPECT_FALSE(PreviewChanged(d));
}

// No tick comes between moving the tracks and OK in the first block, so OK must read the bars
// themselves and not the values of the last preview. In the second block a tick has applied 90,
// and Cancel must still return zeroes.
TEST_F(HueDialog, OkReturnsThePositionsAndCancelZeroes) {
  {
    CHueSatDlg d(dib_, nullptr);
    ASSERT_TRUE(d.Create());
    SendDlgItemMessageW(d.hwnd(), IDC_HUE_TRACK, TBM_SETPOS, TRUE, -120);
    SendDlgItemMessageW(d.hwnd(), IDC_SAT_TRACK, TBM_SETPOS, TRUE, 50);
    SendDlgItemMessageW(d.hwnd(), IDC_BRIGHT_TRACK, TBM_SETPOS, TRUE, -30);
    EXPECT_TRUE(PressOk(d));
    EXPECT_EQ(d.hue(), -120);
    EXPECT_EQ(d.saturation(), 50);
    EXPECT_EQ(d.brightness(), -30);
  }
  {
    CHueSatDlg d(dib_, nullptr);
    ASSERT_TRUE(d.Create());
    SendDlgItemMessageW(d.hwnd(), IDC_HUE_TRACK, TBM_SETPOS, TRUE, 90);
    Tick(d.hwnd());
    SendMessageW(d.hwnd(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(d.hue(), 0);
    EXPECT_EQ(d.saturation(), 0);
    EXPECT_EQ(d.brightness(), 0);
  }
  EXPECT_EQ(memcmp(dib_, copy_, size_t(DibPackedSize(*DibHead(copy_)))), 0) << "the given picture is never changed";
}

TEST_F(HueDialog, ShownPreviewIsReducedOnceToFitTheBox) {
  uint8_t* big = album_test::MakePicture(900, 300, [](int x, int) { return uint32_t(x & 0xFF); });
  ASSERT_NE(big, nullptr);
  {
    CHueSatDlg d(big, nullptr);
    ASSERT_TRUE(d.Create());
    // The reduction belongs to showing the preview, so this test makes the window visible.
    // SW_SHOWNA does so without activating it, and UpdateWindow paints at once, without a message
    // loop.
    ShowWindow(d.hwnd(), SW_SHOWNA);
    UpdateWindow(d.hwnd());
    EXPECT_TRUE(d.reduced());
    RECT box;
    GetClientRect(GetDlgItem(d.hwnd(), IDC_HUE_PREVIEW), &box);
    const DibSize s = d.preview().GetSize();
    // Two pixels go to the border, one on each side. A box 182 wide gives a preview of 180 x 60,
    // provided that its height is not the tighter limit.
    EXPECT_EQ(s.cx, box.right - 2) << "as wide as the box inside its border";
    EXPECT_EQ(s.cy, 300 * (box.right - 2) / 900);
    SendMessageW(d.hwnd(), WM_COMMAND, IDCANCEL, 0);
  }
  // Freed after the block, when the dialog that was given this picture no longer exists.
  DibFree(big);
}

TEST_F(HueDialog, PreviewPlacementKeepsProportionsAndCentres) {
  // aw and ah are the area, pw and ph the picture. 40 x 30 in 100 x 100 is not enlarged and sits
  // at (100 - 40) / 2 = 30 and (100 - 30) / 2 = 35. For 10000 x 1 the height would round to 0; it
  // is raised to 1 and placed at (100 - 1) / 2 = 49.
  const struct {
    int aw, ah, pw, ph;
    PreviewPlace want;
  } cases[] = {
      {100, 100, 40, 30, {30, 35, 40, 30}},    // fits: its own size, centred
      {100, 100, 400, 200, {0, 25, 100, 50}},  // wider: full width
      {100, 100, 200, 400, {25, 0, 50, 100}},  // taller: full height
      {100, 100, 10000, 1, {0, 49, 100, 1}},   // a thin strip keeps one row
  };
  for (const auto& c : cases) {
    const PreviewPlace p = PlacePreview(c.aw, c.ah, c.pw, c.ph);
    EXPECT_EQ(p.x, c.want.x);
    EXPECT_EQ(p.y, c.want.y);
    EXPECT_EQ(p.width, c.want.width);
    EXPECT_EQ(p.height, c.want.height);
  }
}

// DoModal must return by itself here, as nobody is there to close a window. Callers see a missing
// picture as an ordinary Cancel.
TEST_F(HueDialog, NoPictureEndsWithCancel) {
  CHueSatDlg d(nullptr, nullptr);
  EXPECT_EQ(d.DoModal(), IDCANCEL);
}

}  // namespace
