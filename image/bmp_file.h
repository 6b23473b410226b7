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

// Reads the BMP at `offset` into a packed DIB laid out by the rules of
// image/dib.h: the header (an OS/2 12-byte header becomes the 40-byte form),
// masks and colour table as stored, then the pixel data, found at the file
// header's pixel offset when that leaves a gap inside the file and right
// after the table otherwise. The total-size field is not consulted: what the
// geometry needs is read as far as the file holds it, the rest stays zero.
// Refused before anything is allocated: headers that would let any reader
// leave the block (see DibHeaderIsSane), pictures over PictureReadLimit(),
// and files far too small for the memory their picture would cost. The block
// is always at least DibPackedSize; a run-length stream may make it longer.
bool ReadBmpBlock(const std::filesystem::path& path, uint64_t offset, BmpBlock* out);

// Same rules for a BMP held in memory (the loader's in-memory pictures).
bool ReadBmpMemory(const uint8_t* data, size_t size, BmpBlock* out);

// Writes "BM", 14 + packed size, 0, 14 + pixel offset, then the packed DIB.
// `bytes` is the size of the block behind dib: a block that does not hold
// its packed size is refused, not read past.
bool WriteBmpFile(const std::filesystem::path& path, const uint8_t* dib, size_t bytes);
