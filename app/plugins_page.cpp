/*
 * Lists the plug-ins of a folder in a sortable list view and stores the folder when the page is
 * confirmed. The folder edit holds the current path: typing, browsing and the search for an
 * installed viewer all change it first, and ListPlugins then reads it back. Each listing loads the
 * plug-ins, copies their texts into rows_ and releases them. List items carry an index into rows_,
 * through which the sort callback finds its data, so rows and items must be rebuilt together.
 */
#include "app/plugins_page.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>

#include "app/main_app.h"
#include "loader/pe_machine.h"
#include "ui/progress_dlg.h"
#include "res/resource.h"
#include "settings/registry_text_win.h"
#include "settings/setting_io_win.h"
#include "ui/app.h"
#include "ui/dpi.h"
#include "ui/folder_dialog.h"
#include "ui/message_box.h"
#include "ui/wait_cursor.h"

namespace {

// The headers' trailing blanks widen the columns when they are auto-sized.
constexpr const wchar_t* kHeaders[CMyPropertyPage2::kColumns] = {L"", L"插件   ", L"对应扩展名", L"信息       "};

// A text field of a plug-in record, in the ANSI code page, maybe without
// its terminator.
template <size_t N>
std::wstring FromAnsi(const char (&field)[N]) {
  // Converts in two passes, the first to measure. With an explicit length no terminator is
  // written, so `wide` is the exact string size; a length of 0 must be caught first, because
  // MultiByteToWideChar treats it as an error.
  int n = int(strnlen(field, N));
  if (n == 0) return std::wstring();
  int wide = MultiByteToWideChar(CP_ACP, 0, field, n, nullptr, 0);
  std::wstring out(size_t(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, field, n, out.data(), wide);
  return out;
}

// Entries of `folder` matching "*.SPI" (names beginning with a dot skipped).
int CountPluginFiles(const std::wstring& folder) {
  std::wstring pattern = folder;
  // Either separator at the end is accepted, so "D:\spi" and "D:\spi\" both search "D:\spi\*.SPI".
  // An empty folder gets no backslash, which would name the root of the drive.
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L"*.SPI";
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW(pattern.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    if (found.cFileName[0] != L'.') ++count;
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return count;
}

// Lives on the stack of SortBy, which is enough because the list view finishes sorting before the
// call returns.
struct SortContext {
  const std::vector<PluginRow>* rows;
  int column;
  int sign;
};

// a and b are the items' lParam values, that is indexes into rows_, not positions in the list. A
// sign of -1 turns the order round.
int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM context) {
  const SortContext* c = reinterpret_cast<const SortContext*>(context);
  return c->sign * ComparePluginRows((*c->rows)[size_t(a)], (*c->rows)[size_t(b)], c->column);
}

}  // namespace

int ComparePluginRows(const PluginRow& a, const PluginRow& b, int column) {
  switch (column) {
    case 0:
      // Loadability outranks the kind, so a loadable archive comes before a foreign plug-in
      // although the latter has isArchive 0. In descending order the foreign ones therefore come
      // first.
      if (a.loadable != b.loadable) return a.loadable ? -1 : 1;
      return a.isArchive < b.isArchive ? -1 : a.isArchive > b.isArchive ? 1 : 0;
    case 1:
      return _wcsicmp(a.fileName.c_str(), b.fileName.c_str());
    case 2:
      return _wcsicmp(a.fileTypes.c_str(), b.fileTypes.c_str());
    default:
      return _wcsicmp(a.description.c_str(), b.description.c_str());
  }
}

std::wstring ForeignPluginDescription(int pluginBits, int programBits) {
  wchar_t text[80];
  swprintf(text, 80, L"%d 位插件：本程序(%d 位版)不能加载", pluginBits, programBits);
  return text;
}

std::wstring ForeignPluginsLine(int count, int pluginBits, int programBits) {
  if (count <= 0) return std::wstring();
  wchar_t text[160];
  // pluginBits appears twice: for the plug-ins counted and for the program edition to start. With
  // 2, 64 and 32 the text reports two 64-bit plug-ins and sends the user of the 32-bit program to
  // the 64-bit one.
  swprintf(text, 160, L"另有 %d 个 %d 位插件本程序(%d 位版)不能加载：\n请启动 %d 位版 Parlourscape 使用它们。", count,
           pluginBits, programBits, pluginBits);
  return text;
}

bool ReadSusieViewerFolder(std::wstring* folder) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kSusieViewerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  // The value is outside input: text only, a number or a text too long for
  // a folder is none; a REG_EXPAND_SZ folder is expanded.
  const bool ok = ReadRegistryText(key, L"Path", kSettingTextBuffer, folder);
  RegCloseKey(key);
  return ok;
}

CMyPropertyPage2::CMyPropertyPage2() : ui::PropertyPage(IDD_SETTINGS_PLUGINS) {}

