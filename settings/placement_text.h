// Window placements as stored in the settings: the ten fields of the
// platform's WINDOWPLACEMENT after its length, as "%i:%i:...:%i".
#pragma once

#include <cstdint>
#include <string>

struct PlacementRecord {
  int32_t flags = 0;
  int32_t showCmd = 0;
  int32_t minX = 0, minY = 0;
  int32_t maxX = 0, maxY = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

std::wstring FormatPlacement(const PlacementRecord& p);
// True only when all ten integers were read. Integers follow the "%i" rules:
// an optional sign, then decimal, 0x-hex or 0-octal.
bool ParsePlacement(const std::wstring& text, PlacementRecord* p);
