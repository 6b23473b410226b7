/*
 * Checks how album names are made and recognised: a broken-down time becomes a digit string, that
 * string becomes a file path in a folder, and a name is tested for the album extension. The times
 * are fixed values, so neither the clock nor the time zone matters.
 */
#include "settings/album_name.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::tm Moment(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so 2004 and 4 are stored as 104 and 3.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(AlbumName, TimestampIsFourteenDigitsOfTheLocalTime) {
  EXPECT_EQ(AlbumTimestamp(Moment(2004, 4, 19, 13, 45, 30)), "20040419134530");
  EXPECT_EQ(AlbumTimestamp(Moment(1999, 1, 2, 3, 4, 5)), "19990102030405");
  EXPECT_EQ(AlbumTimestamp(Moment(2004, 4, 19, 9, 5, 7)), "20040419090507");
  EXPECT_EQ(AlbumTimestamp(Moment(2004, 12, 31, 23, 59, 59)), "20041231235959");
  // The year is padded to four digits too, even where tm_year is negative (987 - 1900 = -913).
  EXPECT_EQ(AlbumTimestamp(Moment(987, 1, 2, 0, 0, 0)), "09870102000000");
}

TEST(AlbumName, FilePathInTheFolder) {
  EXPECT_EQ(AlbumFilePath("folder", "19990102030405"), fs::path("folder") / "19990102030405.ALB");
  // A folder given with its trailing separator gets no second one.
  const fs::path withSeparator = fs::path("folder") / "";
  EXPECT_EQ(AlbumFilePath(withSeparator, "19990102030405"), fs::path("folder") / "19990102030405.ALB");
}

TEST(AlbumName, ExtensionIgnoresLetterCase) {
  const struct {
    const char* name;
    bool album;
  } cases[] = {{"a.ALB", true},   {"a.alb", true},  {"a.aLb", true},   {"a.ALBX", false},
               {"a.AL", false},   {"ALB", false},   {"a.BMP", false},  {"a.ALB.tmp", false}};
  // Just the last extension counts, so "a.ALB.tmp" is no album, and "ALB" without a dot has none.
  for (const auto& c : cases) EXPECT_EQ(HasAlbumExtension(c.name), c.album) << c.name;
}

}  // namespace
