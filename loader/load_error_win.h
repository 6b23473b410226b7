// The loader's message box.
#pragma once

#include <windows.h>

#include <string>

// The text and caption of a loader code as UTF-16.
std::wstring LoadErrorMessage(int code);
std::wstring LoadErrorCaption();

// For a negative code, a system-modal warning box owned by `owner` with the
// caption "释放图像错误" and the code's text; nothing for 0 and above.
void ShowLoadErrorBox(HWND owner, int code);