BOOL CMyPropertyPage2::OnInitDialog() {
  CProgressDlg progress(L"正在搜索Susie 插件...");
  HWND bar = progress.Bar();
  std::wstring folder = CSettingIO().Get(settings::kSpiFold);
  SetItemText(IDC_PLUGINS_FOLDER, folder);
  SendMessageW(Item(IDC_PLUGINS_FOLDER), EM_LIMITTEXT, kSettingTextBuffer - 1, 0);
  // Four steps cover the page's own set-up and the rest are left for LoadPlugins, which gets the
  // bar: with 10 matching files the range is 0 to 14 and loading starts at 4.
  SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, CountPluginFiles(folder) + 4));
  // Shared icons: the system keeps them, however often the page opens.
  const int side = ui::SmallIconSide(hwnd());
  auto icon = [side](int id) {
    return reinterpret_cast<LPARAM>(
        LoadImageW(ui::Instance(), MAKEINTRESOURCEW(id), IMAGE_ICON, side, side, LR_SHARED));
  };
  SendMessageW(Item(IDC_PLUGINS_BROWSE), BM_SETIMAGE, IMAGE_ICON, icon(IDI_SPI_BROWSE));
  SendMessageW(Item(IDC_PLUGINS_SEARCH), BM_SETIMAGE, IMAGE_ICON, icon(IDI_SPI_SEARCH));
  SendMessageW(bar, PBM_SETPOS, 1, 0);
  for (bool& up : ascending_) up = true;
  SetUpList();
  SendMessageW(bar, PBM_SETPOS, 4, 0);
  ListPlugins(bar);
  return TRUE;
}

void CMyPropertyPage2::SetUpList() {
  HWND list = Item(IDC_PLUGINS_LIST);
  ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
  const int side = ui::SmallIconSide(hwnd());
  HIMAGELIST images = ImageList_Create(side, side, ILC_COLOR32 | ILC_MASK, 2, 0);
  // The order matters: the image icon becomes index 0 and the archive icon index 1, the values of
  // PluginRow::isArchive, which ListPlugins uses directly as the image index.
  for (int id : {IDI_SPI_IMAGE, IDI_SPI_ARCHIVE}) {
    HICON icon = static_cast<HICON>(LoadImageW(ui::Instance(), MAKEINTRESOURCEW(id), IMAGE_ICON, side, side, 0));
    ImageList_AddIcon(images, icon);
    // The image list keeps its own copy, and this icon was loaded without LR_SHARED, so it has to
    // be destroyed here.
    DestroyIcon(icon);
  }
  // The list view destroys a small image list it was given only without
  // LVS_SHAREIMAGELISTS, which the template does not set.
  ListView_SetImageList(list, images, LVSIL_SMALL);
  for (int c = 0; c < kColumns; ++c) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.pszText = const_cast<wchar_t*>(kHeaders[c]);
    // A provisional width; AutoSizeColumns replaces it at the end of a listing.
    col.cx = 40;
    col.iSubItem = c;
    ListView_InsertColumn(list, c, &col);
  }
}

// Rebuilds rows_ and the list from the folder in the edit. progressBar is null except during
// initialisation, since the progress window exists only there.
void CMyPropertyPage2::ListPlugins(HWND progressBar) {
  ui::WaitCursor wait;
  ++listCount_;
  std::wstring folder = ItemText(IDC_PLUGINS_FOLDER);
  int loaded = host_.LoadPlugins(folder, progressBar);
  rows_.clear();
  for (int i = 0; i < loaded && i < host_.PluginCount(); ++i) {
    const SpiPlugin& p = host_.Plugin(i);
    rows_.push_back({FromAnsi(p.fileName), FromAnsi(p.fileTypes), FromAnsi(p.description), p.isArchive ? 1 : 0});
  }
  // Plug-ins of the other width: named, with the program that loads them.
  const int programBits = PeMachineBits(kSpiOwnMachine);
  const int otherBits = programBits == 64 ? 32 : 64;
  const int foreign = int(host_.ForeignPlugins().size());
  for (const SpiForeignPlugin& f : host_.ForeignPlugins())
    rows_.push_back({f.fileName, L"", ForeignPluginDescription(PeMachineBits(f.machine), programBits), 0, false});
  // Must stay below both loops, which read the host's records by reference; from here on only the
  // copies in rows_ are used.
  host_.UnloadPlugin(-1);

  HWND list = Item(IDC_PLUGINS_LIST);
  ListView_DeleteAllItems(list);
  for (size_t i = 0; i < rows_.size(); ++i) {
    const PluginRow& row = rows_[i];
    LVITEMW item{};
    item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_TEXT;
    item.iItem = int(i);
    // A foreign plug-in gets no icon, so its isArchive value of 0 does not make it look like an
    // image plug-in.
    item.iImage = row.loadable ? row.isArchive : I_IMAGENONE;
    // The index stays with the item when sorting moves it, so it still finds the right row
    // afterwards.
    item.lParam = LPARAM(i);
    item.pszText = const_cast<wchar_t*>(L"");
    int at = ListView_InsertItem(list, &item);
    if (at < 0) return;
    ListView_SetItemText(list, at, 1, const_cast<wchar_t*>(row.fileName.c_str()));
    ListView_SetItemText(list, at, 2, const_cast<wchar_t*>(row.fileTypes.c_str()));
    ListView_SetItemText(list, at, 3, const_cast<wchar_t*>(row.description.c_str()));
  }
  wchar_t text[64];
  // rows_ also holds the foreign plug-ins, so they are taken off: 5 rows with 2 foreign ones show
  // 3 usable plug-ins.
  swprintf(text, 64, L"【可以使用的插件数  %d 个】", int(rows_.size()) - foreign);
  SetItemText(IDC_PLUGINS_COUNT, text);
  SetItemText(IDC_PLUGINS_OTHER_WIDTH, ForeignPluginsLine(foreign, otherBits, programBits));
  // SortBy flips the direction after sorting, so it is set first to make a new listing start in
  // ascending order by kind. The other columns keep the direction of their next click.
  ascending_[0] = true;
  SortBy(0);
  AutoSizeColumns(list);
}

