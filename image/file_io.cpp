/*
 * Opens, positions and measures files with 64-bit offsets on Windows and off_t elsewhere.
 */
#include "image/file_io.h"

FilePtr FileOpen(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  wchar_t wmode[8] = {};
  // At most 7 characters are copied, which leaves the terminating zero in place.
  for (int i = 0; mode[i] && i < 7; ++i) wmode[i] = wchar_t(mode[i]);
  return FilePtr(_wfopen(path.c_str(), wmode));
#else
  return FilePtr(std::fopen(path.c_str(), mode));
#endif
}

bool FileSeek(FILE* f, uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(f, int64_t(offset), SEEK_SET) == 0;
#else
  return fseeko(f, off_t(offset), SEEK_SET) == 0;
#endif
}

int64_t FileRemaining(FILE* f) {
#ifdef _WIN32
  int64_t here = _ftelli64(f);
  if (here < 0 || _fseeki64(f, 0, SEEK_END) != 0) return -1;
  int64_t end = _ftelli64(f);
  // Back to where the caller was; measuring had moved the position to the end.
  _fseeki64(f, here, SEEK_SET);
#else
  off_t here = ftello(f);
  if (here < 0 || fseeko(f, 0, SEEK_END) != 0) return -1;
  off_t end = ftello(f);
  fseeko(f, here, SEEK_SET);
#endif
  return end >= here ? int64_t(end - here) : -1;
}
