/*
 * Edits a table of holiday rules in memory and writes it to the file only on OK. The list is a
 * view of that table: each row carries its rule's slot number as item data, and a slot whose month
 * is 0 is free. Editing only copies a rule into the fields; adding under the same name then
 * replaces it. The nth-weekday check box decides which fields are enabled and how the date picker
 * looks. The lunar switch is a separate setting, read on opening and written once the file is
 * saved.
 */
#include "calendar/win/holiday_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "calendar/holiday_file.h"
#include "calendar/win/holiday_file_win.h"
#include "res/resource.h"
#include "settings/cp936_codec.h"
#include "settings/setting_io_win.h"
#include "ui/data_exchange.h"
#include "ui/dpi.h"
#include "ui/message_box.h"
#include "ui/spin.h"

namespace {

// The icon column, then date, substitute day and name; the date column is
// tinted, the last fills the rest of the width.
const ui::ListHeadRecord kColumns[] = {
    {L"", 0, 10, 0, 0, 0},
    {L"节日", 0, 0, ui::kColouredColumn, 0x000000, 0x78FFFF},
    {L"转休日  ", 2, 0, 0, 0, 0},
    {L"节日名称", 0, 0, 0, 0, 0},
    {L"END-LISTHEAD", 0, 0, 0, 0, 0},
};

// Rules store 0-based indexes, so nthIndex 1 is the second week and weekday 0 is Sunday. The
// dialog stores a list's selection directly as the index, so these texts and the shorter ones for
// the rows must keep the same order.
constexpr const wchar_t* kNthTexts[] = {L"第1个", L"第2个", L"第3个", L"第4个", L"第5个"};
constexpr const wchar_t* kWeekdayTexts[] = {L"星期日", L"星期一", L"星期二", L"星期三",
                                            L"星期四", L"星期五", L"星期六"};
constexpr const wchar_t* kNthDigits[] = {L"１", L"２", L"３", L"４", L"５"};
constexpr const wchar_t* kWeekdayChars[] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};
constexpr const wchar_t* kDateFormat = L"M月 d日";
constexpr const wchar_t* kMonthFormat = L" M 月的";
// A leap year, so that the picker can hold 29 February.
constexpr WORD kPickerYear = 2000;

// Pads to two places so that the rows line up: 3 gives " 3" and 12 gives "12". A refused value
// takes two places as well.
std::wstring TwoWide(int v, int lo, int hi) {
  if (v < lo || v > hi) return L" ?";
  wchar_t buf[8];
  swprintf(buf, 8, L"%2d", v);
  return buf;
}

template <size_t N>
std::wstring Pick(const wchar_t* const (&texts)[N], int index) {
  return index >= 0 && size_t(index) < N ? texts[index] : L"?";
}

// Copying unit by unit is enough because wchar_t on Windows is a UTF-16 unit, like char16_t.
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
std::u16string U16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

// The month must already be 1 to 12; SetPickerDate clamps it before calling.
int DaysIn2000(int month) {
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return days[month - 1];
}

}  // namespace

// The limit counts bytes, so the message says bytes, and what a Chinese
// character costs.
std::wstring HolidayNameTooLongMessage() {
  return L"节日名称不能超过 " + std::to_wstring(kHolidayNameMaxBytes) + L" 个字节（一个汉字占 2 个字节）。";
}

std::wstring HolidayRowText(const HolidayRule& rule) {
  std::wstring name = Wide(HolidayName(rule));
  // The row's own separator; the file stores a blank in its place too.
  std::replace(name.begin(), name.end(), L',', L' ');
  const std::wstring month = TwoWide(rule.month, 1, 12);
  // An nth-weekday rule has no substitute day, so that column shows a dash. Month 5, nthIndex 1,
  // weekday 0 gives ", 5月 第２周周日,－," and the name.
  if (rule.isNthWeekday)
    return L"," + month + L"月 第" + Pick(kNthDigits, rule.nthIndex) + L"周周" + Pick(kWeekdayChars, rule.weekday) +
           L",－," + name;
  // Month 10, day 1 with a substitute gives ",10月  1日,●," and the name.
  return L"," + month + L"月 " + TwoWide(rule.day, 1, 31) + L"日," + (rule.hasSubstitute == 1 ? L"●" : L"×") + L"," +
         name;
}

CHolidayDlg::CHolidayDlg(HWND parent) : CHolidayDlg(parent, HolidayFiles()) {}

