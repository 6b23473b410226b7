/* An image plug-in that hands back broken data on purpose. It accepts files
   that begin with "LIAR:" followed by the name of the fault to show, and its
   description and type texts fill the whole buffer with no terminator. */
#include "spi_plugin.h"

#include <string.h>

static int Fault(const char* data, const char* name) {
  size_t n = strlen(name);
  return memcmp(data, "LIAR:", 5) == 0 && memcmp(data + 5, name, n) == 0 && data[5 + n] == 0;
}

SPI_EXPORT int WINAPI GetPluginInfo(int infoNo, LPSTR buf, int bufLen) {
  if (infoNo == 0) return SpiCopyInfo(buf, bufLen, "00IN");
  if (infoNo == 1 || infoNo == 2) {
    memset(buf, 'L', (size_t)bufLen);  /* every byte, no terminator */
    return bufLen;
  }
  return 0;
}

SPI_EXPORT int WINAPI IsSupported(LPCSTR fileName, void* header) {
  (void)fileName;
  return memcmp(header, "LIAR:", 5) == 0;
}

SPI_EXPORT int WINAPI GetPictureInfo(LPCSTR buf, LONG_PTR len, unsigned flag, void* info) {
  (void)buf; (void)len; (void)flag; (void)info;
  return -1;
}

static HLOCAL Block(SIZE_T size) { return LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, size); }

static BITMAPINFOHEADER Header(LONG w, LONG h, WORD bits) {
  BITMAPINFOHEADER bi;
  memset(&bi, 0, sizeof bi);
  bi.biSize = sizeof bi;
  bi.biWidth = w;
  bi.biHeight = h;
  bi.biPlanes = 1;
  bi.biBitCount = bits;
  return bi;
}

/* Puts a header (and `extra` bytes after it) into a new info block of
   `blockSize` bytes. */
static HLOCAL InfoBlock(const BITMAPINFOHEADER* bi, const void* extra, size_t extraSize, size_t blockSize) {
  HLOCAL h = Block(blockSize);
  size_t n = sizeof *bi < blockSize ? sizeof *bi : blockSize;
  if (!h) return NULL;
  memcpy(h, bi, n);
  if (extra && sizeof *bi + extraSize <= blockSize) memcpy((uint8_t*)h + sizeof *bi, extra, extraSize);
  return h;
}

