/*
 * Runs the calendar editor: a small toolbar window with a fixed set of calendar panels laid over a
 * rebuilt wallpaper. OnInitDialog loads settings and holidays, prepares the background and reopens
 * the saved calendars; after that RunCommand dispatches the work, whether it comes from the menu
 * or from the panels. The panels draw on state kept here (style, holidays, background, guide flag,
 * blink phase), so a change to it is followed by restyling or repainting them. Generating or
 * leaving ends in CloseCalendarEditor, which stores the settings and gives the main-window role
 * back.
 */
#include "calendar/win/calendar_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "calendar/arrange.h"
#include "calendar/win/arrange_commands.h"
#include "calendar/win/background.h"
#include "calendar/win/calendar_render.h"
#include "calendar/win/calendar_store.h"
#include "calendar/win/generate.h"
#include "calendar/win/holiday_file_win.h"
#include "desktop/monitors_win.h"
#include "desktop/wallpaper.h"
#include "image/dib.h"
#include "calendar/win/calendar_style_dlg.h"
#include "calendar/win/calendar_style_settings.h"
#include "calendar/win/holiday_dlg.h"
#include "calendar/win/year_month_dlg.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "ui/app.h"
#include "ui/dpi.h"
#include "ui/message_box.h"
#include "ui/raise.h"
#include "ui/wait_cursor.h"

namespace {

// The editor's two confirmations stay above every window, as its warnings
// do: the calendars they are about are topmost pop-ups of their own.
int AskSystemModal(HWND owner, const std::wstring& text) {
  return ui::ShowMessage(owner, text, MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL);
}

// The program's own dialogs; tests install stand-ins.
INT_PTR RunStyleDialog(HWND owner, CalendarStyle* style, int openCount) {
  CCalendarStyleDlg dlg(style, openCount, owner);
  return dlg.DoModal();
}
INT_PTR RunHolidayDialog(HWND owner) {
  CHolidayDlg dlg(owner);
  return dlg.DoModal();
}
INT_PTR RunYearMonthDialog(HWND owner, int* year, int* month) {
  CYearMonthDlg dlg(owner);
  const INT_PTR result = dlg.DoModal();
  // The outputs are written on OK alone, so the caller's starting values survive a cancel.
  if (result == IDOK) {
    *year = dlg.year();
    *month = dlg.month();
  }
  return result;
}

// Replaceable through SetCalendarEditorDialogs. The commands test their entry first, so an empty
// one turns that command into a no-op.
CalendarEditorDialogs g_dialogs{RunStyleDialog, RunHolidayDialog, RunYearMonthDialog};
// Null means that OnInitDialog uses PrepareBackground.
BackgroundMaker g_backgroundMaker = nullptr;

int ThisYear() {
  int year = 0, month = 0;
  CalendarNow(&year, &month);
  return year;
}

// The order calendars are drawn in, bottom first: not yet ranked, then rank
// 20 down to 1 (the one focused last on top); slot order within a rank.
std::vector<int> BottomToTop(const std::unique_ptr<CCalendarPanelDlg> (&slots)[kCalendarSlots]) {
  // With ranks 2, 0 and 1 in slots 0, 1 and 2 the order is 1, 0, 2: the unranked one at the
  // bottom, rank 1 last and so on top.
  std::vector<int> order;
  for (int i = 0; i < kCalendarSlots; ++i)
    if (slots[i]->InUse() && (slots[i]->stackRank <= 0 || slots[i]->stackRank > kCalendarSlots)) order.push_back(i);
  for (int rank = kCalendarSlots; rank >= 1; --rank)
    for (int i = 0; i < kCalendarSlots; ++i)
      if (slots[i]->InUse() && slots[i]->stackRank == rank) order.push_back(i);
  return order;
}

}  // namespace

// Hands back the previous set, so that a test can put it in place again afterwards.
CalendarEditorDialogs SetCalendarEditorDialogs(CalendarEditorDialogs dialogs) {
  return std::exchange(g_dialogs, std::move(dialogs));
}
BackgroundMaker SetCalendarBackgroundMaker(BackgroundMaker maker) { return std::exchange(g_backgroundMaker, maker); }

