// The calendar dialogs: the style dialog's lists, ranges, Apply and the
// faces it keeps; the style settings read within their limits; the holiday
// dialog's list, editing, saving and reloading; the year-and-month ranges.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwctype>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calendar/holiday_file.h"
#include "calendar/pattern.h"
#include "calendar/win/calendar_render.h"
#include "calendar/win/calendar_style_dlg.h"
#include "calendar/win/calendar_style_settings.h"
#include "calendar/win/holiday_dlg.h"
#include "calendar/win/year_month_dlg.h"
#include "res/resource.h"
#include "settings/cp936_codec.h"
#include "settings/setting_io_win.h"
#include "tests/support/controls_inside_win.h"
#include "tests/support/bmp_builder.h"
#include "ui/app.h"
#include "ui/common_dialogs.h"
#include "ui/data_exchange.h"
#include "ui/message_box.h"
#include "ui/spin.h"

namespace {

namespace fs = std::filesystem;

// Saves the named DefaultData values, whatever their type, and puts them
// back (or removes them) at the end.
class RegistryGuard {
 public:
  // Reads each value in two calls, the first for its type and size, the second for its bytes. A
  // missing section or value leaves present false, which later means "remove". One Saved is pushed
  // for each key in either case, so the two vectors keep matching indexes.
  explicit RegistryGuard(std::vector<std::wstring> keys) : keys_(std::move(keys)) {
    for (const std::wstring& k : keys_) {
      Saved s;
      HKEY h;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, Section().c_str(), 0, KEY_READ, &h) == ERROR_SUCCESS) {
        DWORD size = 0;
        if (RegQueryValueExW(h, k.c_str(), nullptr, &s.type, nullptr, &size) == ERROR_SUCCESS) {
          s.bytes.resize(size);
          s.present = RegQueryValueExW(h, k.c_str(), nullptr, &s.type, s.bytes.data(), &size) == ERROR_SUCCESS;
        }
        RegCloseKey(h);
      }
      saved_.push_back(s);
    }
  }
  // Creates the section if a test left it missing, then writes each value back with the type and
  // bytes it had. Nothing here can fail a test: if the key cannot be opened, the destructor just
  // returns.
  ~RegistryGuard() {
    HKEY h;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Section().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
      return;
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (saved_[i].present)
        RegSetValueExW(h, keys_[i].c_str(), 0, saved_[i].type, saved_[i].bytes.data(), DWORD(saved_[i].bytes.size()));
      else
        RegDeleteValueW(h, keys_[i].c_str());
    }
    RegCloseKey(h);
  }

 private:
  static std::wstring Section() { return CSettingIO::RootKey() + L"\\" + settings::kDefaultData; }
  struct Saved {
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;
  };
  std::vector<std::wstring> keys_;
  // Parallel to keys_: saved_[i] describes keys_[i].
  std::vector<Saved> saved_;
};

// The registry names of the style settings that the settings test overwrites, for use with
// RegistryGuard. A style setting added later belongs here too if a test writes it, or the user's
// own value is lost.
std::vector<std::wstring> StyleKeys() {
  using namespace settings;
  std::vector<std::wstring> keys;
  for (const IntSetting& s : {kCalColSunday, kCalColSaturday, kCalColHoliday, kCalColWeekday, kCalColYear,
                              kCalColMonth, kCalColShadow, kCalColWaku, kCalUseShadow, kCalUseWaku, kCalFontStyle,
                              kCalFontSize, kCalMargine, kCalMargSpace, kCalPattern})
    keys.push_back(s.key);
  // Appended by itself because the list above holds only IntSetting values and the face name is a
  // string setting.
  keys.push_back(kCalFontName.key);
  return keys;
}

// Message boxes recorded and answered from a queue (IDOK once it is empty).
class Boxes {
 public:
  // Installs a hook that holds this object's address, which is why copying is deleted. Create it
  // before the action that may raise a box. The answers are used in order, one for each box,
  // whatever the box asks.
  explicit Boxes(std::deque<int> answers = {}) : answers_(std::move(answers)) {
    ui::SetMessageBoxHook([this](const ui::MessageBoxCall& call) {
      // Recorded before the answer is chosen, so a box answered from an empty queue is counted as
      // well.
      calls.push_back(call);
      if (answers_.empty()) return IDOK;
      const int a = answers_.front();
      answers_.pop_front();
      return a;
    });
  }
  // Clears the hook and does not put an earlier one back, so an outer Boxes should not be relied
  // on after an inner one has gone.
  ~Boxes() { ui::SetMessageBoxHook(nullptr); }
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;
  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> t;
    for (const auto& c : calls) t.push_back(c.text);
    return t;
  }
  std::vector<ui::MessageBoxCall> calls;

 private:
  std::deque<int> answers_;
};

// Delivers the notification straight to the dialog. The button itself is not pressed: a check box
// keeps its state, and a disabled button's command still arrives.
void Click(HWND dlg, int id) {
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
void SetCheck(HWND dlg, int id, bool on) {
  // CheckDlgButton changes the box without notifying the dialog, so the state is set first and the
  // click sent after it. A handler that reads the box then sees the new state.
  CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED);
  Click(dlg, id);
}
// CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand. An index of -1 clears
// the selection, which lets a test drive the "nothing chosen" case.
void SelectInCombo(HWND dlg, int id, int index) {
  SendDlgItemMessageW(dlg, id, CB_SETCURSEL, WPARAM(index), 0);
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
// CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected.
int CurSel(HWND dlg, int id) { return int(SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0)); }
std::wstring SelText(HWND dlg, int id) {
  const int sel = CurSel(dlg, id);
  if (sel < 0) return L"";
  // CB_GETLBTEXT takes no buffer length, so the buffer has to be larger than any entry of these
  // lists.
  wchar_t buf[256] = {};
  SendDlgItemMessageW(dlg, id, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(buf));
  return buf;
}
std::wstring TextOf(HWND dlg, int id) {
  wchar_t buf[256] = {};
  GetDlgItemTextW(dlg, id, buf, 256);
  return buf;
}
// Sends OK; true when the dialog ended (a modeless dialog's window is gone).
bool PressOk(ui::Dialog& d) {
  // The handle is read before the message is sent, because the dialog object may no longer hold
  // one after its window has ended.
  HWND h = d.hwnd();
  SendMessageW(h, WM_COMMAND, IDOK, 0);
  return !IsWindow(h);
}

