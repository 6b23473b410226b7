/* An archive plug-in that hands back broken lists and members on purpose.
   It accepts files that begin with "LIARARC:" followed by the fault's name. */
#include "spi_plugin.h"

#include <string.h>

static char g_fault[64];

static int Fault(const char* name) { return strcmp(g_fault, name) == 0; }

/* Reads the fault named in the file. */
static int ReadFault(const char* path) {
  char head[72];
  memset(head, 0, sizeof head);
  if (SpiReadFile(path, 0, head, sizeof head - 1) < 8 || memcmp(head, "LIARARC:", 8) != 0) return 0;
  memset(g_fault, 0, sizeof g_fault);
  memcpy(g_fault, head + 8, sizeof g_fault - 1);
  return 1;
}

SPI_EXPORT int WINAPI GetPluginInfo(int infoNo, LPSTR buf, int bufLen) {
  switch (infoNo) {
    case 0: return SpiCopyInfo(buf, bufLen, "XY99");  /* not "00IN": an archive plug-in */
    case 1: return SpiCopyInfo(buf, bufLen, "lying archives");
    case 2: return SpiCopyInfo(buf, bufLen, "*.liar");
  }
  return 0;
}

SPI_EXPORT int WINAPI IsSupported(LPCSTR fileName, void* header) {
  (void)fileName;
  return memcmp(header, "LIARARC:", 8) == 0;
}

/* A 24-bit BMP of one red pixel: file header, info header, one padded row. */
static const uint8_t kDot[58] = {
    'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
    40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 255, 0};

static void Entry(SpiEntry* e, const char* path, const char* name, uint32_t position) {
  memset(e, 0, sizeof *e);
  memcpy(e->method, "liar", 4);
  strcpy(e->path, path);
  strcpy(e->fileName, name);
  e->position = position;
  e->originalSize = e->compressedSize = 5;
}

SPI_EXPORT int WINAPI GetArchiveInfo(LPCSTR buf, LONG_PTR len, unsigned flag, HLOCAL* info) {
  SpiEntry* e;
  (void)len; (void)flag;
  if (!ReadFault(buf)) return 2;
  if (Fault("null-list")) {
    *info = NULL;
    return 0;
  }
  if (Fault("zero-size")) {
    *info = LocalAlloc(LMEM_FIXED, 0);
    return 0;
  }
  if (Fault("only-end")) {
    *info = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(SpiEntry));
    return 0;
  }
  if (Fault("no-end")) {  /* two records and the block ends */
    *info = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, 2 * sizeof(SpiEntry));
    e = (SpiEntry*)*info;
    Entry(&e[0], "", "one.bin", 1);
    Entry(&e[1], "sub\\", "two.bin", 2);
    return 0;
  }
  if (Fault("partial")) {  /* one record and a third of another */
    *info = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(SpiEntry) + 140);
    e = (SpiEntry*)*info;
    Entry(&e[0], "", "one.bin", 1);
    memset((uint8_t*)*info + sizeof(SpiEntry), 'x', 140);
    return 0;
  }
  if (Fault("unterminated")) {
    *info = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, 2 * sizeof(SpiEntry));
    e = (SpiEntry*)*info;
    memset(e, 'u', sizeof *e);  /* every text full, no terminators */
    return 0;
  }
  /* Every other fault lists one sound member. */
  *info = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, 2 * sizeof(SpiEntry));
  e = (SpiEntry*)*info;
  Entry(&e[0], "dir\\", "member.bin", 7);
  if (Fault("padded")) {  /* a one-pixel BMP whose block runs on past it */
    strcpy(e[0].fileName, "dot.bmp");
    e[0].originalSize = e[0].compressedSize = sizeof kDot;
  }
  return 0;
}

SPI_EXPORT int WINAPI GetFileInfo(LPCSTR buf, LONG_PTR len, LPCSTR fileName, unsigned flag, SpiEntry* info) {
  (void)len; (void)flag;
  if (!ReadFault(buf)) return 2;
  if (Fault("info-fails")) return 8;
  if (Fault("unterminated")) {
    /* The host asks by the name it cut down; answer with full texts again. */
    if (strlen(fileName) != 199 * 2) return 8;
    memset(info, 'u', sizeof *info);
    return 0;
  }
  return 0;  /* the record is left as the list gave it */
}

SPI_EXPORT int WINAPI GetFile(LPCSTR src, LONG_PTR len, LPSTR dest, unsigned flag, SpiProgress progress,
                              LONG_PTR user) {
  HLOCAL* out = (HLOCAL*)dest;
  (void)len; (void)flag; (void)progress; (void)user;
  if (!ReadFault(src)) return 2;
  if (Fault("get-fails")) return 1;
  if (Fault("get-null")) {
    *out = NULL;
    return 0;
  }
  if (Fault("get-empty")) {
    *out = LocalAlloc(LMEM_FIXED, 0);
    return 0;
  }
  if (Fault("padded")) {
    *out = LocalAlloc(LMEM_FIXED, sizeof kDot + 6);
    if (!*out) return 4;
    memcpy(*out, kDot, sizeof kDot);
    memcpy((uint8_t*)*out + sizeof kDot, "extra!", 6);
    return 0;
  }
  *out = LocalAlloc(LMEM_FIXED, 5);
  if (!*out) return 4;
  memcpy(*out, "hello", 5);
  return 0;
}
