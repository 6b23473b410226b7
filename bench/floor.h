// What the standalone benchmarks share: processor time, and the libjpeg-turbo
// decode that is the floor of every JPEG pipeline they time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// Processor time of this process, in milliseconds.
double CpuMs();

// The library's own decode of `path` at 1/`denominator` scale (1 or 8),
// nothing else, into `rows` (reused: grown when too small). False on a
// broken file.
bool DecodeJpegFloor(const std::filesystem::path& path, unsigned denominator, std::vector<uint8_t>* rows);
