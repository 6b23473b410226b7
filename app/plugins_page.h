// "Susie32 插件设置" (dialog 105): the plug-in folder, and the plug-ins found
// in it, listed by the page's own plug-in host.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "loader/spi_host_win.h"
#include "ui/property_sheet.h"

// One listed plug-in, copied out of the host's table (which is emptied when
// the libraries are released).
struct PluginRow {
  std::wstring fileName;
  std::wstring fileTypes;
  std::wstring description;
  int isArchive = 0;
  // False for a plug-in built for the other processor width: listed, but
  // this program cannot load it.
  bool loadable = true;
};

// Column c's order: 0 by kind (loadable ones first, then image before
// archive), 1 to 3 by file name, extensions and description ignoring letter
// case. Negative, 0 or positive.
int ComparePluginRows(const PluginRow& a, const PluginRow& b, int column);

// The description of a plug-in of `pluginBits` (32 or 64) that this program
// of `programBits` cannot load.
std::wstring ForeignPluginDescription(int pluginBits, int programBits);
// The page's line under the list about `count` such plug-ins: which program
// loads them. Empty for none.
std::wstring ForeignPluginsLine(int count, int pluginBits, int programBits);

// The folder the outside Susie viewer keeps its plug-ins in: the string value
// "Path" of HKEY_CURRENT_USER\Software\Takechin\Susie\Plug-in. False when the
// key or the value is missing, or the value is no string or too long for a
// folder.
bool ReadSusieViewerFolder(std::wstring* folder);

class CMyPropertyPage2 : public ui::PropertyPage {
 public:
  static constexpr int kColumns = 4;

  CMyPropertyPage2();
  const std::vector<PluginRow>& Rows() const { return rows_; }
  // How often the plug-ins were listed (once at initialisation, then once per
  // change of the folder).
  int ListCount() const { return listCount_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCommand(int id, int code, HWND control) override;
  INT_PTR OnNotify(NMHDR* hdr) override;

 private:
  void SetUpList();
  void ListPlugins(HWND progressBar);
  void SortBy(int column);
  void AutoSizeColumns(HWND list);
  void OnBrowse();
  void OnSearch();
  // Puts a chosen folder into the edit and lists its plug-ins.
  void TakeFolder(const std::wstring& folder);

  CSpiHost host_;
  std::vector<PluginRow> rows_;
  bool ascending_[kColumns] = {true, true, true, true};
  int listCount_ = 0;
  bool settingFolder_ = false;
};