CalendarStyle LoadCalendarStyleSettings() {
  // The defaults are laid down first and the stored settings are then read over them.
  CalendarStyle s = DefaultCalendarStyle();
  ReadCalendarStyleSettings(&s);
  return s;
}

void SaveCalendarStyleSettings(const CalendarStyle& s) { WriteCalendarStyleSettings(s); }

CCalendarDlg::CCalendarDlg(HWND previousMain, HWND parent)
    : ui::Dialog(IDD_CALENDAR_EDITOR, parent), previousMain_(previousMain), holidays_(new HolidayTable{}) {
  // Each slot has its panel object from here on, open or not, which is why the loops below ask
  // InUse() and never test for null.
  for (auto& s : slots_) s = std::make_unique<CCalendarPanelDlg>();
}

CCalendarDlg::~CCalendarDlg() {
  // Destroyed here, while this class still handles its own WM_DESTROY.
  if (hwnd()) DestroyWindow(hwnd());
  for (auto& s : slots_) s->Delete();
}

int CCalendarDlg::OpenCount() const {
  int n = 0;
  for (const auto& s : slots_) n += s->InUse() ? 1 : 0;
  return n;
}

bool CCalendarDlg::CreateToolbar() {
  toolbar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                             WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_TOP | CCS_NODIVIDER, 0, 0, 0, 0, hwnd(),
                             reinterpret_cast<HMENU>(INT_PTR(IDC_CAL_TOOLBAR)), ui::Instance(), nullptr);
  if (!toolbar_) return false;
  // The toolbar has to know the structure size before any button is added.
  SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(toolbar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  // The list of strings ends with an empty one, made by the last \0 and the literal's own
  // terminator. The result is the index of the first string added; the others follow it, hence
  // first + i below.
  const int first = int(SendMessageW(toolbar_, TB_ADDSTRINGW, 0, LPARAM(L"确定\0功能\0退出\0")));
  if (first < 0) return false;
  TBBUTTON buttons[3] = {};
  const int ids[3] = {ID_CAL_GENERATE, ID_CAL_FUNCTIONS, ID_CAL_LEAVE};
  for (int i = 0; i < 3; ++i) {
    buttons[i].iBitmap = I_IMAGENONE;
    buttons[i].idCommand = ids[i];
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = BTNS_BUTTON;
    buttons[i].iString = first + i;
  }
  if (!SendMessageW(toolbar_, TB_ADDBUTTONSW, 3, LPARAM(buttons))) return false;
  // Sized for 96 DPI; at another DPI the buttons keep their size on screen.
  const UINT dpi = ui::WindowDpi(hwnd());
  SendMessageW(toolbar_, TB_SETBUTTONSIZE, 0, MAKELPARAM(ui::ScaleToDpi(38, dpi), ui::ScaleToDpi(30, dpi)));
  SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
  return true;
}

