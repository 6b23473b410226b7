/*
 * Shows the stored albums in a list view with a preview and runs the actions on the selected one.
 * Opening reads the album folder into records_, makes a row for each record and sorts the rows; a
 * row's lParam is its index in records_, so rows may move or vanish while the vector stays as it
 * is. Clicks and rested keys pass through RefreshSelection, which sets currentPath_ and loads the
 * preview, and the actions on an album call it first so that they act on the row selected now.
 * BuildRecords makes the old indexes stale and has to be followed by FillList. Sort order,
 * rotation marks, window placement and the preview switch are kept in the settings.
 */
#include "album/win/album_list_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <optional>

#include "album/win/album_input_dlg.h"
#include "album/win/album_reopen.h"
#include "album/album_rotation.h"
#include "album/win/album_win.h"
#include "album/win/album_title_dlg.h"
#include "album/win/jpeg_quality_dlg.h"
#include "desktop/wallpaper.h"
#include "image/dib.h"
#include "loader/load_error_win.h"
#include "loader/loader.h"
#include "res/resource.h"
#include "settings/program_paths_win.h"
#include "settings/setting_io_win.h"
#include "ui/dpi.h"
#include "ui/app.h"
#include "ui/common_dialogs.h"
#include "ui/job_runner.h"
#include "ui/message_box.h"
#include "ui/progress_dlg.h"
#include "ui/raise.h"
#include "ui/spin.h"
#include "ui/wait_cursor.h"

namespace {

constexpr int kMinTrackWidth = 350;
// Tall enough that the buttons at the bottom never reach the preview.
constexpr int kMinTrackHeight = 352;
constexpr int kColumnCount = 4;
// Only a starting width: SizeColumns replaces it once the rows are in.
constexpr int kFirstColumnWidth = 40;
// Column headers keep their trailing blanks: they widen the columns.
// The first column holds each row's check box: whether the album takes part
// in the rotation of album wallpapers.
constexpr const wchar_t* kColumnHeaders[kColumnCount] = {L"参与轮换", L"标题    ", L"尺寸  ", L"生成日"};

// Copies unit by unit. wchar_t is 16 bits on Windows, so surrogate pairs come through whole, here
// and in Utf16.
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
// Widens each byte by itself, so the input has to be ASCII; a multi-byte character would come out
// as several wrong ones.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
std::u16string Utf16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

// The message uses only the subitem and the text pointer, so no mask is set. The control copies
// the text, which lets callers pass temporaries.
void SetSubItemText(HWND list, int item, int column, const std::wstring& text) {
  LVITEMW it{};
  it.iSubItem = column;
  it.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(item), reinterpret_cast<LPARAM>(&it));
}

// Searching from -1 starts at the top row. The result is -1 when nothing is selected.
int FirstSelected(HWND list) { return int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); }

}  // namespace

// With 5 older albums left out, the caption gets a suffix in full-width brackets that contains the
// number 5; with 0 it is returned unchanged.
std::wstring AlbumListCaption(const std::wstring& caption, size_t notShown) {
  if (notShown == 0) return caption;
  return caption + L"（未显示较早的 " + std::to_wstring(notShown) + L" 个相册）";
}

// The control classes have to be registered before the dialog's window is made, because creating
// it fails when its template names an unknown class.
CAlbumListDlg::CAlbumListDlg(HWND previousMain, HWND parent)
    : ui::Dialog(IDD_ALBUM_LIST, parent), previousMain_(previousMain) {
  ui::UseCommonControls(ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS);
}

CAlbumListDlg::~CAlbumListDlg() {
  if (images_) ImageList_Destroy(images_);
}

