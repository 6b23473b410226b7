/*
 * Runs the shell's folder chooser and turns the picked item into a path, unless a hook answers in
 * its place. ChooseFolder hands BrowseCallback the address of the initial folder, to be selected
 * once the chooser is up.
 */
#include "ui/folder_dialog.h"

#include <objbase.h>
#include <shlobj.h>
#include <utility>

namespace ui {
namespace {
FolderChoiceHook& Hook() {
  static FolderChoiceHook hook;
  return hook;
}

// Preselects the initial folder once the chooser is up.
int CALLBACK BrowseCallback(HWND hwnd, UINT msg, LPARAM, LPARAM data) {
  if (msg == BFFM_INITIALIZED && data) {
    const std::wstring* initial = reinterpret_cast<const std::wstring*>(data);
    if (!initial->empty()) SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(initial->c_str()));
  }
  return 0;
}
}  // namespace

FolderChoiceHook SetFolderChoiceHook(FolderChoiceHook hook) { return std::exchange(Hook(), std::move(hook)); }

bool ChooseFolder(HWND owner, const std::wstring& title, const std::wstring& initial, std::wstring* chosen) {
  if (Hook()) return Hook()(FolderChoiceCall{owner, title, initial}, chosen);
  // The shell's chooser needs COM on this thread; balance whatever we add.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  BROWSEINFOW bi{};
  bi.hwndOwner = owner;
  bi.lpszTitle = title.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.lpfn = BrowseCallback;
  // The pointer stays valid because SHBrowseForFolderW returns only after the chooser has closed.
  bi.lParam = reinterpret_cast<LPARAM>(&initial);
  bool ok = false;
  if (PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi)) {
    wchar_t path[MAX_PATH] = {};
    // An item without a file-system path fails here, leaving *chosen unchanged and the result
    // false.
    if (SHGetPathFromIDListW(pidl, path)) {
      *chosen = path;
      ok = true;
    }
    CoTaskMemFree(pidl);
  }
  // S_FALSE, for COM already initialised on this thread, counts as success and needs its
  // CoUninitialize too.
  if (SUCCEEDED(com)) CoUninitialize();
  return ok;
}

}  // namespace ui
