#include "formats/jpeg_io.h"

int ReadJpegFile(const std::filesystem::path&, int, uint8_t** dib) { *dib = nullptr; return kJpegCannotDecode; }
int ReadJpegMemory(const uint8_t*, size_t, int, uint8_t** dib, uint64_t) { *dib = nullptr; return kJpegCannotDecode; }
bool WriteJpegFile(const uint8_t*, const std::filesystem::path&, int) { return false; }
