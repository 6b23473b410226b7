/*
 * Forwards four drawing calls to entry points that are looked up in the system library when first
 * needed. Library() keeps the table, and each wrapper tests its entry, so a missing library shows
 * up as a null handle or false instead of a call through null.
 */
#include "image/draw_dib_win.h"

#include "ui/system_library.h"

namespace drawdib {

namespace {

using OpenFn = HDRAWDIB(VFWAPI*)();
using CloseFn = BOOL(VFWAPI*)(HDRAWDIB);
using RealizeFn = UINT(VFWAPI*)(HDRAWDIB, HDC, BOOL);
using DrawFn = BOOL(VFWAPI*)(HDRAWDIB, HDC, int, int, int, int, LPBITMAPINFOHEADER, LPVOID, int, int, int, int,
                             UINT);

struct Entries {
  OpenFn open = nullptr;
  CloseFn close = nullptr;
  RealizeFn realize = nullptr;
  DrawFn draw = nullptr;
};

// Looked up once; all four or none, so that a handle from Open can always
// be drawn with and closed. One user-interface thread: no lock.
const Entries& Library() {
  // The static is filled by the first call, and a failed lookup is kept too: later calls don't try
  // again. Nothing here unloads the module, since the pointers stay in use.
  static const Entries entries = [] {
    Entries e;
    HMODULE module = ui::LoadSystemLibrary(L"msvfw32.dll");
    if (!module) return e;
    e.open = ui::LibraryEntry<OpenFn>(module, "DrawDibOpen");
    e.close = ui::LibraryEntry<CloseFn>(module, "DrawDibClose");
    e.realize = ui::LibraryEntry<RealizeFn>(module, "DrawDibRealize");
    e.draw = ui::LibraryEntry<DrawFn>(module, "DrawDibDraw");
    if (!e.open || !e.close || !e.realize || !e.draw) e = Entries{};
    return e;
  }();
  return entries;
}

}  // namespace

HDRAWDIB Open() { return Library().open ? Library().open() : nullptr; }

void Close(HDRAWDIB handle) {
  if (handle && Library().close) Library().close(handle);
}

void Realize(HDRAWDIB handle, HDC dc, bool background) {
  if (handle && Library().realize) Library().realize(handle, dc, background ? TRUE : FALSE);
}

bool Draw(HDRAWDIB handle, HDC dc, int xd, int yd, int wd, int hd, const BITMAPINFOHEADER* header,
          const void* bits, int xs, int ys, int ws, int hs, UINT flags) {
  if (!handle || !Library().draw) return false;
  // The entry point is declared with non-const pointers, so the casts only fit the arguments to
  // its signature. The BOOL is compared with FALSE because any nonzero value means success.
  return Library().draw(handle, dc, xd, yd, wd, hd, const_cast<BITMAPINFOHEADER*>(header), const_cast<void*>(bits),
                        xs, ys, ws, hs, flags) != FALSE;
}

}  // namespace drawdib
