// The DIB owner: every path a block takes (moves, hand-overs, readers that
// write through a pointer) frees it exactly once. A second free or a lost
// block is what the address sanitizer of the native build reports.
#include "image/dib_block.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

DibBlock Made(int w, int h) { return DibBlock(DibCreate24(w, h)); }

TEST(DibBlock, MovesLeaveTheSourceEmptyAndFreeOnce) {
  DibBlock a = Made(3, 2);
  uint8_t* const block = a.get();
  ASSERT_NE(block, nullptr);

  DibBlock b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(b.get(), block);

  DibBlock c = Made(1, 1);
  c = std::move(b);  // c's own block is freed, b's taken
  EXPECT_FALSE(b);
  EXPECT_EQ(c.get(), block);

  DibBlock& same = c;
  c = std::move(same);  // moving onto itself keeps the block
  EXPECT_EQ(c.get(), block);
  EXPECT_EQ(DibHead(c.get())->width, 3);
}

TEST(DibBlock, HandOverAndReaderOutput) {
  DibBlock a = Made(2, 2);
  uint8_t* handed = a.release();
  EXPECT_FALSE(a);
  DibFree(handed);  // the new owner's free is the only one

  DibBlock b(DibCreate24(4, 4));
  uint8_t* const kept = b.get();
  b.reset(kept);  // taking the same block again frees nothing
  EXPECT_EQ(DibHead(b.get())->width, 4);

  // A reader writes a new block through out(); the old one is freed first.
  *b.out() = DibCreate24(5, 1);
  EXPECT_EQ(DibHead(b.get())->width, 5);
  b.reset();
  EXPECT_FALSE(b);
}

}  // namespace
