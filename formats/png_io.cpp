#include "formats/png_io.h"

int ReadPngFile(const std::filesystem::path&, uint64_t, uint8_t** dib) { *dib = nullptr; return kPngCannotDecode; }
int ReadPngStream(FILE*, uint8_t** dib) { *dib = nullptr; return kPngCannotDecode; }
int ReadPngMemory(const uint8_t*, size_t, uint8_t** dib, uint64_t) { *dib = nullptr; return kPngCannotDecode; }
bool WritePngFile(const uint8_t*, const std::filesystem::path&) { return false; }
bool WritePngFile(const uint8_t*, FILE*) { return false; }
