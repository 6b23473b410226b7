/*
 * Builds album file names from a local time and recognises such files by extension alone; the name
 * is exact only to the second, so two albums made within one second in a folder share a path.
 */
#include "settings/album_name.h"

#include <cstdio>

namespace fs = std::filesystem;

std::string AlbumTimestamp(const std::tm& local) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return digits;
}

fs::path AlbumFilePath(const fs::path& folder, const std::string& timestamp) {
  return folder / fs::path(timestamp + "." + kAlbumFileExtension);
}

bool HasAlbumExtension(const fs::path& path) {
  const auto ext = path.extension().native();
  if (ext.size() != 4 || ext[0] != '.') return false;
  for (size_t i = 0; i < 3; ++i) {
    auto c = ext[i + 1];
    // Only ASCII a to z is folded, so the locale plays no part.
    if (c >= 'a' && c <= 'z') c = decltype(c)(c - 'a' + 'A');
    if (c != decltype(c)(kAlbumFileExtension[i])) return false;
  }
  return true;
}
