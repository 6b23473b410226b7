// pswin wait TITLE [MS]   exit 0 once a top-level window with that title exists
// pswin close TITLE       ask that window to close (dialogs get Cancel)
#include <windows.h>

#include <cwchar>

namespace {

HWND Find(const wchar_t* title) {
  HWND w = FindWindowW(nullptr, title);
  return w;
}

bool IsDialog(HWND w) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  return wcscmp(cls, L"#32770") == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    fwprintf(stderr, L"usage: pswin wait TITLE [MS] | pswin close TITLE\n");
    return 2;
  }
  const wchar_t* title = argv[2];
  if (wcscmp(argv[1], L"wait") == 0) {
    DWORD limit = argc > 3 ? DWORD(_wtoi(argv[3])) : 30000;
    DWORD start = GetTickCount();
    while (!Find(title)) {
      if (GetTickCount() - start > limit) return 1;
      Sleep(100);
    }
    return 0;
  }
  if (wcscmp(argv[1], L"close") == 0) {
    HWND w = Find(title);
    if (!w) return 1;
    if (IsDialog(w)) PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
    else PostMessageW(w, WM_CLOSE, 0, 0);
    return 0;
  }
  return 2;
}