// A window standing in as the application's main window, counting the
// style commands it receives.
class MainWindowStandIn {
 public:
  // Makes a message-only window, puts Proc in front of its own procedure and registers it as the
  // main window. The former main window is remembered so that the destructor can put it back.
  MainWindowStandIn() : previous_(ui::MainWindow()) {
    hwnd_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Set before the procedure is replaced, because Proc uses this pointer on each message without
    // testing it.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    old_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    ui::SetMainWindow(hwnd_);
  }
  // Undoes the constructor. The old procedure returns before the window is destroyed, so the
  // messages of its destruction no longer pass through Proc.
  ~MainWindowStandIn() {
    ui::SetMainWindow(previous_);
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_));
    DestroyWindow(hwnd_);
  }
  int applies = 0;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<MainWindowStandIn*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_COMMAND && LOWORD(wp) == kCmdApplyCalendarStyle) ++self->applies;
    // Counted or not, the message goes on to the STATIC control's own procedure; Proc only
    // watches.
    return CallWindowProcW(self->old_, hwnd, msg, wp, lp);
  }
  HWND hwnd_;
  HWND previous_;
  WNDPROC old_ = nullptr;
};

void SetFace(CalendarStyle* s, const std::wstring& face) { SetCalendarFaceName(s, face); }

// The first listed face, or empty when the system offers none.
std::wstring AnyListedFace(HWND dlg) {
  // The test also covers CB_ERR, which is negative. Callers must expect an empty result on a
  // system without a suitable font.
  if (SendDlgItemMessageW(dlg, IDC_CALSTYLE_FACE, CB_GETCOUNT, 0, 0) <= 0) return L"";
  wchar_t buf[LF_FACESIZE + 1] = {};
  SendDlgItemMessageW(dlg, IDC_CALSTYLE_FACE, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf));
  return buf;
}

// ---------------------------------------------------------------- style

TEST(CalendarStyleDialog, OpensWithTheStyleInItsControls) {
  CalendarStyle editor = DefaultCalendarStyle();
  editor.fontSize = 24;
  editor.fontStyle = 2;
  editor.pattern = 5;
  editor.margin = 12;
  editor.margSpace = 7;
  editor.useShadow = 0;
  editor.useWaku = 1;
  // The second argument decides whether Apply is enabled: 0 here leaves it grey, while the tests
  // passing 1 or 2 can use it.
  CCalendarStyleDlg d(&editor, 0, nullptr);
  ASSERT_TRUE(d.Create());
  HWND h = d.hwnd();
  EXPECT_EQ(SelText(h, IDC_CALSTYLE_SIZE), L"24");
  // 120 - 8 + 1 = 113 entries, one for each size, so the entry for a size stands at index size -
  // 8: 24 is entry 16.
  EXPECT_EQ(SendDlgItemMessageW(h, IDC_CALSTYLE_SIZE, CB_GETCOUNT, 0, 0), 113) << "8 to 120";
  EXPECT_EQ(CurSel(h, IDC_CALSTYLE_FONT_STYLE), 2);
  EXPECT_EQ(SelText(h, IDC_CALSTYLE_FONT_STYLE), L"斜体");
  EXPECT_EQ(CurSel(h, IDC_CALSTYLE_PATTERN), 5);
  EXPECT_EQ(SendDlgItemMessageW(h, IDC_CALSTYLE_PATTERN, CB_GETCOUNT, 0, 0), 12);
  EXPECT_EQ(TextOf(h, IDC_CALSTYLE_MARGIN), L"12");
  EXPECT_EQ(TextOf(h, IDC_CALSTYLE_SPACE), L"7");
  // The two colour buttons follow their switches: useShadow is 0 and useWaku is 1, so one is grey
  // and the other is not.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_CALSTYLE_SHADOW)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_CALSTYLE_WAKU)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_CALSTYLE_APPLY))) << "no calendar open";
  const std::u16string desc = CalendarPattern(5)->description;
  // Copying unit by unit is a valid conversion here because wchar_t on Windows is a UTF-16 unit,
  // like char16_t.
  EXPECT_EQ(TextOf(h, IDC_CALSTYLE_DESCRIPTION), std::wstring(desc.begin(), desc.end()));
  for (int id : {IDC_CALSTYLE_MARGIN_SPIN, IDC_CALSTYLE_SPACE_SPIN}) {
    // Both start at -1 so that a call that fills in nothing cannot pass for the range 0 to 100.
    int lo = -1, hi = -1;
    ui::SpinRange(h, id, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
  }
  // Every listed face is a usable horizontal face.
  const int faces = int(SendDlgItemMessageW(h, IDC_CALSTYLE_FACE, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < faces; ++i) {
    wchar_t buf[LF_FACESIZE + 1] = {};
    SendDlgItemMessageW(h, IDC_CALSTYLE_FACE, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buf));
    // GDI marks the faces turned for vertical text with a leading @. If the list is empty the loop
    // does not run and the test still passes.
    EXPECT_NE(buf[0], L'@');
    EXPECT_NE(buf[0], L'\0');
  }
}

TEST(CalendarStyleDialog, SwitchesPatternDescriptionAndColourButtons) {
  CalendarStyle editor = DefaultCalendarStyle();
  CCalendarStyleDlg d(&editor, 1, nullptr);
  ASSERT_TRUE(d.Create());
  HWND h = d.hwnd();
  SelectInCombo(h, IDC_CALSTYLE_PATTERN, 9);
  const std::u16string desc = CalendarPattern(9)->description;
  EXPECT_EQ(TextOf(h, IDC_CALSTYLE_DESCRIPTION), std::wstring(desc.begin(), desc.end()));
  // With the selection cleared there is no pattern to look up, and the old description must not
  // stay behind.
  SelectInCombo(h, IDC_CALSTYLE_PATTERN, -1);
  EXPECT_EQ(TextOf(h, IDC_CALSTYLE_DESCRIPTION), L"");
  SetCheck(h, IDC_CALSTYLE_USE_SHADOW, false);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_CALSTYLE_SHADOW)));
  SetCheck(h, IDC_CALSTYLE_USE_WAKU, true);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_CALSTYLE_WAKU)));
  // style() is the dialog's working copy; the switches have to reach it at once, without waiting
  // for OK.
  EXPECT_EQ(d.style().useShadow, 0);
  EXPECT_EQ(d.style().useWaku, 1);
}

