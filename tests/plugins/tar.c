/* An archive plug-in for uncompressed tar files (POSIX ustar and the old
   format with the "ustar" mark). Regular files only; folders are given in the
   entries' paths with backslashes. */
#include "spi_plugin.h"

#include <string.h>

enum { kBlock = 512 };

/* Skips leading spaces and NULs, then reads octal digits up to the first other character or n, as
   the fields may end in a space or NUL. "00000001750" gives 1000; a blank field gives 0. */
static uint32_t Octal(const char* p, int n) {
  uint32_t v = 0;
  int i = 0;
  while (i < n && (p[i] == ' ' || p[i] == 0)) ++i;
  for (; i < n && p[i] >= '0' && p[i] <= '7'; ++i) v = v * 8 + (uint32_t)(p[i] - '0');
  return v;
}

static int IsTarHeader(const uint8_t* h) { return memcmp(h + 257, "ustar", 5) == 0; }

/* Fills `e` from the tar header at `position`. */
static void MakeEntry(const uint8_t* h, uint32_t position, SpiEntry* e) {
  char full[256];
  size_t n = 0, i, slash = 0;
  memset(e, 0, sizeof *e);
  memcpy(e->method, "tar", 3);
  /* The offset of the header block, not of the data: GetFile takes such an offset in len and reads
     the header there again. */
  e->position = position;
  /* Members are stored uncompressed, so both sizes come from the one size field. */
  e->originalSize = e->compressedSize = Octal((const char*)h + 124, 12);
  e->timestamp = Octal((const char*)h + 136, 12);
  if (h[345]) {  /* ustar name prefix */
    while (n < 155 && h[345 + n]) { full[n] = (char)h[345 + n]; ++n; }
    full[n++] = '/';
  }
  for (i = 0; i < 100 && h[i]; ++i) full[n++] = (char)h[i];
  full[n] = 0;
  /* Leaves slash just past the last separator, or 0 without one: "a/b.txt" gives slash 2, path
     "a\" and name "b.txt". */
  for (i = 0; i < n; ++i) {
    if (full[i] == '/') full[i] = '\\';
    if (full[i] == '\\') slash = i + 1;
  }
  /* Both texts are cut at 199 characters; the memset above has left the terminating zero. */
  memcpy(e->path, full, slash < 199 ? slash : 199);
  for (i = 0; i < 199 && full[slash + i]; ++i) e->fileName[i] = full[slash + i];
}

/* Walks the archive; calls back for each regular file. Returns the count. */
typedef int (*EntryFn)(const SpiEntry* e, void* ctx);
/* fn may be NULL to count only. A nonzero return from it ends the walk, with that entry already
   counted. */
static int Walk(const uint8_t* data, DWORD size, EntryFn fn, void* ctx) {
  DWORD at = 0;
  int count = 0;
  while (at + kBlock <= size) {
    const uint8_t* h = data + at;
    uint32_t len;
    char type;
    if (h[0] == 0) break;  /* end blocks */
    if (!IsTarHeader(h)) break;
    len = Octal((const char*)h + 124, 12);
    type = (char)h[156];
    /* Old tar files mark a regular file with a NUL type instead of '0'. Other types are not
       reported, but their data is still stepped over. */
    if (type == '0' || type == 0) {
      SpiEntry e;
      MakeEntry(h, at, &e);
      ++count;
      if (fn && fn(&e, ctx)) break;
    }
    /* Data is padded to whole blocks: a len of 1000 takes 1024 bytes, so the next header lies 1536
       bytes on. */
    at += kBlock + (len + kBlock - 1) / kBlock * kBlock;
  }
  return count;
}

SPI_EXPORT int WINAPI GetPluginInfo(int infoNo, LPSTR buf, int bufLen) {
  switch (infoNo) {
    case 0: return SpiCopyInfo(buf, bufLen, "00AM");
    case 1: return SpiCopyInfo(buf, bufLen, "tar test archives");
    case 2: return SpiCopyInfo(buf, bufLen, "*.tar");
    case 3: return SpiCopyInfo(buf, bufLen, "tar");
  }
  return 0;
}

