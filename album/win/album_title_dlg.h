// The album title dialog: one line of text, stored in album files as at most
// 70 bytes of code page 936.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "album/album_file.h"
#include "ui/dialog.h"

// The longest leading part of `title` whose code-page-936 form fits in
// `maxBytes`; never cuts a character (or a surrogate pair) in two.
std::wstring FitTitleBytes(const std::wstring& title, size_t maxBytes = kAlbumTitleMaxBytes);
// Bytes the title takes in code page 936.
size_t TitleBytes(const std::wstring& title);

class CAlbumTitleDlg : public ui::Dialog {
 public:
  // `title` is cut to what fits before it is shown.
  CAlbumTitleDlg(const std::wstring& title, HWND parent);
  // The title as shown at the start, or as taken by OK.
  const std::wstring& title() const { return title_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  std::wstring title_;
};
