/*
 * Follows the offset stored at 0x3C to the PE signature and maps the machine field behind it to a
 * bit width.
 */
#include "loader/pe_machine.h"

namespace {

// Built bytewise, so alignment and host byte order do not matter.
uint32_t Little32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

uint16_t PeMachineOf(const uint8_t* data, size_t size) {
  if (!data || size < 0x40 || data[0] != 'M' || data[1] != 'Z') return 0;
  // Comes from the file, so it is compared with size before the subtraction, which could otherwise
  // wrap.
  const uint32_t header = Little32(data + 0x3C);
  // Signature and machine: six bytes from `header`, all inside the data.
  if (header > size || size - header < 6) return 0;
  const uint8_t* pe = data + header;
  if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return 0;
  return uint16_t(pe[4] | pe[5] << 8);
}

int PeMachineBits(uint16_t machine) {
  switch (machine) {
    case kPeMachineI386:
      return 32;
    case kPeMachineAmd64:
    case kPeMachineArm64:
      return 64;
    default:
      return 0;
  }
}