BOOL CCalendarDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // From here the editor holds the main-window role; closing or destroying it gives the role back
  // to previousMain_.
  ui::SetMainWindow(hwnd());
  if (!CreateToolbar()) {
    ui::Warn(hwnd(), L"处理窗口初始化失败。");
    EndDialog(IDCANCEL);
    return TRUE;
  }
  CSettingIO io;
  WINDOWPLACEMENT wp{};
  if (io.ReadPlacement(settings::kCalendWindowData, &wp)) {
    // Applied hidden, so that the window does not appear at its stored size. Only the position
    // lasts: SetWindowPos below sizes the window to the toolbar and shows it without moving it.
    wp.showCmd = SW_HIDE;
    SetWindowPlacement(hwnd(), &wp);
  }
  // Button 2 is the last one, so its right and bottom edges give the room the buttons take; frame
  // and caption are added to them.
  RECT button{};
  SendMessageW(toolbar_, TB_GETITEMRECT, 2, LPARAM(&button));
  const int width = button.right + GetSystemMetrics(SM_CXDLGFRAME) + 15;
  const int height = button.bottom + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 6;
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, width, height, SWP_NOMOVE | SWP_SHOWWINDOW);

  // Anything stored other than 1 counts as off, which keeps both flags at 0 or 1 for the tests and
  // toggles below.
  guideFlag = io.Get(settings::kCalGuideFlg) == 1 ? 1 : 0;
  moveTogether = io.Get(settings::kCalSetMoveFlg) == 1 ? 1 : 0;
  // A COLORREF keeps its colour in the low 24 bits; the mask drops whatever else the stored number
  // holds.
  fillColour = COLORREF(io.Get(settings::kCalPaintColor)) & 0xFFFFFF;
  style_ = LoadCalendarStyleSettings();
  // A missing holiday file has told the user; the calendars simply show none.
  LoadHolidays(hwnd(), HolidayFilePath(), holidays_.get());

  // The preparation keeps this thread reading messages (it runs as a job):
  // a command arriving meanwhile, posted by the tray or another program or
  // sent by anyone, would find no background and no calendars yet. It waits,
  // as it waited in the queue while the preparation held the thread, and
  // runs in its turn once the editor is ready.
  size_t bytes = 0;
  preparing_ = true;
  uint8_t* picture = (g_backgroundMaker ? g_backgroundMaker : PrepareBackground)(hwnd(), &bytes);
  preparing_ = false;
  if (!hwnd()) {  // destroyed by what the preparation dispatched
    DibFree(picture);
    return TRUE;
  }
  if (!picture || !background_.Attach(picture, bytes, nullptr)) {
    // With no background the editor closes, so commands that waited for it are dropped instead of
    // being posted to a dying window.
    deferred_.clear();
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // Started only after the preparation, which dispatches messages and would otherwise let ticks in
  // before the editor is ready.
  SetTimer(hwnd(), kCalendarButtonTimer, 100, nullptr);
  SetTimer(hwnd(), kCalendarBlinkTimer, 500, nullptr);
  // Before RunDeferred, so that the commands which waited find the restored calendars open.
  RestoreArrangement();
  RunDeferred();
  return TRUE;
}

// Posted again in their order: they run from the message loop, never inside
// the initialisation (a command may ask a question or start a job).
void CCalendarDlg::RunDeferred() {
  std::vector<Deferred> waiting;
  // Taken out in one step, leaving deferred_ empty. preparing_ is already false here, so the
  // posted messages are handled on arrival and not put aside again.
  waiting.swap(deferred_);
  for (const Deferred& d : waiting) PostMessageW(hwnd(), d.msg, d.wp, d.lp);
}

// The calendars of the last generated wallpaper, each at its place, for the
// months their offsets give now. Nothing kept, nothing opened.
void CCalendarDlg::RestoreArrangement() {
  SavedArrangement a;
  if (!LoadCalendarArrangement(&a)) return;
  int year = 0, month = 0;
  CalendarNow(&year, &month);
  ui::WaitCursor wait;
  // Kept in the background's coordinates; windows take the screen's.
  const POINT origin = BackgroundOrigin();
  for (const SavedCalendar& c : a.calendars) {
    CalendarStyle copy = c.style;
    SavedCalendarMonth(c, year, month, &copy.year, &copy.month);
    // Two saved calendars can meet on one month: generated in December 2024, "this month" and
    // January of this year both give January 2025 a month later. The first keeps the month and the
    // second is skipped.
    if (copy.year < 1 || copy.year > 9999 || FindOpen(copy.year, copy.month) >= 0) continue;
    const int slot = FreeSlot();
    // Without a free slot the remaining calendars have no place either, whereas one that fails to
    // open below does not stop the rest.
    if (slot < 0) break;
    if (!OpenInSlot(slot, copy, c.left + origin.x, c.top + origin.y)) continue;
    // Has to follow OpenInSlot, which resets the flag to false.
    inYear_[slot] = c.inYear;
  }
}

// The slot showing that month, or -1. Both AddCalendar and RestoreArrangement ask here before
// opening, so a month is open at most once and the result is unambiguous.
int CCalendarDlg::FindOpen(int year, int month) const {
  for (int i = 0; i < kCalendarSlots; ++i)
    if (slots_[i]->InUse() && slots_[i]->style.year == year && slots_[i]->style.month == month) return i;
  return -1;
}

