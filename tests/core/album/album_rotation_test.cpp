/*
 * Checks when the shown album changes and which one comes next. A stored number becomes a rotation
 * mode, which together with local times in minutes decides whether a turn is due and how long the
 * next one is off. The marked albums are stored as one string of names joined by '|' and parsed
 * within bounds. Folder and marks give the candidates, which are taken in name order or shuffled,
 * with the caller keeping the round between calls.
 */
#include "album/album_rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::u16string>;

TEST(AlbumRotateMode, OnlyTheFourChoicesAreTaken) {
  const struct {
    int stored;
    AlbumRotateMode mode;
  } cases[] = {{0, AlbumRotateMode::kOff},     {1, AlbumRotateMode::kHourly}, {2, AlbumRotateMode::kDaily},
               {3, AlbumRotateMode::kAtStart}, {4, AlbumRotateMode::kOff},    {-1, AlbumRotateMode::kOff},
               {INT32_MIN, AlbumRotateMode::kOff}, {0x7FFFFFFF, AlbumRotateMode::kOff}};
  for (const auto& c : cases) EXPECT_EQ(AlbumRotateModeFrom(c.stored), c.mode) << c.stored;
}

TEST(AlbumTurnTimes, LocalMinutesCountCalendarDaysAndRefuseBadFields) {
  // Minute 0 is the start of 2000, so the -1 for refused fields cannot be mistaken for a time from
  // then on.
  EXPECT_EQ(LocalMinutes(2000, 1, 1, 0, 0), 0);
  EXPECT_EQ(LocalMinutes(2000, 3, 1, 0, 0), (31 + 29) * 1440) << "2000 is a leap year";
  EXPECT_EQ(LocalMinutes(2001, 3, 1, 0, 0) - LocalMinutes(2001, 2, 28, 0, 0), 1440) << "2001 is not";
  EXPECT_EQ(LocalMinutes(2024, 12, 31, 23, 59) + 1, LocalMinutes(2025, 1, 1, 0, 0));
  EXPECT_LT(LocalMinutes(1999, 12, 31, 23, 59), 0);
  for (auto bad : {LocalMinutes(2023, 2, 29, 0, 0), LocalMinutes(2024, 13, 1, 0, 0), LocalMinutes(2024, 0, 1, 0, 0),
                   LocalMinutes(2024, 1, 32, 0, 0), LocalMinutes(2024, 1, 1, 24, 0), LocalMinutes(2024, 1, 1, 0, 60),
                   LocalMinutes(2024, 1, 1, -1, 0), LocalMinutes(40000, 1, 1, 0, 0)})
    EXPECT_EQ(bad, -1);
}

TEST(AlbumTurnTimes, TurnsFallDueWithEachNewHourOrDay) {
  const int64_t at1030 = LocalMinutes(2024, 5, 6, 10, 30);
  // A turn is due when the clock hour or the day differs from that of the last turn, not after a
  // fixed span: 10:59 is still the hour of 10:30, while 11:00 is a new one after only 30 minutes.
  // An earlier hour differs too, so setting the clock back does not hold up the rotation.
  const struct {
    AlbumRotateMode mode;
    int64_t last, now;
    bool due;
  } cases[] = {
      {AlbumRotateMode::kHourly, at1030, LocalMinutes(2024, 5, 6, 10, 59), false},
      {AlbumRotateMode::kHourly, at1030, LocalMinutes(2024, 5, 6, 11, 0), true},
      {AlbumRotateMode::kHourly, at1030, LocalMinutes(2024, 5, 9, 3, 0), true},  // woke up days later
      {AlbumRotateMode::kHourly, at1030, LocalMinutes(2024, 5, 6, 9, 59), true},  // the clock went back an hour
      {AlbumRotateMode::kDaily, at1030, LocalMinutes(2024, 5, 6, 23, 59), false},
      {AlbumRotateMode::kDaily, at1030, LocalMinutes(2024, 5, 7, 0, 0), true},
      {AlbumRotateMode::kDaily, -1, at1030, true},  // never turned
      {AlbumRotateMode::kOff, -1, at1030, false},
      {AlbumRotateMode::kAtStart, 0, at1030, false},  // the start turns those, not the clock
  };
  for (const auto& c : cases)
    EXPECT_EQ(AlbumTurnIsDue(c.mode, c.last, c.now), c.due) << int(c.mode) << " " << c.last << " " << c.now;

  EXPECT_EQ(MinutesToNextAlbumTurn(AlbumRotateMode::kHourly, at1030), 30);
  // On the full hour the wait is the whole 60 minutes, not 0, which is the answer for modes
  // without timed turns.
  EXPECT_EQ(MinutesToNextAlbumTurn(AlbumRotateMode::kHourly, LocalMinutes(2024, 5, 6, 11, 0)), 60);
  EXPECT_EQ(MinutesToNextAlbumTurn(AlbumRotateMode::kDaily, at1030), 13 * 60 + 30);
  EXPECT_EQ(MinutesToNextAlbumTurn(AlbumRotateMode::kOff, at1030), 0);
  EXPECT_EQ(MinutesToNextAlbumTurn(AlbumRotateMode::kAtStart, at1030), 0);
}