// Each button is tried in a fresh dialog. The hook stands in for the colour dialog: it notes the
// colour offered and answers with another one.
TEST(CalendarStyleDialog, ColourButtonsOfferTheFieldAndTakeTheChoice) {
  struct Case {
    int button;
    // A pointer to member lets one loop body check each button against its own field, so a button
    // wired to the wrong colour shows up.
    ColorRef CalendarStyle::*field;
  };
  const Case cases[] = {
      {IDC_CALSTYLE_SUNDAY, &CalendarStyle::colSunday},   {IDC_CALSTYLE_SATURDAY, &CalendarStyle::colSaturday},
      {IDC_CALSTYLE_HOLIDAY, &CalendarStyle::colHoliday}, {IDC_CALSTYLE_WEEKDAY, &CalendarStyle::colWeekday},
      {IDC_CALSTYLE_YEAR, &CalendarStyle::colYear},       {IDC_CALSTYLE_MONTH, &CalendarStyle::colMonth},
      {IDC_CALSTYLE_SHADOW, &CalendarStyle::colShadow},   {IDC_CALSTYLE_WAKU, &CalendarStyle::colWaku},
  };
  for (const Case& c : cases) {
    CalendarStyle editor = DefaultCalendarStyle();
    const ColorRef before = editor.*c.field;
    CCalendarStyleDlg d(&editor, 0, nullptr);
    ASSERT_TRUE(d.Create());
    // No RGB value has its high byte set, so the comparison below fails if the hook was never
    // called.
    COLORREF offered = 0xFFFFFFFF;
    ui::SetColourHook([&](ui::ColourRequest& r) {
      offered = r.colour;
      // Three different channels, 0x030201 as a COLORREF, so a swap of red and blue would be
      // noticed.
      r.colour = RGB(1, 2, 3);
      return true;
    });
    Click(d.hwnd(), c.button);
    // Removed at once, since the hook refers to a local variable of this pass.
    ui::SetColourHook(nullptr);
    EXPECT_EQ(offered, before);
    EXPECT_EQ(d.style().*c.field, ColorRef(RGB(1, 2, 3)));
    EXPECT_EQ(editor.*c.field, before) << "nothing reaches the editor before OK";
    ASSERT_TRUE(PressOk(d));
    EXPECT_EQ(editor.*c.field, ColorRef(RGB(1, 2, 3)));
  }
}

TEST(CalendarStyleDialog, NumbersOutsideTheirRangesAreRefusedAndNothingIsApplied) {
  for (int field : {IDC_CALSTYLE_MARGIN, IDC_CALSTYLE_SPACE}) {
    // Both limits, the values just beyond them and one far outside. 0 and 100 are accepted, so the
    // range includes its ends.
    for (int v : {-1, 0, 100, 101, 150}) {
      SCOPED_TRACE(std::to_string(field) + " = " + std::to_string(v));
      CalendarStyle editor = DefaultCalendarStyle();
      const CalendarStyle before = editor;
      // Created before the dialog and therefore destroyed after it, so the dialog has a main
      // window to address for its whole life.
      MainWindowStandIn main;
      CCalendarStyleDlg d(&editor, 1, nullptr);
      ASSERT_TRUE(d.Create());
      ui::SetIntField(d.hwnd(), field, v);
      Boxes boxes;
      Click(d.hwnd(), IDC_CALSTYLE_APPLY);
      const bool inRange = v >= 0 && v <= 100;
      if (inRange) {
        EXPECT_TRUE(boxes.calls.empty());
        EXPECT_EQ(main.applies, 1);
        EXPECT_EQ(field == IDC_CALSTYLE_MARGIN ? editor.margin : editor.margSpace, v);
      } else {
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, ui::IntRangeMessage(0, 100));
        EXPECT_EQ(main.applies, 0);
        // Both fields share this check: a refused number must stop the whole copy, not only its
        // own field.
        EXPECT_EQ(std::memcmp(&editor, &before, sizeof editor), 0) << "Apply changed nothing";
        // The bad number is still in the field. Boxes is still in place as well, so a refusal
        // raised by OK is answered here and does not wait for a user.
        EXPECT_FALSE(PressOk(d)) << "OK keeps the dialog open";
      }
    }
  }
}