int CCalendarDlg::FreeSlot() const {
  for (int i = 0; i < kCalendarSlots; ++i)
    if (!slots_[i]->InUse()) return i;
  return -1;
}

// Renders the month and shows it in the given slot, which the caller has checked to be free. The
// style is taken by value because the renderer gets a pointer to it, and it is this copy, after
// rendering, that the panel receives.
bool CCalendarDlg::OpenInSlot(int slot, CalendarStyle copy, int x, int y) {
  uint8_t* dib = RenderCalendar(hwnd(), &copy, *holidays_);
  if (!dib) return false;
  CCalendarPanelDlg& panel = *slots_[slot];
  // A new panel starts with the current guide flag and blink phase, so that it is in step with
  // those already open.
  panel.guide = guideFlag;
  panel.blinkPhase = blinkPhase;
  inYear_[slot] = false;
  return panel.Open(dib, size_t(DibPackedSize(*DibHead(dib))), copy, previousMain_, hwnd(), &background_, x, y);
}

// With `report` false a month that is already open counts as success, which lets AddYear run past
// it. A lack of slots is reported either way.
bool CCalendarDlg::AddCalendar(int year, int month, bool report) {
  ui::WaitCursor wait;
  if (FindOpen(year, month) >= 0) {
    if (!report) return true;
    wchar_t text[64];
    std::swprintf(text, 64, L"%04d年%2d月的日历已经打开。", year, month);
    ui::Warn(hwnd(), text);
    return false;
  }
  const int slot = FreeSlot();
  if (slot < 0) {
    ui::Warn(hwnd(), L"不能再打开更多日历。");
    return false;
  }
  CalendarStyle copy = style_;
  copy.year = year;
  copy.month = month;
  // Cascades new calendars by one caption height, starting a new diagonal after 12. With a height
  // of 23, slot 1 opens at (23, 23), slot 12 at (0, 23) and slot 13 at (23, 46).
  const int h = GetSystemMetrics(SM_CYCAPTION);
  const int x = h * (slot % 12);
  const int y = x + h * (slot / 12);
  return OpenInSlot(slot, copy, x, y);
}

void CCalendarDlg::AddYear(int year) {
  ui::WaitCursor wait;
  for (int month = 1; month <= 12; ++month) {
    // Noted before adding: a month opened earlier on its own keeps its inYear_ flag, and only
    // those opened by this command are tied to the year.
    const bool fresh = FindOpen(year, month) < 0;
    // Stops at the first failure, so a full editor warns once and not for each month left.
    if (!AddCalendar(year, month, false)) break;
    // These keep their place in the year when the wallpaper is redrawn.
    const int slot = FindOpen(year, month);
    if (fresh && slot >= 0) inYear_[slot] = true;
  }
}

// Redraws the open calendars from style_ and the holiday table; each keeps just its own year and
// month.
void CCalendarDlg::RestyleCalendars() {
  ui::WaitCursor wait;
  bool kept = false;  // a calendar that could not take its new picture
  for (int i : BottomToTop(slots_)) {
    CCalendarPanelDlg& panel = *slots_[i];
    CalendarStyle copy = style_;
    copy.year = panel.style.year;
    copy.month = panel.style.month;
    uint8_t* dib = RenderCalendar(hwnd(), &copy, *holidays_);
    if (!dib) break;  // the renderer has said why
    // A panel that refuses its picture does not hold up the others; one warning after the loop
    // covers them all.
    if (!panel.Restyle(dib, size_t(DibPackedSize(*DibHead(dib))), copy)) kept = true;
  }
  if (kept) ui::Warn(hwnd(), L"无法更改日历样式，保留原来的日历。");
}