TEST(AlbumNameList, HostileValuesKeepOnlyPlainNames) {
  // A name is dropped whole if it could lead out of the folder (a separator, a drive colon, "." or
  // ".."), holds a control character or has 256 characters. Of repeated names the first spelling
  // stays.
  const struct {
    std::u16string value;
    Names names;
  } cases[] = {
      {u"", {}},
      {u"a.ALB", {u"a.ALB"}},
      {u"a.ALB|b.ALB", {u"a.ALB", u"b.ALB"}},
      {u"||a.ALB||", {u"a.ALB"}},
      {u"a.ALB|A.alb|a.ALB", {u"a.ALB"}},  // repeats, also in another case
      {u"..\\x.ALB|C:x.ALB|/etc|..|.|ok.ALB", {u"ok.ALB"}},
      {std::u16string(u"bad\u0001.ALB|") + u"\u76F8\u518C.ALB", {u"\u76F8\u518C.ALB"}},
      {std::u16string(256, u'x') + u"|y", {u"y"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseAlbumNameList(c.value), c.names);
}

TEST(AlbumNameList, BoundsHoldBothWaysAndTheListRoundTrips) {
  Names many;
  // Three digits after a common stem give 1000 distinct names in rising order, more than the list
  // may hold.
  for (int i = 0; i < 1000; ++i) many.push_back(u"2024010100" + std::u16string(1, char16_t(u'0' + i / 100)) +
                                                std::u16string(1, char16_t(u'0' + i / 10 % 10)) +
                                                std::u16string(1, char16_t(u'0' + i % 10)) + u".ALB");
  const std::u16string value = FormatAlbumNameList(many);
  EXPECT_LE(value.size(), kMaxRotationValueChars);
  const Names back = ParseAlbumNameList(value);
  ASSERT_EQ(back.size(), kMaxRotationNames);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), many.begin()));

  // A long stored value: only its bounded head counts.
  std::u16string huge(kMaxRotationValueChars - 3, u'|');
  // Only three places are left below the bound, so the value is cut after "abc" and that remainder
  // counts as a name.
  huge += u"abc.ALB|def.ALB";
  EXPECT_EQ(ParseAlbumNameList(huge), Names{u"abc"});
  // Names of 255 characters: the value stops before crossing its bound.
  Names wide(100, std::u16string(255, u'w'));
  // Makes the names differ in their first two letters, since repeats would be dropped: index 27
  // starts with "BB".
  for (size_t i = 0; i < wide.size(); ++i) wide[i][0] = char16_t(u'A' + i % 26), wide[i][1] = char16_t(u'A' + i / 26);
  EXPECT_LE(FormatAlbumNameList(wide).size(), kMaxRotationValueChars);
  // A name and its separator take 256 characters, hence the division.
  EXPECT_EQ(ParseAlbumNameList(FormatAlbumNameList(wide)).size(), kMaxRotationValueChars / 256);
  EXPECT_EQ(FormatAlbumNameList({u"a|b", u"c.ALB"}), u"c.ALB") << "a name that would split is left out";
}

