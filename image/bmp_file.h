// BMP files: reading one that starts at any offset of a file (album files
// carry theirs at 140), and the program's one BMP writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

struct BmpBlock {
  uint8_t* dib = nullptr;  // packed DIB, owned by the caller (DibFree)
  size_t bytes = 0;        // size of the block
};

// Reads the BMP at `offset`. The packed DIB is taken to start right after the
// 14-byte file header; its length is the header's total size minus 14. A file
// shorter than that reads as if padded with zeros. Headers that would let any
// reader leave the block (see DibHeaderIsSane) are refused before anything is
// allocated, and the block is always at least the size its geometry needs.
bool ReadBmpBlock(const std::filesystem::path& path, uint64_t offset, BmpBlock* out);

// Same rules for a BMP held in memory (the loader's in-memory pictures).
bool ReadBmpMemory(const uint8_t* data, size_t size, BmpBlock* out);

// Writes "BM", 14 + packed size, 0, 14 + pixel offset, then the packed DIB.
bool WriteBmpFile(const std::filesystem::path& path, const uint8_t* dib);
