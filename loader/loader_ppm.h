// A picture file as binary PPM: what the developers' decode tool prints, so
// that any file the program reads can be looked at with ordinary tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "loader/loader.h"

// The loaded picture could not be turned into 24 bits.
constexpr int kPpmConvertFailed = -100;

// Loads `path` through LoadPicture (with the given plug-ins, which may be
// null, and JPEG size hint), converts it to 24 bits and encodes it as a P6
// PPM, top row first. Returns 0, a negative LoadCode or kPpmConvertFailed.
int LoadPictureAsPpm(const std::filesystem::path& path, int sizeHint, PluginSet* plugins, std::vector<uint8_t>* ppm);

// A canonical 24-bit DIB as a P6 PPM.
std::vector<uint8_t> EncodePpm(const uint8_t* dib24);
