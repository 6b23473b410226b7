// The records of the Susie plug-in interface that pass between the plug-in
// host and its users (the archive browser, the settings page). Portable: the
// host itself is spi_host_win.h.
#pragma once

#include <cstddef>
#include <cstdint>

// One member of an archive as the archive plug-ins describe it (428 bytes,
// little-endian). A list of them ends with a record whose method[0] is 0.
// The host hands lists on with `path` and `fileName` always zero-terminated
// inside their fields; `method` may fill all 8 bytes without a terminator.
struct SpiFileInfo {
  char method[8];            // compression method text
  uint32_t position;         // where the member is in the archive (for GetFile)
  uint32_t compressedSize;
  uint32_t originalSize;
  uint32_t timestamp;        // seconds since 1970
  char path[200];            // folder inside the archive
  char fileName[200];
  uint32_t crc;
};
static_assert(sizeof(SpiFileInfo) == 428, "archive entry records are 428 bytes");
static_assert(offsetof(SpiFileInfo, position) == 8, "layout of SpiFileInfo");
static_assert(offsetof(SpiFileInfo, compressedSize) == 12, "layout of SpiFileInfo");
static_assert(offsetof(SpiFileInfo, originalSize) == 16, "layout of SpiFileInfo");
static_assert(offsetof(SpiFileInfo, timestamp) == 20, "layout of SpiFileInfo");
static_assert(offsetof(SpiFileInfo, path) == 24, "layout of SpiFileInfo");
static_assert(offsetof(SpiFileInfo, fileName) == 224, "layout of SpiFileInfo");
static_assert(offsetof(SpiFileInfo, crc) == 424, "layout of SpiFileInfo");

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