BOOL CAlbumListDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  ui::SetMainWindow(hwnd());
  // The all-zero entry closes the table and is copied along with the rest, so anchors_ needs room
  // for all eleven entries. A new control here may need a larger array.
  const ui::AnchorRecord table[] = {
      {IDC_ALBUM_LIST, ui::kAnchorBoth, 0, 0, 0},
      {IDOK, ui::kAnchorTopRight, 1, 0, 0},
      {IDC_ALBUM_SHOW_PREVIEW, ui::kAnchorTopRight, 1, 0, 0},
      {IDC_ALBUM_PREVIEW, ui::kAnchorTopRight, 0, 0, 0},
      {IDC_ALBUM_REOPEN, ui::kAnchorBottomRight, 1, 0, 0},
      {IDC_ALBUM_SAVE, ui::kAnchorBottomRight, 1, 0, 0},
      {IDC_ALBUM_CLEAR_WALLPAPER, ui::kAnchorBottomRight, 1, 0, 0},
      {IDC_ALBUM_RETITLE, ui::kAnchorBottomRight, 1, 0, 0},
      {IDC_ALBUM_DELETE, ui::kAnchorBottomRight, 1, 0, 0},
      {IDCANCEL, ui::kAnchorBottomRight, 1, 0, 0},
      {0, 0, 0, 0, 0},
  };
  std::copy(std::begin(table), std::end(table), anchors_);
  // The anchors are set up while the window still has its template size. RestorePlacement may
  // change that size, so they are applied again once the window is shown.
  ui::AnchorInit(hwnd(), anchors_);
  RestorePlacement();
  ShowWindow(hwnd(), SW_SHOW);
  ui::RaiseWindow(hwnd());
  ui::AnchorApply(hwnd(), anchors_);
  // No row exists yet, so this disables the buttons that need an album while the folder is
  // searched.
  EnableActions();

  CProgressDlg progress(L"正在搜索相册信息...", hwnd());
  HWND bar = progress.Bar();
  SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 4));
  CSettingIO io;
  // LoadPreview and DrawPreview read this check box rather than the setting, so it has to be set
  // before the first album is selected. Close writes it back.
  CheckDlgButton(hwnd(), IDC_ALBUM_SHOW_PREVIEW, io.Get(settings::kPreviewMode) == 1 ? BST_CHECKED : BST_UNCHECKED);
  // Read once for each opening. With 0 the picture keeps its full size and is scaled at each draw;
  // with any other value DrawPreview resizes it once.
  previewHokan_ = io.Get(settings::kAlbumPrevHokan);
  SendMessageW(bar, PBM_SETPOS, 1, 0);
  currentPath_.clear();
  SendMessageW(bar, PBM_SETPOS, 2, 0);
  SetUpList();
  BuildRecords();
  FillList();
  SendMessageW(bar, PBM_SETPOS, 3, 0);
  // The column becomes an index into directions_ below, so the stored values are normalised before
  // use.
  const AlbumSort sort = NormaliseAlbumSort(io.Get(settings::kAlbumSortIndex), io.Get(settings::kAlbumSortSw));
  SortBy(sort.column, sort.sign);
  // The next click on that column reverses the order.
  directions_[sort.column] = -sort.sign;
  SendMessageW(bar, PBM_SETPOS, 4, 0);
  return TRUE;
}

void CAlbumListDlg::RestorePlacement() { CSettingIO().RestorePlacement(settings::kAlbumWindowData, hwnd()); }

void CAlbumListDlg::SetUpList() {
  HWND list = List();
  const LPARAM ex = SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  // A zero mask replaces the whole set of extended styles, so the ones already there are read
  // first and kept.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, ex | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES);
  const int side = ui::SmallIconSide(hwnd());
  images_ = ImageList_Create(side, side, ILC_COLOR32 | ILC_MASK, 1, 1);
  // Without an image list or an icon the rows simply have no picture; the list works all the same.
  if (images_) {
    HICON icon = static_cast<HICON>(
        LoadImageW(ui::Instance(), MAKEINTRESOURCEW(IDI_ALBUM_ITEM), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
    if (icon) {
      // Index -1 appends, so the icon becomes image 0, the one FillList gives its rows. The image
      // list keeps its own copy, and the icon can be destroyed at once.
      ImageList_ReplaceIcon(images_, -1, icon);
      DestroyIcon(icon);
    }
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
  }
  // The column number doubles as the subitem number and as the sort key, so the headers have to
  // stay in the order of the kAlbumSort values.
  for (int i = 0; i < kColumnCount; ++i) {
    LVCOLUMNW c{};
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    c.fmt = LVCFMT_LEFT;
    c.cx = kFirstColumnWidth;
    c.pszText = const_cast<wchar_t*>(kColumnHeaders[i]);
    c.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&c));
  }
}

