/*
 * Fills, sorts, sizes and paints a report list view whose columns come from a ListHeadRecord
 * table. Attach finds the control and SetupColumns builds the columns; both come before rows are
 * added, since AddTextRow splits its text by the column count. The parent dialog passes its
 * notifications and draw requests to OnNotify and OnDrawItem: a click on the first header refits
 * the columns, a click on another sorts by it. Cell texts live in the control and are read back
 * for measuring, sorting and drawing, while the table pointer is kept and must stay valid as long
 * as the list is used.
 */
#include "ui/report_list.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "ui/app.h"
#include "ui/wait_cursor.h"

namespace ui {
namespace {

// Buffers that receive a cell add one character for the terminator.
constexpr int kMaxCellChars = 1023;
// Sorting looks at no more than this many characters, so cells that differ later count as equal.
constexpr int kMaxSortChars = 255;

// True for an empty text too, so an empty cell sorts as a number without significant digits, equal
// to "0".
bool AllDigits(const std::wstring& s) {
  return std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

int Sign(long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

UINT AlignFlags(int align) { return align == 1 ? DT_RIGHT : align == 2 ? DT_CENTER : DT_LEFT; }

int ColumnFormat(int align) { return align == 1 ? LVCFMT_RIGHT : align == 2 ? LVCFMT_CENTER : LVCFMT_LEFT; }

int TextWidth(HDC dc, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  return size.cx;
}

}  // namespace

// "10" comes after "9" because both are numbers, but "10" comes before "9a", where the characters
// are compared. "007" has one significant digit and so comes before "12".
int CompareCellTexts(const std::wstring& a, const std::wstring& b) {
  if (AllDigits(a) && AllDigits(b)) {
    // Numbers of any length, without converting them: the one with more
    // significant digits is larger, equal lengths compare digit by digit.
    const size_t za = std::min(a.find_first_not_of(L'0'), a.size());
    const size_t zb = std::min(b.find_first_not_of(L'0'), b.size());
    // For an empty or all-zero text the search finds nothing and the minimum above yields the full
    // size, so the significant length is 0.
    const size_t la = a.size() - za, lb = b.size() - zb;
    if (la != lb) return la < lb ? -1 : 1;
    return Sign(a.compare(za, la, b, zb, lb));
  }
  return Sign(std::wcscmp(a.c_str(), b.c_str()));
}

CReportListCtrl::CReportListCtrl()
    : window_(GetSysColor(COLOR_WINDOW)),
      windowText_(GetSysColor(COLOR_WINDOWTEXT)),
      highlight_(GetSysColor(COLOR_HIGHLIGHT)),
      highlightText_(GetSysColor(COLOR_HIGHLIGHTTEXT)),
      menu_(GetSysColor(COLOR_MENU)),
      greyText_(GetSysColor(COLOR_GRAYTEXT)) {}

CReportListCtrl::~CReportListCtrl() {
  // The list may still show the images; detach them before they go.
  if (images_ && hwnd_ && IsWindow(hwnd_)) SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
  if (images_) ImageList_Destroy(images_);
}

// False when the dialog has no such control; the other methods are meant to be used after a true
// result.
bool CReportListCtrl::Attach(HWND dlg, int id) {
  hwnd_ = GetDlgItem(dlg, id);
  return hwnd_ != nullptr;
}

// May be called again: the old rows and columns are removed first. The table ends at the record
// whose text begins with kListHeadEnd, and only the pointer to it is kept.
void CReportListCtrl::SetupColumns(const ListHeadRecord* table, bool sortable, DWORD extendedStyles) {
  table_ = table;
  sortable_ = sortable;
  columns_ = 0;
  while (table_ && std::wcsncmp(table_[columns_].text, kListHeadEnd, std::wcslen(kListHeadEnd)) != 0) ++columns_;
  const DWORD ex = extendedStyles | LVS_EX_FULLROWSELECT;
  SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
  gridOffset_ = (extendedStyles & LVS_EX_GRIDLINES) ? 2 : 0;
  DeleteAll();
  // Deletes the first column until there is none left and the call fails.
  while (SendMessageW(hwnd_, LVM_DELETECOLUMN, 0, 0)) {
  }
  for (int i = 0; i < columns_; ++i) {
    // A local copy, as pszText wants writable text; the last place is forced to zero so that a
    // full-length title is still terminated.
    wchar_t text[20];
    std::wmemcpy(text, table_[i].text, 20);
    text[19] = 0;
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
    col.fmt = ColumnFormat(table_[i].align);
    col.cx = table_[i].width;
    col.pszText = text;
    col.iSubItem = i;
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&col));
  }
}

// The ids end with -1, and an icon's position among them is the image index that AddTextRow takes.
void CReportListCtrl::SetIconList(const int* iconIds, int width, int height) {
  if (images_) {
    // The control must let go of the old images before they are destroyed.
    SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    ImageList_Destroy(images_);
    images_ = nullptr;
  }
  int count = 0;
  while (iconIds[count] != -1) ++count;
  images_ = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, count, 0);
  if (!images_) return;
  iconWidth_ = width;
  iconHeight_ = height;
  for (int i = 0; i < count; ++i) {
    HICON icon = static_cast<HICON>(
        LoadImageW(Instance(), MAKEINTRESOURCEW(iconIds[i]), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
    // A missing icon still takes its place, so later indexes stay right.
    if (icon) {
      ImageList_AddIcon(images_, icon);
      // The image list holds its own copy, so the loaded icon can go at once.
      DestroyIcon(icon);
    } else {
      HICON blank = CreateIcon(Instance(), 1, 1, 1, 1, nullptr, nullptr);
      ImageList_AddIcon(images_, blank);
      if (blank) DestroyIcon(blank);
    }
  }
  SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
}

// With three columns and the separator '|', "a|b" and "a|b|" both give the cells "a", "b" and an
// empty one. A negative index appends. The result is the row actually used, or -1 on failure.
int CReportListCtrl::AddTextRow(int index, const std::wstring& text, wchar_t separator, LPARAM data, int image) {
  std::wstring all = text.substr(0, kMaxCellChars);
  // A closing separator lets the loop below cut the last piece like the others, and gives an empty
  // text one empty piece.
  if (all.empty() || all.back() != separator) all += separator;
  std::vector<std::wstring> pieces;
  size_t start = 0;
  for (size_t at = all.find(separator); at != std::wstring::npos; at = all.find(separator, start)) {
    pieces.push_back(all.substr(start, at - start));
    start = at + 1;
  }
  // Missing pieces become empty cells and surplus ones are dropped; at least one remains for the
  // item itself.
  pieces.resize(size_t(std::max(columns_, 1)));

  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
  item.iItem = index < 0 ? RowCount() : index;
  item.lParam = data;
  item.iImage = image;
  item.pszText = pieces[0].data();
  // The control may place the row elsewhere than asked, for instance with a sorting style, so the
  // other cells go to the row it returns.
  const int row = int(SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return -1;
  for (int c = 1; c < columns_; ++c) {
    LVITEMW sub{};
    sub.iSubItem = c;
    sub.pszText = pieces[size_t(c)].data();
    SendMessageW(hwnd_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
  }
  return row;
}

int CReportListCtrl::RowCount() const { return hwnd_ ? int(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0)) : 0; }

// Texts longer than kMaxCellChars are cut; a failed read gives an empty text.
std::wstring CReportListCtrl::CellText(int row, int column) const {
  wchar_t buf[kMaxCellChars + 1] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = kMaxCellChars + 1;
  SendMessageW(hwnd_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return buf;
}

// -1 also stands for failure, so a row whose data is -1 cannot be told from a missing one.
LPARAM CReportListCtrl::GetItemDataAt(int row) const {
  if (row < 0 || row >= RowCount()) return -1;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageW(hwnd_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return -1;
  return item.lParam;
}

// The first row that carries the data, or -1; the search starts before row 0.
int CReportListCtrl::FindItemByData(LPARAM data) const {
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = data;
  return int(SendMessageW(hwnd_, LVM_FINDITEMW, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
}

int CReportListCtrl::GetFirstSelected() const {
  return hwnd_ ? int(SendMessageW(hwnd_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)) : -1;
}

// Only the bits in the mask change: without focus the focused row stays as it is, and deselecting
// with focus also clears the focus mark.
void CReportListCtrl::SelectItem(int row, bool select, bool focus, bool ensureVisible) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | (focus ? LVIS_FOCUSED : 0);
  item.state = select ? item.stateMask : 0;
  SendMessageW(hwnd_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  if (ensureVisible) SendMessageW(hwnd_, LVM_ENSUREVISIBLE, row, FALSE);
}

void CReportListCtrl::DeleteAll() {
  if (hwnd_) SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0);
}

// The first column takes its table width plus 4; the others fit their widest text, header
// included. Each cell is read and measured, so the time grows with rows times columns.
void CReportListCtrl::AutoSizeColumns() {
  if (!table_ || columns_ == 0) return;
  const bool visible = (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
  // Hidden while the widths change, so that the steps between are not painted; shown again only if
  // it was visible before.
  if (visible) ShowWindow(hwnd_, SW_HIDE);
  RECT client{};
  GetClientRect(hwnd_, &client);
  HDC dc = GetDC(hwnd_);
  // A fresh device context has the system font, which would give wrong widths for the list's own.
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
  std::vector<int> widths(size_t(columns_), 0);
  widths[0] = table_[0].width + 4;
  const int rows = RowCount();
  for (int c = 1; c < columns_; ++c) {
    wchar_t header[20];
    std::wmemcpy(header, table_[c].text, 20);
    header[19] = 0;
    int widest = TextWidth(dc, header);
    for (int r = 0; r < rows; ++r) widest = std::max(widest, TextWidth(dc, CellText(r, c)));
    // The 12 covers the 6 pixels DrawRow leaves free on either side of the text.
    widths[size_t(c)] = 12 + widest;
  }
  SelectObject(dc, oldFont);
  ReleaseDC(hwnd_, dc);
  int sum = 0;
  for (int w : widths) sum += w;
  // The last column takes up the space left over: with a client width of 400 and widths 104, 80
  // and 90 (sum 274), it becomes 400 - (274 - 90) = 216.
  if (columns_ > 1 && sum < client.right) widths.back() = client.right - (sum - widths.back());
  for (int c = 0; c < columns_; ++c) SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, c, widths[size_t(c)]);
  if (visible) ShowWindow(hwnd_, SW_SHOW);
}

// a and b are the starting positions that SortByColumn stored as item data, used as indexes into
// sortTexts_.
int CALLBACK CReportListCtrl::CompareRows(LPARAM a, LPARAM b, LPARAM selfParam) {
  auto* self = reinterpret_cast<CReportListCtrl*>(selfParam);
  const std::vector<std::wstring>& texts = self->sortTexts_;
  if (a < 0 || b < 0 || size_t(a) >= texts.size() || size_t(b) >= texts.size()) return 0;
  const int order = CompareCellTexts(texts[size_t(a)], texts[size_t(b)]);
  return self->ascending_ ? order : -order;
}

// Each sort leaves ascending_ reversed, so the next header click sorts the other way, whichever
// column it is on. Column 0 or one past the end only records the two settings.
void CReportListCtrl::SortByColumn(int column, bool ascending) {
  sortColumn_ = column;
  ascending_ = ascending;
  if (column == 0 || column >= columns_) return;
  // The comparison needs each row's own text, and the row indexes that
  // LVM_SORTITEMSEX hands over are not those of the rows compared on every
  // list implementation (Wine's change as the rows move). So each row
  // carries its starting position as its key for the length of the sort,
  // the texts are read once by that key, and the item data is put back.
  const int n = RowCount();
  std::vector<LPARAM> data(static_cast<size_t>(n));
  sortTexts_.assign(size_t(n), std::wstring());
  for (int r = 0; r < n; ++r) {
    data[size_t(r)] = GetItemDataAt(r);
    sortTexts_[size_t(r)] = CellText(r, column).substr(0, kMaxSortChars);
    // From here until the loop after the sort, the rows carry positions instead of their own data.
    // Texts "b", "a" with data 70, 80 get the keys 0, 1; sorted, the keys read 1, 0, and the rows
    // get back 80, 70.
    SetRowData(r, r);
  }
  SendMessageW(hwnd_, LVM_SORTITEMS, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&CompareRows));
  for (int r = 0; r < n; ++r) {
    const LPARAM key = GetItemDataAt(r);
    if (key >= 0 && key < n) SetRowData(r, data[size_t(key)]);
  }
  sortTexts_.clear();
  ascending_ = !ascending_;
}

void CReportListCtrl::SetRowData(int row, LPARAM data) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  item.lParam = data;
  SendMessageW(hwnd_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void CReportListCtrl::OnHeaderClick(int column) {
  WaitCursor wait;
  sortColumn_ = column;
  if (column == 0) AutoSizeColumns();
  else if (sortable_) SortByColumn(column, ascending_);
}

// True means the click was used up; notifications from other controls and other codes return false
// for the caller to handle.
bool CReportListCtrl::OnNotify(const NMHDR* header) {
  if (!header || !hwnd_ || header->hwndFrom != hwnd_) return false;
  if (header->code != LVN_COLUMNCLICK) return false;
  OnHeaderClick(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
  return true;
}

bool CReportListCtrl::OnDrawItem(const DRAWITEMSTRUCT* item) {
  if (!item || !hwnd_ || item->hwndItem != hwnd_ || item->CtlType != ODT_LISTVIEW) return false;
  DrawRow(*item);
  return true;
}

// Paints from back to front: background, icon, first column's label, then the other cells. The
// device context gets its text colour and background mode back at the end.
void CReportListCtrl::DrawRow(const DRAWITEMSTRUCT& di) {
  const int row = int(di.itemID);
  HDC dc = di.hDC;
  LVITEMW item{};
  wchar_t label[kMaxCellChars + 1] = {};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
  item.iItem = row;
  item.pszText = label;
  item.cchTextMax = kMaxCellChars + 1;
  item.stateMask = 0xFFFF;
  SendMessageW(hwnd_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  // LVM_GETITEMRECT reads the wanted part from the left field, so each rectangle starts with its
  // code there.
  RECT bounds{LVIR_BOUNDS}, labelRect{LVIR_LABEL}, iconRect{LVIR_ICON};
  SendMessageW(hwnd_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds));
  SendMessageW(hwnd_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&labelRect));
  SendMessageW(hwnd_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&iconRect));

  enum { kNormal, kSelected, kDisabled } state = kNormal;
  const bool showAlways = (GetWindowLongPtrW(hwnd_, GWL_STYLE) & LVS_SHOWSELALWAYS) != 0;
  // Disabled wins over selected. A selected row is highlighted only while the list has the focus
  // or carries LVS_SHOWSELALWAYS; a drop target is highlighted regardless of focus.
  if (!IsWindowEnabled(hwnd_)) state = kDisabled;
  else if (((item.state & LVIS_SELECTED) && (GetFocus() == hwnd_ || showAlways)) || (item.state & LVIS_DROPHILITED))
    state = kSelected;
  const COLORREF text = state == kDisabled ? greyText_ : state == kSelected ? highlightText_ : windowText_;
  const COLORREF back = state == kDisabled ? menu_ : state == kSelected ? highlight_ : window_;

  RECT fill = bounds;
  // The icon keeps the window's background when the row is highlighted.
  if (state != kNormal) fill.left = labelRect.left;
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &fill, brush);
  DeleteObject(brush);

  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldText = SetTextColor(dc, text);
  const UINT textFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

  const int width0 = int(SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, 0, 0));
  // Skipped when the first column is not wider than the icon, which would otherwise spill into the
  // next one.
  if (images_ && width0 > iconWidth_ && item.iImage >= 0) {
    // Centres the icon in the row, moved up by half the grid offset: 20 pixels of height, a 16
    // pixel icon and an offset of 2 give top + 2 - 1. An icon taller than the row starts from the
    // top.
    const int y = iconRect.top + std::max(0, int(iconRect.bottom - iconRect.top - iconHeight_) / 2) - gridOffset_ / 2;
    ImageList_Draw(images_, item.iImage, dc, iconRect.left, y, state == kDisabled ? ILD_BLEND50 : ILD_TRANSPARENT);
  }
  RECT labelText = labelRect;
  labelText.left += 2;
  labelText.right -= 2;
  DrawTextW(dc, label, -1, &labelText, textFlags | AlignFlags(table_ ? table_[0].align : 0));

  // The cells follow one another by adding up the current widths, so columns resized by the user
  // are drawn where they are.
  int left = bounds.left + width0;
  for (int c = 1; c < columns_; ++c) {
    const int w = int(SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, c, 0));
    RECT cell{left, bounds.top, left + w, bounds.bottom};
    left += w;
    const ListHeadRecord& rec = table_[c];
    // The column's own colours give way to the highlight and to the disabled look, so such a row
    // stays uniform.
    if (rec.kind == kColouredColumn && state == kNormal) {
      HBRUSH cellBrush = CreateSolidBrush(rec.backColour);
      FillRect(dc, &cell, cellBrush);
      DeleteObject(cellBrush);
      SetTextColor(dc, rec.textColour);
    } else {
      // Needed in each plain cell, since a coloured one before it may have changed the text
      // colour.
      SetTextColor(dc, text);
    }
    RECT cellText = cell;
    cellText.left += 6;
    cellText.right -= 6;
    const std::wstring t = CellText(row, c);
    DrawTextW(dc, t.c_str(), int(t.size()), &cellText, textFlags | AlignFlags(rec.align));
  }
  SetTextColor(dc, oldText);
  SetBkMode(dc, oldMode);
}

}  // namespace ui
