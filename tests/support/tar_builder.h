// ustar archives for tests and screenshots, made in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// A ustar archive of regular files.
inline std::vector<uint8_t> TarOf(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  std::vector<uint8_t> out;
  for (const auto& [name, bytes] : files) {
    uint8_t h[512] = {};
    // Names of 100 bytes or more are cut to 99, so a zero byte always ends the field.
    std::memcpy(h, name.c_str(), name.size() < 100 ? name.size() : 99);
    std::snprintf(reinterpret_cast<char*>(h + 100), 8, "%07o", 0644);
    std::snprintf(reinterpret_cast<char*>(h + 108), 8, "%07o", 0);
    std::snprintf(reinterpret_cast<char*>(h + 116), 8, "%07o", 0);
    // Eleven octal digits and a NUL: 1000 bytes give 00000001750.
    std::snprintf(reinterpret_cast<char*>(h + 124), 12, "%011o", unsigned(bytes.size()));
    std::snprintf(reinterpret_cast<char*>(h + 136), 12, "%011o", 0);
    h[156] = '0';
    std::memcpy(h + 257, "ustar", 6);
    std::memcpy(h + 263, "00", 2);
    // The checksum is summed with its own field read as spaces, so this must come before the loop.
    std::memset(h + 148, ' ', 8);
    unsigned sum = 0;
    for (uint8_t b : h) sum += b;
    // Six digits and a NUL; the eighth byte keeps its space.
    std::snprintf(reinterpret_cast<char*>(h + 148), 8, "%06o", sum);
    out.insert(out.end(), h, h + 512);
    out.insert(out.end(), bytes.begin(), bytes.end());
    // Pads to a full 512-byte block: 512 + 1000 = 1512 becomes 1536.
    out.resize((out.size() + 511) / 512 * 512, 0);
  }
  // Two zero blocks end the archive.
  out.resize(out.size() + 1024, 0);
  return out;
}
