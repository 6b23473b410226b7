/* What the test plug-ins share: the plug-in interface as the host calls it,
   and small file helpers. The plug-ins are plain C libraries, like the ones
   written by outside parties. */
#ifndef PS_TEST_SPI_PLUGIN_H
#define PS_TEST_SPI_PLUGIN_H

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#define SPI_EXPORT __declspec(dllexport)

typedef int(WINAPI* SpiProgress)(int num, int denom, LONG_PTR data);

/* One archive member in the layout of the plug-in's pointer size: 428 bytes
   in a 32-bit plug-in, 448 (444 and padding) in a 64-bit one. */
#pragma pack(push, 1)
typedef struct {
  char method[8];
  ULONG_PTR position;
  ULONG_PTR compressedSize;
  ULONG_PTR originalSize;
  ULONG_PTR timestamp;
  char path[200];
  char fileName[200];
  uint32_t crc;
#ifdef _WIN64
  char padding[4];
#endif
} SpiEntry;
#pragma pack(pop)
#ifdef _WIN64
_Static_assert(sizeof(SpiEntry) == 448, "64-bit archive entry records are 448 bytes");
_Static_assert(offsetof(SpiEntry, fileName) == 240, "file name at 240");
_Static_assert(offsetof(SpiEntry, crc) == 440, "crc at 440");
#else
_Static_assert(sizeof(SpiEntry) == 428, "32-bit archive entry records are 428 bytes");
_Static_assert(offsetof(SpiEntry, fileName) == 224, "file name at 224");
_Static_assert(offsetof(SpiEntry, crc) == 424, "crc at 424");
#endif

#define SPI_SOURCE_MASK 7u
#define SPI_SOURCE_MEMORY 1u
#define SPI_DEST_MASK 0x700u
#define SPI_DEST_MEMORY 0x100u

/* Copies `text` into the plug-in info buffer the way the interface asks:
   at most bufLen - 1 characters and a terminator. Returns the length. */
static inline int SpiCopyInfo(char* buf, int bufLen, const char* text) {
  int n = 0;
  if (bufLen <= 0) return 0;
  while (text[n] && n < bufLen - 1) {
    buf[n] = text[n];
    ++n;
  }
  buf[n] = 0;
  return n;
}

/* Reads up to `max` bytes from `offset` of the file named by the ANSI path.
   Returns the number read, or -1 when it cannot be opened. */
static inline long SpiReadFile(const char* path, DWORD offset, void* out, DWORD max) {
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  DWORD got = 0;
  if (f == INVALID_HANDLE_VALUE) return -1;
  if (SetFilePointer(f, (LONG)offset, NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(f, out, max, &got, NULL))
    got = 0;
  CloseHandle(f);
  return (long)got;
}

/* The whole file in a heap block (HeapFree it), or NULL. */
static inline uint8_t* SpiLoadFile(const char* path, DWORD* size) {
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  uint8_t* data = NULL;
  DWORD n, got = 0;
  if (f == INVALID_HANDLE_VALUE) return NULL;
  n = GetFileSize(f, NULL);
  if (n != INVALID_FILE_SIZE && n < (64u << 20)) {
    data = (uint8_t*)HeapAlloc(GetProcessHeap(), 0, n ? n : 1);
    if (data && (!ReadFile(f, data, n, &got, NULL) || got != n)) {
      HeapFree(GetProcessHeap(), 0, data);
      data = NULL;
    }
  }
  CloseHandle(f);
  *size = n;
  return data;
}

#endif