TEST(AlbumRotationOrder, MarkedAlbumsInNameOrderAllWhenNoneMarked) {
  // Case does not affect the order, nor whether a mark matches, and the folder's spelling is the
  // one returned.
  const Names folder = {u"c.ALB", u"A.ALB", u"b.ALB", u"d.ALB"};
  EXPECT_EQ(RotationCandidates(folder, {}), (Names{u"A.ALB", u"b.ALB", u"c.ALB", u"d.ALB"}));
  EXPECT_EQ(RotationCandidates(folder, {u"d.alb", u"b.ALB"}), (Names{u"b.ALB", u"d.ALB"}));
  EXPECT_EQ(RotationCandidates(folder, {u"gone.ALB"}), RotationCandidates(folder, {})) << "no marked one is there";
  EXPECT_TRUE(RotationCandidates({}, {u"a.ALB"}).empty());

  const Names turn = {u"a.ALB", u"b.ALB", u"d.ALB"};
  // The next album is the first whose name sorts after the last one shown, going back to the start
  // when there is none. The last one need not be in the list itself.
  const struct {
    const char16_t* last;
    const char16_t* next;
  } cases[] = {{u"", u"a.ALB"},      {u"a.ALB", u"b.ALB"}, {u"B.alb", u"d.ALB"},
               {u"d.ALB", u"a.ALB"}, {u"c.ALB", u"d.ALB"},  // no candidate any more: the one after its place
               {u"z.ALB", u"a.ALB"}};
  for (const auto& c : cases) EXPECT_EQ(NextAlbumInOrder(turn, c.last), c.next);
  EXPECT_EQ(NextAlbumInOrder({}, u"a.ALB"), u"");
}

TEST(AlbumRotationOrder, ShuffleShowsEveryAlbumOncePerRound) {
  const Names turn = {u"a.ALB", u"b.ALB", u"c.ALB", u"d.ALB", u"e.ALB"};
  std::mt19937 engine(7);
  const RandomIndex random = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(engine); };
  // Holds the names already shown in the current round. It has to persist between the calls, or an
  // album could come up twice in a round.
  std::vector<std::u16string> round;
  std::u16string last;
  std::vector<Names> rounds;
  for (int r = 0; r < 6; ++r) {
    Names shown;
    for (size_t i = 0; i < turn.size(); ++i) {
      last = NextAlbumShuffled(turn, last, &round, random);
      if (!shown.empty()) {
        EXPECT_NE(last, shown.back());
      }
      shown.push_back(last);
    }
    EXPECT_EQ(std::set<std::u16string>(shown.begin(), shown.end()).size(), turn.size()) << "round " << r;
    // A new round makes the album shown last eligible again, but it must not open that round.
    if (!rounds.empty()) {
      EXPECT_NE(shown.front(), rounds.back().back()) << "no repeat across the round's edge";
    }
    rounds.push_back(shown);
  }
  EXPECT_NE(std::set<Names>(rounds.begin(), rounds.end()).size(), 1u) << "the order changes from round to round";
}

TEST(AlbumRotationOrder, ShuffleCopesWithChangedAlbumsAndWildRandomSources) {
  // a.ALB counts as shown already, so b.ALB is the only one left to pick.
  std::vector<std::u16string> round = {u"gone.ALB", u"a.ALB"};
  // The gone album leaves the round; a source answering out of range is held in range.
  EXPECT_EQ(NextAlbumShuffled({u"a.ALB", u"b.ALB"}, u"a.ALB", &round, [](size_t) { return size_t(99); }), u"b.ALB");
  // With b.ALB added the round is complete, so the next call has to begin a new one.
  EXPECT_EQ(round, (Names{u"a.ALB", u"b.ALB"}));
  EXPECT_EQ(NextAlbumShuffled({u"a.ALB", u"b.ALB"}, u"b.ALB", &round, nullptr), u"a.ALB") << "new round, not b";
  std::vector<std::u16string> single;
  // With a single album the rule against showing the same one twice running has to give way.
  EXPECT_EQ(NextAlbumShuffled({u"only.ALB"}, u"only.ALB", &single, nullptr), u"only.ALB");
  EXPECT_EQ(NextAlbumShuffled({u"only.ALB"}, u"only.ALB", &single, nullptr), u"only.ALB");
  EXPECT_EQ(NextAlbumShuffled({}, u"", &single, nullptr), u"");
}

}  // namespace