CHolidayDlg::CHolidayDlg(HWND parent, std::filesystem::path file) : CHolidayDlg(parent, HolidayFilePlaces{file, file}) {}

CHolidayDlg::CHolidayDlg(HWND parent, HolidayFilePlaces places)
    : ui::Dialog(IDD_HOLIDAY, parent), files_(std::move(places)), table_(new HolidayTable) {
  ClearHolidayTable(table_);
  // The list and date picker classes must be registered before the dialog is created from its
  // template, or the creation fails.
  ui::UseCommonControls(ICC_LISTVIEW_CLASSES | ICC_DATE_CLASSES);
}

CHolidayDlg::~CHolidayDlg() {
  // The list must let go of its font before the font goes.
  if (hwnd()) DestroyWindow(hwnd());
  if (listFont_) DeleteObject(listFont_);
  delete table_;
}

// The order matters: the list is attached before it gets its font and columns, the table is loaded
// before BuildList turns it into rows, and the two drop-down lists are filled before anything
// selects in them.
BOOL CHolidayDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  list_.Attach(hwnd(), IDC_HOLIDAY_LIST);
  // 12 pixels at 96 DPI, as many points at the window's own DPI.
  listFont_ = CreateFontW(ui::ScaleToDpi(12, ui::WindowDpi(hwnd())), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");
  if (listFont_) SendMessageW(list_.hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(listFont_), FALSE);
  // This limit counts characters, so 40 Chinese characters still fit although they take 80 bytes.
  // OnAdd therefore measures the encoded name again.
  SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_NAME, EM_LIMITTEXT, kHolidayNameMaxBytes, 0);
  for (const wchar_t* t : kNthTexts)
    SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_NTH, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  for (const wchar_t* t : kWeekdayTexts)
    SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_WEEKDAY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  SetPickerFormat(false);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  SetPickerDate(now.wMonth, now.wDay);

  list_.SetupColumns(kColumns, false, LVS_EX_GRIDLINES);
  const int icons[] = {IDI_HOLIDAY_ROW, -1};
  list_.SetIconList(icons, 10, 16);
  // A missing file has been reported; the list starts empty.
  LoadHolidays(hwnd(), files_.readFrom, table_);
  BuildList(false);
  OnNthSwitch();
  CheckDlgButton(hwnd(), IDC_HOLIDAY_LUNAR, CSettingIO().Get(settings::kCalLunar) != 0 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// Only the display changes. With the month format the picker still holds a day, which OnAdd
// replaces by 1.
void CHolidayDlg::SetPickerFormat(bool nth) {
  SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_DATE, DTM_SETFORMATW, 0,
                      reinterpret_cast<LPARAM>(nth ? kMonthFormat : kDateFormat));
}

// The month is clamped first because the day's limit depends on it: month 2, day 31 becomes 29
// February. An impossible date would be refused by the picker, which would keep its old one.
void CHolidayDlg::SetPickerDate(int month, int day) {
  SYSTEMTIME t{};
  t.wYear = kPickerYear;
  t.wMonth = WORD(std::clamp(month, 1, 12));
  t.wDay = WORD(std::clamp(day, 1, DaysIn2000(t.wMonth)));
  SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_DATE, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
}

void CHolidayDlg::BuildList(bool keepScroll) {
  // Read before the rows go, since an emptied list has lost its scroll position.
  const int top = int(SendMessageW(list_.hwnd(), LVM_GETTOPINDEX, 0, 0));
  list_.DeleteAll();
  // The slot goes along as the row's data; sorting reorders the rows, so a row number says nothing
  // about the slot.
  for (int slot = 0; slot < kHolidaySlots; ++slot)
    if (table_->slots[slot].month != 0) list_.AddTextRow(-1, HolidayRowText(table_->slots[slot]), L',', slot, 0);
  list_.AutoSizeColumns();
  list_.SortByColumn(1, true);
  if (keepScroll && top > 0 && list_.RowCount() > 0) {
    // The message takes the wanted part of the row from the rectangle's left member, hence the
    // initial value.
    RECT row{LVIR_BOUNDS};
    SendMessageW(list_.hwnd(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    // A report list scrolls by pixels: a top row of 10 with rows 17 pixels high gives 170.
    SendMessageW(list_.hwnd(), LVM_SCROLL, 0, top * (row.bottom - row.top));
  }
}

// Follows the check box in both directions and overwrites the two selections, so a caller with
// selections of its own must make them afterwards.
void CHolidayDlg::OnNthSwitch() {
  const bool nth = ui::GetCheckField(hwnd(), IDC_HOLIDAY_NTH_MODE) != 0;
  EnableWindow(Item(IDC_HOLIDAY_NTH), nth);
  EnableWindow(Item(IDC_HOLIDAY_WEEKDAY), nth);
  EnableWindow(Item(IDC_HOLIDAY_SUBSTITUTE), !nth);
  SetPickerFormat(nth);
  // Index 1 is the second entry in each list, together the second Monday; -1 clears the selection.
  SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_NTH, CB_SETCURSEL, nth ? 1 : -1, 0);
  SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_WEEKDAY, CB_SETCURSEL, nth ? 1 : -1, 0);
}

