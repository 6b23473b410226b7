/*
 * Edits a working copy of a calendar style and hands it to the editor's style only on OK or Apply.
 * Colours and the two check boxes reach the copy as soon as they change, while margins, font and
 * pattern wait in their controls until TakeValues reads them. One table ties each colour button to
 * its swatch and style field, and its index is shared by the swatches and the click handler. Lists
 * are filled before anything is selected in them, because item positions double as style values or
 * offsets.
 */
#include "calendar/win/calendar_style_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>

#include "calendar/pattern.h"
#include "calendar/win/calendar_style_settings.h"
#include "res/resource.h"
#include "ui/app.h"
#include "ui/common_dialogs.h"
#include "ui/data_exchange.h"
#include "ui/spin.h"

namespace {

// The pointer to member names a field without an object, so the table can be constant and still be
// applied to this dialog's `style_`.
struct ColourField {
  int button;
  int swatch;
  ColorRef CalendarStyle::*field;
};

// The row number is also the index into `swatches_`. The constructor lists the rows one by one, so
// a new row needs an entry there and a larger kColours.
constexpr ColourField kColourFields[CCalendarStyleDlg::kColours] = {
    {IDC_CALSTYLE_SUNDAY, IDC_CALSTYLE_SUNDAY_SWATCH, &CalendarStyle::colSunday},
    {IDC_CALSTYLE_SATURDAY, IDC_CALSTYLE_SATURDAY_SWATCH, &CalendarStyle::colSaturday},
    {IDC_CALSTYLE_HOLIDAY, IDC_CALSTYLE_HOLIDAY_SWATCH, &CalendarStyle::colHoliday},
    {IDC_CALSTYLE_WEEKDAY, IDC_CALSTYLE_WEEKDAY_SWATCH, &CalendarStyle::colWeekday},
    {IDC_CALSTYLE_YEAR, IDC_CALSTYLE_YEAR_SWATCH, &CalendarStyle::colYear},
    {IDC_CALSTYLE_MONTH, IDC_CALSTYLE_MONTH_SWATCH, &CalendarStyle::colMonth},
    {IDC_CALSTYLE_SHADOW, IDC_CALSTYLE_SHADOW_SWATCH, &CalendarStyle::colShadow},
    {IDC_CALSTYLE_WAKU, IDC_CALSTYLE_WAKU_SWATCH, &CalendarStyle::colWaku},
};

// The position is the value of fontStyle: 1 for bold plus 2 for italic, so 3 is both. OnFontDialog
// computes the same numbers.
constexpr const wchar_t* kFontStyles[] = {L"标准", L"加粗", L"斜体", L"加粗+斜体"};
// A COLORREF holds blue, green and red from the high byte down: 0x64FFFF is red 255, green 255,
// blue 100, a light yellow, and 0xFFC8FF below is a pink.
constexpr COLORREF kDescriptionBack = 0x64FFFF;
constexpr COLORREF kPatternBack = 0xFFC8FF;

std::wstring Trimmed(std::wstring s) {
  while (!s.empty() && s.back() == L' ') s.pop_back();
  return s;
}

// Null gives an empty string.
std::wstring Wide(const char16_t* s) {
  std::wstring w;
  for (; s && *s; ++s) w += wchar_t(*s);
  return w;
}

// The length reported by the list leaves out the terminating null, which CB_GETLBTEXT writes as
// well: hence one unit more in the buffer, cut off again afterwards. An index without an item
// gives an empty string.
std::wstring ComboText(HWND combo, int index) {
  const LRESULT n = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
  if (n == CB_ERR) return {};
  std::wstring text(size_t(n) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(n));
  return text;
}

int CurSel(HWND combo) { return int(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

// Called by EnumFontFamiliesExW for each font it finds, with the combo box passed through the last
// parameter. Returning 1 goes on with the enumeration, so a face that is left out returns 1 as
// well; 0 would end the list early.
int CALLBACK AddFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM combo) {
  const auto* ex = reinterpret_cast<const ENUMLOGFONTEXW*>(lf);
  const BYTE charset = lf->lfCharSet;
  const wchar_t* full = ex->elfFullName;
  // Only TrueType faces scale to every size; '@' marks faces set
  // vertically, '$' hidden ones.
  if (!(type & TRUETYPE_FONTTYPE) || (charset != ANSI_CHARSET && charset != SHIFTJIS_CHARSET)) return 1;
  if (!full[0] || full[0] == L'$' || full[0] == L'@' || !lf->lfFaceName[0] || lf->lfFaceName[0] == L'@') return 1;
  SendMessageW(reinterpret_cast<HWND>(combo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lf->lfFaceName));
  return 1;
}

}  // namespace

// Ignores case and trailing spaces, so "ABC " matches "abc", but an empty name matches nothing.
// The sizes are compared first because std::equal reads as many characters of `b` as `a` has.
bool SameFaceName(const std::wstring& stored, const std::wstring& listed) {
  const std::wstring a = Trimmed(stored), b = Trimmed(listed);
  return !a.empty() && a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// Keeps the pointer to the editor's style, which therefore has to outlive the dialog. The swatches
// are initialised from `style_`, so `style_` must stay declared before them in the class.
CCalendarStyleDlg::CCalendarStyleDlg(CalendarStyle* editorStyle, int openCalendars, HWND parent)
    : ui::Dialog(IDD_CAL_STYLE, parent),
      style_(*editorStyle),
      editorStyle_(editorStyle),
      openCalendars_(openCalendars),
      swatches_{{kColourFields[0].swatch, style_.*kColourFields[0].field},
                {kColourFields[1].swatch, style_.*kColourFields[1].field},
                {kColourFields[2].swatch, style_.*kColourFields[2].field},
                {kColourFields[3].swatch, style_.*kColourFields[3].field},
                {kColourFields[4].swatch, style_.*kColourFields[4].field},
                {kColourFields[5].swatch, style_.*kColourFields[5].field},
                {kColourFields[6].swatch, style_.*kColourFields[6].field},
                {kColourFields[7].swatch, style_.*kColourFields[7].field}},
      descriptionBrush_(CreateSolidBrush(kDescriptionBack)),
      patternBrush_(CreateSolidBrush(kPatternBack)) {
  // The up-down class has to be registered before OnInitDialog attaches the spin controls.
  ui::UseCommonControls(ICC_UPDOWN_CLASS);
}

// OnCtlColour lends these brushes to the system for painting, so they are freed only with the
// dialog object.
CCalendarStyleDlg::~CCalendarStyleDlg() {
  DeleteObject(descriptionBrush_);
  DeleteObject(patternBrush_);
}

BOOL CCalendarStyleDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // The spins get the same range that TakeValues accepts for the two fields.
  ui::AttachSpin(hwnd(), IDC_CALSTYLE_MARGIN_SPIN, IDC_CALSTYLE_MARGIN, 0, kCalendarMaxMargin);
  ui::AttachSpin(hwnd(), IDC_CALSTYLE_SPACE_SPIN, IDC_CALSTYLE_SPACE, 0, kCalendarMaxMargin);
  // Apply has no use while no calendar is open.
  EnableWindow(Item(IDC_CALSTYLE_APPLY), openCalendars_ != 0);

  FillFaces();
  HWND sizes = Item(IDC_CALSTYLE_SIZE);
  // Item i stands for the size kCalendarMinFontSize + i. OnFontDialog converts in both directions
  // by this rule, so the list must stay complete and in this order.
  for (int s = kCalendarMinFontSize; s <= kCalendarMaxFontSize; ++s)
    SendMessageW(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(s).c_str()));
  for (const wchar_t* name : kFontStyles)
    SendDlgItemMessageW(hwnd(), IDC_CALSTYLE_FONT_STYLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  // The item's position is the pattern number that TakeValues stores.
  for (int p = 0; p < kCalendarPatterns; ++p)
    SendDlgItemMessageW(hwnd(), IDC_CALSTYLE_PATTERN, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(Wide(CalendarPattern(p)->name).c_str()));

  // A value with no item of its own leaves its list without selection.
  SendMessageW(sizes, CB_SETCURSEL,
               SendMessageW(sizes, CB_FINDSTRINGEXACT, WPARAM(-1),
                            reinterpret_cast<LPARAM>(std::to_wstring(style_.fontSize).c_str())),
               0);
  SelectFace(CalendarFaceName(style_));
  // A value outside 0 to 3 becomes -1, which clears the selection; TakeValues then leaves the
  // stored value alone.
  SendDlgItemMessageW(hwnd(), IDC_CALSTYLE_FONT_STYLE, CB_SETCURSEL,
                      style_.fontStyle >= 0 && style_.fontStyle < 4 ? style_.fontStyle : -1, 0);
  SendDlgItemMessageW(hwnd(), IDC_CALSTYLE_PATTERN, CB_SETCURSEL,
                      style_.pattern >= 0 && style_.pattern < kCalendarPatterns ? style_.pattern : -1, 0);

  ui::SetCheckField(hwnd(), IDC_CALSTYLE_USE_SHADOW, style_.useShadow);
  ui::SetCheckField(hwnd(), IDC_CALSTYLE_USE_WAKU, style_.useWaku);
  ui::SetIntField(hwnd(), IDC_CALSTYLE_MARGIN, style_.margin);
  ui::SetIntField(hwnd(), IDC_CALSTYLE_SPACE, style_.margSpace);
  // These two read the controls, not `style_`, so they come after the pattern is selected and the
  // boxes are set.
  ShowDescription();
  EnableColourButtons();
  return TRUE;
}

void CCalendarStyleDlg::FillFaces() {
  HWND faces = Item(IDC_CALSTYLE_FACE);
  SendMessageW(faces, CB_RESETCONTENT, 0, 0);
  // An empty face name with DEFAULT_CHARSET asks for every family in every character set; AddFace
  // does the choosing.
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  HDC dc = GetDC(hwnd());
  EnumFontFamiliesExW(dc, &query, AddFace, reinterpret_cast<LPARAM>(faces), 0);
  ReleaseDC(hwnd(), dc);
}

void CCalendarStyleDlg::SelectFace(const std::wstring& face) {
  HWND faces = Item(IDC_CALSTYLE_FACE);
  const int count = int(SendMessageW(faces, CB_GETCOUNT, 0, 0));
  int found = -1;
  // Compared item by item, since the list's own exact search would not overlook trailing spaces in
  // a stored name.
  for (int i = 0; i < count && found < 0; ++i)
    if (SameFaceName(face, ComboText(faces, i))) found = i;
  // Then the first face that begins with the name, as a name cut short by
  // an older store still finds its face.
  const std::wstring prefix = Trimmed(face);
  if (found < 0 && !prefix.empty())
    found = int(SendMessageW(faces, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(prefix.c_str())));
  // With no match `found` is -1, which leaves the list without selection, and the style keeps its
  // name.
  SendMessageW(faces, CB_SETCURSEL, found, 0);
}

// Follows the list's current selection rather than `style_`, which learns of a new pattern only in
// TakeValues. Without a pattern the text is cleared.
void CCalendarStyleDlg::ShowDescription() {
  const CalendarPatternInfo* info = CalendarPattern(CurSel(Item(IDC_CALSTYLE_PATTERN)));
  SetItemText(IDC_CALSTYLE_DESCRIPTION, info ? Wide(info->description) : L"");
}

void CCalendarStyleDlg::EnableColourButtons() {
  EnableWindow(Item(IDC_CALSTYLE_SHADOW), ui::GetCheckField(hwnd(), IDC_CALSTYLE_USE_SHADOW) != 0);
  EnableWindow(Item(IDC_CALSTYLE_WAKU), ui::GetCheckField(hwnd(), IDC_CALSTYLE_USE_WAKU) != 0);
}

void CCalendarStyleDlg::OnColourButton(int index) {
  // A copy, so that the chooser opens on the present colour and a cancelled choice changes
  // nothing.
  COLORREF colour = style_.*kColourFields[index].field;
  if (!ui::ChooseColour(hwnd(), &colour)) return;
  // Only the 24 colour bits are kept. Field and swatch are set together so that the dialog shows
  // what will be handed over.
  style_.*kColourFields[index].field = ColorRef(colour & 0xFFFFFF);
  swatches_[index].Set(hwnd(), colour & 0xFFFFFF);
}

// Takes the lists' selections into the system's font dialog and puts the answer back into the
// lists, not into `style_`; TakeValues collects it from there. Where a list has no selection, the
// value in `style_` is used instead.
void CCalendarStyleDlg::OnFontDialog() {
  HWND faces = Item(IDC_CALSTYLE_FACE);
  HWND sizes = Item(IDC_CALSTYLE_SIZE);
  const int faceSel = CurSel(faces), sizeSel = CurSel(sizes);
  int fontStyle = CurSel(Item(IDC_CALSTYLE_FONT_STYLE));
  if (fontStyle < 0) fontStyle = style_.fontStyle;

  ui::FontRequest request;
  request.owner = hwnd();
  const std::wstring face = faceSel >= 0 ? ComboText(faces, faceSel) : Trimmed(CalendarFaceName(style_));
  // _TRUNCATE cuts a name to the 31 characters that fit beside the null, where a plain copy of a
  // longer one would be treated as an error.
  wcsncpy_s(request.font.lfFaceName, face.c_str(), _TRUNCATE);
  // A negative lfHeight asks for the height of the characters rather than of the whole cell. With
  // item 4 selected the request is -(kCalendarMinFontSize + 4).
  request.font.lfHeight = -(sizeSel >= 0 ? kCalendarMinFontSize + sizeSel : style_.fontSize);
  request.font.lfWeight = CalendarFontWeight(fontStyle);
  request.font.lfItalic = CalendarFontItalic(fontStyle);
  request.font.lfCharSet = DEFAULT_CHARSET;
  if (!ui::ChooseScreenFont(request)) return;

  const LOGFONTW& chosen = request.font;
  std::wstring chosenFace(chosen.lfFaceName, wcsnlen(chosen.lfFaceName, LF_FACESIZE));
  int at = -1;
  const int count = int(SendMessageW(faces, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count && at < 0; ++i)
    if (SameFaceName(chosenFace, ComboText(faces, i))) at = i;
  // The system dialog offers faces the list leaves out; take them anyway.
  if (at < 0 && !chosenFace.empty())
    at = int(SendMessageW(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(chosenFace.c_str())));
  if (at >= 0) SendMessageW(faces, CB_SETCURSEL, at, 0);
  // The sign only tells which height is meant, so -20 and 20 both give 20. Clamping to the listed
  // sizes keeps the index computed below within the list.
  const int height = std::clamp(int(std::abs(chosen.lfHeight)), kCalendarMinFontSize, kCalendarMaxFontSize);
  SendMessageW(sizes, CB_SETCURSEL, height - kCalendarMinFontSize, 0);
  // Weight 700 with italic gives 1 + 2 = 3, and weight 400 upright gives 0: the positions in
  // kFontStyles. FW_SEMIBOLD, 600, is the first weight taken as bold.
  const int chosenStyle = (chosen.lfWeight >= FW_SEMIBOLD ? 1 : 0) + (chosen.lfItalic ? 2 : 0);
  SendDlgItemMessageW(hwnd(), IDC_CALSTYLE_FONT_STYLE, CB_SETCURSEL, chosenStyle, 0);
}

// Reads the controls into `style_`. Both numbers are checked before the first field is written, so
// when one is refused the result is false and `style_` is as it was.
bool CCalendarStyleDlg::TakeValues() {
  int margin = 0, space = 0;
  if (!ui::GetIntField(hwnd(), IDC_CALSTYLE_MARGIN, 0, kCalendarMaxMargin, &margin)) return false;
  if (!ui::GetIntField(hwnd(), IDC_CALSTYLE_SPACE, 0, kCalendarMaxMargin, &space)) return false;
  style_.margin = margin;
  style_.margSpace = space;
  style_.useShadow = ui::GetCheckField(hwnd(), IDC_CALSTYLE_USE_SHADOW);
  style_.useWaku = ui::GetCheckField(hwnd(), IDC_CALSTYLE_USE_WAKU);
  // A list without selection keeps the value it had: an uninstalled face
  // stays named, and no field becomes a value the calendars cannot use.
  HWND faces = Item(IDC_CALSTYLE_FACE);
  const int face = CurSel(faces);
  if (face >= 0) SetCalendarFaceName(&style_, ComboText(faces, face));
  const int size = CurSel(Item(IDC_CALSTYLE_SIZE));
  // The size comes from the item's text, not from its position.
  if (size >= 0) style_.fontSize = _wtoi(ComboText(Item(IDC_CALSTYLE_SIZE), size).c_str());
  const int fontStyle = CurSel(Item(IDC_CALSTYLE_FONT_STYLE));
  if (fontStyle >= 0) style_.fontStyle = fontStyle;
  const int pattern = CurSel(Item(IDC_CALSTYLE_PATTERN));
  if (pattern >= 0) style_.pattern = pattern;
  return true;
}

void CCalendarStyleDlg::CopyToEditor() { *editorStyle_ = style_; }

void CCalendarStyleDlg::OnOK() {
  // A refused number returns before the base class is reached, so the dialog stays open and the
  // editor's style is untouched.
  if (!TakeValues()) return;
  CopyToEditor();
  ui::Dialog::OnOK();
}

void CCalendarStyleDlg::OnCommand(int id, int code, HWND control) {
  // Colour buttons are looked up in the table first; their notifications other than a click end
  // here too and do not reach the base class.
  for (int i = 0; i < kColours; ++i)
    if (id == kColourFields[i].button) {
      if (code == BN_CLICKED) OnColourButton(i);
      return;
    }
  switch (id) {
    case IDC_CALSTYLE_USE_SHADOW:
    case IDC_CALSTYLE_USE_WAKU:
      if (code == BN_CLICKED) {
        // Both boxes are read whichever was clicked, and the two colour buttons follow them at
        // once.
        style_.useShadow = ui::GetCheckField(hwnd(), IDC_CALSTYLE_USE_SHADOW);
        style_.useWaku = ui::GetCheckField(hwnd(), IDC_CALSTYLE_USE_WAKU);
        EnableColourButtons();
      }
      return;
    case IDC_CALSTYLE_PATTERN:
      if (code == CBN_SELCHANGE) ShowDescription();
      return;
    case IDC_CALSTYLE_FONT_DIALOG:
      if (code == BN_CLICKED) OnFontDialog();
      return;
    case IDC_CALSTYLE_APPLY:
      if (code == BN_CLICKED && TakeValues()) {
        // The copy comes first so that the main window finds the new style when the command
        // arrives. SendMessageW returns only after the command has been handled, and the dialog
        // stays open.
        CopyToEditor();
        SendMessageW(ui::MainWindow(), WM_COMMAND, kCmdApplyCalendarStyle, 0);
      }
      return;
  }
  ui::Dialog::OnCommand(id, code, control);
}

// Gives the description and the pattern list their own background; null leaves a control to the
// base class. The text background is set to the brush's colour, as the letters would otherwise
// stand on boxes of another colour.
HBRUSH CCalendarStyleDlg::OnCtlColour(HDC dc, HWND control) {
  if (control == Item(IDC_CALSTYLE_DESCRIPTION)) {
    SetTextColor(dc, 0);
    SetBkColor(dc, kDescriptionBack);
    return descriptionBrush_;
  }
  HWND pattern = Item(IDC_CALSTYLE_PATTERN);
  COMBOBOXINFO info{};
  // GetComboBoxInfo fails unless the size is filled in.
  info.cbSize = sizeof info;
  // The drop-down list is a window of its own, so its handle is compared separately from that of
  // the combo box.
  const bool dropped = pattern && GetComboBoxInfo(pattern, &info) && control == info.hwndList;
  if (control == pattern || dropped) {
    SetTextColor(dc, 0);
    SetBkColor(dc, kPatternBack);
    return patternBrush_;
  }
  return nullptr;
}

INT_PTR CCalendarStyleDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DRAWITEM:
      // Each swatch is offered the item until one reports it as its own; an item that none claims
      // goes on to the base class.
      for (const ui::ColourSwatch& s : swatches_)
        if (s.OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      // For the WM_CTLCOLOR messages a dialog procedure returns the brush itself as its result,
      // not TRUE.
      if (HBRUSH brush = OnCtlColour(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp)))
        return reinterpret_cast<INT_PTR>(brush);
      break;
  }
  return ui::Dialog::HandleMessage(msg, wp, lp);
}
