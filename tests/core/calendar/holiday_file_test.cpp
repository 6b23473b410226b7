#include "calendar/holiday_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;

// "元旦" and "纪念日" in code page 936.
const char kNewYear[] = "\xd4\xaa\xb5\xa9";
const char kMemorial[] = "\xbc\xcd\xc4\xee\xc8\xd5";

int Used(const HolidayTable& t) {
  int n = 0;
  for (const HolidayRule& r : t.slots) n += r.month != 0;
  return n;
}

HolidayTable Parse(const std::string& text) {
  HolidayTable t;
  ParseHolidayText(text, &t);
  return t;
}

void ExpectRule(const HolidayRule& r, std::vector<int> numbers, const std::string& name) {
  EXPECT_EQ((std::vector<int>{r.month, r.day, r.hasSubstitute, r.isNthWeekday, r.nthIndex, r.weekday}), numbers);
  EXPECT_EQ(std::string(r.name, strnlen(r.name, sizeof r.name)), name);
  EXPECT_EQ(r.name[sizeof r.name - 1], 0);
}

TEST(HolidayFile, ExampleLines) {
  const HolidayTable t = Parse(std::string("1,1,1,0,0,0,") + kNewYear + "\r\n10,1,0,1,1,1," + kMemorial + "\r\n");
  ASSERT_EQ(Used(t), 2);
  ExpectRule(t.slots[0], {1, 1, 1, 0, 0, 0}, kNewYear);
  ExpectRule(t.slots[1], {10, 1, 0, 1, 1, 1}, kMemorial);
  EXPECT_EQ(HolidayName(t.slots[0]), u"\u5143\u65e6");
}

TEST(HolidayFile, MalformedLinesAreSkipped) {
  const HolidayTable t = Parse(
      "1,2,0,0,0,A\r\n"           // five commas
      "1,3,0,0,0,0,B,C\r\n"       // seven commas
      ";1,4,0,0,0,0,comment\r\n"
      "\r\n"
      "\n"
      "1,5,0,0,0,0,   \r\n"       // a name of blanks is a name
      "1,6,0,0,0,0,  a b  \n"     // blanks around and inside a name stay
      "1,7,0,0,0,0,x!y\r\n"       // "!" reads back as a blank
      "1,8,0,0,0,0,\r\n"          // an empty name
      " 2 , 9 ,0,0,0,0,padded\r\n");
  ASSERT_EQ(Used(t), 5);
  ExpectRule(t.slots[0], {1, 5, 0, 0, 0, 0}, "   ");
  ExpectRule(t.slots[1], {1, 6, 0, 0, 0, 0}, "  a b  ");
  ExpectRule(t.slots[2], {1, 7, 0, 0, 0, 0}, "x y");
  ExpectRule(t.slots[3], {1, 8, 0, 0, 0, 0}, "");
  ExpectRule(t.slots[4], {2, 9, 0, 0, 0, 0}, "padded");
}

TEST(HolidayFile, FieldsAfterANonNumberStayZero) {
  const HolidayTable t = Parse("3,21,x,1,4,6,name\r\n");
  ASSERT_EQ(Used(t), 1);
  ExpectRule(t.slots[0], {3, 21, 0, 0, 0, 0}, "");
}

// Out-of-range values: dropped when they define the rule, set to their fixed
// value when the kind of rule does not use them.
TEST(HolidayFile, OutOfRangePolicy) {
  struct Case {
    const char* line;
    bool kept;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"13,1,0,0,0,0,a", false, {}},
      {"0,1,0,0,0,0,a", false, {}},
      {"-1,1,0,0,0,0,a", false, {}},
      {"1,40,0,0,0,0,a", false, {}},
      {"1,0,0,0,0,0,a", false, {}},
      {"1,5,0,2,0,0,a", false, {}},
      {"1,1,0,1,9,1,a", false, {}},
      {"1,1,0,1,0,8,a", false, {}},
      {"1,1,0,1,-1,1,a", false, {}},
      {"1,1,0,1,0,99999999999999999999,a", false, {}},
      {"99999999999,1,0,0,0,0,a", false, {}},
      {"1,31,5,0,3,9,a", true, {1, 31, 0, 0, 0, 0}},     // unused fields of a fixed date
      {"1,31,1,0,0,0,a", true, {1, 31, 1, 0, 0, 0}},
      {"2,17,1,1,4,6,a", true, {2, 1, 0, 1, 4, 6}},      // unused fields of an n-th weekday
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const HolidayTable t = Parse(std::string(c.line) + "\r\n");
    ASSERT_EQ(Used(t), c.kept ? 1 : 0);
    if (c.kept) ExpectRule(t.slots[0], c.numbers, "a");
  }
}