// When the program's paths can't be found, records_ stays empty and the list comes up without
// rows. Pointers from SelectedRecord are invalid after this call.
void CAlbumListDlg::BuildRecords() {
  records_.clear();
  notShown_ = 0;
  ProgramPaths paths;
  if (FillProgramPaths(&paths)) records_ = ListAlbumRecords(paths.albumFolder, kAlbumListMaxPathChars, &notShown_);
  ShowNotShownCount();
}

// The list holds the newest albums only; the caption says how many older
// ones it leaves out, so that no one takes the list for the whole folder.
void CAlbumListDlg::ShowNotShownCount() {
  // The caption is read from the window only once. Read again later, it would already hold the
  // count, and a second one would be added behind it.
  if (caption_.empty()) {
    const int n = GetWindowTextLengthW(hwnd());
    // One extra place takes the terminating zero, and the resize cuts it off again: a caption of 4
    // characters gets a buffer of 5 and ends at length 4.
    std::wstring text(size_t(std::max(n, 0)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(hwnd(), text.data(), int(text.size()))));
    caption_ = text;
  }
  SetWindowTextW(hwnd(), AlbumListCaption(caption_, notShown_).c_str());
}

void CAlbumListDlg::SetItemTitle(int item, const AlbumListRecord& record) {
  SetSubItemText(List(), item, kAlbumSortTitle, Wide(AlbumTitleText(record)));
}

void CAlbumListDlg::FillList() {
  HWND list = List();
  // Inserting and checking rows sends LVN_ITEMCHANGED. Without this flag each such change would
  // run SaveRotationMarks on a half-filled list and lose the marks of rows not yet checked.
  filling_ = true;
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < records_.size(); ++i) {
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    it.iItem = int(i);
    it.pszText = const_cast<wchar_t*>(L"");
    it.iImage = 0;
    it.lParam = LPARAM(i);  // the record's index; records keep their order
    const int item = int(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
    // A failed insertion leaves out that row alone. The others keep correct indexes, since lParam
    // comes from i and not from the row number.
    if (item < 0) continue;
    SetItemTitle(item, records_[i]);
    SetSubItemText(list, item, kAlbumSortSize, Wide(std::string(records_[i].sizeText)));
    SetSubItemText(list, item, kAlbumSortCreated, Wide(AlbumStampText(records_[i])));
  }
  // This has to stay inside the filling_ section because it reads the stored marks while setting
  // the check boxes.
  CheckRotationRows();
  filling_ = false;
  SizeColumns();
}

// Marks are stored as file names, so each row is matched through its record's file name. The
// record is found by lParam because the row's position depends on the sorting.
void CAlbumListDlg::CheckRotationRows() {
  const std::vector<std::u16string> marked = ParseAlbumNameList(Utf16(CSettingIO().Get(settings::kAlbumRotateList)));
  HWND list = List();
  for (int item = 0, n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); item < n; ++item) {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) continue;
    if (it.lParam < 0 || size_t(it.lParam) >= records_.size()) continue;
    const std::u16string name = Utf16(records_[size_t(it.lParam)].path.filename().wstring());
    const bool on = std::any_of(marked.begin(), marked.end(), [&](const auto& m) { return SameAlbumName(m, name); });
    ListView_SetCheckState(list, item, on);
  }
}

// Marks of albums the list does not show (older than its newest 200) are
// kept while their files exist; the rows say what the others are.
void CAlbumListDlg::SaveRotationMarks() {
  CSettingIO io;
  std::vector<std::u16string> marks;
  ProgramPaths paths;
  const bool havePaths = FillProgramPaths(&paths);
  // First pass: marks of albums without a record here. Marks of listed albums are dropped and come
  // back below only if their row is checked. With stored marks A, B and C, where A and B are
  // listed, only B is checked and C still exists, the result is C, B.
  for (const std::u16string& m : ParseAlbumNameList(Utf16(io.Get(settings::kAlbumRotateList)))) {
    const bool listed = std::any_of(records_.begin(), records_.end(), [&](const AlbumListRecord& r) {
      return SameAlbumName(Utf16(r.path.filename().wstring()), m);
    });
    // Folder and name are joined as they are, so albumFolder has to end with a separator.
    if (!listed && havePaths &&
        GetFileAttributesW((std::wstring(paths.albumFolder) + Wide(m)).c_str()) != INVALID_FILE_ATTRIBUTES)
      marks.push_back(m);
  }
  HWND list = List();
  for (int item = 0, n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); item < n; ++item) {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    // The check state is tested by row number, but the name has to come from the record behind
    // lParam.
    if (!ListView_GetCheckState(list, item) || !SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)))
      continue;
    if (it.lParam >= 0 && size_t(it.lParam) < records_.size())
      marks.push_back(Utf16(records_[size_t(it.lParam)].path.filename().wstring()));
  }
  io.Write(settings::kAlbumRotateList, Wide(FormatAlbumNameList(marks)));
}