TEST(CalendarStyleDialog, ApplyCopiesAndAsksTheMainWindowToRenderCancelCopiesNothing) {
  CalendarStyle editor = DefaultCalendarStyle();
  MainWindowStandIn main;
  {
    CCalendarStyleDlg d(&editor, 2, nullptr);
    ASSERT_TRUE(d.Create());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d.hwnd(), IDC_CALSTYLE_APPLY)));
    // The list begins at 8, so size 40 is entry 40 - 8 = 32.
    SelectInCombo(d.hwnd(), IDC_CALSTYLE_SIZE, 40 - 8);
    SelectInCombo(d.hwnd(), IDC_CALSTYLE_PATTERN, 7);
    SelectInCombo(d.hwnd(), IDC_CALSTYLE_FONT_STYLE, 3);
    ui::SetIntField(d.hwnd(), IDC_CALSTYLE_MARGIN, 20);
    Click(d.hwnd(), IDC_CALSTYLE_APPLY);
    EXPECT_EQ(main.applies, 1);
    EXPECT_EQ(editor.fontSize, 40);
    EXPECT_EQ(editor.pattern, 7);
    EXPECT_EQ(editor.fontStyle, 3);
    EXPECT_EQ(editor.margin, 20);
    EXPECT_TRUE(IsWindow(d.hwnd())) << "Apply keeps the dialog open";
  }
  {
    // Taken after the first block's Apply, so Cancel has to keep the applied values, not the
    // defaults.
    const CalendarStyle before = editor;
    CCalendarStyleDlg d(&editor, 2, nullptr);
    ASSERT_TRUE(d.Create());
    // Entry 0 is size 8, which differs from the 40 applied above, so a copy made by Cancel would
    // show.
    SelectInCombo(d.hwnd(), IDC_CALSTYLE_SIZE, 0);
    ui::SetIntField(d.hwnd(), IDC_CALSTYLE_MARGIN, 1);
    SendMessageW(d.hwnd(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(std::memcmp(&editor, &before, sizeof editor), 0);
    EXPECT_EQ(main.applies, 1) << "OK and Cancel send no command";
  }
}

TEST(CalendarStyleDialog, StoredFaceMatchesIgnoringCaseAndTrailingBlanks) {
  EXPECT_TRUE(SameFaceName(L"\u5b8b\u4f53         ", L"\u5b8b\u4f53"));
  EXPECT_TRUE(SameFaceName(L"tahoma  ", L"Tahoma"));
  // The whole name has to match; a common beginning is not enough.
  EXPECT_FALSE(SameFaceName(L"Arial", L"Arial Black"));
  // Dropping trailing blanks leaves nothing of the first name, and a name of nothing matches no
  // face, not even an empty one.
  EXPECT_FALSE(SameFaceName(L"   ", L""));

  // This first dialog is opened only to learn the name of a face that exists on this machine. The
  // test is skipped if there is none.
  CalendarStyle probe = DefaultCalendarStyle();
  CCalendarStyleDlg first(&probe, 0, nullptr);
  ASSERT_TRUE(first.Create());
  const std::wstring face = AnyListedFace(first.hwnd());
  if (face.empty()) GTEST_SKIP() << "no TrueType face installed";
  std::wstring stored = face + L"      ";
  // Upper case and padded with blanks, the stored name differs from the listed one in both ways at
  // once.
  for (wchar_t& c : stored) c = wchar_t(std::towupper(c));

  CalendarStyle editor = DefaultCalendarStyle();
  SetFace(&editor, stored);
  CCalendarStyleDlg d(&editor, 0, nullptr);
  ASSERT_TRUE(d.Create());
  EXPECT_TRUE(SameFaceName(SelText(d.hwnd(), IDC_CALSTYLE_FACE), face));
  ASSERT_TRUE(PressOk(d));
  // Compared with SameFaceName because either spelling, the stored or the listed one, is
  // acceptable after OK.
  EXPECT_TRUE(SameFaceName(CalendarFaceName(editor), face));
}

TEST(CalendarStyleDialog, AFaceThatIsNotInstalledIsKeptOnOk) {
  for (const std::wstring& face : {std::wstring(L"\u5b8b\u4f53         "), std::wstring(L"No Such Face 7")}) {
    CalendarStyle editor = DefaultCalendarStyle();
    SetFace(&editor, face);
    CCalendarStyleDlg d(&editor, 0, nullptr);
    ASSERT_TRUE(d.Create());
    // -1 means the stored face was not found in the list, which is the case this test is about.
    const int sel = CurSel(d.hwnd(), IDC_CALSTYLE_FACE);
    if (sel >= 0) {
      // Installed here ("宋体" may be): then it is selected by its name.
      EXPECT_TRUE(SameFaceName(face, SelText(d.hwnd(), IDC_CALSTYLE_FACE)));
      continue;
    }
    ASSERT_TRUE(PressOk(d));
    // An exact comparison, not SameFaceName: even the trailing blanks of the stored name have to
    // survive.
    EXPECT_EQ(CalendarFaceName(editor), face) << "no selection keeps the name";
  }
}

TEST(CalendarStyleDialog, FontDialogSetsFaceSizeAndStyle) {
  CalendarStyle editor = DefaultCalendarStyle();
  CCalendarStyleDlg d(&editor, 0, nullptr);
  ASSERT_TRUE(d.Create());
  LOGFONTW offered{};
  // Stands in for the system's font dialog: it keeps what was offered and answers with a complete
  // new font.
  ui::SetFontHook([&](ui::FontRequest& r) {
    offered = r.font;
    r.font = LOGFONTW{};
    // A negative lfHeight is a character height in pixels, so -36 has to arrive as size 36.
    r.font.lfHeight = -36;
    r.font.lfWeight = FW_BOLD;
    r.font.lfItalic = TRUE;
    wcscpy_s(r.font.lfFaceName, L"Parlour Test Face");
    return true;
  });
  Click(d.hwnd(), IDC_CALSTYLE_FONT_DIALOG);
  ui::SetFontHook(nullptr);
  EXPECT_EQ(offered.lfHeight, -24) << "offered the current size in pixels";
  EXPECT_EQ(offered.lfWeight, FW_BOLD);
  EXPECT_EQ(SelText(d.hwnd(), IDC_CALSTYLE_SIZE), L"36");
  // Entry 3 is bold and italic together, since the answer set both.
  EXPECT_EQ(CurSel(d.hwnd(), IDC_CALSTYLE_FONT_STYLE), 3);
  // The text is read from the selected list entry, so a face the list lacks has to be added to it
  // before it can be selected.
  EXPECT_EQ(SelText(d.hwnd(), IDC_CALSTYLE_FACE), L"Parlour Test Face");

  // Cancelled, or a size beyond the list: the lists keep to their range.
  ui::SetFontHook([](ui::FontRequest& r) {
    // Only the height is changed. Face, weight and italic go back as they were offered, which is
    // why the face and style 3 still hold at the end.
    r.font.lfHeight = -500;
    return true;
  });
  Click(d.hwnd(), IDC_CALSTYLE_FONT_DIALOG);
  ui::SetFontHook([](ui::FontRequest&) { return false; });
  Click(d.hwnd(), IDC_CALSTYLE_FONT_DIALOG);
  ui::SetFontHook(nullptr);
  // 500 is brought down to the largest listed size, and the cancelled request after it changes
  // nothing.
  EXPECT_EQ(SelText(d.hwnd(), IDC_CALSTYLE_SIZE), L"120");
  ASSERT_TRUE(PressOk(d));
  EXPECT_EQ(CalendarFaceName(editor), L"Parlour Test Face");
  EXPECT_EQ(editor.fontSize, 120);
  EXPECT_EQ(editor.fontStyle, 3);
}

TEST(CalendarStyleSettings, ValuesAreBroughtIntoRangeAsTheyAreRead) {
  // First of all, because the loop writes test values over the user's real settings.
  RegistryGuard guard(StyleKeys());
  const CSettingIO io;
  using namespace settings;
  struct Case {
    int size, margin, space, style, pattern;
    int wantSize, wantMargin, wantSpace, wantStyle, wantPattern;
  };
  // Sizes and margins go to the nearest limit: 500 becomes 120, 2 becomes 8 and -3 becomes 0. A
  // font style or pattern outside its list becomes 0 instead, so 9 and 40 do not turn into the
  // last entry. The third row is in range and passes unchanged.
  const Case cases[] = {
      {500, 1000, -3, 9, 40, 120, 100, 0, 0, 0},
      {2, -5, 101, -1, -1, 8, 0, 100, 0, 0},
      {30, 50, 4, 3, 11, 30, 50, 4, 3, 11},
  };
  for (const Case& c : cases) {
    io.Write(kCalFontSize, c.size);
    io.Write(kCalMargine, c.margin);
    io.Write(kCalMargSpace, c.space);
    io.Write(kCalFontStyle, c.style);
    io.Write(kCalPattern, c.pattern);
    // The high byte is dropped on reading, so 0xFF123456 comes back as 0x123456.
    io.Write(kCalColSunday, int(0xFF123456));
    // Any nonzero value counts as on; 7 is read as 1.
    io.Write(kCalUseShadow, 7);
    io.Write(kCalFontName, std::wstring(200, L'F'));
    CalendarStyle s = DefaultCalendarStyle();
    ReadCalendarStyleSettings(&s);
    EXPECT_EQ(s.fontSize, c.wantSize);
    EXPECT_EQ(s.margin, c.wantMargin);
    EXPECT_EQ(s.margSpace, c.wantSpace);
    EXPECT_EQ(s.fontStyle, c.wantStyle);
    EXPECT_EQ(s.pattern, c.wantPattern);
    EXPECT_EQ(s.colSunday, 0x123456u);
    EXPECT_EQ(s.useShadow, 1);
    // 200 characters are cut to 79, which leaves the element at index 79 for the terminator.
    EXPECT_EQ(CalendarFaceName(s), std::wstring(79, L'F'));
    EXPECT_EQ(s.fontName[79], u'\0') << "the field stays terminated";
    // The font takes at most 31 characters of it.
    HFONT font = CreateCalendarFont(s, s.fontSize);
    ASSERT_TRUE(font);
    LOGFONTW lf{};
    GetObjectW(font, sizeof lf, &lf);
    DeleteObject(font);
    EXPECT_LE(wcsnlen(lf.lfFaceName, LF_FACESIZE), size_t(LF_FACESIZE - 1));
  }
  // What is written reads back the same.
  CalendarStyle w = DefaultCalendarStyle();
  w.colMonth = 0x010203;
  w.useWaku = 1;
  w.fontSize = 77;
  w.pattern = 10;
  SetCalendarFaceName(&w, L"Tahoma");
  // The loop's last values are still in the registry, so the write has to store the fields left at
  // their defaults as well as the changed ones for the comparison to hold.
  WriteCalendarStyleSettings(w);
  CalendarStyle r = DefaultCalendarStyle();
  ReadCalendarStyleSettings(&r);
  EXPECT_EQ(std::memcmp(&r, &w, sizeof r), 0);
}

// --------------------------------------------------------- year and month

TEST(YearMonthDialog, OpensOnTheCurrentMonthAndKeepsToTheRanges) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  {
    // year() and month() are set by the constructor, so they can be read before Create has made
    // the window.
    CYearMonthDlg d(nullptr);
    EXPECT_EQ(d.year(), now.wYear);
    EXPECT_EQ(d.month(), now.wMonth);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(TextOf(d.hwnd(), IDC_YEAR_MONTH_YEAR), std::to_wstring(now.wYear));
    EXPECT_EQ(TextOf(d.hwnd(), IDC_YEAR_MONTH_MONTH), std::to_wstring(now.wMonth));
    int lo = 0, hi = 0;
    ui::SpinRange(d.hwnd(), IDC_YEAR_MONTH_YEAR_SPIN, &lo, &hi);
    EXPECT_EQ(lo, 1970);
    EXPECT_EQ(hi, 2038);
    ui::SpinRange(d.hwnd(), IDC_YEAR_MONTH_MONTH_SPIN, &lo, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 12);
  }
  struct Case {
    int year, month;
    const wchar_t* refusal;  // null: taken
  };
  // These strings own the text that the table below points into, so they have to live as long as
  // it does.
  const std::wstring years = ui::IntRangeMessage(1970, 2038), months = ui::IntRangeMessage(1, 12);
  // Both ends of both ranges are taken. Each refused row has one wrong number only, so the message
  // tells which field was checked.
  const Case cases[] = {
      {1970, 1, nullptr}, {2038, 12, nullptr}, {1969, 5, years.c_str()}, {2039, 5, years.c_str()},
      {2000, 0, months.c_str()}, {2000, 13, months.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    CYearMonthDlg d(nullptr);
    ASSERT_TRUE(d.Create());
    ui::SetIntField(d.hwnd(), IDC_YEAR_MONTH_YEAR, c.year);
    ui::SetIntField(d.hwnd(), IDC_YEAR_MONTH_MONTH, c.month);
    Boxes boxes;
    const bool ended = PressOk(d);
    EXPECT_EQ(ended, c.refusal == nullptr);
    if (c.refusal) {
      // The whole list is compared, so a second message for the same OK would fail too.
      EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{c.refusal});
    } else {
      EXPECT_TRUE(boxes.calls.empty());
      EXPECT_EQ(d.year(), c.year);
      EXPECT_EQ(d.month(), c.month);
    }
  }
}

