// The system's drawing service for packed DIBs (DrawDib, in msvfw32.dll),
// loaded from the system folder at first use: msvfw32.dll is not one of
// Windows' known DLLs, and imported statically it would be looked for beside
// the program first (see ui/system_library.h). Without the library every
// call fails: Open gives null, Draw false.
#pragma once

#include <windows.h>
#include <vfw.h>

namespace drawdib {

HDRAWDIB Open();
void Close(HDRAWDIB handle);
void Realize(HDRAWDIB handle, HDC dc, bool background);
bool Draw(HDRAWDIB handle, HDC dc, int xd, int yd, int wd, int hd, const BITMAPINFOHEADER* header,
          const void* bits, int xs, int ys, int ws, int hs, UINT flags);

}  // namespace drawdib