// Each width is fitted to the header and the row texts, so this belongs after filling.
void CAlbumListDlg::SizeColumns() {
  for (int i = 0; i < kColumnCount; ++i) SendMessageW(List(), LVM_SETCOLUMNWIDTH, WPARAM(i), LVSCW_AUTOSIZE_USEHEADER);
}

// The control passes the two rows' lParam values, which are indexes into records_, not row
// numbers. An index out of range compares as equal.
int CALLBACK CAlbumListDlg::CompareItems(LPARAM a, LPARAM b, LPARAM self) {
  const auto* dlg = reinterpret_cast<const CAlbumListDlg*>(self);
  const size_t n = dlg->records_.size();
  if (size_t(a) >= n || size_t(b) >= n) return 0;
  const int c = CompareAlbumRecords(dlg->records_[size_t(a)], dlg->records_[size_t(b)], dlg->sortColumn_);
  // Only the sign of c counts. For c = -3, a sortSign_ of 1 gives -1 (ascending) and a sortSign_
  // of -1 gives 1 (descending).
  return c < 0 ? -dlg->sortSign_ : c > 0 ? dlg->sortSign_ : 0;
}

// Both fields are set before the message because CompareItems reads them through the pointer while
// the control sorts. OnReopen uses them later to restore the order.
void CAlbumListDlg::SortBy(int column, int sign) {
  sortColumn_ = column;
  sortSign_ = sign;
  SendMessageW(List(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&CompareItems));
}

void CAlbumListDlg::OnColumnClick(int column) {
  // Column 0 holds the check boxes and has no sort order; a click there refits the column widths
  // instead.
  if (column <= 0 || column >= kColumnCount) {
    SizeColumns();
    return;
  }
  // directions_ holds the sign for the next click. With 1 stored, this click sorts ascending and
  // leaves -1, so the next one sorts descending. The setting gets the sign used now, and
  // OnInitDialog turns it round for the click after.
  const int sign = directions_[column];
  directions_[column] = -sign;
  SortBy(column, sign);
  CSettingIO io;
  io.Write(settings::kAlbumSortSw, sign);
  io.Write(settings::kAlbumSortIndex, column);
}

// Returns a pointer into records_, good until the next BuildRecords. `item` receives the row even
// when the result is null, and -1 when nothing is selected.
AlbumListRecord* CAlbumListDlg::SelectedRecord(int* item) {
  HWND list = List();
  const int i = FirstSelected(list);
  if (item) *item = i;
  if (i < 0) return nullptr;
  LVITEMW it{};
  it.mask = LVIF_PARAM;
  it.iItem = i;
  if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  if (it.lParam < 0 || size_t(it.lParam) >= records_.size()) return nullptr;
  return &records_[size_t(it.lParam)];
}

// The picture is read again only when the path differs from the one before. With nothing selected
// the path becomes empty; the old picture may stay in memory, but DrawPreview doesn't paint it
// without a path.
void CAlbumListDlg::RefreshSelection() {
  const std::wstring previous = currentPath_;
  currentPath_.clear();
  if (const AlbumListRecord* record = SelectedRecord()) {
    currentPath_ = record->path.wstring();
    if (currentPath_ != previous) LoadPreview();
  }
  RepaintPreview();
}