// --------------------------------------------------------------- holidays

std::string Cp936(const std::wstring& s) { return EncodeCp936(std::u16string(s.begin(), s.end())); }

// Gives each test its own folder and the path of a holiday file in it. The file does not exist
// until WriteRules or the dialog's own save makes it, so a test that wants rules writes them
// before Open.
class HolidayDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir("holiday-dlg");
    file_ = fs::path(dir_) / "Holiday.txt";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the lines as raw bytes with CRLF ends. A line is month, day, substitute flag,
  // nth-weekday flag, nth index, weekday and name: "9,1,0,1,2,5,Nth" is the third Friday of
  // September, as the index counts from 0. The caller encodes names that are not ASCII.
  void WriteRules(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    WriteFileBytes(file_.string(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  // The bytes exactly as stored, so a comparison also covers line ends, encoding and a byte-order
  // mark.
  std::string FileText() const {
    const std::vector<uint8_t> b = ReadFileBytes(file_.string());
    return std::string(b.begin(), b.end());
  }
  // Rows as "column1|column2|column3".
  static std::vector<std::wstring> Rows(CHolidayDlg& d) {
    // Column 0 is left out; it is a narrow strip that carries no text.
    std::vector<std::wstring> rows;
    for (int r = 0; r < d.list().RowCount(); ++r)
      rows.push_back(d.list().CellText(r, 1) + L"|" + d.list().CellText(r, 2) + L"|" + d.list().CellText(r, 3));
    return rows;
  }
  // The file is read while the dialog opens, so a test expecting a message has to create its Boxes
  // first. EXPECT_TRUE is used because ASSERT_TRUE cannot return from a function that has a
  // result.
  std::unique_ptr<CHolidayDlg> Open() {
    auto d = std::make_unique<CHolidayDlg>(nullptr, file_);
    EXPECT_TRUE(d->Create());
    return d;
  }
  // Finds the row by its name, so a test does not depend on the sort order. If no row has the
  // name, the selection stays as it was.
  static void SelectRow(CHolidayDlg& d, const std::wstring& name) {
    for (int r = 0; r < d.list().RowCount(); ++r)
      if (d.list().CellText(r, 3) == name) d.list().SelectItem(r, true, true, true);
  }
  static void TypeName(CHolidayDlg& d, const std::wstring& name) { SetDlgItemTextW(d.hwnd(), IDC_HOLIDAY_NAME, name.c_str()); }
  static void SetDate(CHolidayDlg& d, int month, int day) {
    SYSTEMTIME t{};
    // A leap year, so the picker accepts 29 February; it refuses a date that does not exist in the
    // given year.
    t.wYear = 2000;
    t.wMonth = WORD(month);
    t.wDay = WORD(day);
    SendDlgItemMessageW(d.hwnd(), IDC_HOLIDAY_DATE, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
  }
  static SYSTEMTIME Date(CHolidayDlg& d) {
    SYSTEMTIME t{};
    SendDlgItemMessageW(d.hwnd(), IDC_HOLIDAY_DATE, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
    return t;
  }

  std::string dir_;
  fs::path file_;
};

TEST_F(HolidayDialog, RowTextsFollowTheRuleKinds) {
  HolidayRule fixed{};
  fixed.month = 5;
  fixed.day = 3;
  fixed.hasSubstitute = 1;
  SetHolidayName(&fixed, u"\u5baa\u6cd5\u7eaa\u5ff5\u65e5");
  // The row is one comma-separated string, and its leading comma stands for the empty first
  // column. Month and day are padded to two places, which keeps the numbers aligned: 5 and 3 here,
  // 12 and 31 below.
  EXPECT_EQ(HolidayRowText(fixed), L", 5月  3日,●,\u5baa\u6cd5\u7eaa\u5ff5\u65e5");
  fixed.hasSubstitute = 0;
  fixed.month = 12;
  fixed.day = 31;
  EXPECT_EQ(HolidayRowText(fixed), L",12月 31日,×,\u5baa\u6cd5\u7eaa\u5ff5\u65e5");

  HolidayRule nth{};
  nth.month = 1;
  nth.day = 1;
  nth.isNthWeekday = 1;
  // nthIndex counts from 0, so 1 is shown as the second week, while weekday 1 is Monday. The day
  // of the month is not shown for such a rule.
  nth.nthIndex = 1;
  nth.weekday = 1;
  SetHolidayName(&nth, u"a,b");
  EXPECT_EQ(HolidayRowText(nth), L", 1月 第２周周一,－,a b") << "a comma in a name cannot split the row";

  // Values only a hand-edited file could hold index nothing.
  for (int bad : {-1, 5, 7, 1000, -2147483647 - 1}) {
    HolidayRule r = nth;
    r.nthIndex = bad;
    r.weekday = bad + 2;
    r.month = bad;
    const std::wstring row = HolidayRowText(r);
    EXPECT_NE(row.find(L"?"), std::wstring::npos) << row;
  }
}

// Laid out by the program at the session's DPI (the list's font follows it),
// every control it shows is whole.
TEST_F(HolidayDialog, ShowsEveryControlWholeAtThisDpi) {
  WriteRules({"5,3,1,0,0,0,Constitution"});
  auto d = Open();
  // Each string describes one control that is cut off, so a single run reports all of them. An
  // empty result is a pass.
  for (const std::string& o : testui::ControlsOutside(d->hwnd(), true)) ADD_FAILURE() << o;
}

TEST_F(HolidayDialog, AMissingFileIsReportedAndTheListIsEmpty) {
  // Created before Open, because the message appears while the dialog is opening.
  Boxes boxes;
  auto d = Open();
  EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{L"打开节日数据文件失败。"});
  EXPECT_EQ(d->list().RowCount(), 0);
  // The columns are set up even though there is nothing to list.
  EXPECT_EQ(d->list().ColumnCount(), 4);
}

TEST_F(HolidayDialog, ListsTheRulesSortedByDate) {
  // Written in the order May, January, February, so the expected rows can only come from sorting.
  WriteRules({"5,3,1,0,0,0," + Cp936(L"宪法纪念日"), "1,1,0,1,1,1," + Cp936(L"成人节"), "2,29,0,0,0,0,Leap"});
  Boxes boxes;
  auto d = Open();
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(Rows(*d), (std::vector<std::wstring>{L" 1月 第２周周一|－|成人节", L" 2月 29日|×|Leap",
                                                 L" 5月  3日|●|宪法纪念日"}));
  // January was the second line of the file, so it sits in slot 1 while its row is 0. Edits and
  // deletions have to go through this number, not through the row index.
  EXPECT_EQ(d->list().GetItemDataAt(0), 1) << "a row carries its slot";
  // The date column is fitted, the name column fills the rest.
  RECT client{};
  GetClientRect(d->list().hwnd(), &client);
  int sum = 0;
  for (int c = 0; c < 4; ++c) sum += ListView_GetColumnWidth(d->list().hwnd(), c);
  // An exact fit: a wider sum would bring a horizontal scroll bar, a narrower one would leave a
  // gap.
  EXPECT_EQ(sum, client.right);
  EXPECT_EQ(ListView_GetColumnWidth(d->list().hwnd(), 0), 14);
}

TEST_F(HolidayDialog, EditingLoadsTheRuleTwentyNinthOfFebruaryIncluded) {
  WriteRules({"2,29,1,0,0,0,Leap", "9,1,0,1,2,5,Nth"});
  auto d = Open();
  HWND h = d->hwnd();
  // The order of the two edits matters: the first rule checks the substitute box, so the second
  // one has to clear it.
  SelectRow(*d, L"Leap");
  Click(h, IDC_HOLIDAY_EDIT);
  EXPECT_EQ(TextOf(h, IDC_HOLIDAY_NAME), L"Leap");
  const SYSTEMTIME t = Date(*d);
  EXPECT_EQ(t.wMonth, 2);
  EXPECT_EQ(t.wDay, 29) << "the picker holds a leap year";
  EXPECT_EQ(IsDlgButtonChecked(h, IDC_HOLIDAY_SUBSTITUTE), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(h, IDC_HOLIDAY_NTH_MODE), BST_UNCHECKED);

  SelectRow(*d, L"Nth");
  Click(h, IDC_HOLIDAY_EDIT);
  // Only the month is compared, since an nth-weekday rule has no meaningful day.
  EXPECT_EQ(Date(*d).wMonth, 9);
  EXPECT_EQ(IsDlgButtonChecked(h, IDC_HOLIDAY_NTH_MODE), BST_CHECKED);
  EXPECT_EQ(CurSel(h, IDC_HOLIDAY_NTH), 2);
  EXPECT_EQ(CurSel(h, IDC_HOLIDAY_WEEKDAY), 5);
  EXPECT_EQ(IsDlgButtonChecked(h, IDC_HOLIDAY_SUBSTITUTE), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_HOLIDAY_SUBSTITUTE)));
}

TEST_F(HolidayDialog, TheNthWeekdaySwitchPreselectsAndClears) {
  WriteRules({});
  auto d = Open();
  HWND h = d->hwnd();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_HOLIDAY_NTH)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_HOLIDAY_WEEKDAY)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_HOLIDAY_SUBSTITUTE)));
  SetCheck(h, IDC_HOLIDAY_NTH_MODE, true);
  // Entry 1 in both lists, the second Monday, so the rule is complete as soon as the switch is on.
  EXPECT_EQ(SelText(h, IDC_HOLIDAY_NTH), L"第2个");
  EXPECT_EQ(SelText(h, IDC_HOLIDAY_WEEKDAY), L"星期一");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_HOLIDAY_NTH)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_HOLIDAY_SUBSTITUTE)));
  SetCheck(h, IDC_HOLIDAY_NTH_MODE, false);
  // Switching off must leave no old choice behind, and the substitute box becomes usable again.
  EXPECT_EQ(CurSel(h, IDC_HOLIDAY_NTH), -1);
  EXPECT_EQ(CurSel(h, IDC_HOLIDAY_WEEKDAY), -1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_HOLIDAY_SUBSTITUTE)));
}

