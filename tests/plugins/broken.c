/* Libraries that look like plug-ins but lack an entry point, one per build
   definition:
     NO_PREVIEW       an image plug-in without GetPreview
     NO_ISSUPPORTED   an image plug-in without IsSupported
     NO_GETFILE       an archive plug-in without GetFile
     NO_INFO          nothing but the image entry points, no GetPluginInfo */
#include "spi_plugin.h"

#if defined(NO_GETFILE)
#define VERSION "00AM"
#else
#define VERSION "00IN"
#endif

#ifndef NO_INFO
SPI_EXPORT int WINAPI GetPluginInfo(int infoNo, LPSTR buf, int bufLen) {
  switch (infoNo) {
    case 0: return SpiCopyInfo(buf, bufLen, VERSION);
    case 1: return SpiCopyInfo(buf, bufLen, "incomplete plug-in");
    case 2: return SpiCopyInfo(buf, bufLen, "*.zzz");
  }
  return 0;
}
#endif

#ifndef NO_ISSUPPORTED
SPI_EXPORT int WINAPI IsSupported(LPCSTR fileName, void* header) {
  (void)fileName; (void)header;
  return 1;  /* would take every file */
}
#endif

#if defined(NO_GETFILE)
SPI_EXPORT int WINAPI GetArchiveInfo(LPCSTR buf, LONG_PTR len, unsigned flag, HLOCAL* info) {
  (void)buf; (void)len; (void)flag; (void)info;
  return 1;
}
SPI_EXPORT int WINAPI GetFileInfo(LPCSTR buf, LONG_PTR len, LPCSTR fileName, unsigned flag, SpiEntry* info) {
  (void)buf; (void)len; (void)fileName; (void)flag; (void)info;
  return 1;
}
#else
SPI_EXPORT int WINAPI GetPictureInfo(LPCSTR buf, LONG_PTR len, unsigned flag, void* info) {
  (void)buf; (void)len; (void)flag; (void)info;
  return 1;
}
SPI_EXPORT int WINAPI GetPicture(LPCSTR buf, LONG_PTR len, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                 SpiProgress progress, LONG_PTR user) {
  (void)buf; (void)len; (void)flag; (void)info; (void)bits; (void)progress; (void)user;
  return 1;
}
#ifndef NO_PREVIEW
SPI_EXPORT int WINAPI GetPreview(LPCSTR buf, LONG_PTR len, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                 SpiProgress progress, LONG_PTR user) {
  (void)buf; (void)len; (void)flag; (void)info; (void)bits; (void)progress; (void)user;
  return 1;
}
#endif
#endif
