// The GDI owners: a selection puts back what it replaced (once, even after
// an early Restore), and a drawing surface deletes its section, which GDI
// refuses to do while the section is still selected.
#include "ui/gdi.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(GdiGuards, SelectScopePutsBackWhatItReplacedOnce) {
  const ui::ScreenDc screen(nullptr);
  ASSERT_TRUE(screen);
  const ui::MemoryDc dc(screen.get());
  ASSERT_TRUE(dc);
  const HGDIOBJ stock = GetCurrentObject(dc.get(), OBJ_BITMAP);
  const ui::Bitmap first(CreateCompatibleBitmap(screen.get(), 4, 4));
  const ui::Bitmap second(CreateCompatibleBitmap(screen.get(), 4, 4));
  {
    const ui::SelectScope selected(dc.get(), first.get());
    ASSERT_TRUE(selected.ok());
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), first.get());
  }
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), stock);

  {
    ui::SelectScope selected(dc.get(), first.get());
    selected.Restore();
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), stock);
    SelectObject(dc.get(), second.get());  // chosen after the restore: stays
  }
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), second.get());
  SelectObject(dc.get(), stock);

  // Moving a scope moves the duty to put back, not a second copy of it.
  {
    ui::SelectScope outer;
    {
      ui::SelectScope inner(dc.get(), first.get());
      outer = std::move(inner);
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), first.get());
  }
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), stock);
}

TEST(GdiGuards, SurfaceGivesItsSectionBackAndNamesTheStepThatFailed) {
  const ui::ScreenDc screen(nullptr);
  ASSERT_TRUE(screen);
  HBITMAP section = nullptr;
  {
    ui::Surface24 surface;
    ASSERT_EQ(surface.Open(screen.get(), 5, 3), ui::SurfaceStep::kDone);
    section = surface.section().get();
    EXPECT_EQ(GetCurrentObject(surface.dc(), OBJ_BITMAP), section);
    EXPECT_EQ(surface.section().stride(), 16u);  // 15 bytes padded to a word
    EXPECT_TRUE(surface.section().Matches());
  }
  EXPECT_EQ(GetObjectType(section), 0u) << "the section was deleted, not left selected and alive";

  const ui::SurfaceStep steps[] = {ui::SurfaceStep::kMemoryDc, ui::SurfaceStep::kSection, ui::SurfaceStep::kSelect,
                                   ui::SurfaceStep::kDescribe};
  for (ui::SurfaceStep step : steps) {
    ui::Surface24 surface;
    EXPECT_EQ(surface.Open(screen.get(), 5, 3, step), step);
    EXPECT_STRNE(ui::SurfaceFailureText(step), L"");
  }
  ui::Surface24 empty;
  EXPECT_EQ(empty.Open(screen.get(), 0, 3), ui::SurfaceStep::kSection) << "no section without pixels";
}

}  // namespace