// The row a key moved to is taken once the keys rest. Whether the selection
// moved is judged against the album the window acts on, not against an index
// only this timer updates: a click in between would otherwise leave the two
// apart.
void CAlbumListDlg::OnKeyTimer() {
  // Windows timers repeat, so this one is stopped at its first tick.
  KillTimer(hwnd(), kKeyTimer);
  if (FirstSelected(List()) != -1) RefreshSelection();
}

void CAlbumListDlg::EnableActions() {
  const bool selected = SendMessageW(List(), LVM_GETSELECTEDCOUNT, 0, 0) > 0;
  // Clearing the wallpaper and closing need no album, so those two buttons are left alone.
  for (int id : {IDC_ALBUM_RETITLE, IDC_ALBUM_DELETE, IDC_ALBUM_SAVE, IDOK}) EnableWindow(Item(id), selected);
  // Only an album whose layout loads can be reopened: older albums, and
  // those of other versions, have none.
  const AlbumListRecord* record = selected ? SelectedRecord() : nullptr;
  EnableWindow(Item(IDC_ALBUM_REOPEN), record && ReopenableLayout(record->path).has_value());
}

// The old picture goes first, so a failed read leaves an empty preview and not the previous
// album's. Unchecking the preview box also comes through here and frees the memory.
void CAlbumListDlg::LoadPreview() {
  preview_.Free();
  previewReduced_ = false;
  if (currentPath_.empty() || IsDlgButtonChecked(hwnd(), IDC_ALBUM_SHOW_PREVIEW) != BST_CHECKED) {
    RepaintPreview();
    return;
  }
  ui::WaitCursor wait;
  uint8_t* dib = nullptr;
  const int bytes = ReadAlbumPicture(currentPath_, &dib);
  // A negative value means that the read failed. No message is shown then; the area just keeps the
  // desktop colour.
  if (bytes >= 0) {
    HDC dc = GetDC(hwnd());
    // Attach takes the block whatever its outcome.
    if (preview_.Attach(dib, size_t(bytes), dc)) previewReduced_ = previewHokan_ == 0;
    ReleaseDC(hwnd(), dc);
  }
  RepaintPreview();
}

void CAlbumListDlg::RepaintPreview() {
  // The background isn't erased because DrawPreview paints the whole area itself, which avoids
  // flicker.
  if (HWND area = Item(IDC_ALBUM_PREVIEW)) InvalidateRect(area, nullptr, FALSE);
}

void CAlbumListDlg::DrawPreview(const DRAWITEMSTRUCT* dis) {
  HDC dc = dis->hDC;
  RECT r = dis->rcItem;
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The inner area is one pixel smaller on each side so that the fill leaves the black frame
  // standing.
  InflateRect(&r, -1, -1);
  HBRUSH desktop = CreateSolidBrush(GetSysColor(COLOR_BACKGROUND));
  FillRect(dc, &r, desktop);
  DeleteObject(desktop);
  const bool shown = IsDlgButtonChecked(hwnd(), IDC_ALBUM_SHOW_PREVIEW) == BST_CHECKED;
  // From here on each early return leaves a plain area in the desktop colour.
  if (currentPath_.empty() || preview_.IsEmpty() || !shown) return;
  if (r.right <= r.left || r.bottom <= r.top) return;
  DibSize size = preview_.GetSize();
  if (size.cx <= 0 || size.cy <= 0) return;
  const AlbumPreviewPlace place = FitAlbumPreview(size.cx, size.cy, r.right - r.left, r.bottom - r.top);
  const int w = place.width, h = place.height;
  // Reduced once with interpolation; DrawDib's own scaling is plain.
  if (!previewReduced_) {
    if (preview_.Resize(w, h)) preview_.CommitWorking();
    // Set even when Resize fails, so that it isn't tried again at each repaint; Draw is given the
    // target size either way.
    previewReduced_ = true;
  }
  preview_.Draw(dc, r.left + place.x, r.top + place.y, w, h);
}

// The dialog isn't ended here: the list stays open after the wallpaper is set. A double click on a
// row takes the same path.
void CAlbumListDlg::OnOK() {
  ui::WaitCursor wait;
  RefreshSelection();
  if (currentPath_.empty()) return;
  if (!SetAlbumAsWallpaper(currentPath_)) ui::Warn(hwnd(), L"生成墙纸失败。");
}

