/*
 * Checks the text form of a window placement, ten numbers joined by colons, in both directions.
 * Parsing must fill the record in field order or leave it untouched, and formatting a parsed
 * record must give the same text again.
 */
#include "settings/placement_text.h"

#include <gtest/gtest.h>

TEST(PlacementText, ReadsTheTenFieldsInOrder) {
  PlacementRecord p;
  ASSERT_TRUE(ParsePlacement(L"0:1:-1:-1:-1:-1:10:20:400:300", &p));
  EXPECT_EQ(p.flags, 0);
  EXPECT_EQ(p.showCmd, 1);
  EXPECT_EQ(p.minX, -1);
  EXPECT_EQ(p.minY, -1);
  EXPECT_EQ(p.maxX, -1);
  EXPECT_EQ(p.maxY, -1);
  EXPECT_EQ(p.left, 10);
  EXPECT_EQ(p.top, 20);
  EXPECT_EQ(p.right, 400);
  EXPECT_EQ(p.bottom, 300);
}

TEST(PlacementText, RejectsTextsWithoutTenNumbers) {
  // Nine numbers, an empty tenth, a letter for a number, and blanks for colons each fail.
  const wchar_t* bad[] = {L"", L"0:1:-1:-1:-1:-1:10:20:400", L"0:1:-1:-1:-1:-1:10:20:400:",
                          L"a:1:-1:-1:-1:-1:10:20:400:300", L"0 1 -1 -1 -1 -1 10 20 400 300"};
  for (const wchar_t* text : bad) {
    PlacementRecord p;
    p.left = 77;
    EXPECT_FALSE(ParsePlacement(text, &p)) << text;
    EXPECT_EQ(p.left, 77) << "a rejected text leaves the record alone";
  }
}

TEST(PlacementText, FormatsAndReadsBack) {
  PlacementRecord p{2, 3, -32000, -32000, -1, -1, -5, 7, 1285, 805};
  std::wstring text = FormatPlacement(p);
  EXPECT_EQ(text, L"2:3:-32000:-32000:-1:-1:-5:7:1285:805");
  EXPECT_LE(text.size(), 79u);
  PlacementRecord q;
  ASSERT_TRUE(ParsePlacement(text, &q));
  // All ten fields appear in the text, so equal texts mean equal records.
  EXPECT_EQ(FormatPlacement(q), text);
  PlacementRecord extreme{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN,
                          INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  // The longest text has 118 characters: nine numbers of 11, one of 10, and nine colons.
  EXPECT_LE(FormatPlacement(extreme).size(), 119u);
  // "%i" also reads hexadecimal and octal numbers.
  ASSERT_TRUE(ParsePlacement(L"0x10:010:0:0:0:0:0:0:0:0", &q));
  EXPECT_EQ(q.flags, 16);
  EXPECT_EQ(q.showCmd, 8);
}
