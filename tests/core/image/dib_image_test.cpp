#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "image/dib.h"
#include "image/dib_image.h"
#include "tests/support/bmp_builder.h"

namespace {

uint8_t* Copy(const std::vector<uint8_t>& v) {
  uint8_t* p = DibAlloc(v.size());
  std::memcpy(p, v.data(), v.size());
  return p;
}

bool AttachCopy(DibImage& img, const std::vector<uint8_t>& v, bool convert) {
  return img.Attach(Copy(v), v.size(), convert);
}

TEST(DibImage, AttachingA24BitPictureWithConversionKeepsNoOriginal) {
  Picture pic = RandomPicture(5, 4, 30);
  DibImage img;
  ASSERT_TRUE(AttachCopy(img, PackedDib(EncodeUncompressed(pic, 24)), true));
  EXPECT_EQ(img.GetOriginal(), nullptr);
  uint8_t before = img.GetBits()[0];
  img.GetBits()[0] ^= 0xFF;
  img.RestoreWorking();  // nothing to restore from
  EXPECT_EQ(img.GetBits()[0], uint8_t(before ^ 0xFF));
  img.CommitWorking();
  ASSERT_NE(img.GetOriginal(), nullptr);
  EXPECT_EQ(DibBits(img.GetOriginal())[0], uint8_t(before ^ 0xFF));
}

TEST(DibImage, AttachWithoutConversionCopiesAnyDepth) {
  Picture pic = PalettePicture(7, 3, 16, 31);
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(pic, 4));
  DibImage img;
  ASSERT_TRUE(AttachCopy(img, dib, false));
  ASSERT_NE(img.GetOriginal(), nullptr);
  EXPECT_EQ(std::memcmp(img.GetOriginal(), dib.data(), dib.size()), 0);
  EXPECT_EQ(std::memcmp(img.GetDib(), dib.data(), dib.size()), 0);
  EXPECT_EQ(img.GetSize().cx, 7);
  EXPECT_EQ(img.GetSize().cy, 3);
  EXPECT_EQ(img.GetBits(), img.GetDib() + 40 + 64);

  BmpSpec bad = EncodeUncompressed(pic, 8);
  std::vector<uint8_t> badDib = PackedDib(bad);
  DibHead(badDib.data())->bitCount = 7;
  EXPECT_FALSE(AttachCopy(img, badDib, false));
  EXPECT_TRUE(img.IsEmpty());
  EXPECT_FALSE(img.Attach(nullptr, 0, true));
}

// A block shorter than its header implies (a run-length stream handed on
// as it came) is refused by everything that would read it whole.
TEST(DibImage, BlocksShorterThanTheirHeaderSaysAreRefused) {
  const Picture pic = PalettePicture(9, 4, 16, 34);
  const std::vector<uint8_t> rle = PackedDib(EncodeRle(pic, 8));
  ASSERT_LT(rle.size(), DibPackedSize(*DibHead(rle.data())));
  const std::vector<uint8_t> plain = PackedDib(EncodeUncompressed(pic, 24));
  for (bool convert : {false, true}) {
    DibImage img;
    EXPECT_FALSE(AttachCopy(img, rle, convert));
    EXPECT_TRUE(img.IsEmpty());
    EXPECT_FALSE(img.Attach(Copy(plain), plain.size() - 1, convert));
    EXPECT_TRUE(img.IsEmpty());
  }
  EXPECT_EQ(DibClone(rle.data(), rle.size()), nullptr);
  EXPECT_EQ(DibClone(plain.data(), plain.size() - 1), nullptr);
  EXPECT_EQ(DibClone(plain.data(), 39), nullptr);
  uint8_t* copy = DibClone(plain.data(), plain.size());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(copy, plain.data(), plain.size()), 0);
  DibFree(copy);

  // Padded to its rows' size, the run-length block is whole and converts.
  std::vector<uint8_t> padded = rle;
  padded.resize(size_t(DibPackedSize(*DibHead(rle.data()))));
  DibImage img;
  ASSERT_TRUE(AttachCopy(img, padded, true));
  ASSERT_TRUE(DibIsCanonical24(img.GetDib()));
  EXPECT_EQ(PictureOfDib(img.GetDib()).pixels, pic.pixels);
}

TEST(DibImage, RestoreCommitAndSwap) {
  Picture pic = RandomPicture(3, 3, 32);
  DibImage img;
  ASSERT_TRUE(AttachCopy(img, PackedDib(EncodeUncompressed(pic, 32)), true));
  ASSERT_NE(img.GetOriginal(), nullptr);
  uint8_t* originalBefore = img.GetOriginal();
  img.GetBits()[0] = 1;
  DibBits(img.GetOriginal())[0] = 2;
  img.SwapCopies();
  EXPECT_EQ(img.GetDib(), originalBefore);
  EXPECT_EQ(img.GetBits()[0], 2);
  EXPECT_EQ(DibBits(img.GetOriginal())[0], 1);
  img.RestoreWorking();
  EXPECT_EQ(img.GetBits()[0], 1);
  EXPECT_NE(img.GetDib(), img.GetOriginal());
  img.GetBits()[0] = 9;
  img.CommitWorking();
  EXPECT_EQ(DibBits(img.GetOriginal())[0], 9);

  // Copies that are not 24-bit are neither restored nor committed.
  DibImage eight;
  ASSERT_TRUE(AttachCopy(eight, PackedDib(EncodeUncompressed(PalettePicture(4, 4, 4, 33), 8)), false));
  uint8_t* w = eight.GetDib();
  eight.RestoreWorking();
  eight.CommitWorking();
  EXPECT_EQ(eight.GetDib(), w);

  img.Free();
  EXPECT_TRUE(img.IsEmpty());
  EXPECT_EQ(img.GetBits(), nullptr);
  EXPECT_EQ(img.GetSize().cx, 0);
}