TEST(HolidayFile, NamesAreCutAt43BytesOnACharacterBoundary) {
  std::string chinese;
  for (int i = 0; i < 30; ++i) chinese += kNewYear;  // 120 bytes
  HolidayTable t = Parse("1,1,0,0,0,0," + chinese + "\r\n1,2,0,0,0,0,a" + chinese + "\r\n1,3,0,0,0,0," +
                         std::string(60, 'z') + "\r\n");
  ASSERT_EQ(Used(t), 3);
  ExpectRule(t.slots[0], {1, 1, 0, 0, 0, 0}, chinese.substr(0, 42));  // 21 characters, not 21.5
  ExpectRule(t.slots[1], {1, 2, 0, 0, 0, 0}, "a" + chinese.substr(0, 42));
  ExpectRule(t.slots[2], {1, 3, 0, 0, 0, 0}, std::string(43, 'z'));

  std::u16string longName;
  for (int i = 0; i < 25; ++i) longName += u"\u5143";
  SetHolidayName(&t.slots[0], longName);
  EXPECT_EQ(HolidayName(t.slots[0]), longName.substr(0, 21));
  EXPECT_EQ(t.slots[0].name[42], 0);
}

TEST(HolidayFile, LongLinesAreTakenInPieces) {
  // 255 bytes make one piece; the rest of the line is a line of its own.
  const std::string first = "1,1,0,0,0,0," + std::string(243, 'n');
  ASSERT_EQ(first.size(), 255u);
  const HolidayTable t = Parse(first + "4,4,0,0,0,0,tail\r\n");
  ASSERT_EQ(Used(t), 2);
  ExpectRule(t.slots[0], {1, 1, 0, 0, 0, 0}, std::string(43, 'n'));
  ExpectRule(t.slots[1], {4, 4, 0, 0, 0, 0}, "tail");
}

TEST(HolidayFile, KeepsTheFirst372Rules) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "5," + std::to_string(i % 31 + 1) + ",0,0,0,0,r" + std::to_string(i) + "\r\n";
  const HolidayTable t = Parse(text);
  EXPECT_EQ(Used(t), 372);
  ExpectRule(t.slots[371], {5, 371 % 31 + 1, 0, 0, 0, 0}, "r371");
}

TEST(HolidayFile, ZeroBytesEndALine) {
  const HolidayTable t = Parse(std::string("1,1,0,0,0,0,ab\0cd\r\n", 19) + std::string("\0\r\n2,2,0,0,0,0,x\r\n", 18));
  ASSERT_EQ(Used(t), 2);
  ExpectRule(t.slots[0], {1, 1, 0, 0, 0, 0}, "ab");
  ExpectRule(t.slots[1], {2, 2, 0, 0, 0, 0}, "x");
}

TEST(HolidayFile, FormatWritesUsedSlotsInOrder) {
  HolidayTable t;
  ClearHolidayTable(&t);
  t.slots[0] = HolidayRule{1, 1, 1, 0, 0, 0, {}};
  std::memcpy(t.slots[0].name, kNewYear, 4);
  t.slots[2] = HolidayRule{10, 1, 0, 1, 1, 1, {}};
  std::memcpy(t.slots[2].name, "a,b\tc", 5);  // the file has no escape for these
  EXPECT_EQ(FormatHolidayText(t), std::string("1,1,1,0,0,0,") + kNewYear + "\r\n10,1,0,1,1,1,a b c\r\n");
  // A name that fills its field without a terminator is cut, not overread.
  std::memset(t.slots[2].name, 'q', sizeof t.slots[2].name);
  EXPECT_EQ(FormatHolidayText(t), std::string("1,1,1,0,0,0,") + kNewYear + "\r\n10,1,0,1,1,1," + std::string(43, 'q') +
                                      "\r\n");
}