// Each column as wide as its widest cell or its header, whichever is wider
// (measured here: the header's own measure is unreliable with CJK fonts).
void CMyPropertyPage2::AutoSizeColumns(HWND list) {
  constexpr int kHeaderPadding = 16;
  for (int c = 0; c < kColumns; ++c) {
    ListView_SetColumnWidth(list, c, LVSCW_AUTOSIZE);
    int width = ListView_GetColumnWidth(list, c);
    // The padding is added to the header text only: cells 90 wide and a header text of 80 give 96,
    // so the header decides.
    int header = ListView_GetStringWidth(list, kHeaders[c]) + kHeaderPadding;
    ListView_SetColumnWidth(list, c, width > header ? width : header);
  }
}

void CMyPropertyPage2::SortBy(int column) {
  if (column < 0 || column >= kColumns) return;
  SortContext context{&rows_, column, ascending_[column] ? 1 : -1};
  ListView_SortItems(Item(IDC_PLUGINS_LIST), CompareItems, reinterpret_cast<LPARAM>(&context));
  // Prepares the next click on the same column to sort the other way.
  ascending_[column] = !ascending_[column];
}

void CMyPropertyPage2::OnBrowse() {
  std::wstring chosen;
  if (!ui::ChooseFolder(hwnd(), L"请指定Susie32 插件所在目录。", ItemText(IDC_PLUGINS_FOLDER), &chosen)) return;
  TakeFolder(chosen);
}

// The text must be set before listing, because ListPlugins takes the folder from the edit. The
// flag makes OnCommand ignore the EN_CHANGE that the edit may send while its text is being set.
void CMyPropertyPage2::TakeFolder(const std::wstring& folder) {
  // One listing, whether or not the edit reports the new text as a change.
  settingFolder_ = true;
  SetItemText(IDC_PLUGINS_FOLDER, folder);
  settingFolder_ = false;
  ListPlugins(nullptr);
}

void CMyPropertyPage2::OnSearch() {
  ui::WaitCursor wait;
  std::wstring folder;
  if (!ReadSusieViewerFolder(&folder)) {
    ui::Warn(hwnd(), L"Susie 没有正确安装，\n无法搜索插件。");
    ui::WaitCursor::Restore();
    return;
  }
  TakeFolder(folder);
}

void CMyPropertyPage2::OnOK() {
  // Browsing and searching change only the edit; the setting is written here. EM_LIMITTEXT
  // restricts typing but not text set by the program, so the same limit is applied again, leaving
  // room for the terminator.
  CSettingIO().Write(settings::kSpiFold, ItemText(IDC_PLUGINS_FOLDER).substr(0, kSettingTextBuffer - 1));
}

void CMyPropertyPage2::OnCommand(int id, int code, HWND) {
  switch (id) {
    case IDC_PLUGINS_FOLDER:
      // Every edit of the text lists again at once, so a path typed by hand is tried at each
      // keystroke.
      if (code == EN_CHANGE && !settingFolder_) ListPlugins(nullptr);
      break;
    case IDC_PLUGINS_BROWSE:
      if (code == BN_CLICKED) OnBrowse();
      break;
    case IDC_PLUGINS_SEARCH:
      if (code == BN_CLICKED) OnSearch();
      break;
  }
}

INT_PTR CMyPropertyPage2::OnNotify(NMHDR* hdr) {
  if (hdr->idFrom == IDC_PLUGINS_LIST && hdr->code == LVN_COLUMNCLICK) {
    SortBy(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
    return TRUE;
  }
  return FALSE;
}
