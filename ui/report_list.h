// A report-view list control that draws its own rows: columns from a
// constant header table, columns with their own colours, rows added from one
// separated text, sorting by any column (numbers as numbers) and a first
// header that fits the columns to their content.
//
// The control is an ordinary list view of the dialog template (report view,
// owner-drawn fixed). The owner attaches it and passes on the dialog's
// WM_DRAWITEM and WM_NOTIFY, as it does for colour swatches.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace ui {

// One record of a header table; the table ends with a record whose text
// begins with "END-LISTHEAD".
struct ListHeadRecord {
  wchar_t text[20];
  int align;       // 0 left, 1 right, 2 centred
  int width;       // initial width in pixels
  int kind;        // kColouredColumn: the cells have their own colours
  COLORREF textColour;
  COLORREF backColour;
};
constexpr int kColouredColumn = 'c';
constexpr const wchar_t* kListHeadEnd = L"END-LISTHEAD";

// Sort order of two cell texts: texts of digits only (an empty text counts)
// compare as whole numbers of any length, others by character code. Negative,
// zero or positive, as for the ascending order.
int CompareCellTexts(const std::wstring& a, const std::wstring& b);

class CReportListCtrl {
 public:
  CReportListCtrl();
  ~CReportListCtrl();
  CReportListCtrl(const CReportListCtrl&) = delete;
  CReportListCtrl& operator=(const CReportListCtrl&) = delete;

  // Takes over the dialog's list control `id`.
  bool Attach(HWND dlg, int id);
  HWND hwnd() const { return hwnd_; }

  // Stores the table (not copied: it must outlive the control), empties the
  // list and makes one column per record. `extendedStyles` are added to
  // full-row selection.
  void SetupColumns(const ListHeadRecord* table, bool sortable, DWORD extendedStyles);
  int ColumnCount() const { return columns_; }
  // Icons by resource number, ended by -1, as the small image list.
  void SetIconList(const int* iconIds, int width, int height);

  // Splits `text` at `separator` into the columns (missing pieces stay
  // empty, surplus ones are dropped) and inserts the row at `index`, or at
  // the end for -1. Returns the new row's index or -1.
  int AddTextRow(int index, const std::wstring& text, wchar_t separator, LPARAM data, int image);
  int RowCount() const;
  std::wstring CellText(int row, int column) const;
  // -1 for an index outside the rows.
  LPARAM GetItemDataAt(int row) const;
  int FindItemByData(LPARAM data) const;
  int GetFirstSelected() const;
  void SelectItem(int row, bool select, bool focus, bool ensureVisible);
  void DeleteAll();

  // Column 0 to its table width, the others to their widest text, the last
  // one filling what is left of the client width.
  void AutoSizeColumns();
  // Sorts by `column` (not column 0) in the given direction, then turns the
  // direction round for the next time.
  void SortByColumn(int column, bool ascending);
  int sortColumn() const { return sortColumn_; }
  bool ascending() const { return ascending_; }

  // The owner's WM_DRAWITEM and WM_NOTIFY; true when they were this list's.
  bool OnDrawItem(const DRAWITEMSTRUCT* item);
  bool OnNotify(const NMHDR* header);
  // What a click on header `column` does.
  void OnHeaderClick(int column);

 private:
  static int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM self);
  void DrawRow(const DRAWITEMSTRUCT& item);
  void SetRowData(int row, LPARAM data);

  HWND hwnd_ = nullptr;
  const ListHeadRecord* table_ = nullptr;
  int columns_ = 0;
  HIMAGELIST images_ = nullptr;
  int iconWidth_ = 0;
  int iconHeight_ = 0;
  int gridOffset_ = 0;
  int sortColumn_ = 0;
  bool ascending_ = true;
  bool sortable_ = false;
  std::vector<std::wstring> sortTexts_;  // the sorting column by row key while a sort runs
  COLORREF window_, windowText_, highlight_, highlightText_, menu_, greyText_;
};

}  // namespace ui