void CAlbumListDlg::OnClearWallpaper() {
  ui::WaitCursor wait;
  ClearWallpaper();
}

void CAlbumListDlg::OnRetitle() {
  // The album the user sees selected, whatever a pending key left behind.
  RefreshSelection();
  int item = -1;
  AlbumListRecord* record = SelectedRecord(&item);
  if (currentPath_.empty() || !record) return;
  CAlbumTitleDlg dlg(Wide(AlbumRecordTitle(*record)), hwnd());
  if (dlg.DoModal() != IDOK) return;
  if (!RetitleAlbumRecord(record, Utf16(dlg.title()))) {
    ui::Warn(hwnd(), L"无法保存标题更改。");
    return;
  }
  // Only this row's text is renewed. The list isn't sorted again, so the row keeps its place even
  // when sorted by title.
  SetItemTitle(item, *record);
}

void CAlbumListDlg::OnDelete() {
  RefreshSelection();
  if (currentPath_.empty()) return;
  if (ui::Ask(hwnd(), L"即将删除指定的相册。确定吗？\n（无法复原削除后的文件）") != IDYES) return;
  ui::WaitCursor wait;
  // The album is still there: so is its row, for another try. Its layout
  // goes with it.
  if (!DeleteAlbumWithLayout(currentPath_)) {
    ui::Warn(hwnd(), L"删除相册失败。");
    return;
  }
  // Only the row goes; the record stays in records_ so that the other rows' indexes hold. Deleting
  // the row of record 1 out of 0, 1 and 2 leaves rows pointing to 0 and 2, both still right.
  const int item = FirstSelected(List());
  if (item >= 0) {
    SendMessageW(List(), LVM_DELETEITEM, WPARAM(item), 0);
  } else {
    // With no selected row to remove, the list is read again from the folder.
    BuildRecords();
    FillList();
  }
}

void CAlbumListDlg::OnReopen() {
  RefreshSelection();
  if (currentPath_.empty()) return;
  // One editor at a time: the one open comes forward and keeps its panels.
  if (CAlbumInputDlg* open = CAlbumInputDlg::OpenEditor()) {
    if (open->hwnd()) ui::RaiseWindow(open->hwnd());
    ui::Warn(hwnd(), kEditorAlreadyOpen);
    return;
  }
  const std::filesystem::path album = currentPath_;
  // The layout is loaded afresh, since the file may have changed after the button was enabled. If
  // it fails now, EnableActions brings the button up to date.
  std::optional<AlbumLayout> layout = ReopenableLayout(album);
  if (!layout) {
    ui::Warn(hwnd(), kLayoutUnreadable);
    EnableActions();
    return;
  }
  // Declared outside the block because the editor is destroyed at its end, before the list is
  // shown again.
  std::wstring made;
  {
    // The list steps aside while the panels are on the desktop, and is the
    // main window again when the editor closes.
    ShowWindow(hwnd(), SW_HIDE);
    CAlbumInputDlg editor(hwnd(), hwnd());
    editor.ReopenOnOpen(album, *layout);
    editor.DoModal();
    made = editor.GeneratedAlbum();
  }
  ShowWindow(hwnd(), SW_SHOW);
  ui::SetMainWindow(hwnd());
  ui::RaiseWindow(hwnd());
  // No album was generated, so the rows and their selection are still right.
  if (made.empty()) return;
  // The new album joins the list, selected; the old one stays.
  BuildRecords();
  FillList();
  // FillList puts the rows in the order of records_, so the sorting in use has to be applied
  // again.
  SortBy(sortColumn_, sortSign_);
  SelectAlbum(made);
}

void CAlbumListDlg::SelectAlbum(const std::wstring& path) {
  HWND list = List();
  const int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = i;
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) continue;
    if (it.lParam < 0 || size_t(it.lParam) >= records_.size()) continue;
    // Windows file names ignore case, so the comparison does too.
    if (_wcsicmp(records_[size_t(it.lParam)].path.c_str(), path.c_str()) != 0) continue;
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(i), reinterpret_cast<LPARAM>(&state));
    SendMessageW(list, LVM_ENSUREVISIBLE, WPARAM(i), FALSE);
    // Selecting by message sends LVN_ITEMCHANGED, which updates the buttons but not currentPath_
    // or the preview.
    RefreshSelection();
    EnableActions();
    return;
  }
}

