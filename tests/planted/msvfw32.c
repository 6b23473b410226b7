/* A stand-in for the system's msvfw32.dll, put beside a copy of the program
   by the tests: a DLL of that name lying in the program's folder (as in a
   Downloads folder). Loaded into a process, it leaves a file
   "planted-loaded.txt" beside itself. It exports the drawing entry points
   the program uses, so that a program that imports them statically starts
   with it, and draws nothing. */
#include <windows.h>

#include <vfw.h>

#define PLANTED_EXPORT __declspec(dllexport)

static void MarkLoaded(HINSTANCE self) {
  wchar_t path[MAX_PATH + 32];
  DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  HANDLE f;
  if (n == 0 || n >= MAX_PATH) return;
  while (n > 0 && path[n - 1] != L'\\') --n;
  lstrcpyW(path + n, L"planted-loaded.txt");
  f = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) MarkLoaded(self);
  return TRUE;
}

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