// A picture attached sharing its original is one block until it first
// changes: a change in place sets a copy of the picture aside first, a
// change that makes a new block keeps the old block as the original (no
// copy at all); restoring, committing and swapping an unchanged picture do
// nothing; a picture that is converted gets its own original.
TEST(DibImage, ASharedOriginalIsSetAsideAtTheFirstChange) {
  const std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(RandomPicture(6, 4, 35), 24));
  struct Change {
    const char* name;
    std::function<bool(DibImage&)> apply;
    bool newBlock;
  };
  const Change changes[] = {
      {"grey", [](DibImage& i) { return i.MakeGrey(); }, false},
      {"invert", [](DibImage& i) { return i.InvertColours(); }, false},
      {"hue", [](DibImage& i) { return i.AdjustHueSatBright(40, 10, -5); }, false},
      {"mirror", [](DibImage& i) { return i.MirrorLeftRight(); }, false},
      {"half turn", [](DibImage& i) { return i.Rotate180(); }, false},
      {"quarter turn", [](DibImage& i) { return i.RotateClockwise(); }, true},
      {"resize", [](DibImage& i) { return i.Resize(3, 2); }, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    DibImage img;
    uint8_t* block = Copy(dib);
    ASSERT_TRUE(img.AttachSharingOriginal(block, dib.size()));
    EXPECT_EQ(img.GetDib(), block);
    EXPECT_EQ(img.GetOriginal(), block) << "one block while unchanged";
    img.RestoreWorking();
    img.CommitWorking();
    img.SwapCopies();
    EXPECT_EQ(img.GetDib(), block);
    EXPECT_EQ(img.GetOriginal(), block);

    ASSERT_TRUE(c.apply(img));
    ASSERT_NE(img.GetOriginal(), img.GetDib());
    EXPECT_EQ(img.GetOriginal() == block, c.newBlock) << "the old block is the original only when replaced";
    EXPECT_EQ(std::memcmp(img.GetOriginal(), dib.data(), dib.size()), 0) << "the original is the picture as attached";
    img.RestoreWorking();
    EXPECT_EQ(std::memcmp(img.GetDib(), dib.data(), dib.size()), 0);
  }

  // A picture that is not 24-bit is converted and gets an original of its own.
  const std::vector<uint8_t> eight = PackedDib(EncodeUncompressed(PalettePicture(4, 4, 4, 36), 8));
  DibImage img;
  ASSERT_TRUE(img.AttachSharingOriginal(Copy(eight), eight.size()));
  ASSERT_NE(img.GetOriginal(), nullptr);
  EXPECT_NE(img.GetOriginal(), img.GetDib());
  EXPECT_TRUE(img.MakeGrey());
  EXPECT_NE(std::memcmp(img.GetDib(), img.GetOriginal(), size_t(DibPackedSize(*DibHead(img.GetDib())))), 0);
}

// A copy made from the picture (a panel's picture at its shown size) tells
// by the revision whether it still holds: every change of the working copy
// gives a new one, never one seen before, and reading gives none.
TEST(DibImage, EveryChangeOfTheWorkingCopyGivesANewRevision) {
  Picture pic = RandomPicture(6, 4, 7);
  const std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(pic, 24));
  DibImage img;
  DibImage other;
  std::vector<uint64_t> seen{img.revision()};
  const auto expectNew = [&](const char* what) {
    for (uint64_t r : seen) EXPECT_NE(img.revision(), r) << what;
    seen.push_back(img.revision());
  };
  ASSERT_TRUE(AttachCopy(img, dib, false));
  expectNew("attached");
  ASSERT_TRUE(AttachCopy(other, dib, false));
  for (uint64_t r : seen) EXPECT_NE(other.revision(), r) << "another picture";
  seen.push_back(other.revision());
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"grey", [&] { img.MakeGrey(); }},
      {"sepia", [&] { img.MakeSepia(); }},
      {"inverted", [&] { img.InvertColours(); }},
      {"channels", [&] { img.RotateChannels(); }},
      {"filled", [&] { img.FillColour(0x112233); }},
      {"hue", [&] { img.AdjustHueSatBright(10, 0, 0); }},
      {"mirrored", [&] { img.MirrorLeftRight(); }},
      {"flipped", [&] { img.FlipTopBottom(); }},
      {"half turn", [&] { img.Rotate180(); }},
      {"quarter turn", [&] { img.RotateClockwise(); }},
      {"back", [&] { img.RotateCounterClockwise(); }},
      {"resized", [&] { img.Resize(3, 2); }},
      {"restored", [&] { img.RestoreWorking(); }},
      {"swapped", [&] { img.SwapCopies(); }},
      {"replaced", [&] { img.ReplaceWorking(Copy(dib)); }},
      {"changed through its bits", [&] { img.MarkChanged(); }},
      {"freed", [&] { img.Free(); }},
  };
  for (const auto& c : changes) {
    c.change();
    expectNew(c.what);
  }
  const uint64_t now = img.revision();
  img.GetSize();
  img.IsEmpty();
  EXPECT_EQ(img.revision(), now) << "reading changes nothing";
}

}  // namespace