// `type` and `path` are written only when the result is true. Cancelling returns false without a
// message; a dialog that fails to open gives a warning.
bool CAlbumListDlg::AskSaveTarget(const AlbumListRecord& record, int* type, std::wstring* path) {
  CSettingIO io;
  ui::SaveFileRequest request;
  request.owner = hwnd();
  request.title = L"墙纸图像另存为";
  request.filter = L"BMP (*.BMP)|*.BMP|PNG (*.PNG)|*.PNG|JPEG (*.JPG)|*.JPG||";
  request.initialFolder = io.Get(settings::kSaveDefaultPath);
  request.path = SaveNameFromTitle(Wide(AlbumRecordTitle(record)));
  // The index counts the filter's entries from 1, so a stored 0 becomes 1 (BMP) and a stored 7
  // becomes 3 (JPEG).
  request.filterIndex = std::clamp(io.Get(settings::kSaveFilterIndex), 1, 3);
  request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  if (!ui::ChooseSaveFile(request)) {
    if (request.failed) ui::Warn(hwnd(), L"无法打开保存对话框。");
    return false;
  }
  if (request.path.empty()) return false;
  const int index = request.filterIndex;
  const int chosen = index == kExportBmp || index == kExportPng ? index : kExportJpeg;
  // Folder and type are remembered as soon as the dialog is confirmed, even if the path is then
  // refused as too long or the replacement is declined.
  io.Write(settings::kSaveDefaultPath, SaveFolderOf(request.path));
  io.Write(settings::kSaveFilterIndex, chosen);
  const std::wstring target = WithExportExtension(request.path, chosen);
  if (target.size() > kAlbumListMaxPathChars) {
    ui::Warn(hwnd(), L"保存路径太长。");
    return false;
  }
  // The dialog asked about the name the user typed; a new extension can
  // point at another file that exists.
  const bool renamed = _wcsicmp(target.c_str(), request.path.c_str()) != 0;
  if (renamed && GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
      ui::Ask(hwnd(), target + L" 已经存在。\n要替换它吗？") != IDYES)
    return false;
  *type = chosen;
  *path = target;
  return true;
}

void CAlbumListDlg::OnSave() {
  RefreshSelection();
  const AlbumListRecord* record = SelectedRecord();
  if (!record) return;
  // The path is copied so that the job doesn't depend on records_ while the window goes on
  // handling messages.
  const std::filesystem::path album = record->path;
  int type = 0;
  std::wstring target;
  if (!AskSaveTarget(*record, &type, &target)) return;
  // A loader without plug-ins: it knows album files itself. Reading and
  // writing run off this thread so that the list keeps answering.
  uint8_t* dib = nullptr;
  int bytes = 0;
  // The lambda writes to locals of this method and `bytes` is read right after, so this relies on
  // RunJob returning only when the job is done.
  ui::RunJob(hwnd(), [&](ui::JobContext&) { bytes = LoadPicture(album, &dib, 0, nullptr, 0, nullptr, nullptr); });
  if (bytes < 0) {
    ShowLoadErrorBox(hwnd(), bytes);
    return;
  }
  // The picture now belongs to this method and has to be freed on both ways out: a cancelled
  // quality dialog and the end of the export. The quality stays 0 for BMP and PNG.
  int quality = 0;
  if (type == kExportJpeg) {
    CJpegQualityDlg dlg;
    dlg.SetParent(hwnd());
    if (dlg.DoModal() != IDOK) {
      DibFree(dib);
      return;
    }
    quality = dlg.quality();
  }
  AlbumExportResult result = AlbumExportResult::kOk;
  {
    ui::WaitCursor wait;
    ui::RunJob(hwnd(), [&](ui::JobContext&) { result = ExportAlbumPicture(dib, size_t(bytes), target, type, quality); });
  }
  DibFree(dib);
  if (result == AlbumExportResult::kConvertFailed)
    ui::Warn(hwnd(), L"图像变换失败。");
  else if (result == AlbumExportResult::kWriteFailed)
    ui::Warn(hwnd(), type == kExportBmp   ? L"保存BMP文件失败。"
                     : type == kExportPng ? L"保存PNG文件失败。"
                                          : L"保存JPEG文件失败。");
}