SPI_EXPORT int WINAPI IsSupported(LPCSTR fileName, void* header) {
  (void)fileName;
  /* Looks at bytes 257 to 261, so the caller's header buffer must hold at least 262 bytes. */
  return IsTarHeader((const uint8_t*)header);
}

typedef struct {
  SpiEntry* out;
  int n;
} Collect;

/* Has no bounds check: out must have room for as many entries as a counting Walk over the same
   data returned. */
static int CollectOne(const SpiEntry* e, void* ctx) {
  Collect* c = (Collect*)ctx;
  c->out[c->n++] = *e;
  return 0;
}

SPI_EXPORT int WINAPI GetArchiveInfo(LPCSTR buf, LONG_PTR len, unsigned flag, HLOCAL* info) {
  DWORD size = 0;
  uint8_t* data;
  int count;
  Collect c;
  (void)len;
  *info = NULL;
  if ((flag & SPI_SOURCE_MASK) != 0) return -1;  /* files only */
  data = SpiLoadFile(buf, &size);
  if (!data) return 6;
  count = Walk(data, size, NULL, NULL);
  /* One more record, all zero: the end of the list. */
  *info = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, (SIZE_T)(count + 1) * sizeof(SpiEntry));
  if (!*info) {
    HeapFree(GetProcessHeap(), 0, data);
    return 4;
  }
  c.out = (SpiEntry*)*info;
  c.n = 0;
  Walk(data, size, CollectOne, &c);
  HeapFree(GetProcessHeap(), 0, data);
  return 0;
}

typedef struct {
  const char* name;
  SpiEntry* out;
  int found;
} Find;

/* Compares the whole path, ignoring case, with backslashes as MakeEntry writes them. The first
   match wins, since returning 1 stops Walk. */
static int FindOne(const SpiEntry* e, void* ctx) {
  Find* f = (Find*)ctx;
  /* Two texts of at most 199 characters and a terminator need 399 bytes. */
  char full[400];
  strcpy(full, e->path);
  strcat(full, e->fileName);
  if (lstrcmpiA(full, f->name) != 0) return 0;
  *f->out = *e;
  f->found = 1;
  return 1;
}

SPI_EXPORT int WINAPI GetFileInfo(LPCSTR buf, LONG_PTR len, LPCSTR fileName, unsigned flag, SpiEntry* info) {
  DWORD size = 0;
  uint8_t* data;
  Find f;
  (void)len;
  if ((flag & SPI_SOURCE_MASK) != 0) return -1;
  data = SpiLoadFile(buf, &size);
  if (!data) return 6;
  f.name = fileName;
  f.out = info;
  f.found = 0;
  Walk(data, size, FindOne, &f);
  HeapFree(GetProcessHeap(), 0, data);
  return f.found ? 0 : 8;
}

/* Here len is the offset of the member's header, and dest points to an HLOCAL that receives the
   block. It is set only on success. */
SPI_EXPORT int WINAPI GetFile(LPCSTR src, LONG_PTR len, LPSTR dest, unsigned flag, SpiProgress progress,
                              LONG_PTR user) {
  uint8_t h[kBlock];
  uint32_t size;
  HLOCAL block;
  long got;
  if ((flag & SPI_SOURCE_MASK) != 0 || (flag & SPI_DEST_MASK) != SPI_DEST_MEMORY) return -1;
  if (SpiReadFile(src, (DWORD)len, h, kBlock) != kBlock || !IsTarHeader(h)) return 2;
  size = Octal((const char*)h + 124, 12);
  block = LocalAlloc(LMEM_FIXED, size);
  if (!block) return 4;
  /* An empty member skips the read. A short or failed read (-1) differs from size, and the block
     is freed. */
  got = size ? SpiReadFile(src, (DWORD)len + kBlock, block, size) : 0;
  if (got != (long)size) {
    LocalFree(block);
    return 2;
  }
  if (progress) progress(1, 1, user);
  *(HLOCAL*)dest = block;
  return 0;
}
