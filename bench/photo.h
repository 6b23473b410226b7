// Photograph-like test pictures, made up on the spot so that the benchmark
// needs no files: a sky-to-ground light gradient, landscape-like structure
// from several octaves of smooth value noise (a roughly 1/f spectrum, as in
// real photographs), slowly drifting colour casts, a scatter of hard-edged
// objects, and fine sensor grain.
#pragma once

#include <cstdint>

// A canonical 24-bit bottom-up packed DIB (free with DibFree).
uint8_t* MakePhoto(int width, int height, uint32_t seed);