// Lines the open calendars up as the command's table entry says. `which` records the slot behind
// each item, because closed slots leave gaps: with slots 0 and 3 open, item 1 is slot 3.
void CCalendarDlg::Arrange(int command) {
  const ArrangeCommand* c = FindArrangeCommand(command);
  if (!c) return;
  std::vector<ArrangeItem> items;
  std::vector<int> which;
  for (int i = 0; i < kCalendarSlots; ++i)
    if (slots_[i]->InUse()) {
      const CalendarStyle& s = slots_[i]->style;
      items.push_back({s.year, s.month, s.width, s.height});
      which.push_back(i);
    }
  // Arranged within the monitor the editor shows on.
  const std::vector<MonitorInfo> monitors = CurrentMonitors();
  RECT editor{};
  GetWindowRect(hwnd(), &editor);
  // The editor's centre decides the monitor. If it lies on none, the primary screen's size is used
  // with its corner at (0, 0).
  const int m = MonitorAt(monitors, (editor.left + editor.right) / 2, (editor.top + editor.bottom) / 2);
  const ScreenRect screen = m >= 0 ? monitors[size_t(m)].rect
                                   : ScreenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const std::vector<ArrangePoint> at =
      ArrangeCalendars(items, c->direction, c->perLine, style_.margSpace, screen.Width(), screen.Height());
  // The points are relative to the monitor, so its corner is added to get screen coordinates.
  for (size_t k = 0; k < at.size() && k < which.size(); ++k)
    slots_[which[k]]->MoveTo(screen.left + at[k].x, screen.top + at[k].y);
}

// Closes the gaps in the stacking ranks and lets a calendar marked -1 go to the front. Ranks 1, 2
// and -1 become 2, 3 and 1. A calendar at 0 is not ranked yet and stays 0, and unused slots are
// set to 0.
void CCalendarDlg::Renumber() {
  int fresh[kCalendarSlots] = {};
  bool given[kCalendarSlots] = {};
  int next = 1;
  for (int value = -1; value <= 30; ++value) {
    if (value == 0) continue;
    for (int i = 0; i < kCalendarSlots; ++i)
      if (slots_[i]->InUse() && !given[i] && slots_[i]->stackRank == value) {
        given[i] = true;
        fresh[i] = next++;
        break;
      }
  }
  // Written back only now, since the loop above still compares the old ranks.
  for (int i = 0; i < kCalendarSlots; ++i) slots_[i]->stackRank = fresh[i];
}