TEST_F(HolidayDialog, AddingRefusesAnEmptyOrLongNameAndAsksBeforeOverwriting) {
  WriteRules({"1,1,1,0,0,0,New Year"});
  auto d = Open();
  HWND h = d->hwnd();
  {
    Boxes boxes;
    TypeName(*d, L"");
    Click(h, IDC_HOLIDAY_ADD);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, L"请设定节日名称。");
    EXPECT_TRUE(boxes.calls[0].type & MB_SYSTEMMODAL);
    // The focus goes to the field at fault, so the user can type at once.
    EXPECT_EQ(GetFocus(), GetDlgItem(h, IDC_HOLIDAY_NAME));
    TypeName(*d, std::wstring(21, L'节'));  // 21 characters, 42 bytes
    Click(h, IDC_HOLIDAY_ADD);
    ASSERT_EQ(boxes.calls.size(), 2u);
    // The limit counts bytes of the file's code page, and the message says so.
    EXPECT_EQ(boxes.calls[1].text, L"节日名称不能超过 40 个字节（一个汉字占 2 个字节）。");
    EXPECT_EQ(d->list().RowCount(), 1);
    // 20 characters of two bytes each make exactly 40, the longest name accepted.
    TypeName(*d, std::wstring(20, L'节'));  // 40 bytes: taken
    Click(h, IDC_HOLIDAY_ADD);
    EXPECT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(d->list().RowCount(), 2);
    SelectRow(*d, std::wstring(20, L'节'));
    // The inner hook takes over the delete question, so boxes keeps its count of two. Both objects
    // end at the same brace, so the outer one is not needed again.
    Boxes yes({IDYES});
    Click(h, IDC_HOLIDAY_DELETE);
    EXPECT_EQ(d->list().RowCount(), 1);
  }
  // A new fixed date.
  SetDate(*d, 5, 3);
  SetCheck(h, IDC_HOLIDAY_SUBSTITUTE, true);
  TypeName(*d, L"Constitution");
  Click(h, IDC_HOLIDAY_ADD);
  EXPECT_EQ(Rows(*d), (std::vector<std::wstring>{L" 1月  1日|●|New Year", L" 5月  3日|●|Constitution"}));
  // Row 1 because May sorts after January; the selection follows the new rule to its sorted place.
  EXPECT_EQ(d->list().GetFirstSelected(), 1) << "the new row is selected";
  EXPECT_EQ(TextOf(h, IDC_HOLIDAY_NAME), L"") << "the fields are cleared";
  EXPECT_EQ(IsDlgButtonChecked(h, IDC_HOLIDAY_SUBSTITUTE), BST_UNCHECKED);
  EXPECT_EQ(GetFocus(), GetDlgItem(h, IDC_HOLIDAY_DATE));

  // The same name as an existing rule: its row is selected and No keeps it.
  SetCheck(h, IDC_HOLIDAY_NTH_MODE, true);
  SetDate(*d, 1, 1);
  TypeName(*d, L"Constitution");
  {
    Boxes boxes({IDNO});
    Click(h, IDC_HOLIDAY_ADD);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, L"已存在同一名称的节日。\n确定覆盖吗？");
    EXPECT_TRUE(boxes.calls[0].type & MB_YESNO);
    // Read after the answer No: the existing rule stays selected, so the user can see what the
    // question was about.
    EXPECT_EQ(d->list().CellText(d->list().GetFirstSelected(), 3), L"Constitution");
  }
  EXPECT_EQ(Rows(*d)[1], L" 5月  3日|●|Constitution");
  {
    Boxes boxes({IDYES});
    // Nothing is typed again: No has left the fields filled, and the same click now overwrites.
    Click(h, IDC_HOLIDAY_ADD);
  }
  EXPECT_EQ(Rows(*d), (std::vector<std::wstring>{L" 1月  1日|●|New Year", L" 1月 第２周周一|－|Constitution"}));
  // The rule is replaced in its own slot; the table does not grow and the other rule is not moved.
  EXPECT_EQ(d->table().slots[1].day, 1);
  // The old rule had a substitute day, which an nth-weekday rule does not carry, so the flag must
  // not survive the overwrite.
  EXPECT_EQ(d->table().slots[1].hasSubstitute, 0);
}

