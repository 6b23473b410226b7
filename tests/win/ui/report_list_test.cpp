// The report list: rows from separated text, sorting numbers as numbers
// and texts by character, header clicks, fitting the columns, and the
// colours a row is drawn in.
#include "ui/report_list.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/spin.h"

namespace {

constexpr int kListId = 100;
constexpr COLORREF kColumnText = RGB(10, 20, 30);
constexpr COLORREF kColumnBack = RGB(255, 255, 120);

// The END-LISTHEAD record closes the table and is no column itself, so SetupColumns makes four
// columns from these five records. Only column 1 carries colours of its own.
const ui::ListHeadRecord kTable[] = {
    {L"", 0, 10, 0, 0, 0},
    {L"Number", 0, 60, ui::kColouredColumn, kColumnText, kColumnBack},
    {L"Text", 2, 60, 0, 0, 0},
    {L"Last", 0, 60, 0, 0, 0},
    {L"END-LISTHEAD", 0, 0, 0, 0, 0},
};

class ReportList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list view class must be registered before the window below can be created from it.
    ui::UseCommonControls(ICC_LISTVIEW_CLASSES);
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 500, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent_);
    // LVS_OWNERDRAWFIXED hands the drawing of each row to the parent. The parent here is a plain
    // static window that passes nothing on, so the tests call OnDrawItem and OnNotify themselves.
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS |
                                    LVS_SINGLESEL,
                                0, 0, 400, 200, parent_, reinterpret_cast<HMENU>(kListId), nullptr, nullptr);
    ASSERT_TRUE(list);
    // Attach looks the list up by parent and control id, so both windows must exist by now.
    ASSERT_TRUE(list_.Attach(parent_, kListId));
  }
  // The list is a child of this window and is destroyed along with it.
  void TearDown() override { DestroyWindow(parent_); }

  void AddRows(const std::vector<std::wstring>& rows) {
    // Index -1 appends. The item data is the row's place in `rows`, so a test can tell after a
    // sort where a row came from.
    for (size_t i = 0; i < rows.size(); ++i) list_.AddTextRow(-1, rows[i], L',', LPARAM(i), -1);
  }
  // Reads one column from top to bottom out of the list itself, so the result shows the order
  // after any sort.
  std::vector<std::wstring> Column(int c) const {
    std::vector<std::wstring> out;
    for (int r = 0; r < list_.RowCount(); ++r) out.push_back(list_.CellText(r, c));
    return out;
  }
  // Sends the header click the way the list reports it to its parent.
  bool ClickHeader(int column) {
    // A column click belongs to no row, hence iItem is -1; the column travels in iSubItem.
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = list_.hwnd();
    nm.hdr.idFrom = kListId;
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = column;
    return list_.OnNotify(&nm.hdr);
  }

  HWND parent_ = nullptr;
  ui::CReportListCtrl list_;
};

TEST(ReportListCompare, NumbersAsNumbersOtherwiseByCharacter) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int order;
  };
  // Two texts made of digits alone compare by value, whatever their length or leading zeros. One
  // other character in either text switches the pair to character order: L"10" comes before L"9a"
  // because '1' comes before '9'.
  const Case cases[] = {
      {L"9", L"10", -1},
      {L"10", L"100", -1},
      {L"100", L"9", 1},
      {L"007", L"7", 0},
      {L"", L"0", 0},  // an empty text counts as a number
      {L"", L"5", -1},
      {L"123456789012345678901234567890", L"99", 1},  // longer than any integer type
      {L"10", L"9a", -1},                             // not both digits: text order
      {L"b", L"a", 1},
      {L"abc", L"abc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.a) + L" vs " + c.b);
    EXPECT_EQ(ui::CompareCellTexts(c.a, c.b), c.order);
    // Swapping the operands must turn the sign round and leave 0 as it is; a sort relies on this
    // to reach one definite order.
    EXPECT_EQ(ui::CompareCellTexts(c.b, c.a), -c.order);
  }
}

