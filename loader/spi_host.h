// The records of the Susie plug-in interface that pass between the plug-in
// host and its users (the archive browser, the settings page). Portable: the
// host itself is spi_host_win.h.
#pragma once

#include <cstddef>
#include <cstdint>

// One member of an archive as the archive plug-ins describe it
// (little-endian, packed). A list of them ends with a record whose method[0]
// is 0. The position, sizes and time are pointer-sized: 32-bit plug-ins
// (*.spi) hand 428-byte records to a 32-bit host, 64-bit plug-ins (*.sph)
// 448-byte ones (444 and 4 bytes of padding) to a 64-bit host, each host
// using the layout of its own pointer size.
// The host hands lists on with `path` and `fileName` always zero-terminated
// inside their fields; `method` may fill all 8 bytes without a terminator.
#pragma pack(push, 1)
struct SpiFileInfo {
  char method[8];            // compression method text
  uintptr_t position;        // where the member is in the archive (for GetFile)
  uintptr_t compressedSize;
  uintptr_t originalSize;
  uintptr_t timestamp;       // seconds since 1970
  char path[200];            // folder inside the archive
  char fileName[200];
  uint32_t crc;
#if UINTPTR_MAX > 0xFFFFFFFFu
  char padding[4];
#endif
};
#pragma pack(pop)
constexpr size_t kSpiPointer = sizeof(uintptr_t);
static_assert(sizeof(SpiFileInfo) == (kSpiPointer == 8 ? 448 : 428), "archive entry record size");
static_assert(offsetof(SpiFileInfo, position) == 8, "layout of SpiFileInfo");
static_assert(offsetof(SpiFileInfo, compressedSize) == 8 + kSpiPointer, "layout of SpiFileInfo");
static_assert(offsetof(SpiFileInfo, originalSize) == 8 + 2 * kSpiPointer, "layout of SpiFileInfo");
static_assert(offsetof(SpiFileInfo, timestamp) == 8 + 3 * kSpiPointer, "layout of SpiFileInfo");
static_assert(offsetof(SpiFileInfo, path) == 8 + 4 * kSpiPointer, "layout of SpiFileInfo");
static_assert(offsetof(SpiFileInfo, fileName) == 208 + 4 * kSpiPointer, "layout of SpiFileInfo");
static_assert(offsetof(SpiFileInfo, crc) == 408 + 4 * kSpiPointer, "layout of SpiFileInfo");

// Interface version text of image plug-ins; every other text is an archive
// plug-in.
constexpr char kSpiImageVersion[] = "00IN";

// GetPicture / GetArchiveInfo source flags, and GetFile's "from a file into
// memory".
constexpr unsigned kSpiSourceFile = 0;
constexpr unsigned kSpiSourceMemory = 1;
constexpr unsigned kSpiFileToMemory = 0x100;

// The most plug-ins one host keeps.
constexpr int kSpiMaxPlugins = 200;