// The name is the key: a rule whose name is already in the table replaces that one after a
// question, and any other takes the first free slot. The table changes only after every check has
// passed.
void CHolidayDlg::OnAdd() {
  const std::wstring name = ItemText(IDC_HOLIDAY_NAME);
  if (name.empty()) {
    ui::Warn(hwnd(), L"请设定节日名称。");
    ui::FocusField(hwnd(), IDC_HOLIDAY_NAME);
    return;
  }
  // The file keeps names in code page 936; a longer one would be cut.
  if (EncodeCp936(U16(name)).size() > kHolidayNameMaxBytes) {
    ui::Warn(hwnd(), HolidayNameTooLongMessage());
    ui::FocusField(hwnd(), IDC_HOLIDAY_NAME);
    return;
  }
  SYSTEMTIME date{};
  SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_DATE, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
  HolidayRule rule;
  std::memset(&rule, 0, sizeof rule);
  // The month must not be 0, since that would mark the slot as free and hide the rule.
  rule.month = std::clamp(int(date.wMonth), 1, 12);
  rule.day = std::clamp(int(date.wDay), 1, 31);
  rule.hasSubstitute = ui::GetCheckField(hwnd(), IDC_HOLIDAY_SUBSTITUTE);
  rule.isNthWeekday = ui::GetCheckField(hwnd(), IDC_HOLIDAY_NTH_MODE);
  if (rule.isNthWeekday) {
    // Without a selection the list answers -1, which becomes the first entry.
    rule.nthIndex = std::max(0, int(SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_NTH, CB_GETCURSEL, 0, 0)));
    rule.weekday = std::max(0, int(SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_WEEKDAY, CB_GETCURSEL, 0, 0)));
    rule.hasSubstitute = 0;
    rule.day = 1;
  }
  SetHolidayName(&rule, U16(name));

  int slot = -1;
  // Both names are read back from rules, so the new one is compared in the form in which it is
  // stored.
  for (int i = 0; i < kHolidaySlots && slot < 0; ++i)
    if (table_->slots[i].month != 0 && HolidayName(table_->slots[i]) == HolidayName(rule)) slot = i;
  if (slot >= 0) {
    const int row = list_.FindItemByData(slot);
    // Shows the user which rule would be replaced before asking.
    if (row >= 0) list_.SelectItem(row, true, true, true);
    if (ui::Ask(hwnd(), L"已存在同一名称的节日。\n确定覆盖吗？") != IDYES) return;
  } else {
    for (int i = 0; i < kHolidaySlots && slot < 0; ++i)
      if (table_->slots[i].month == 0) slot = i;
    if (slot < 0) {
      ui::Warn(hwnd(), L"节日数量已达上限，无法添加。");
      return;
    }
  }
  table_->slots[slot] = rule;
  BuildList(true);
  // The rebuild sorted the rows anew, so the row is looked up again by its slot.
  const int row = list_.FindItemByData(slot);
  if (row >= 0) list_.SelectItem(row, true, true, true);
  ClearFields();
}

// Leaves the date alone. The enabled fields end as OnNthSwitch would set them for an unchecked
// box.
void CHolidayDlg::ClearFields() {
  ui::SetCheckField(hwnd(), IDC_HOLIDAY_SUBSTITUTE, 0);
  ui::SetCheckField(hwnd(), IDC_HOLIDAY_NTH_MODE, 0);
  SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_NTH, CB_SETCURSEL, WPARAM(-1), 0);
  SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_WEEKDAY, CB_SETCURSEL, WPARAM(-1), 0);
  SetItemText(IDC_HOLIDAY_NAME, L"");
  EnableWindow(Item(IDC_HOLIDAY_NTH), FALSE);
  EnableWindow(Item(IDC_HOLIDAY_WEEKDAY), FALSE);
  EnableWindow(Item(IDC_HOLIDAY_SUBSTITUTE), TRUE);
  SetPickerFormat(false);
  // Moving the focus through the dialog, not with SetFocus, keeps the default button's marking
  // right.
  SendMessageW(hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_HOLIDAY_DATE)), TRUE);
}

