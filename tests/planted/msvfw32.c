/* A stand-in for the system's msvfw32.dll, put beside a copy of the program
   by the tests: a DLL of that name lying in the program's folder (as in a
   Downloads folder). The test finds out from the module list of the
   program's process which msvfw32.dll it loaded. It exports the drawing
   entry points the program uses, so that a program that imports them
   statically starts with it (and draws nothing). */
#include <windows.h>

/* The entry points' types as the system's header has them; the header
   itself is not included, as it declares them imported. */
#define PLANTED_EXPORT __declspec(dllexport)
#define VFWAPI WINAPI
typedef HANDLE HDRAWDIB;

PLANTED_EXPORT HDRAWDIB VFWAPI DrawDibOpen(void) { return NULL; }

PLANTED_EXPORT BOOL VFWAPI DrawDibClose(HDRAWDIB hdd) {
  (void)hdd;
  return FALSE;
}

PLANTED_EXPORT UINT VFWAPI DrawDibRealize(HDRAWDIB hdd, HDC hdc, BOOL background) {
  (void)hdd; (void)hdc; (void)background;
  return 0;
}

PLANTED_EXPORT BOOL VFWAPI DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst,
                                       LPBITMAPINFOHEADER lpbi, LPVOID lpBits, int xSrc, int ySrc, int dxSrc,
                                       int dySrc, UINT flags) {
  (void)hdd; (void)hdc; (void)xDst; (void)yDst; (void)dxDst; (void)dyDst; (void)lpbi; (void)lpBits;
  (void)xSrc; (void)ySrc; (void)dxSrc; (void)dySrc; (void)flags;
  return FALSE;
}