TEST_F(HolidayDialog, DeletingSelectsTheRowNowInItsPlaceOrTheNewLast) {
  WriteRules({"1,1,0,0,0,0,A", "2,1,0,0,0,0,B", "3,1,0,0,0,0,C"});
  auto d = Open();
  HWND h = d->hwnd();
  SelectRow(*d, L"B");
  {
    Boxes boxes({IDNO});
    Click(h, IDC_HOLIDAY_DELETE);
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{L"即将删除选择的节日。\n确定吗？"});
    EXPECT_EQ(d->list().RowCount(), 3);
  }
  // One answer for each of the three deletions below. A fourth question would still be recorded,
  // which the last check relies on.
  Boxes boxes({IDYES, IDYES, IDYES});
  Click(h, IDC_HOLIDAY_DELETE);
  EXPECT_EQ(d->list().RowCount(), 2);
  // C has moved up into row 1, where B was, so repeated deletions walk on through the list.
  EXPECT_EQ(d->list().CellText(d->list().GetFirstSelected(), 3), L"C");
  // A month of 0 marks a free slot. The later rules are not shifted down, so the slot numbers held
  // by the other rows stay valid.
  EXPECT_EQ(d->table().slots[1].month, 0) << "the slot is free";
  Click(h, IDC_HOLIDAY_DELETE);
  EXPECT_EQ(d->list().CellText(d->list().GetFirstSelected(), 3), L"A") << "the new last row";
  Click(h, IDC_HOLIDAY_DELETE);
  EXPECT_EQ(d->list().RowCount(), 0);
  // Nothing selected: nothing asked.
  const size_t asked = boxes.calls.size();
  Click(h, IDC_HOLIDAY_DELETE);
  EXPECT_EQ(boxes.calls.size(), asked);
}