TEST_F(ReportList, RowsFromSeparatedTextFillAsManyColumnsAsThereAre) {
  list_.SetupColumns(kTable, true, 0);
  EXPECT_EQ(list_.ColumnCount(), 4);
  EXPECT_EQ(list_.AddTextRow(-1, L"a,b", L',', 7, -1), 0);
  // The text splits into an empty piece, x, y, z and then a surplus piece. Four columns take the
  // first four and the rest is dropped without an error.
  EXPECT_EQ(list_.AddTextRow(-1, L",x,y,z,surplus,", L',', 8, -1), 1);
  // Inserting at 0 moves the other two down: the row with data 7 is now row 1 and the one with
  // data 8 is row 2, as the checks below expect.
  EXPECT_EQ(list_.AddTextRow(0, L"first", L';', 9, -1), 0) << "inserted at the given index";
  EXPECT_EQ(list_.RowCount(), 3);
  const std::vector<std::vector<std::wstring>> want = {
      {L"first", L"", L"", L""}, {L"a", L"b", L"", L""}, {L"", L"x", L"y", L"z"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(list_.CellText(r, c), want[size_t(r)][size_t(c)]) << r << "," << c;
  EXPECT_EQ(list_.GetItemDataAt(1), 7);
  // Rows run from 0 to 2, so 3 is the first index past the end. Out-of-range indices answer -1,
  // which a row could also carry as its own data.
  EXPECT_EQ(list_.GetItemDataAt(3), -1);
  EXPECT_EQ(list_.GetItemDataAt(-1), -1);
  EXPECT_EQ(list_.FindItemByData(8), 2);
  EXPECT_EQ(list_.FindItemByData(42), -1);
  EXPECT_EQ(list_.GetFirstSelected(), -1);
  list_.SelectItem(2, true, true, true);
  EXPECT_EQ(list_.GetFirstSelected(), 2);
  list_.SelectItem(2, false, false, false);
  EXPECT_EQ(list_.GetFirstSelected(), -1);
  // Setting the columns up again starts from an empty list.
  list_.SetupColumns(kTable, true, 0);
  EXPECT_EQ(list_.RowCount(), 0);
  // The header still has four columns, so the old ones were removed and not added to.
  EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(list_.hwnd())), 4);
}

TEST_F(ReportList, HeaderClicksSortAscendingThenDescendingNumbersAsNumbers) {
  list_.SetupColumns(kTable, true, 0);
  AddRows({L",10,b", L",9,c", L",100,a"});
  EXPECT_TRUE(ClickHeader(1));
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"9", L"10", L"100"}));
  EXPECT_EQ(Column(2), (std::vector<std::wstring>{L"c", L"b", L"a"})) << "whole rows move";
  // Data 1 belongs to the second row added, the one with 9 in it.
  EXPECT_EQ(list_.GetItemDataAt(0), 1);
  EXPECT_TRUE(ClickHeader(1));
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"100", L"10", L"9"}));
  // After the second click the rows already stand as a, b, c; the click on another column sorts
  // ascending and must leave them that way.
  EXPECT_TRUE(ClickHeader(2));
  EXPECT_EQ(Column(2), (std::vector<std::wstring>{L"a", L"b", L"c"}));
  EXPECT_EQ(list_.sortColumn(), 2);
}

TEST_F(ReportList, ManyRowsSortWholeAndKeepTheirItemData) {
  list_.SetupColumns(kTable, true, 0);
  // Numbers in a scrambled order, each row's data and text naming it.
  std::vector<int> values;
  // 37 and 97 share no factor, so i * 37 % 97 takes each value from 0 to 96 once. The numbers are
  // thus the multiples of 11 from 0 to 1056 without duplicates, and after an ascending sort row r
  // must hold r * 11.
  for (int i = 0; i < 97; ++i) values.push_back((i * 37) % 97 * 11);
  for (size_t i = 0; i < values.size(); ++i)
    list_.AddTextRow(-1, L"," + std::to_wstring(values[i]) + L",row" + std::to_wstring(values[i]), L',',
                     LPARAM(values[i]), -1);
  list_.SortByColumn(1, true);
  for (int r = 0; r < list_.RowCount(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(list_.CellText(r, 1), std::to_wstring(r * 11));
    EXPECT_EQ(list_.CellText(r, 2), L"row" + std::to_wstring(r * 11));
    EXPECT_EQ(list_.GetItemDataAt(r), LPARAM(r * 11)) << "the item data goes with its row";
  }
  list_.SortByColumn(1, false);
  EXPECT_EQ(list_.CellText(0, 1), L"1056");
  EXPECT_EQ(list_.GetItemDataAt(0), 1056);
}

TEST_F(ReportList, MixedTextsSortByCharacter) {
  list_.SetupColumns(kTable, true, 0);
  AddRows({L",9a", L",10", L",b", L",B"});
  list_.SortByColumn(1, true);
  // Among these only L"10" is all digits, so every pair goes by character code: '1', '9', 'B',
  // 'b'. Capitals therefore come before small letters.
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"10", L"9a", L"B", L"b"}));
  EXPECT_FALSE(list_.ascending()) << "the direction turns round for the next time";
  list_.SortByColumn(1, false);
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"b", L"B", L"9a", L"10"}));
}

