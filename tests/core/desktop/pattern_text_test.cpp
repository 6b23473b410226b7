/*
 * Pins down how desktop settings stored as text become numbers: the eight pattern rows, a leading
 * decimal, the wallpaper origins, and the tile and style pair for a display choice. Unreadable
 * input is not an error here; each reader has its own fallback, which is zero for rows and
 * decimals and -1 for origins.
 */
#include "desktop/pattern_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Returns all eight rows so that one comparison covers them. A row the parser failed to write
// would show as 238, which no case expects.
std::array<uint8_t, 8> Rows(const std::wstring& text, int* read = nullptr) {
  std::array<uint8_t, 8> rows;
  rows.fill(0xEE);  // whatever was there before must not survive
  int n = ParseDesktopPattern(text, rows.data());
  if (read) *read = n;
  return rows;
}

using R = std::array<uint8_t, 8>;

// In "16,32" the comma ends the first number and cannot begin another, hence a count of 1. The
// twenty-digit number gives 0xFF whether it is wrapped or clamped, and its case also shows that
// reading goes on to the 1 after it.
TEST(PatternText, ReadsTheEightRows) {
  struct Case {
    const wchar_t* text;
    int read;
    R rows;
  } cases[] = {
      {L"170 85 170 85 170 85 170 85", 8, {170, 85, 170, 85, 170, 85, 170, 85}},
      {L"  1\t2  3 4 5 6 7 8", 8, {1, 2, 3, 4, 5, 6, 7, 8}},
      // More than eight numbers: the rest is not looked at.
      {L"1 2 3 4 5 6 7 8 9 10", 8, {1, 2, 3, 4, 5, 6, 7, 8}},
      // Fewer: the missing rows stay zero.
      {L"255 0 129", 3, {255, 0, 129, 0, 0, 0, 0, 0}},
      // Reading stops at the first word that is not a number.
      {L"16 32 x 64", 2, {16, 32, 0, 0, 0, 0, 0, 0}},
      {L"16,32", 1, {16, 0, 0, 0, 0, 0, 0, 0}},
      // A row is a byte: larger or negative values keep their low byte.
      {L"256 257 -1 511", 4, {0, 1, 255, 255, 0, 0, 0, 0}},
      {L"99999999999999999999 1", 2, {0xFF, 1, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    int read = -1;
    // Must run before the check of the count, since this call fills read.
    EXPECT_EQ(Rows(c.text, &read), c.rows) << c.text;
    EXPECT_EQ(read, c.read) << c.text;
  }
}

TEST(PatternText, NoPatternLeavesTheRowsZero) {
  for (const wchar_t* text : {L"", L"(\u65E0)", L"(None)", L"none", L" ", L"-"}) {
    int read = -1;
    EXPECT_EQ(Rows(text, &read), R{}) << text;
    // Zero rows alone could also come from a text of zeros; the count tells the two apart.
    EXPECT_EQ(read, 0) << text;
  }
}

// A sign counts only when a digit follows directly, so "- 1" is 0. Values beyond 32 bits stop at
// the nearest limit.
TEST(PatternText, StyleNumbersReadTheLeadingDecimal) {
  struct Case {
    const wchar_t* text;
    int32_t value;
  } cases[] = {{L"", 0},       {L"0", 0},   {L"1", 1},   {L"2", 2},          {L"  22 ", 22},
               {L"10px", 10},  {L"-3", -3}, {L"+4", 4},  {L"abc", 0},        {L"- 1", 0},
               {L"2147483647", INT32_MAX}, {L"2147483648", INT32_MAX}, {L"-99999999999", INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(ParseDecimalText(c.text), c.value) << c.text;
}

// Since 0 is a real origin, an empty text cannot share the 0 that ParseDecimalText gives it.
TEST(PatternText, OriginsCountOnlyFromTheClassicKey) {
  EXPECT_EQ(ParseOriginText(L"0", false), 0);
  EXPECT_EQ(ParseOriginText(L"120", false), 120);
  EXPECT_EQ(ParseOriginText(L"-15", false), -15);
  EXPECT_EQ(ParseOriginText(L"", false), -1) << "a missing origin";
  EXPECT_EQ(ParseOriginText(L"120", true), -1) << "the web-content desktop key's origins are ignored";
  EXPECT_EQ(ParseOriginText(L"", true), -1);
}

TEST(PatternText, DisplayStylesMapToTheTwoValues) {
  struct Case {
    int display;
    int32_t tile, style;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 2}, {3, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    WallpaperStyleValues v = StyleValuesFor(c.display);
    EXPECT_EQ(v.tile, c.tile) << c.display;
    EXPECT_EQ(v.style, c.style) << c.display;
  }
}

}  // namespace
