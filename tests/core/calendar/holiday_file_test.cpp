/*
 * Reads, edits in memory and writes the holiday list, a text file with one rule a line: six
 * numbers and a name. Text is parsed into a fixed table of slots whose names are held in code page
 * 936, and the table also remembers the file's encoding so that a save can write it back the same
 * way. The in-memory tests go through Parse and FormatHolidayText; the disk tests use a temporary
 * folder to check reading, replacing and locating the file. Used and ExpectRule are the common
 * checks on a parsed table.
 */
#include "calendar/holiday_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/bmp_builder.h"
#include "tests/support/loader_data.h"

namespace {

namespace fs = std::filesystem;

// "元旦" and "纪念日" in code page 936.
const char kNewYear[] = "\xd4\xaa\xb5\xa9";
const char kMemorial[] = "\xbc\xcd\xc4\xee\xc8\xd5";

// A slot is free when its month is 0, which no accepted rule can have.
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

// The numbers stand in the order of the line: month, day, substitute flag, n-th weekday flag,
// index, weekday.
void ExpectRule(const HolidayRule& r, std::vector<int> numbers, const std::string& name) {
  EXPECT_EQ((std::vector<int>{r.month, r.day, r.hasSubstitute, r.isNthWeekday, r.nthIndex, r.weekday}), numbers);
  // The length is bounded by the field, so a name without a terminator fails the check below and
  // does not run on into other memory.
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
  // Each rule has its own day, so the slots show which lines survived. A rule needs exactly six
  // commas, and a skipped line leaves no gap in the table.
  const HolidayTable t = Parse(
      "1,2,0,0,0,A\r\n"           // five commas
      "1,3,0,0,0,0,B,C\r\n"       // seven commas
      ";1,4,0,0,0,0,comment\r\n"
      "\r\n"
      "\n"
      "1,5,0,0,0,0,   \r\n"       // a name of blanks is a name
      "1,6,0,0,0,0,  a b  \n"     // blanks around and inside a name stay
      "1,7,0,0,0,0,x!y\r\n"       // "!" reads back as itself
      "1,8,0,0,0,0,\r\n"          // an empty name
      " 2 , 9 ,0,0,0,0,padded\r\n");
  ASSERT_EQ(Used(t), 5);
  ExpectRule(t.slots[0], {1, 5, 0, 0, 0, 0}, "   ");
  ExpectRule(t.slots[1], {1, 6, 0, 0, 0, 0}, "  a b  ");
  ExpectRule(t.slots[2], {1, 7, 0, 0, 0, 0}, "x!y");
  ExpectRule(t.slots[3], {1, 8, 0, 0, 0, 0}, "");
  ExpectRule(t.slots[4], {2, 9, 0, 0, 0, 0}, "padded");
}

TEST(HolidayFile, FieldsAfterANonNumberStayZero) {
  // Reading stops at the "x", so the valid numbers and the name after it are lost as well. The
  // rule stays because its month and day were already read.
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
  // A fixed date does not use the index and weekday, so 3 and 9 become 0, and a substitute flag of
  // 5 becomes 0 too. An n-th weekday does not use the day or the substitute flag: day 17 becomes 1
  // and the flag 0.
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
  // Each character takes two bytes, so a cut at 43 would split the 22nd. With a one-byte "a" in
  // front, 1 + 42 fills the 43 exactly.
  ExpectRule(t.slots[0], {1, 1, 0, 0, 0, 0}, chinese.substr(0, 42));  // 21 characters, not 21.5
  ExpectRule(t.slots[1], {1, 2, 0, 0, 0, 0}, "a" + chinese.substr(0, 42));
  ExpectRule(t.slots[2], {1, 3, 0, 0, 0, 0}, std::string(43, 'z'));

  std::u16string longName;
  for (int i = 0; i < 25; ++i) longName += u"\u5143";
  // The setter keeps the same limit: 25 characters would need 50 bytes, 21 fit in 42, and the byte
  // after them is the terminator.
  SetHolidayName(&t.slots[0], longName);
  EXPECT_EQ(HolidayName(t.slots[0]), longName.substr(0, 21));
  EXPECT_EQ(t.slots[0].name[42], 0);
}

TEST(HolidayFile, LongLinesAreTakenInPieces) {
  // 255 bytes make one piece; the rest of the line is a line of its own.
  const std::string first = "1,1,0,0,0,0," + std::string(243, 'n');
  // The twelve bytes before the name and its 243 bytes fill the piece exactly, so the next rule
  // begins right at the cut.
  ASSERT_EQ(first.size(), 255u);
  const HolidayTable t = Parse(first + "4,4,0,0,0,0,tail\r\n");
  ASSERT_EQ(Used(t), 2);
  ExpectRule(t.slots[0], {1, 1, 0, 0, 0, 0}, std::string(43, 'n'));
  ExpectRule(t.slots[1], {4, 4, 0, 0, 0, 0}, "tail");
}

TEST(HolidayFile, KeepsTheFirst372Rules) {
  std::string text;
  // The remainder keeps the day between 1 and 31, so no line is dropped for its date and only the
  // table size limits the count.
  for (int i = 0; i < 400; ++i) text += "5," + std::to_string(i % 31 + 1) + ",0,0,0,0,r" + std::to_string(i) + "\r\n";
  const HolidayTable t = Parse(text);
  EXPECT_EQ(Used(t), 372);
  // The last slot holds the rule with i = 371, whose day is 371 % 31 + 1 = 31. Later rules are
  // dropped and overwrite nothing.
  ExpectRule(t.slots[371], {5, 371 % 31 + 1, 0, 0, 0, 0}, "r371");
}

TEST(HolidayFile, ZeroBytesEndALine) {
  // The lengths are passed because a plain literal would end at its first zero byte. "cd" after
  // the zero is dropped, and the line that starts with a zero gives no rule.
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
  // Slot 1 stays free, so the writer has to step over a gap and not stop at it.
  t.slots[2] = HolidayRule{10, 1, 0, 1, 1, 1, {}};
  // The comma and the tab come out as blanks; a comma in a name would give the line a seventh one,
  // and it would be skipped on reading.
  std::memcpy(t.slots[2].name, "a,b\tc", 5);  // the file has no escape for these
  EXPECT_EQ(FormatHolidayText(t), std::string("1,1,1,0,0,0,") + kNewYear + "\r\n10,1,0,1,1,1,a b c\r\n");
  // A name that fills its field without a terminator is cut, not overread.
  std::memset(t.slots[2].name, 'q', sizeof t.slots[2].name);
  EXPECT_EQ(FormatHolidayText(t), std::string("1,1,1,0,0,0,") + kNewYear + "\r\n10,1,0,1,1,1," + std::string(43, 'q') +
                                      "\r\n");
}

// Gives each disk test a temporary folder and removes it with all its contents afterwards.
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
  // Byte for byte, the "!" too.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
  // Saving goes through a file with ".tmp" added to its name, and a successful save must not leave
  // it behind.
  EXPECT_FALSE(fs::exists(copy.string() + ".tmp"));
  HolidayTable again;
  ASSERT_TRUE(ReadHolidayFile(copy, &again));
  // The comparison covers every byte of the table, so free slots and the bytes after each name
  // must also come out the same on both reads.
  EXPECT_EQ(std::memcmp(&t, &again, sizeof t), 0);
}