// Raises the top calendar first and the editor after it, so that the editor ends above it. The
// second call has no SWP_NOACTIVATE, so the editor is activated too.
void CCalendarDlg::RaiseEditor() {
  for (const auto& s : slots_)
    if (s->InUse() && s->stackRank == 1 && s->hwnd()) {
      ui::RaiseWindow(s->hwnd(), ui::Raise::kNoActivate);
      break;
    }
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

int CCalendarDlg::Dragging() const {
  for (int i = 0; i < kCalendarSlots; ++i)
    if (slots_[i]->InUse() && slots_[i]->dragging) return i;
  return -1;
}

// Gives the other calendars the dragged one's press point, so that they follow from the same
// starting point as OnDrag passes on the cursor.
void CCalendarDlg::OnPress() {
  const int d = Dragging();
  if (!moveTogether || d < 0) return;
  for (int i = 0; i < kCalendarSlots; ++i)
    if (i != d && slots_[i]->InUse() && !slots_[i]->dragging) slots_[i]->FollowFrom(slots_[d]->pressCursor);
}

void CCalendarDlg::OnDrag() {
  const int d = Dragging();
  if (!moveTogether || d < 0) return;
  const POINT cursor = slots_[d]->latestCursor;
  for (int i : BottomToTop(slots_)) {
    CCalendarPanelDlg& s = *slots_[i];
    // movingAlong limits this to calendars taken along for the current drag; OnRelease clears it.
    if (i != d && !s.dragging && s.movingAlong) s.FollowTo(cursor);
  }
}

void CCalendarDlg::OnRelease() {
  if (!moveTogether) return;
  // The flags are cleared in a loop of their own, so that none is still set when the first
  // calendar repaints.
  for (auto& s : slots_) s->movingAlong = 0;
  for (auto& s : slots_) s->PaintCalendar();
}

void CCalendarDlg::OnKeyMove(int dx, int dy) {
  if (!moveTogether) return;
  // The calendar the key went to has moved itself: it is the focused one.
  HWND focused = GetFocus();
  // Rank 1 is left out as well as the focused window; moving that calendar here too would make it
  // go two steps per key press.
  for (auto& s : slots_)
    if (s->InUse() && s->stackRank != 1 && s->hwnd() != focused) s->MoveBy(dx, dy);
}

// Polled, so that the button follows the number of open calendars without each opening or closing
// having to report it.
void CCalendarDlg::OnButtonTimer() {
  if (toolbar_) SendMessageW(toolbar_, TB_ENABLEBUTTON, ID_CAL_GENERATE, MAKELPARAM(OpenCount() > 0, 0));
}

// One phase is kept here and copied to the panels, so they blink together.
void CCalendarDlg::OnBlinkTimer() {
  blinkPhase = blinkPhase ? 0 : 1;
  for (auto& s : slots_) {
    if (!s->InUse()) continue;
    s->blinkPhase = blinkPhase;
    s->PaintCalendar();
  }
}

// Builds the menu anew for each showing, so the year in the month entries and the check marks are
// current. The caller destroys it.
HMENU CCalendarDlg::LoadFunctionMenu() const {
  HMENU menu = LoadMenuW(ui::Instance(), MAKEINTRESOURCEW(IDR_CAL_MENU));
  if (!menu) return nullptr;
  static const wchar_t* const kMonths[12] = {L"１", L"２", L"３", L"４", L"５", L"６",
                                             L"７", L"８", L"９", L"10", L"11", L"12"};
  const int year = ThisYear();
  for (int m = 0; m < 12; ++m) {
    wchar_t text[40];
    std::swprintf(text, 40, L"%04d年%ls月", year, kMonths[m]);
    // Relies on the twelve month ids being consecutive; RunCommand turns them back into months the
    // same way.
    ModifyMenuW(menu, ID_CAL_ADD_MONTH_1 + m, MF_BYCOMMAND | MF_STRING, ID_CAL_ADD_MONTH_1 + m, text);
  }
  CheckMenuItem(menu, ID_CAL_GUIDE, MF_BYCOMMAND | (guideFlag == 1 ? MF_CHECKED : MF_UNCHECKED));
  EnableMenuItem(menu, ID_CAL_GUIDE, MF_BYCOMMAND | (style_.useWaku != 0 ? MF_GRAYED : MF_ENABLED));
  CheckMenuItem(menu, ID_CAL_MOVE_TOGETHER, MF_BYCOMMAND | (moveTogether == 1 ? MF_CHECKED : MF_UNCHECKED));
  return menu;
}

void CCalendarDlg::ShowFunctionMenu() {
  HMENU menu = LoadFunctionMenu();
  if (!menu) return;
  RECT button{};
  // Button 1 is the function button; the menu drops from its lower left corner.
  SendMessageW(toolbar_, TB_GETITEMRECT, 1, LPARAM(&button));
  POINT at{button.left, button.bottom};
  ClientToScreen(toolbar_, &at);
  // Without TPM_RETURNCMD the choice comes back to this window as a WM_COMMAND, and so through
  // RunCommand.
  TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
  DestroyMenu(menu);
}

// The dialog edits style_ directly, and kCmdApplyCalendarStyle can redraw the calendars from it
// while the dialog is open. A cancel therefore puts the old style back and restyles as well, to
// undo what such a trial left on screen.
void CCalendarDlg::StyleCommand() {
  if (!g_dialogs.style) return;
  const CalendarStyle kept = style_;
  if (g_dialogs.style(hwnd(), &style_, OpenCount()) != IDOK) style_ = kept;
  RestyleCalendars();
}

void CCalendarDlg::HolidayCommand() {
  if (!g_dialogs.holidays) return;
  if (g_dialogs.holidays(hwnd()) != IDOK) return;
  // The table is refilled in place before the calendars are redrawn from it.
  LoadHolidays(hwnd(), HolidayFilePath(), holidays_.get());
  RestyleCalendars();
}

void CCalendarDlg::YearMonthCommand() {
  if (!g_dialogs.yearMonth) return;
  int year = ThisYear(), month = 1;
  if (g_dialogs.yearMonth(hwnd(), &year, &month) == IDOK) AddCalendar(year, month, true);
}

// Writes the wallpaper from the open calendars, then keeps their arrangement and closes the
// editor. A refused question or a failed write leaves the editor open with its calendars.
void CCalendarDlg::GenerateCalendarWallpaper() {
  if (OpenCount() == 0) {
    ui::Warn(hwnd(), L"没有任何日历…(；；)");
    return;
  }
  if (AskSystemModal(hwnd(), L"按指定的位置生成墙纸。\n确定吗？") != IDYES) return;
  ui::WaitCursor wait;
  std::vector<PlacedCalendar> placed;
  std::vector<bool> inYear;
  // In the background's coordinates, which start at the virtual screen's corner.
  const POINT origin = BackgroundOrigin();
  // Bottom first, the order in which an arrangement is stored. `placed` and `inYear` are filled
  // together and must stay parallel.
  for (int i : BottomToTop(slots_)) {
    RECT at = slots_[i]->WindowRect();
    // With a second monitor to the left the origin may be (-1920, 0); a calendar at x = -1820 is
    // then at 100 in the background.
    OffsetRect(&at, -origin.x, -origin.y);
    placed.push_back({at, slots_[i]->style});
    inYear.push_back(inYear_[i]);
  }
  // The generation keeps reading messages: the calendars, windows of their
  // own, take no drag or key meanwhile.
  std::vector<HWND> still;
  // Only windows enabled now are remembered, so one that was already disabled is not enabled by
  // the loop after the writing.
  for (const auto& slot : slots_)
    if (slot->InUse() && slot->hwnd() && IsWindowEnabled(slot->hwnd())) still.push_back(slot->hwnd());
  for (HWND w : still) EnableWindow(w, FALSE);
  const bool written = WriteCalendarWallpaper(hwnd(), background_, placed, *holidays_, style_.useWaku == 1);
  for (HWND w : still)
    if (IsWindow(w)) EnableWindow(w, TRUE);
  if (!written) return;
  // Kept for the next opening and for the redraw on a new month; the
  // wallpaper is set whether or not that works.
  ProgramPaths paths{};
  int year = 0, month = 0;
  CalendarNow(&year, &month);
  if (FillProgramPaths(&paths))
    StoreCalendarWallpaper(placed, inYear, background_, style_.useWaku == 1, paths.wallpaperFile, year, month);
  CloseCalendarEditor();
}

// Asks only when there are calendars to lose; an empty editor closes at once.
void CCalendarDlg::Leave() {
  RaiseEditor();
  if (OpenCount() == 0 || AskSystemModal(hwnd(), L"正在编辑的日历将被放弃。\n确定吗？") == IDYES) CloseCalendarEditor();
}

void CCalendarDlg::CloseCalendarEditor() {
  // Lets the clean-up run once, even if closing is asked for again before the dialog has gone.
  if (closing_) return;
  closing_ = true;
  ui::WaitCursor wait;
  // The blink timer repaints panels, so it is stopped before they are deleted and the background
  // is freed.
  KillTimer(hwnd(), kCalendarBlinkTimer);
  KillTimer(hwnd(), kCalendarButtonTimer);
  for (auto& s : slots_) s->Delete();
  background_.Free();
  CSettingIO io;
  WINDOWPLACEMENT wp{};
  // GetWindowPlacement needs the length filled in beforehand.
  wp.length = sizeof wp;
  if (GetWindowPlacement(hwnd(), &wp)) io.WritePlacement(settings::kCalendWindowData, wp);
  io.Write(settings::kCalGuideFlg, guideFlag);
  io.Write(settings::kCalSetMoveFlg, moveTogether);
  io.Write(settings::kCalPaintColor, int(fillColour));
  SaveCalendarStyleSettings(style_);
  // Only if the role is still this window's, so that a main window set by someone else meanwhile
  // is left alone.
  if (ui::MainWindow() == hwnd()) ui::SetMainWindow(previousMain_);
  EndDialog(IDOK);
}

void CCalendarDlg::RunCommand(int id) {
  if (id >= ID_CAL_ADD_MONTH_1 && id <= ID_CAL_ADD_MONTH_12) {
    // The id's distance from the first month entry gives the month: two past it is month 3, in the
    // current year.
    AddCalendar(ThisYear(), id - ID_CAL_ADD_MONTH_1 + 1, true);
    return;
  }
  if (FindArrangeCommand(id)) {
    Arrange(id);
    return;
  }
  switch (id) {
    case ID_CAL_GENERATE: RaiseEditor(); GenerateCalendarWallpaper(); return;
    case ID_CAL_FUNCTIONS: RaiseEditor(); ShowFunctionMenu(); return;
    case ID_CAL_LEAVE: Leave(); return;
    case ID_CAL_THIS_YEAR: AddYear(ThisYear()); return;
    case ID_CAL_NEXT_YEAR: AddYear(ThisYear() + 1); return;
    case ID_CAL_YEAR_MONTH: YearMonthCommand(); return;
    case ID_CAL_BACK_RESTORE:
    case ID_CAL_BACK_SEPIA:
    case ID_CAL_BACK_GREY:
    case ID_CAL_BACK_HUE:
    case ID_CAL_BACK_FILL:
      // False means that the working copy is unchanged, for instance after a cancelled colour
      // choice, and no repaint is needed.
      if (RunBackgroundCommand(hwnd(), &background_, id, &fillColour))
        for (auto& s : slots_) s->PaintCalendar();
      return;
    case ID_CAL_GUIDE:
      guideFlag = guideFlag == 1 ? 0 : 1;
      for (auto& s : slots_) {
        s->guide = guideFlag;
        s->PaintCalendar();
      }
      return;
    case ID_CAL_MOVE_TOGETHER: moveTogether = moveTogether == 1 ? 0 : 1; return;
    case ID_CAL_HOLIDAYS: HolidayCommand(); return;
    case ID_CAL_STYLE: StyleCommand(); return;
    case kCmdCalendarFocus: Renumber(); return;
    case kCmdCalendarPress: OnPress(); return;
    case kCmdCalendarRelease: OnRelease(); return;
    case kCmdCalendarDrag: OnDrag(); return;
    case kCmdCalendarKeyUp: OnKeyMove(0, -1); return;
    case kCmdCalendarKeyDown: OnKeyMove(0, 1); return;
    case kCmdCalendarKeyLeft: OnKeyMove(-1, 0); return;
    case kCmdCalendarKeyRight: OnKeyMove(1, 0); return;
    case kCmdApplyCalendarStyle: RestyleCalendars(); return;
  }
}

void CCalendarDlg::OnCommand(int id, int code, HWND control) {
  if (id == IDOK) return;  // Enter does nothing
  // Escape and the close box arrive as IDCANCEL and get the same question as the leave button.
  if (id == IDCANCEL) {
    Leave();
    return;
  }
  (void)code;
  (void)control;
  RunCommand(id);
}

INT_PTR CCalendarDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (preparing_ && (msg == WM_COMMAND || msg == WM_CLOSE)) {
    // Returning TRUE marks the message as handled, so it does not run now; RunDeferred posts it
    // again later.
    deferred_.push_back({msg, wp, lp});
    return TRUE;
  }
  switch (msg) {
    case WM_TIMER:
      if (wp == kCalendarButtonTimer) OnButtonTimer();
      else if (wp == kCalendarBlinkTimer) OnBlinkTimer();
      return TRUE;
    case WM_LBUTTONDOWN:
      // The whole window is a handle to move it by.
      SendMessageW(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, lp);
      return TRUE;
    // Also reached by the message sent from WM_LBUTTONDOWN above. It breaks instead of returning,
    // so that the default handling still starts the move.
    case WM_NCLBUTTONDOWN:
      RaiseEditor();
      break;
    // Repeats part of CloseCalendarEditor for a window destroyed without going through it, as the
    // destructor does. The settings are not stored on this path.
    case WM_DESTROY:
      KillTimer(hwnd(), kCalendarBlinkTimer);
      KillTimer(hwnd(), kCalendarButtonTimer);
      for (auto& s : slots_) s->Delete();
      // Hand the main-window role back so that closing the editor does not
      // end the tray instance.
      if (ui::MainWindow() == hwnd()) ui::SetMainWindow(previousMain_);
      return FALSE;
  }
  return ui::Dialog::HandleMessage(msg, wp, lp);
}