// The table is not touched here. OnAdd matches by name, so adding with a changed name makes a
// second rule and keeps the old one.
void CHolidayDlg::OnEdit() {
  const LPARAM slot = list_.GetItemDataAt(list_.GetFirstSelected());
  if (slot < 0 || slot >= kHolidaySlots) return;
  const HolidayRule& rule = table_->slots[slot];
  SetItemText(IDC_HOLIDAY_NAME, Wide(HolidayName(rule)));
  SetPickerDate(rule.month, rule.day);
  ui::SetCheckField(hwnd(), IDC_HOLIDAY_SUBSTITUTE, rule.hasSubstitute == 1);
  ui::SetCheckField(hwnd(), IDC_HOLIDAY_NTH_MODE, rule.isNthWeekday == 1);
  // Must come before the selections below, because it resets both lists.
  OnNthSwitch();
  if (rule.isNthWeekday == 1) {
    // An entry outside the lists leaves its list without selection.
    const int nth = rule.nthIndex >= 0 && rule.nthIndex < 5 ? rule.nthIndex : -1;
    const int weekday = rule.weekday >= 0 && rule.weekday < 7 ? rule.weekday : -1;
    SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_NTH, CB_SETCURSEL, WPARAM(nth), 0);
    SendDlgItemMessageW(hwnd(), IDC_HOLIDAY_WEEKDAY, CB_SETCURSEL, WPARAM(weekday), 0);
    ui::SetCheckField(hwnd(), IDC_HOLIDAY_SUBSTITUTE, 0);
  }
}

void CHolidayDlg::OnDelete() {
  const int row = list_.GetFirstSelected();
  const LPARAM slot = list_.GetItemDataAt(row);
  if (slot < 0 || slot >= kHolidaySlots) return;
  if (ui::Ask(hwnd(), L"即将删除选择的节日。\n确定吗？") != IDYES) return;
  // Zeroing sets the month to 0 and so frees the slot. The other rules keep their slots, so the
  // data of the remaining rows stays right without a rebuild.
  std::memset(&table_->slots[slot], 0, sizeof table_->slots[slot]);
  SendMessageW(list_.hwnd(), LVM_DELETEITEM, row, 0);
  const int count = list_.RowCount();
  // The row that moved up is selected, or the new last one: deleting row 4 of 5 rows numbered from
  // 0 selects row 3.
  if (count > 0) list_.SelectItem(std::min(row, count - 1), true, true, true);
}

// The file goes first, so a failed save leaves the lunar setting unchanged too.
void CHolidayDlg::OnOK() {
  if (ui::Ask(hwnd(), L"即将保存所做的设置。确定吗？") != IDYES) return;
  // A failed save has been reported and leaves the old file; stay open.
  if (!SaveHolidays(hwnd(), files_.saveTo, *table_)) return;
  // The festivals are a setting beside the file, never rules in it.
  CSettingIO().Write(settings::kCalLunar, IsDlgButtonChecked(hwnd(), IDC_HOLIDAY_LUNAR) == BST_CHECKED ? 1 : 0);
  ui::Dialog::OnOK();
}

void CHolidayDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDC_HOLIDAY_NTH_MODE:
      if (code == BN_CLICKED) OnNthSwitch();
      return;
    case IDC_HOLIDAY_ADD:
      if (code == BN_CLICKED) OnAdd();
      return;
    case IDC_HOLIDAY_EDIT:
      if (code == BN_CLICKED) OnEdit();
      return;
    case IDC_HOLIDAY_DELETE:
      if (code == BN_CLICKED) OnDelete();
      return;
  }
  ui::Dialog::OnCommand(id, code, control);
}

INT_PTR CHolidayDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DRAWITEM:
      if (list_.OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      // Tested before the list sees the notification, so that a double click acts like the edit
      // button.
      if (header->hwndFrom == list_.hwnd() && header->code == NM_DBLCLK) {
        OnEdit();
        return TRUE;
      }
      if (list_.OnNotify(header)) return TRUE;
      break;
    }
  }
  return ui::Dialog::HandleMessage(msg, wp, lp);
}