void CAlbumListDlg::Close() {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  CSettingIO io;
  // If the placement can't be read, the stored one is left as it was.
  if (GetWindowPlacement(hwnd(), &wp)) io.WritePlacement(settings::kAlbumWindowData, wp);
  io.Write(settings::kPreviewMode, IsDlgButtonChecked(hwnd(), IDC_ALBUM_SHOW_PREVIEW) == BST_CHECKED ? 1 : 0);
  preview_.Free();
  // The role goes back before the dialog ends, so that the application's main window isn't the one
  // about to be destroyed.
  if (previousMain_) ui::SetMainWindow(previousMain_);
  EndDialog(IDCANCEL);
}

void CAlbumListDlg::OnCancel() { Close(); }

void CAlbumListDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDC_ALBUM_CLEAR_WALLPAPER:
      OnClearWallpaper();
      return;
    case IDC_ALBUM_RETITLE:
      OnRetitle();
      return;
    case IDC_ALBUM_DELETE:
      OnDelete();
      return;
    case IDC_ALBUM_REOPEN:
      OnReopen();
      return;
    case IDC_ALBUM_SAVE:
      OnSave();
      return;
    case IDC_ALBUM_SHOW_PREVIEW:
      LoadPreview();
      return;
  }
  // Other ids, IDOK and IDCANCEL among them, are left to the base class.
  ui::Dialog::OnCommand(id, code, control);
}

LRESULT CAlbumListDlg::OnListNotify(const NMHDR* nm) {
  switch (nm->code) {
    case LVN_COLUMNCLICK:
      OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(nm)->iSubItem);
      break;
    case NM_CLICK:
    case NM_RCLICK:
      RefreshSelection();
      break;
    case LVN_KEYDOWN:
      // Setting a timer that is already running starts its wait again, so holding an arrow key
      // down loads one preview at the end and not one for each row passed.
      SetTimer(hwnd(), kKeyTimer, kKeyTimerMs, nullptr);
      break;
    case LVN_ITEMCHANGED: {
      EnableActions();
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(nm);
      // The check box lives in the state image bits: 0x1000 unchecked, 0x2000 checked. Their XOR
      // is 0x3000, so a toggle is seen, while a mere selection change gives 0 under the mask.
      const bool checkChanged =
          (change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK);
      if (checkChanged && !filling_) SaveRotationMarks();
      break;
    }
    case NM_DBLCLK:
      OnOK();
      break;
  }
  return 0;
}

INT_PTR CAlbumListDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMHDR*>(lp);
      if (nm->idFrom != IDC_ALBUM_LIST) break;
      // A dialog procedure can't return a notification's result directly: it is stored here, and
      // TRUE tells Windows to use it.
      SetWindowLongPtrW(hwnd(), DWLP_MSGRESULT, OnListNotify(nm));
      return TRUE;
    }
    case WM_TIMER:
      if (wp != kKeyTimer) break;
      OnKeyTimer();
      return TRUE;
    case WM_DRAWITEM:
      if (wp != IDC_ALBUM_PREVIEW) break;
      DrawPreview(reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      return TRUE;
    case WM_SIZE:
      ui::AnchorApply(hwnd(), anchors_);
      RepaintPreview();
      return TRUE;
    case WM_MOVE:
      RepaintPreview();
      return TRUE;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      info->ptMinTrackSize.x = kMinTrackWidth;
      info->ptMinTrackSize.y = kMinTrackHeight;
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      // The whole client area drags the window.
      PostMessageW(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, lp);
      return TRUE;
    // Close has normally given the role back already; this covers a window destroyed in another
    // way. The test for the current main window keeps it from taking the role away from a window
    // that has it by now.
    case WM_DESTROY:
      KillTimer(hwnd(), kKeyTimer);
      // Hand the main-window role back so that closing the list does not end
      // the tray instance.
      if (previousMain_ && ui::MainWindow() == hwnd()) ui::SetMainWindow(previousMain_);
      break;
  }
  return ui::Dialog::HandleMessage(msg, wp, lp);
}
