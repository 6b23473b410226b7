/* An image plug-in for the test format PSIMG: an 8-byte magic, the width and
   height as 32-bit little-endian numbers, then the pixels as red, green, blue
   bytes, top row first. Built twice: as "psimg.spi" for "PSIMG1" files and,
   with PSIMG_PIC, as "pspic.spi" for "PSPIC1" files whose type filter names
   *.pic (pictures with a 4:3 pixel aspect). */
#include "spi_plugin.h"

#include <string.h>

#ifdef PSIMG_PIC
#define MAGIC "PSPIC1\0\0"
#define DESCRIPTION "PSPIC test pictures"
#define TYPES "*.pic"
#else
#define MAGIC "PSIMG1\0\0"
#define DESCRIPTION "PSIMG test pictures"
#define TYPES "*.psi"
#endif

enum { kHeader = 16, kMaxEdge = 4096 };

static uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

static int Accepts(const uint8_t* data, size_t size) {
  uint32_t w, h;
  if (size < kHeader || memcmp(data, MAGIC, 8) != 0) return 0;
  w = Le32(data + 8);
  h = Le32(data + 12);
  return w >= 1 && w <= kMaxEdge && h >= 1 && h <= kMaxEdge;
}

SPI_EXPORT int WINAPI GetPluginInfo(int infoNo, LPSTR buf, int bufLen) {
  switch (infoNo) {
    case 0: return SpiCopyInfo(buf, bufLen, "00IN");
    case 1: return SpiCopyInfo(buf, bufLen, DESCRIPTION);
    case 2: return SpiCopyInfo(buf, bufLen, TYPES);
    case 3: return SpiCopyInfo(buf, bufLen, "PSIMG");
  }
  return 0;
}

SPI_EXPORT int WINAPI IsSupported(LPCSTR fileName, void* header) {
  (void)fileName;
  return Accepts((const uint8_t*)header, 2000);
}

SPI_EXPORT int WINAPI GetPictureInfo(LPCSTR buf, LONG_PTR len, unsigned flag, void* info) {
  (void)buf; (void)len; (void)flag; (void)info;
  return -1;  /* not implemented */
}

static int Decode(const uint8_t* data, size_t size, HLOCAL* info, HLOCAL* bits, SpiProgress progress,
                  LONG_PTR user) {
  uint32_t w, h, stride, x, y;
  BITMAPINFOHEADER* bi;
  uint8_t* px;
  if (!Accepts(data, size)) return 2;
  w = Le32(data + 8);
  h = Le32(data + 12);
  if (size < kHeader + (size_t)w * h * 3) return 2;
  stride = (w * 3 + 3) / 4 * 4;
  *info = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(BITMAPINFOHEADER));
  *bits = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, (SIZE_T)stride * h);
  if (!*info || !*bits) {
    if (*info) LocalFree(*info);
    if (*bits) LocalFree(*bits);
    *info = *bits = NULL;
    return 4;
  }
  bi = (BITMAPINFOHEADER*)*info;
  bi->biSize = sizeof *bi;
  bi->biWidth = (LONG)w;
  bi->biHeight = (LONG)h;
  bi->biPlanes = 1;
  bi->biBitCount = 24;
  px = (uint8_t*)*bits;
  for (y = 0; y < h; ++y) {
    const uint8_t* src = data + kHeader + (size_t)y * w * 3;
    uint8_t* dst = px + (size_t)(h - 1 - y) * stride;
    for (x = 0; x < w; ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
    if (progress && progress((int)y, (int)h, user)) {
      LocalFree(*info);
      LocalFree(*bits);
      *info = *bits = NULL;
      return 1;
    }
  }
  return 0;
}

/* How the last GetPicture call was given its picture: 0 a file name, 1 a
   memory image; -1 before any call. Read by the tests. */
static int lastSource = -1;
SPI_EXPORT int WINAPI PsLastPictureSource(void) { return lastSource; }

SPI_EXPORT int WINAPI GetPicture(LPCSTR buf, LONG_PTR len, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                 SpiProgress progress, LONG_PTR user) {
  DWORD size = 0;
  uint8_t* data;
  int rc;
  lastSource = (int)(flag & SPI_SOURCE_MASK);
  if ((flag & SPI_SOURCE_MASK) == SPI_SOURCE_MEMORY)
    return Decode((const uint8_t*)buf, (size_t)len, info, bits, progress, user);
  data = SpiLoadFile(buf, &size);
  if (!data) return 6;
  rc = (size_t)len <= size ? Decode(data + len, size - (size_t)len, info, bits, progress, user) : 2;
  HeapFree(GetProcessHeap(), 0, data);
  return rc;
}

SPI_EXPORT int WINAPI GetPreview(LPCSTR buf, LONG_PTR len, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                 SpiProgress progress, LONG_PTR user) {
  (void)buf; (void)len; (void)flag; (void)info; (void)bits; (void)progress; (void)user;
  return -1;  /* not implemented */
}
