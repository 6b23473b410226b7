/*
 * Replays lists of panel edits on a source picture and compares each result with the same edits
 * made one at a time through the image filters. Both paths start from the same source, so a
 * difference in size or pixels points to the edit that caused it. Undo has no code of its own
 * here: it is a replay of the list without its last edit. Refused edits are checked as well, both
 * alone and inside a list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "album/panel_edits.h"
#include "image/filters.h"
#include "image/resize.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/coded_picture.h"

namespace {

using testkit::CodedPicture;

// The same edit made by calling the filter directly, as the panel's menu
// did before its edits were kept.
DibBlock ByHand(const uint8_t* source, const DibBlock& picture, const PanelEdit& e) {
  // The filters below work on a copy, so the caller's picture is unchanged by the in-place ones.
  DibBlock p(DibClone(picture.get(), size_t(DibPackedSize(*DibHead(picture.get())))));
  switch (e.kind) {
    // Quarter turns hand back a new block, which becomes the result in place of p. The half turn,
    // mirror, flip and colour edits change p itself.
    case PanelEditKind::kTurnRight: return DibBlock(DibTurnClockwise(p.get()));
    case PanelEditKind::kTurnLeft: return DibBlock(DibTurnCounterClockwise(p.get()));
    case PanelEditKind::kTurn180: DibRotate180(p.get()); break;
    case PanelEditKind::kMirror: DibMirrorLeftRight(p.get()); break;
    case PanelEditKind::kFlip: DibFlipTopBottom(p.get()); break;
    case PanelEditKind::kSepia: DibMakeSepia(p.get(), nullptr); break;
    case PanelEditKind::kGrey: DibMakeGrey(p.get(), nullptr); break;
    case PanelEditKind::kChannels: DibRotateChannels(p.get(), nullptr); break;
    case PanelEditKind::kInvert: DibInvertColours(p.get(), nullptr); break;
    case PanelEditKind::kHueSatBright: DibAdjustHueSatBright(p.get(), e.a, e.b, e.c, nullptr); break;
    case PanelEditKind::kResize: {
      uint8_t* resized = nullptr;
      // If the resize does not report kResized, the case falls out of the switch and the unresized
      // copy is returned.
      if (DibResize(p.get(), e.a, e.b, nullptr, &resized) == ResizeResult::kResized) return DibBlock(resized);
      break;
    }
    case PanelEditKind::kOriginal:
      // This starts again from the source and not from the edited picture, so all earlier edits
      // drop out.
      return DibBlock(DibClone(source, size_t(DibPackedSize(*DibHead(source)))));
  }
  return p;
}

// kOriginal stands eighth, so undoing it must bring back the result of seven edits, and the four
// edits after it must build on the plain source.
const std::vector<PanelEdit> kEdits = {
    {PanelEditKind::kTurnRight},  {PanelEditKind::kHueSatBright, 40, -30, 20}, {PanelEditKind::kMirror},
    {PanelEditKind::kResize, 23, 9}, {PanelEditKind::kSepia},                 {PanelEditKind::kTurnLeft},
    {PanelEditKind::kInvert},     {PanelEditKind::kOriginal},                  {PanelEditKind::kFlip},
    {PanelEditKind::kTurn180},    {PanelEditKind::kChannels},                  {PanelEditKind::kGrey},
};

TEST(PanelEdits, ReplayEqualsTheEditsMadeByHandAndUndoIsOneEditFewer) {
  const DibBlock source = CodedPicture(17, 11);
  DibBlock byHand(DibClone(source.get(), size_t(DibPackedSize(*DibHead(source.get())))));
  // states[n] is the picture after n edits; states[0] is the unedited source.
  std::vector<Picture> states = {PictureOfDib(byHand.get())};
  for (size_t n = 1; n <= kEdits.size(); ++n) {
    byHand = ByHand(source.get(), byHand, kEdits[n - 1]);
    ASSERT_TRUE(byHand);
    states.push_back(PictureOfDib(byHand.get()));
    const std::vector<PanelEdit> first(kEdits.begin(), kEdits.begin() + long(n));
    const DibBlock replayed = ReplayPanelEdits(source.get(), first);
    ASSERT_TRUE(replayed);
    const Picture got = PictureOfDib(replayed.get());
    EXPECT_EQ(got.width, states[n].width) << n;
    EXPECT_TRUE(got.pixels == states[n].pixels) << "after edit " << n;
    // Undo: the list with its last edit taken off gives the state before it.
    const DibBlock undone = ReplayPanelEdits(source.get(), std::vector<PanelEdit>(first.begin(), first.end() - 1));
    // For n = 1 the shortened list is empty, and the replay must then give a plain copy of the
    // source.
    EXPECT_TRUE(PictureOfDib(undone.get()).pixels == states[n - 1].pixels) << "undo of edit " << n;
  }
  // The source itself is never touched.
  EXPECT_TRUE(PictureOfDib(source.get()).pixels == states[0].pixels);
}

TEST(PanelEdits, AnEditOutsideItsRangeIsRefusedAndLeavesThePicture) {
  const DibBlock source = CodedPicture(8, 6);
  // The hue, saturation, brightness and size rows each have one value out of range. The last row
  // is a kind that the enum does not name.
  const PanelEdit bad[] = {
      {PanelEditKind::kHueSatBright, 181, 0, 0}, {PanelEditKind::kHueSatBright, 0, -101, 0},
      {PanelEditKind::kHueSatBright, 0, 0, 101}, {PanelEditKind::kResize, 0, 5},
      {PanelEditKind::kResize, 5, 32768},        {static_cast<PanelEditKind>(99)},
  };
  for (const PanelEdit& e : bad) {
    EXPECT_FALSE(PanelEditIsValid(e));
    DibBlock picture(DibClone(source.get(), size_t(DibPackedSize(*DibHead(source.get())))));
    // Comparing the address as well as the pixels shows that a refused edit does not swap the
    // block for an equal copy.
    uint8_t* before = picture.get();
    EXPECT_FALSE(ApplyPanelEdit(picture, source.get(), e));
    EXPECT_EQ(picture.get(), before);
    EXPECT_TRUE(PictureOfDib(picture.get()).pixels == PictureOfDib(source.get()).pixels);
    // One bad edit makes the whole replay come back empty, even though the grey edit before it is
    // valid.
    EXPECT_FALSE(ReplayPanelEdits(source.get(), {{PanelEditKind::kGrey}, e}));
  }
  // Without a source there is no picture, even for an empty list.
  EXPECT_FALSE(ReplayPanelEdits(nullptr, {}));
}

}  // namespace