TEST_F(HolidayDialog, OkSavesAfterAskingAndTheFileReadsBack) {
  WriteRules({"1,1,1,0,0,0,New Year", "2,29,0,0,0,0,Leap"});
  const std::string before = FileText();
  {
    auto d = Open();
    // Done before the two lists are set, because the switch preselects its own entries and would
    // replace the choices.
    SetCheck(d->hwnd(), IDC_HOLIDAY_NTH_MODE, true);
    SelectInCombo(d->hwnd(), IDC_HOLIDAY_NTH, 2);
    SelectInCombo(d->hwnd(), IDC_HOLIDAY_WEEKDAY, 4);
    SetDate(*d, 11, 1);
    TypeName(*d, L"感恩节");
    Click(d->hwnd(), IDC_HOLIDAY_ADD);
    {
      Boxes no({IDNO});
      EXPECT_FALSE(PressOk(*d)) << "No stays open";
      EXPECT_EQ(no.Texts(), std::vector<std::wstring>{L"即将保存所做的设置。确定吗？"});
    }
    // Checked between No and Yes: adding a rule changes only the table in memory, and the file
    // waits for the confirmed OK.
    EXPECT_EQ(FileText(), before);
    Boxes yes({IDYES});
    EXPECT_TRUE(PressOk(*d));
  }
  // Read back with the file reader itself, without the dialog, so an error that the dialog makes
  // both ways cannot hide.
  HolidayTable t;
  ASSERT_TRUE(ReadHolidayFile(file_, &t));
  // The two rules of the file fill slots 0 and 1, so the new one took the next free slot.
  EXPECT_EQ(HolidayName(t.slots[2]), u"感恩节");
  EXPECT_EQ(t.slots[2].month, 11);
  EXPECT_EQ(t.slots[2].isNthWeekday, 1);
  EXPECT_EQ(t.slots[2].nthIndex, 2);
  EXPECT_EQ(t.slots[2].weekday, 4);
  EXPECT_EQ(t.slots[1].day, 29);
  // Reopened, the dialog shows what was saved.
  auto again = Open();
  // Index 2 is shown as the third week and weekday 4 as Thursday.
  EXPECT_EQ(Rows(*again), (std::vector<std::wstring>{L" 1月  1日|●|New Year", L" 2月 29日|×|Leap",
                                                     L"11月 第３周周四|－|感恩节"}));
}

TEST_F(HolidayDialog, ANameWithAnExclamationMarkReadsBackAsTyped) {
  WriteRules({"1,1,1,0,0,0,New Year"});
  {
    auto d = Open();
    SetDate(*d, 6, 1);
    // One mark inside the name and one at its end, so a reader that treats the character specially
    // would cut or change the name.
    TypeName(*d, L"Hooray! Summer!");
    Click(d->hwnd(), IDC_HOLIDAY_ADD);
    Boxes yes({IDYES});
    ASSERT_TRUE(PressOk(*d));
  }
  auto again = Open();
  EXPECT_EQ(Rows(*again), (std::vector<std::wstring>{L" 1月  1日|●|New Year", L" 6月  1日|×|Hooray! Summer!"}));
}

TEST_F(HolidayDialog, AFileSavedAsUTF8ShowsItsNamesAndIsSavedAsUTF8) {
  // "元旦" and "国庆节" as Notepad saves them, with its byte-order mark.
  const std::string text = "\xef\xbb\xbf" "1,1,1,0,0,0,\xe5\x85\x83\xe6\x97\xa6\r\n"
                           "10,1,0,0,0,0,\xe5\x9b\xbd\xe5\xba\x86\xe8\x8a\x82\r\n";
  // The literal above is split after the byte-order mark because a hex escape takes in all the hex
  // digits that follow, and the 1 of the first rule would join it.
  WriteFileBytes(file_.string(), std::vector<uint8_t>(text.begin(), text.end()));
  {
    auto d = Open();
    EXPECT_EQ(Rows(*d), (std::vector<std::wstring>{L" 1月  1日|●|元旦", L"10月  1日|×|国庆节"}));
    SetDate(*d, 5, 1);
    TypeName(*d, L"劳动节");
    Click(d->hwnd(), IDC_HOLIDAY_ADD);
    Boxes yes({IDYES});
    ASSERT_TRUE(PressOk(*d));
  }
  // The old bytes must come back unchanged, mark included, with the new rule after them. May
  // stands after October because the file keeps slot order; only the list is sorted.
  EXPECT_EQ(FileText(), text + "5,1,0,0,0,0,\xe5\x8a\xb3\xe5\x8a\xa8\xe8\x8a\x82\r\n");
}

TEST_F(HolidayDialog, CancelLeavesTheFileAndAFailedSaveKeepsTheDialogOpen) {
  WriteRules({"1,1,1,0,0,0,New Year"});
  const std::string before = FileText();
  {
    auto d = Open();
    SelectRow(*d, L"New Year");
    Boxes boxes({IDYES});
    Click(d->hwnd(), IDC_HOLIDAY_DELETE);
    // The table now differs from the file in two ways, a rule removed and one added, and Cancel
    // has to drop both.
    TypeName(*d, L"Other");
    Click(d->hwnd(), IDC_HOLIDAY_ADD);
    HWND h = d->hwnd();
    SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(h));
  }
  EXPECT_EQ(FileText(), before);
  {
    auto d = Open();
    // Another program holds the file without sharing: the save fails.
    HANDLE lock = CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    // One answer is enough: Yes goes to the question, and the error message after it gets IDOK
    // from the empty queue.
    Boxes boxes({IDYES});
    EXPECT_FALSE(PressOk(*d));
    // Released before the file is read again below, or that read would fail as the save did.
    CloseHandle(lock);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::wstring>{L"即将保存所做的设置。确定吗？", L"打开节日数据文件失败。"}));
  }
  EXPECT_EQ(FileText(), before);
}

// The festivals are a setting of the dialog, never rules of the file: the
// box shows the stored value, OK stores it beside the saved file, Cancel
// stores nothing.
TEST_F(HolidayDialog, LunarFestivalBoxIsStoredOnOkOnly) {
  // Built before the value is deleted below, so the user's own choice is saved first and put back
  // at the end.
  RegistryGuard guard({settings::kCalLunar.key});
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, (CSettingIO::RootKey() + L"\\DefaultData").c_str(), 0, KEY_SET_VALUE, &key) ==
      ERROR_SUCCESS) {
    // Without a stored value the first dialog has to show the default, whatever this machine had
    // set.
    RegDeleteValueW(key, settings::kCalLunar.key);
    RegCloseKey(key);
  }
  WriteRules({"1,1,1,0,0,0,New Year"});
  {
    auto d = Open();
    EXPECT_EQ(IsDlgButtonChecked(d->hwnd(), IDC_HOLIDAY_LUNAR), BST_CHECKED) << "on by default";
    SetCheck(d->hwnd(), IDC_HOLIDAY_LUNAR, false);
    HWND h = d->hwnd();
    SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(h));
  }
  // The box was cleared in the cancelled dialog, yet the setting still reads as its default of 1.
  EXPECT_EQ(CSettingIO().Get(settings::kCalLunar), 1);
  {
    auto d = Open();
    SetCheck(d->hwnd(), IDC_HOLIDAY_LUNAR, false);
    Boxes yes({IDYES});
    EXPECT_TRUE(PressOk(*d));
  }
  EXPECT_EQ(CSettingIO().Get(settings::kCalLunar), 0);
  // The whole file is compared: it is written again by OK, and its one rule must come out byte for
  // byte the same.
  EXPECT_EQ(FileText(), "1,1,1,0,0,0,New Year\r\n") << "nothing of the festivals in the file";
  // A new dialog starts from the stored 0, so this also shows that the value is read on opening.
  auto again = Open();
  EXPECT_EQ(IsDlgButtonChecked(again->hwnd(), IDC_HOLIDAY_LUNAR), BST_UNCHECKED);
}

}  // namespace
