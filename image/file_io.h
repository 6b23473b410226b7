// Small file helpers shared by the portable core. Paths are std::filesystem
// paths so that Windows builds open files by their UTF-16 names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

struct FileCloser {
  void operator()(FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// fopen with a path of either build; mode as for fopen ("rb", "rb+", "wb").
FilePtr FileOpen(const std::filesystem::path& path, const char* mode);
bool FileSeek(FILE* f, uint64_t offset);
// Bytes from the current position to the end, or -1.
int64_t FileRemaining(FILE* f);
