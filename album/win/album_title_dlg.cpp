#include "album/win/album_title_dlg.h"

#include "res/resource.h"
#include "settings/cp936_codec.h"
#include "ui/data_exchange.h"
#include "ui/message_box.h"

namespace {
std::u16string_view AsU16(const std::wstring& text, size_t n) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), n);
}
}  // namespace

size_t TitleBytes(const std::wstring& title) { return EncodeCp936(AsU16(title, title.size())).size(); }

std::wstring FitTitleBytes(const std::wstring& title, size_t maxBytes) {
  // Characters are one or two bytes (unknown ones become a one-byte '?'), so
  // walking back from the end a character at a time is short.
  size_t n = title.size();
  while (n > 0 && EncodeCp936(AsU16(title, n)).size() > maxBytes) {
    --n;
    if (n > 0 && IS_LOW_SURROGATE(title[n]) && IS_HIGH_SURROGATE(title[n - 1])) --n;
  }
  if (n > 0 && IS_HIGH_SURROGATE(title[n - 1])) --n;
  return title.substr(0, n);
}

CAlbumTitleDlg::CAlbumTitleDlg(const std::wstring& title, HWND parent)
    : ui::Dialog(IDD_ALBUM_TITLE, parent), title_(FitTitleBytes(title)) {}

BOOL CAlbumTitleDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // The edit can hold no more characters than bytes are allowed; the byte
  // count itself is checked on OK, as Chinese characters take two.
  SendDlgItemMessageW(hwnd(), IDC_ALBUM_TITLE, EM_LIMITTEXT, kAlbumTitleMaxBytes, 0);
  SetItemText(IDC_ALBUM_TITLE, title_);
  return TRUE;
}

void CAlbumTitleDlg::OnOK() {
  std::wstring text = ItemText(IDC_ALBUM_TITLE);
  if (TitleBytes(text) > kAlbumTitleMaxBytes) {
    ui::Warn(hwnd(), ui::MaxCharsMessage(kAlbumTitleMaxBytes));
    ui::FocusField(hwnd(), IDC_ALBUM_TITLE);
    return;
  }
  title_ = text;
  ui::Dialog::OnOK();
}
