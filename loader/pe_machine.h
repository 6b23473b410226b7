// The processor a Windows library or program was built for, read from its
// first bytes (the PE header's machine field). A 64-bit process cannot load
// a 32-bit library, nor the reverse: the plug-in host reads this before it
// tries, so that it can tell the user why a plug-in is not used.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t kPeMachineI386 = 0x014C;
constexpr uint16_t kPeMachineAmd64 = 0x8664;
constexpr uint16_t kPeMachineArm64 = 0xAA64;

// How many first bytes of a file PeMachineOf needs at most to find the
// header of any ordinary library.
constexpr size_t kPeProbeBytes = 4096;

// The machine field of the PE image whose first `size` bytes are `data`; 0
// when they are no PE image (no "MZ", or its "PE" header lies outside them).
uint16_t PeMachineOf(const uint8_t* data, size_t size);

// Bits of the process a library of `machine` runs in: 32, 64, or 0 when
// the machine is none of i386, x64 and ARM64.
int PeMachineBits(uint16_t machine);