// "元旦" and "纪念日" as Notepad saves them since Windows 10: UTF-8, with or
// without a byte-order mark.
const char kNewYearUtf8[] = "\xe5\x85\x83\xe6\x97\xa6";
const char kMemorialUtf8[] = "\xe7\xba\xaa\xe5\xbf\xb5\xe6\x97\xa5";
const char kBom[] = "\xef\xbb\xbf";

TEST(HolidayFile, TheEncodingIsToldFromTheBytes) {
  struct Case {
    std::string bytes;
    HolidayEncoding encoding;
  };
  // The mark is enough for kUtf8Bom, even with no text after it. Without a mark, text counts as
  // UTF-8 only if it has a character outside ASCII and every sequence is well formed.
  const Case cases[] = {
      {"", HolidayEncoding::kCp936},
      {"1,1,0,0,0,0,New Year\r\n", HolidayEncoding::kCp936},  // ASCII is both: kept as the file's own
      {std::string("1,1,0,0,0,0,") + kNewYear + "\r\n", HolidayEncoding::kCp936},
      {std::string("1,1,0,0,0,0,") + kNewYearUtf8 + "\r\n", HolidayEncoding::kUtf8},
      {std::string(kBom) + "1,1,0,0,0,0,x\r\n", HolidayEncoding::kUtf8Bom},
      {std::string(kBom), HolidayEncoding::kUtf8Bom},
      // Well-formed UTF-8 but for one byte: code page 936.
      {std::string("1,1,0,0,0,0,") + kNewYearUtf8 + "\r\n1,2,0,0,0,0,\xb0\r\n", HolidayEncoding::kCp936},
      {"\xc0\xaf", HolidayEncoding::kCp936},          // an overlong "/"
      {"\xed\xa0\x80", HolidayEncoding::kCp936},      // a surrogate
      {"\xf4\x90\x80\x80", HolidayEncoding::kCp936},  // above U+10FFFF
      {"\xe5\x85", HolidayEncoding::kCp936},          // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(DetectHolidayEncoding(c.bytes), c.encoding) << c.bytes;
}

TEST(HolidayFile, UTF8FilesReadTheirNamesAndTheFirstRuleAfterAByteOrderMark) {
  for (const char* head : {"", kBom}) {
    SCOPED_TRACE(*head ? "with mark" : "without mark");
    const HolidayTable t =
        Parse(std::string(head) + "1,1,1,0,0,0," + kNewYearUtf8 + "\r\n10,1,0,1,1,1," + kMemorialUtf8 + "!\r\n");
    // If the mark were taken as part of the first number, the first rule would be lost and only
    // one would be left.
    ASSERT_EQ(Used(t), 2);
    // Names are converted on reading, so the table holds the same bytes whichever encoding the
    // file had.
    ExpectRule(t.slots[0], {1, 1, 1, 0, 0, 0}, kNewYear);
    ExpectRule(t.slots[1], {10, 1, 0, 1, 1, 1}, std::string(kMemorial) + "!");
    EXPECT_EQ(t.encoding, *head ? HolidayEncoding::kUtf8Bom : HolidayEncoding::kUtf8);
  }
  // A long UTF-8 name is cut to what its field holds in code page 936.
  std::string chinese;
  // The name is 30 * 6 = 180 bytes, so the line still fits in one piece. It has to be converted
  // before it is cut: 43 bytes of UTF-8 would hold only 14 characters, not 21.
  for (int i = 0; i < 30; ++i) chinese += kNewYearUtf8;
  const HolidayTable t = Parse("1,1,0,0,0,0," + chinese + "\r\n");
  ASSERT_EQ(Used(t), 1);
  EXPECT_EQ(HolidayName(t.slots[0]).size(), 21u);
}

TEST_F(HolidayFileDisk, EachFileIsWrittenBackInTheEncodingItWasReadIn) {
  const std::string rules[] = {
      std::string("1,1,1,0,0,0,") + kNewYear + "\r\n10,1,0,1,1,1," + kMemorial + "\r\n",
      std::string("1,1,1,0,0,0,") + kNewYearUtf8 + "\r\n10,1,0,1,1,1," + kMemorialUtf8 + "\r\n",
      std::string(kBom) + "1,1,1,0,0,0," + kNewYearUtf8 + "\r\n10,1,0,1,1,1," + kMemorialUtf8 + "\r\n",
  };
  const fs::path file = dir_ / "Holiday.txt";
  for (const std::string& text : rules) {
    WriteFileBytes(file.string(), std::vector<uint8_t>(text.begin(), text.end()));
    HolidayTable t;
    ASSERT_TRUE(ReadHolidayFile(file, &t));
    // The text is the same for all three files, whatever their bytes.
    EXPECT_EQ(HolidayName(t.slots[1]), u"\u7eaa\u5ff5\u65e5");
    ASSERT_TRUE(WriteHolidayFile(file, t));
    const std::vector<uint8_t> bytes = ReadFileBytes(file.string());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
  }
  // A code page 936 name that is well-formed UTF-8 too ("元") gets a comment
  // line that keeps the file code page 936.
  const std::string yuan = std::string("1,1,0,0,0,0,\xd4\xaa\r\n");
  ASSERT_EQ(DetectHolidayEncoding(yuan), HolidayEncoding::kUtf8);  // alone, it is ambiguous
  HolidayTable t;
  ClearHolidayTable(&t);
  t.slots[0] = HolidayRule{1, 1, 0, 0, 0, 0, {}};
  SetHolidayName(&t.slots[0], u"\u5143");
  const std::string text = FormatHolidayText(t);
  EXPECT_EQ(text.substr(text.size() - yuan.size()), yuan);
  // Only the start and the end of the text are checked, so the wording of the comment line is
  // free.
  EXPECT_EQ(text[0], ';');
  // Reading back shows that the added line does its work: without it the two bytes of the name
  // would pass for one UTF-8 character.
  HolidayTable again = Parse(text);
  EXPECT_EQ(again.encoding, HolidayEncoding::kCp936);
  EXPECT_EQ(HolidayName(again.slots[0]), u"\u5143");
  // A new table is written in code page 936, the file's own encoding.
  HolidayTable fresh;
  ClearHolidayTable(&fresh);
  fresh.slots[0] = HolidayRule{1, 1, 1, 0, 0, 0, {}};
  SetHolidayName(&fresh.slots[0], u"\u5143\u65e6");
  // No comment line is needed here: the third byte of this name cannot start a UTF-8 character, so
  // the text is already told apart.
  EXPECT_EQ(FormatHolidayText(fresh), std::string("1,1,1,0,0,0,") + kNewYear + "\r\n");
}

TEST_F(HolidayFileDisk, AFileTooLargeToBeAHolidayFileIsRefused) {
  const fs::path file = dir_ / "Holiday.txt";
  // One byte over the limit. The valid rule at the start shows that nothing is parsed before the
  // file is refused.
  std::vector<uint8_t> bytes(kHolidayFileMaxBytes + 1, ';');
  const std::string rule = "1,1,0,0,0,0,x\r\n";
  std::copy(rule.begin(), rule.end(), bytes.begin());
  WriteFileBytes(file.string(), bytes);
  HolidayTable t;
  EXPECT_FALSE(ReadHolidayFile(file, &t));
  EXPECT_EQ(Used(t), 0);
}

TEST_F(HolidayFileDisk, MissingFileLeavesAnEmptyTable) {
  HolidayTable t;
  // The fill makes every slot look used, so a count of 0 shows that a failed read clears the
  // table.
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
  // This takes away the folder that blocked the first save; the last save below uses the same
  // temporary name.
  fs::remove(file.string() + ".tmp");
  // The file itself cannot be replaced (a folder of that name): the
  // temporary file is cleaned up.
  const fs::path folder = dir_ / "taken";
  // The inner folder keeps "Holiday.txt" from being empty, so it cannot simply be replaced by a
  // file.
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
  // An empty file is enough, since only its presence matters to the search.
  WriteFileBytes((program / "Holiday.txt").string(), {});
  EXPECT_EQ(LocateHolidayFile(current, program), program / "Holiday.txt");
  WriteFileBytes((current / "Holiday.txt").string(), {});
  EXPECT_EQ(LocateHolidayFile(current, program), current / "Holiday.txt");
  EXPECT_EQ(LocateHolidayFile(current, fs::path()), current / "Holiday.txt");
  // With no program folder to fall back on, the path in the current folder is returned even though
  // nothing exists there.
  EXPECT_EQ(LocateHolidayFile(dir_ / "none", fs::path()), dir_ / "none" / "Holiday.txt");
}

TEST_F(HolidayFileDisk, AProgramFolderThatCannotBeWrittenSendsTheFileToThePerUserFolder) {
  const fs::path current = dir_ / "current", program = dir_ / "program", user = dir_ / "user";
  for (const fs::path& f : {current, program, user}) fs::create_directories(f);
  const fs::path inCurrent = current / "Holiday.txt", inProgram = program / "Holiday.txt", inUser = user / "Holiday.txt";
  struct Case {
    const char* what;
    std::vector<fs::path> files;     // which of the three exist
    std::vector<fs::path> readOnly;  // folders that cannot be written
    fs::path readFrom, saveTo;
  };
  // Reading and saving can go to different places. A file shipped beside a read-only program is
  // read there but saved for the user, and from then on the user's copy is read first.
  const Case cases[] = {
      {"nowhere, all writable", {}, {}, inProgram, inProgram},
      {"nowhere, program read-only", {}, {program}, inUser, inUser},
      {"shipped beside a read-only program", {inProgram}, {program}, inProgram, inUser},
      {"saved for the user before", {inProgram, inUser}, {program}, inUser, inUser},
      {"the user's copy is left alone while the program's folder can be written", {inProgram, inUser}, {}, inProgram,
       inProgram},
      {"the current folder, writable", {inCurrent, inProgram}, {program}, inCurrent, inCurrent},
      {"the current folder is the read-only program folder", {inCurrent}, {current, program}, inCurrent, inUser},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share the same three folders, so files left by the case before must go first.
    for (const fs::path& f : {inCurrent, inProgram, inUser}) fs::remove(f);
    for (const fs::path& f : c.files) WriteFileBytes(f.string(), {});
    // The function answers whether a folder can be written, from the case's list, so no real
    // permissions have to be changed.
    const HolidayFilePlaces places = LocateHolidayFiles({current, program, user}, [&](const fs::path& folder) {
      return std::find(c.readOnly.begin(), c.readOnly.end(), folder) == c.readOnly.end();
    });
    EXPECT_EQ(places.readFrom, c.readFrom);
    EXPECT_EQ(places.saveTo, c.saveTo);
  }
  // Without a per-user folder, a file stays where it is.
  WriteFileBytes(inProgram.string(), {});
  // Every folder is reported as not writable, yet with no per-user folder to turn to, the save
  // path stays beside the program.
  const HolidayFilePlaces places =
      LocateHolidayFiles({fs::path(), program, fs::path()}, [](const fs::path&) { return false; });
  EXPECT_EQ(places.saveTo, inProgram);
}

// The file shipped beside the program: code page 936 (and not taken for
// UTF-8), every line a comment or a rule, the fixed-date public holidays.
TEST(HolidayFile, TheShippedFileHoldsTheFixedDatePublicHolidays) {
  const fs::path shipped = TestDataFolder() / ".." / ".." / "res" / "Holiday.txt";
  const std::vector<uint8_t> bytes = ReadFileBytes(shipped.string());
  ASSERT_FALSE(bytes.empty()) << shipped;
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(DetectHolidayEncoding(text), HolidayEncoding::kCp936);
  HolidayTable t;
  ASSERT_TRUE(ReadHolidayFile(shipped, &t));
  EXPECT_EQ(t.encoding, HolidayEncoding::kCp936);
  // The lines are counted from the text itself, blank ones among the comments, and the count is
  // then compared with the table.
  int rules = 0, comments = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    const std::string line = text.substr(at, end - at);
    // The two bytes of the line end count towards the piece as well.
    EXPECT_LT(line.size() + 2, 255u) << "one piece a line";
    (line.empty() || line[0] == ';' ? comments : rules) += 1;
    at = end + 2;
  }
  EXPECT_GT(comments, 5) << "the line format is explained";
  ASSERT_EQ(Used(t), rules) << "no line is skipped";
  const std::u16string names[] = {u"\u5143\u65e6", u"\u52b3\u52a8\u8282", u"\u56fd\u5e86\u8282"};
  const int dates[][2] = {{1, 1}, {5, 1}, {10, 1}, {10, 2}, {10, 3}};
  ASSERT_EQ(rules, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(t.slots[i].month, dates[i][0]);
    EXPECT_EQ(t.slots[i].day, dates[i][1]);
    EXPECT_EQ(t.slots[i].isNthWeekday, 0);
    // The last three rows share the third name, hence the index limit of 2. Only the beginning is
    // compared, so a name may go on after it.
    EXPECT_EQ(HolidayName(t.slots[i]).substr(0, names[std::min(i, 2)].size()), names[std::min(i, 2)]);
  }
}

}  // namespace
