#include "tools/calendar_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;

class CalendarTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::u8path(TempDir("calendar-tool"));
    // Two holidays of February 2027, one of them on a festival day (the
    // festival still gets its own line).
    std::ofstream(dir_ / "Holiday.txt", std::ios::binary) << "2,14,0,0,0,0,Valentine\r\n2,6,0,0,0,0,Sixth\r\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The lines the tool prints after its three header lines (month, first
  // weekday, days); fails the test on a non-zero exit code.
  std::vector<std::string> LinesAfterHeader(std::vector<std::string> args) {
    std::vector<fs::path> paths;
    for (std::string& a : args) {
      if (a == "HOLIDAYS") a = (dir_ / "Holiday.txt").string();
      paths.push_back(fs::path(a));
    }
    std::string out;
    EXPECT_EQ(RunCalendarTool(args, paths, &out), 0);
    std::vector<std::string> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    EXPECT_GE(lines.size(), 3u) << out;
    if (lines.size() >= 3) lines.erase(lines.begin(), lines.begin() + 3);
    return lines;
  }

  fs::path dir_;
};

TEST_F(CalendarTool, LunarAddsOneFestivalLinePerDayAfterTheHolidays) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{"2027", "2", "--holidays", "HOLIDAYS", "--lunar"},
       {"holiday 6: Sixth", "holiday 14: Valentine", "festival 5: \xe9\x99\xa4\xe5\xa4\x95",  // 除夕
        "festival 6: \xe6\x98\xa5\xe8\x8a\x82"}},                                             // 春节
      {{"2027", "2", "--lunar"}, {"festival 5: \xe9\x99\xa4\xe5\xa4\x95", "festival 6: \xe6\x98\xa5\xe8\x8a\x82"}},
      // The option comes before the holiday file: the order of the lines stays.
      {{"2027", "2", "--lunar", "--holidays", "HOLIDAYS"},
       {"holiday 6: Sixth", "holiday 14: Valentine", "festival 5: \xe9\x99\xa4\xe5\xa4\x95",
        "festival 6: \xe6\x98\xa5\xe8\x8a\x82"}},
      {{"2027", "4", "--lunar"}, {"festival 5: \xe6\xb8\x85\xe6\x98\x8e\xe8\x8a\x82"}},  // 清明节
      // Without the option no festival, and outside the table's years none.
      {{"2027", "2", "--holidays", "HOLIDAYS"}, {"holiday 6: Sixth", "holiday 14: Valentine"}},
      {{"2101", "1", "--lunar"}, {}},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(LinesAfterHeader(c.args), c.lines) << joined;
  }
}

}  // namespace
