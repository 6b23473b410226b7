// The system folder chooser, behind a seam: tests answer it through
// SetFolderChoiceHook instead of showing the dialog.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace ui {

struct FolderChoiceCall {
  HWND owner;
  std::wstring title;    // the text above the folder tree
  std::wstring initial;  // preselected when the chooser starts; may be empty
};

// Shows the folder chooser; true and *chosen (a file-system folder) when the
// user picked one.
bool ChooseFolder(HWND owner, const std::wstring& title, const std::wstring& initial, std::wstring* chosen);

// While a hook is set no dialog is shown: the hook's answer is used.
using FolderChoiceHook = std::function<bool(const FolderChoiceCall& call, std::wstring* chosen)>;
FolderChoiceHook SetFolderChoiceHook(FolderChoiceHook hook);  // returns the one it replaces

}  // namespace ui