TEST_F(ReportList, WithoutTheSortableFlagHeaderClicksLeaveTheOrder) {
  list_.SetupColumns(kTable, false, 0);
  AddRows({L",10", L",9", L",100"});
  ClickHeader(1);
  ClickHeader(3);
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"10", L"9", L"100"}));
  // Sorting asked for by the program still works.
  list_.SortByColumn(1, true);
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"9", L"10", L"100"}));
}

TEST_F(ReportList, FirstHeaderFitsColumnsAndTheLastFillsTheWidth) {
  list_.SetupColumns(kTable, true, LVS_EX_GRIDLINES);
  AddRows({L",1,short,x", L",22,a much longer text than the others,y"});
  ClickHeader(0);
  RECT client{};
  GetClientRect(list_.hwnd(), &client);
  const int w0 = ListView_GetColumnWidth(list_.hwnd(), 0);
  const int w1 = ListView_GetColumnWidth(list_.hwnd(), 1);
  const int w2 = ListView_GetColumnWidth(list_.hwnd(), 2);
  const int w3 = ListView_GetColumnWidth(list_.hwnd(), 3);
  // Column 0 has neither title nor cell text; it comes out at its width of 10 from kTable plus 4
  // pixels.
  EXPECT_EQ(w0, 10 + 4);
  EXPECT_GT(w2, w1) << "the long text widens its column";
  // A client rectangle starts at 0, so its right edge is the full width the four columns have to
  // share.
  EXPECT_EQ(w0 + w1 + w2 + w3, client.right) << "the last column takes what is left";
  EXPECT_TRUE(GetWindowLongPtrW(list_.hwnd(), GWL_STYLE) & WS_VISIBLE) << "shown again";
  // Column 0 never sorts.
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"1", L"22"}));
}

// Draws row `row` into a bitmap the size of the list and returns the colour
// at (x, y) of the row.
COLORREF DrawnPixel(ui::CReportListCtrl& list, int row, int x) {
  // LVM_GETITEMRECT reads from the `left` member which part of the row is wanted and then
  // overwrites the whole rectangle; the initializer sets just that member.
  RECT bounds{LVIR_BOUNDS};
  SendMessageW(list.hwnd(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds));
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen and not with `dc`: a new memory DC holds a monochrome bitmap,
  // and a bitmap made to match it would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 500, 300);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_LISTVIEW;
  di.CtlID = kListId;
  di.itemID = UINT(row);
  di.itemAction = ODA_DRAWENTIRE;
  di.hwndItem = list.hwnd();
  di.hDC = dc;
  // The rectangle is in the list's client coordinates. The bitmap of 500 by 300 is larger than the
  // 400 by 200 list, so a visible row can be drawn at its own place without shifting.
  di.rcItem = bounds;
  EXPECT_TRUE(list.OnDrawItem(&di));
  const COLORREF c = GetPixel(dc, x, (bounds.top + bounds.bottom) / 2);
  // The bitmap must be out of the DC before it is deleted, since GDI does not delete one that is
  // still selected.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return c;
}

TEST_F(ReportList, ColouredColumnShowsItsColoursExceptInASelectedRow) {
  list_.SetupColumns(kTable, true, 0);
  AddRows({L",1,x", L",2,y"});
  list_.SelectItem(1, true, false, false);
  const int inColoured = ListView_GetColumnWidth(list_.hwnd(), 0) + 2;  // inside the text margin
  // Two pixels into column 2: the widths of columns 0 and 1 add up to its left edge.
  const int inPlain = ListView_GetColumnWidth(list_.hwnd(), 0) + ListView_GetColumnWidth(list_.hwnd(), 1) + 2;
  EXPECT_EQ(DrawnPixel(list_, 0, inColoured), kColumnBack);
  EXPECT_EQ(DrawnPixel(list_, 0, inPlain), GetSysColor(COLOR_WINDOW));
  // Selection wins over the column's own background, so both points of the selected row show the
  // same highlight colour.
  EXPECT_EQ(DrawnPixel(list_, 1, inColoured), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(DrawnPixel(list_, 1, inPlain), GetSysColor(COLOR_HIGHLIGHT));
  // Another control's drawing is not the list's.
  DRAWITEMSTRUCT other{};
  other.CtlType = ODT_BUTTON;
  EXPECT_FALSE(list_.OnDrawItem(&other));
}

}  // namespace
