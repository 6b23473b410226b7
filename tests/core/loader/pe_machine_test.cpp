/*
 * Checks PeMachineOf and PeMachineBits against images built in memory, so no real executable is
 * needed. PeStart lays out the few header bytes the reader looks at, and the tests then cut, move
 * or spoil them. Whatever isn't a whole header must give machine 0.
 */
#include "loader/pe_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The start of a PE image: "MZ", the header's offset at 0x3C, and there
// "PE\0\0" and the machine.
std::vector<uint8_t> PeStart(uint32_t headerAt, uint16_t machine, size_t size) {
  std::vector<uint8_t> b(size, 0);
  b[0] = 'M';
  b[1] = 'Z';
  // The offset is stored low byte first in 0x3C to 0x3F, so 0x80 becomes 80 00 00 00. The size
  // must be at least 0x40, or these writes leave the buffer.
  for (int i = 0; i < 4; ++i) b[0x3C + i] = uint8_t(headerAt >> (8 * i));
  const uint8_t pe[] = {'P', 'E', 0, 0, uint8_t(machine), uint8_t(machine >> 8)};
  // With an offset at or past the end the loop stops at once, so the field points outside and no
  // signature is written.
  for (size_t i = 0; i < sizeof pe && headerAt + i < size; ++i) b[headerAt + i] = pe[i];
  return b;
}

TEST(PeMachine, ReadsTheMachineOfEachArchitecture) {
  for (uint16_t m : {kPeMachineI386, kPeMachineAmd64, kPeMachineArm64}) {
    std::vector<uint8_t> b = PeStart(0x80, m, 512);
    EXPECT_EQ(PeMachineOf(b.data(), b.size()), m);
  }
  EXPECT_EQ(PeMachineBits(kPeMachineI386), 32);
  EXPECT_EQ(PeMachineBits(kPeMachineAmd64), 64);
  EXPECT_EQ(PeMachineBits(0x01C4), 0) << "ARM Thumb-2: no process of ours";
}

TEST(PeMachine, AnythingElseIsNoImage) {
  // 0x86 is the smallest size that works: 0x80, four signature bytes and two for the machine.
  std::vector<uint8_t> good = PeStart(0x80, kPeMachineAmd64, 0x86);
  EXPECT_EQ(PeMachineOf(good.data(), good.size()), kPeMachineAmd64) << "the machine ends the data";

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"shorter than the DOS header", std::vector<uint8_t>(good.begin(), good.begin() + 0x3F)},
      {"machine cut off", std::vector<uint8_t>(good.begin(), good.begin() + 0x85)},
      {"header far outside", PeStart(0xFFFFFFF0u, kPeMachineAmd64, 512)},
      {"header at the end", PeStart(512, kPeMachineAmd64, 512)},
      {"no PE signature", [] {
         std::vector<uint8_t> b = PeStart(0x80, kPeMachineAmd64, 512);
         // 0x81 holds the 'E' of the signature.
         b[0x81] = 'X';
         return b;
       }()},
      {"no MZ", [] {
         std::vector<uint8_t> b = PeStart(0x80, kPeMachineAmd64, 512);
         b[0] = 'Z';
         return b;
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(PeMachineOf(c.bytes.data(), c.bytes.size()), 0) << c.what;
  EXPECT_EQ(PeMachineOf(nullptr, 100), 0);
}

}  // namespace