static int Lie(const char* d, HLOCAL* info, HLOCAL* bits) {
  BITMAPINFOHEADER bi = Header(16, 16, 24);
  const SIZE_T bits24 = 48 * 16;
  if (Fault(d, "fail")) return 1;
  if (Fault(d, "no-handles")) return 0;
  if (Fault(d, "short-info")) {
    *info = InfoBlock(&bi, NULL, 0, 20);
    *bits = Block(bits24);
    return 0;
  }
  if (Fault(d, "empty-bits")) {
    *info = InfoBlock(&bi, NULL, 0, sizeof bi);
    *bits = Block(0);
    return 0;
  }
  if (Fault(d, "short-bits")) {
    *info = InfoBlock(&bi, NULL, 0, sizeof bi);
    *bits = Block(10);
    return 0;
  }
  if (Fault(d, "short-table")) {  /* 8 bits per pixel, no colour table */
    bi = Header(16, 16, 8);
    *info = InfoBlock(&bi, NULL, 0, sizeof bi);
    *bits = Block(16 * 16);
    return 0;
  }
  if (Fault(d, "bad-depth")) {
    bi = Header(16, 16, 7);
    *info = InfoBlock(&bi, NULL, 0, sizeof bi + 1024);
    *bits = Block(16 * 16);
    return 0;
  }
  if (Fault(d, "huge")) {
    bi = Header(100000, 100000, 24);
    *info = InfoBlock(&bi, NULL, 0, sizeof bi);
    *bits = Block(bits24);
    return 0;
  }
  if (Fault(d, "long-header")) {  /* header size beyond the block */
    bi.biSize = 124;
    *info = InfoBlock(&bi, NULL, 0, sizeof bi);
    *bits = Block(bits24);
    return 0;
  }
  if (Fault(d, "same-handle")) {
    *info = InfoBlock(&bi, NULL, 0, sizeof bi + bits24);
    *bits = *info;
    return 0;
  }
  /* The following are unusual but sound; the host must read them right. */
  if (Fault(d, "two-colours")) {  /* 8-bit picture with a 2-entry table */
    const uint32_t table[2] = {0x000000FFu, 0x0000FF00u};  /* blue, green */
    uint8_t* px;
    int i;
    bi = Header(4, 2, 8);
    bi.biClrUsed = 2;
    *info = InfoBlock(&bi, table, sizeof table, sizeof bi + sizeof table);
    *bits = Block(4 * 2);
    px = (uint8_t*)*bits;
    for (i = 0; i < 8; ++i) px[i] = (uint8_t)(i & 1);
    return 0;
  }
  if (Fault(d, "bitfields")) {  /* 16-bit 5-6-5 with the masks after a 40-byte header */
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    uint16_t* px;
    bi = Header(2, 1, 16);
    bi.biCompression = BI_BITFIELDS;
    *info = InfoBlock(&bi, masks, sizeof masks, sizeof bi + sizeof masks);
    *bits = Block(4);
    px = (uint16_t*)*bits;
    px[0] = 0xF800;  /* red */
    px[1] = 0x001F;  /* blue */
    return 0;
  }
  if (Fault(d, "v5-header")) {  /* 124-byte header, 24 bits, oversized bits block */
    uint8_t* px;
    bi = Header(1, 1, 24);
    bi.biSize = 124;
    *info = InfoBlock(&bi, NULL, 0, 124);
    *bits = Block(4096);
    px = (uint8_t*)*bits;
    px[0] = 1; px[1] = 2; px[2] = 3;
    return 0;
  }
  if (Fault(d, "short-rle")) {  /* RLE8 4 x 2 in a bits block of 8 bytes */
    const uint32_t table[2] = {0x000000FFu, 0x0000FF00u};  /* blue, green */
    const uint8_t stream[8] = {4, 1, 0, 0, 2, 0, 0, 1};
    bi = Header(4, 2, 8);
    bi.biCompression = BI_RLE8;
    bi.biClrUsed = 2;
    bi.biSizeImage = sizeof stream;
    *info = InfoBlock(&bi, table, sizeof table, sizeof bi + sizeof table);
    *bits = Block(sizeof stream);
    memcpy(*bits, stream, sizeof stream);
    return 0;
  }
  if (Fault(d, "short-rle4")) {  /* RLE4 4 x 2, a run past the row's end, no end code */
    const uint32_t table[2] = {0x000000FFu, 0x0000FF00u};
    const uint8_t stream[4] = {9, 0x11, 0, 0};
    bi = Header(4, 2, 4);
    bi.biCompression = BI_RLE4;
    bi.biClrUsed = 2;
    *info = InfoBlock(&bi, table, sizeof table, sizeof bi + sizeof table);
    *bits = Block(sizeof stream);
    memcpy(*bits, stream, sizeof stream);
    return 0;
  }
  return 2;
}

SPI_EXPORT int WINAPI GetPicture(LPCSTR buf, LONG_PTR len, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                 SpiProgress progress, LONG_PTR user) {
  char head[64];
  (void)progress; (void)user;
  memset(head, 0, sizeof head);
  if ((flag & SPI_SOURCE_MASK) == SPI_SOURCE_MEMORY)
    memcpy(head, buf, (size_t)len < sizeof head - 1 ? (size_t)len : sizeof head - 1);
  else if (SpiReadFile(buf, 0, head, sizeof head - 1) < 0)
    return 6;
  return Lie(head, info, bits);
}

SPI_EXPORT int WINAPI GetPreview(LPCSTR buf, LONG_PTR len, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                 SpiProgress progress, LONG_PTR user) {
  (void)buf; (void)len; (void)flag; (void)info; (void)bits; (void)progress; (void)user;
  return -1;
}