class HolidayFileDisk : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir("holiday-file"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(HolidayFileDisk, RoundTripIsByteForByte) {
  const std::string text = std::string("1,1,1,0,0,0,") + kNewYear + "\r\n10,1,0,1,1,1," + kMemorial +
                           "\r\n12,25,0,0,0,0, x y \r\n2,1,0,1,4,0,\xb0\xa1!\r\n";
  const fs::path file = dir_ / "Holiday.txt";
  WriteFileBytes(file.string(), std::vector<uint8_t>(text.begin(), text.end()));
  HolidayTable t;
  ASSERT_TRUE(ReadHolidayFile(file, &t));
  ASSERT_EQ(Used(t), 4);
  const fs::path copy = dir_ / "copy" / "Holiday.txt";
  fs::create_directories(copy.parent_path());
  ASSERT_TRUE(WriteHolidayFile(copy, t));
  const std::vector<uint8_t> bytes = ReadFileBytes(copy.string());
  // The "!" came back as a blank; everything else byte for byte.
  std::string expected = text;
  expected.replace(expected.size() - 3, 1, " ");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  EXPECT_FALSE(fs::exists(copy.string() + ".tmp"));
  HolidayTable again;
  ASSERT_TRUE(ReadHolidayFile(copy, &again));
  EXPECT_EQ(std::memcmp(&t, &again, sizeof t), 0);
}

TEST_F(HolidayFileDisk, MissingFileLeavesAnEmptyTable) {
  HolidayTable t;
  std::memset(&t, 0x55, sizeof t);
  EXPECT_FALSE(ReadHolidayFile(dir_ / "Holiday.txt", &t));
  EXPECT_EQ(Used(t), 0);
  fs::create_directories(dir_ / "Holiday.txt");  // a folder is no file
  EXPECT_FALSE(ReadHolidayFile(dir_ / "Holiday.txt", &t));
  EXPECT_EQ(Used(t), 0);
}

TEST_F(HolidayFileDisk, FailedSaveKeepsTheOldFile) {
  const fs::path file = dir_ / "Holiday.txt";
  const std::string old = "1,1,0,0,0,0,old\r\n";
  WriteFileBytes(file.string(), std::vector<uint8_t>(old.begin(), old.end()));
  HolidayTable t = Parse("2,2,0,0,0,0,new\r\n");
  // The temporary file cannot be made: something else stands in its place.
  fs::create_directories(file.string() + ".tmp");
  EXPECT_FALSE(WriteHolidayFile(file, t));
  std::vector<uint8_t> now = ReadFileBytes(file.string());
  EXPECT_EQ(std::string(now.begin(), now.end()), old);
  fs::remove(file.string() + ".tmp");
  // The file itself cannot be replaced (a folder of that name): the
  // temporary file is cleaned up.
  const fs::path folder = dir_ / "taken";
  fs::create_directories(folder / "Holiday.txt" / "inside");
  EXPECT_FALSE(WriteHolidayFile(folder / "Holiday.txt", t));
  EXPECT_TRUE(fs::is_directory(folder / "Holiday.txt" / "inside"));
  EXPECT_FALSE(fs::exists(folder / "Holiday.txt.tmp"));
  // A folder that does not exist.
  EXPECT_FALSE(WriteHolidayFile(dir_ / "none" / "Holiday.txt", t));
  // And a save that works replaces the old file.
  ASSERT_TRUE(WriteHolidayFile(file, t));
  now = ReadFileBytes(file.string());
  EXPECT_EQ(std::string(now.begin(), now.end()), "2,2,0,0,0,0,new\r\n");
}

TEST_F(HolidayFileDisk, LookedForInTheCurrentFolderThenBesideTheProgram) {
  const fs::path current = dir_ / "current", program = dir_ / "program";
  fs::create_directories(current);
  fs::create_directories(program);
  EXPECT_EQ(LocateHolidayFile(current, program), program / "Holiday.txt");  // nowhere: beside the program
  WriteFileBytes((program / "Holiday.txt").string(), {});
  EXPECT_EQ(LocateHolidayFile(current, program), program / "Holiday.txt");
  WriteFileBytes((current / "Holiday.txt").string(), {});
  EXPECT_EQ(LocateHolidayFile(current, program), current / "Holiday.txt");
  EXPECT_EQ(LocateHolidayFile(current, fs::path()), current / "Holiday.txt");
  EXPECT_EQ(LocateHolidayFile(dir_ / "none", fs::path()), dir_ / "none" / "Holiday.txt");
}

}  // namespace
