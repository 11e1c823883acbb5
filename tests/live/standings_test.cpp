// The standings lists, the roster lines and the timing points of the live
// link, worked out on a real race folder; the frames go to a link that keeps
// what was written.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "live/live_link.h"
#include "racefiles/racer_file.h"
#include "ranking/race_folder.h"
#include "support/kept_link.h"
#include "support/live_section_index.h"
#include "support/live_timing_side.h"

namespace vexal::standings_test {
namespace {

using test::KeptLink;

class LiveStandings : public ::testing::Test {
protected:
    LiveStandings() : race({"1-20", "21-40"}) {
        race.s.LiveLinkOn = true;
        race.s.LivePcAddress = "127.0.0.1";
        race.s.cat(1).CatCodex = "XY7100";
        race.s.cat(2).CatCodex = "NONE";
        race.s.CurCat[0] = 1;
        live.LiveLinkOpen = live.ConnectLiveLink();
    }
    // Racer with his run-1 (and run-2) result.
    void racer(int bib, const std::string& e1, const std::string& stat1 = {}, const std::string& e2 = {},
               const std::string& stat2 = {}, const std::string& total = {}, int start = 0) {
        RacerRec r = test::makeRacer(
            test::RacerSpec(bib, start ? start : bib, "Racer" + std::to_string(bib), bib <= 20 ? 1 : 2, total, stat1));
        r.E1Sec = e1;
        r.E2Sec = e2;
        r.Stat2 = stat2;
        r.Start2 = r.Start1;
        race.writeRecord(bib, r);
    }
    bool post(int bib) {
        const RacerRec r = race.read(bib);
        return live.PostLiveResult(r.Stat1, r.Stat2, r.Start1, r.Start2, bib, r.E1Sec, r.E2Sec, r.Total);
    }
    std::string standings(int bib) {
        live.UpdateStandingsList("SRT", bib);
        live.StandingsBody.clear();
        live.UpdateStandingsList("BLD", bib);
        return live.StandingsBody;
    }

    test::RaceFolder race;
    KeptLink link;
    test::LiveSide side;
    LiveLink live{LiveParts{
        race.s, race.boxes, race.texts, race.clock, *race.ranking, side.onCourse, side.runOne, &link, nullptr}};
};

TEST_F(LiveStandings, RunOneRanksTimesAndStatusesWithTheirDifferences) {
    racer(3, "84.001");
    racer(4, "", "DNF");
    racer(5, "83.456");
    for (int bib : {3, 4, 5}) post(bib);
    EXPECT_EQ(standings(5),
              "{10}1,5,00:01:23.456,,00:01:23.456,,{11}2,3,00:01:24.001,,00:01:24.001,+0.545,{12},4,DNF,,DNF,,");
    // A racer posted again keeps one entry.
    racer(3, "84.000");
    post(3);
    EXPECT_EQ(standings(5),
              "{10}1,5,00:01:23.456,,00:01:23.456,,{11}2,3,00:01:24.000,,00:01:24.000,+0.544,{12},4,DNF,,DNF,,");
    // Removing a bib that is not listed changes nothing.
    live.UpdateStandingsList("RMV", 9);
    EXPECT_EQ(live.StandingsLists[1].size(), 4u);
}

// Two racers are ranked as any number are: the faster first, whatever the
// order they finished in.
TEST_F(LiveStandings, TwoRacersAreRankedFasterFirst) {
    racer(6, "85.00");
    racer(7, "84.50");
    for (int bib : {6, 7}) post(bib);
    EXPECT_EQ(standings(7), "{10}1,7,00:01:24.500,,00:01:24.500,,{11}2,6,00:01:25.000,,00:01:25.000,+0.500,");
}

TEST_F(LiveStandings, RunTwoReadsTotalsInEitherFormAndOrdersThoseStillToFinish) {
    race.s.CurRun = 2;
    race.s.Run2IncludeDnx = 1;
    // A total written as a minutes text by the run-1 finish reads as 163.45 s.
    racer(1, "83.45", "", "80.00", "", "2:43.45", 1);
    racer(2, "82.00", "", "82.00", "", "164.00", 2);
    racer(6, "81.00", "", "", "", "81.00", 3);
    racer(7, "85.00", "", "", "DSQ", "", 4);
    for (int bib : {1, 2, 6, 7}) post(bib);
    EXPECT_EQ(standings(1),
              "{10}1,1,00:01:23.450,00:01:20.000,00:02:43.450,,"
              "{11}2,2,00:01:22.000,00:01:22.000,00:02:44.000,+0.550,"
              "{12}3,6,00:01:21.000,,00:01:21.000,,"
              "{13},7,00:01:25.000,DSQ,,,");
    // A racer out of run 1 goes in run 2 under the hour the run-2 order gave
    // him: his run-1 column shows his run-1 status, and he has neither rank
    // nor total.
    racer(9, "3600.000", "DNF", "79.123", "", "3679.123", 5);
    EXPECT_TRUE(post(9));
    EXPECT_EQ(standings(1),
              "{10}1,1,00:01:23.450,00:01:20.000,00:02:43.450,,"
              "{11}2,2,00:01:22.000,00:01:22.000,00:02:44.000,+0.550,"
              "{12}3,6,00:01:21.000,,00:01:21.000,,"
              "{13},9,DNF,00:01:19.123,,,"
              "{14},7,00:01:25.000,DSQ,,,");
    // Without the racers out of run 1, one still to finish is not posted.
    race.s.Run2IncludeDnx = 0;
    racer(8, "86.00");
    EXPECT_FALSE(post(8));
}

// As timing starts, a racer whose result the post refuses gets an entry
// built from his record when he has a run-2 status (here beside a run-1
// time of over an hour). One with a run-1 status and only a run-2 time has
// no status to stand under in run 2: a blank one would sort ahead of every
// finisher and take rank 1, so he is not posted.
TEST_F(LiveStandings, TimingStartsWithTheEntriesOfRacersThePostRefuses) {
    race.s.CurRun = 2;
    race.s.Run2IncludeDnx = 0;
    racer(1, "83.45", "", "80.00", "", "163.45", 1);
    racer(2, "3725.40", "", "", "DNF", "", 2);
    racer(3, "", "DNF", "80.00", "", "", 3);
    for (int bib : {2, 3}) EXPECT_FALSE(post(bib)) << bib;
    live.seedStandings();
    EXPECT_EQ(standings(1), "{10}1,1,00:01:23.450,00:01:20.000,00:02:43.450,,{11},2,01:02:05.400,DNF,DNF,,");

    race.s.Run2IncludeDnx = 1;
    racer(3, "", "DNS", "79.00", "", "", 3);
    EXPECT_FALSE(post(3));
    live.seedStandings();
    EXPECT_EQ(live.StandingsLists[1].size(), 3u);
    // With the racers out of run 1 taken along, a status entry lists its
    // times as they stand and no total.
    EXPECT_EQ(standings(1), "{10}1,1,00:01:23.450,00:01:20.000,00:02:43.450,,{11},2,01:02:05.400,,,,");
    // One out of run 1 under the run-2 order's hour, with a run-2 status,
    // shows his run-1 status in place of that hour.
    racer(4, "3600.000", "DNF", "", "DSQ", "", 5);
    EXPECT_FALSE(post(4));
    // One with no run-1 result at all and a run-2 time stands with that time.
    racer(5, "", "", "79.123", "", "79.123", 6);
    EXPECT_FALSE(post(5));
    live.seedStandings();
    ASSERT_EQ(live.StandingsLists[1].size(), 5u);
    const StandingsEntry& only2 = live.StandingsLists[1].back();
    EXPECT_EQ(TrimStr(only2[3]), "5");
    EXPECT_EQ(TrimStr(only2[5]), "00:01:19.123");
    EXPECT_EQ(TrimStr(only2[6]), "00:01:19.123");
    EXPECT_NE(standings(1).find(",4,DNF,,,,"), std::string::npos) << live.StandingsBody;
}

// As timing starts, a category without codex is shut off from the lists
// (its racers' results are refused), and one given a codex since is open
// again.
TEST_F(LiveStandings, TimingStartsWithTheCategoriesWithoutCodexShutOff) {
    racer(3, "84.001");
    racer(23, "80.500");
    const struct {
        std::string codex2;
        bool open;
    } cases[] = {{"NONE", false}, {"XY7200", true}, {" ", false}, {"XY7201", true}};
    for (const auto& c : cases) {
        race.s.cat(2).CatCodex = c.codex2;
        live.seedStandings();
        EXPECT_EQ(live.blocked(23), !c.open) << c.codex2;
        EXPECT_FALSE(live.blocked(3)) << c.codex2;
        EXPECT_EQ(post(23), c.open) << c.codex2;
        if (c.open) {
            EXPECT_EQ(live.StandingsLists[2].size(), 2u) << c.codex2;
        }
    }
}

TEST_F(LiveStandings, EveryCategoryHasAListAndAnEmptyCategorySendsNothing) {
    race.s.NumCats = 30;
    race.s.Cats.resize(31);
    race.s.cat(30).CatBibList = "300-301";
    race.s.cat(30).CatCodex = "ZZ{9}\r\n";
    race.s.cat(30).CatRacers = 2;
    racer(300, "90.5");
    live.LiveBibTable[300].Category = 30;
    ASSERT_TRUE(post(300));
    live.SendStandings(300);
    ASSERT_FALSE(link.frames.empty());
    EXPECT_EQ(link.timeless().back(), "{0}STANDINGS{1}{2}ZZ9{10}1,300,00:01:30.500,,00:01:30.500,,{EOP}\r\n");

    // A category whose racers have no result yet: nothing goes out.
    race.s.cat(1).CatRacers = 20;
    link.frames.clear();
    live.UpdateStandings(1, 0);
    for (const std::string& f : link.frames) EXPECT_EQ(f.find("STANDINGS"), std::string::npos) << f;
    // Its bibs are known from now on; the blocked category's bibs are marked.
    EXPECT_EQ(live.LiveBibTable[20].Category, 1);
    race.s.cat(2).CatRacers = 20;
    live.UpdateStandings(2, 0);
    EXPECT_TRUE(live.blocked(21));
    racer(21, "80.0");
    EXPECT_FALSE(post(21));
}

TEST_F(LiveStandings, RosterLinesCarryNoFieldOrColumnOfTheirOwn) {
    RacerRec r = test::makeRacer(test::RacerSpec(12, 4, "O'Neil, {Sean}\r\n", 1));
    r.Card = "54,12  ";
    r.NatClb = "IRL  ";
    r.Club = "S}C  ";
    r.Birth = std::string(
        "19\0"
        "9",
        4);
    r.CatText = "U21";
    EXPECT_EQ(live.rosterLine(r, 12, 1, false), "4,12,5412,U21,O'Neil Sean,199,IRL,SC,,,,,,01.0000000");
    // A made-up racer of a parallel race sends no card, category, team or club.
    r.Name = "Racer 12";
    EXPECT_EQ(live.rosterLine(r, 12, 1, true), "4,12,,,Racer 12,,,,,,,,,01.0000000");
    EXPECT_EQ(live.rosterHeading("XY7100"),
              "Pos,Bib,Card,Cat,Name,Birth,NAT,Club,Time1,Time2,Total,Points,Class,Factor");
    EXPECT_EQ(live.rosterHeading("NAT123"),
              "Pos,Bib,Card,Cat,Name,Birth,Team,Club,Time1,Time2,Total,Points,Class,Factor");
}

TEST_F(LiveStandings, TimingPointsInUseFollowTheChannelCodes) {
    struct Case {
        std::vector<ChannelCode> channels;
        std::vector<std::string> names;
    } cases[] = {
        {{}, {}},
        {{kChanInt1, kChanInt2}, {"I1", "I2"}},
        {{kChanInt1, kChanInt2, kChanInt3, kChanSpd0, kChanSpd2}, {"S0", "I1", "I2", "S2", "I3"}},
        {{kChanSpd0, kChanInt2, kChanSpd2}, {"S0"}},
        {{kChanInt1, kChanInt2, kChanInt3, kChanInt4, kChanInt5, kChanSpd6}, {"I1", "I2", "I3", "I4", "I5", "S6"}},
    };
    for (const Case& c : cases) {
        RaceSettings s;
        s.ChannelCodes[kChanStart] = "C0 ";
        s.ChannelCodes[kChanFinish] = "C1 ";
        for (ChannelCode ch : c.channels) s.ChannelCodes[static_cast<std::size_t>(ch)] = "C9 ";
        EXPECT_EQ(heartbeatPointNames(s), c.names);
        EXPECT_EQ(AnyIntermediateUsed(s), !c.channels.empty());
    }
    RaceSettings s;
    s.ChannelCodes[kChanSpd6] = "C9 ";
    EXPECT_TRUE(IntermediateUsed(s, 6));
    EXPECT_TRUE(SpeedTrapUsed(s, 6));
    EXPECT_FALSE(IntermediateUsed(s, 7));
}

// Location n of the course is in use when its timer channel has a code: SPD0
// for 0, INT1..INT5 for 1..5, SPD6 for 6; its speed trap is SPDn. Each
// channel is tried alone, with blanks around its code.
TEST(TimingPoints, EachChannelAloneMakesOnlyItsOwnLocationsUsed) {
    auto intermediateOf = [](int ch) {
        if (ch == kChanSpd0) return 0;
        if (ch >= kChanInt1 && ch <= kChanInt5) return ch - kChanInt1 + 1;
        if (ch == kChanSpd6) return 6;
        return -1;
    };
    for (int ch = 0; ch < kChannelCodeCount; ++ch) {
        RaceSettings s;
        s.ChannelCodes[static_cast<std::size_t>(ch)] = " C ";
        for (int n = -1; n <= 7; ++n) {
            EXPECT_EQ(IntermediateUsed(s, n), intermediateOf(ch) >= 0 && n == intermediateOf(ch))
                << "channel " << ch << ", location " << n;
            EXPECT_EQ(SpeedTrapUsed(s, n), ch >= kChanSpd0 && ch <= kChanSpd6 && n == ch - kChanSpd0)
                << "channel " << ch << ", location " << n;
        }
        // The speed traps between the intermediates are no intermediates,
        // nor are the starts and finishes.
        EXPECT_EQ(AnyIntermediateUsed(s), intermediateOf(ch) >= 0) << "channel " << ch;
    }
    RaceSettings blank;
    blank.ChannelCodes[kChanInt3] = "   ";
    EXPECT_FALSE(IntermediateUsed(blank, 3));
    EXPECT_FALSE(AnyIntermediateUsed(blank));
}

// The number inside the category follows the category the live table gives
// the bib; only a bib the table does not place is found by the bib lists.
TEST_F(LiveStandings, TheLiveTablesCategoryCountsBeforeTheBibLists) {
    race.s.cat(1).CatBibPad = 0;
    race.s.cat(2).CatBibPad = 20;
    EXPECT_EQ(live.LiveBibNumber("25"), "5");  // by the bib lists: category 2
    live.LiveBibTable[25].Category = 1;
    EXPECT_EQ(live.LiveBibNumber("25"), "25");
    live.LiveBibTable[5].Category = 2;
    EXPECT_EQ(live.LiveBibNumber(" 5 "), "-15");
    EXPECT_EQ(live.LiveBibNumber("20"), "20");  // table 0: the bib lists say category 1
    // A base bib not yet entered (-1) counts as none: the bib is not moved by one.
    race.s.cat(1).CatBibPad = -1;
    EXPECT_EQ(live.LiveBibNumber("20"), "20");
}

TEST_F(LiveStandings, BibsAreCountedInsideTheirCategory) {
    race.s.cat(1).CatBibList = "100-120";
    race.s.cat(1).CatBibPad = 100;
    EXPECT_EQ(live.LiveBibNumber("105 "), "5");
    EXPECT_EQ(live.LiveBibNumber("100"), "");
    EXPECT_EQ(live.LiveBibNumber(""), "");
    EXPECT_EQ(live.LiveBibNumber("700"), "700");
    EXPECT_EQ(live.LiveBibNumber("1000"), "1000");  // no bib of the race: in no category
    EXPECT_EQ(live.liveCategoryOf(1000), 0);
    EXPECT_EQ(live.liveCategoryOf(0), 0);
}

TEST_F(LiveStandings, ResettingTheLiveStateForgetsEveryRacerAndPoint) {
    racer(5, "83.456");
    post(5);
    live.LivePoints[3].LastBib = "5";
    live.ResetLiveState();
    EXPECT_TRUE(live.StandingsLists.empty());
    EXPECT_EQ(live.LiveBibTable[5].InStandings, 0);
    EXPECT_EQ(live.LivePoints[3].LastBib, "");
    EXPECT_EQ(live.LivePoints[3].Tag, "{13}");
}

TEST_F(LiveStandings, EachTimingPointRemembersItsOwnLastRacerUntilThePointsAreBlanked) {
    // A course with a speed trap after the start: the START point and the
    // S0 point both take the newest starter.
    race.useChannel(kChanSpd0, "C7 ");
    live.MapLivePoints();
    live.LiveSections.assign(1, LiveSectionRec{"7", "5", "5", "5"});
    live.LiveSectionPoint(0);
    const auto s0 = static_cast<std::size_t>(liveSectionIndex(live, "S0"));
    EXPECT_EQ(live.LivePoints[0].NextBib, "7");
    EXPECT_EQ(live.LivePoints[0].LastBib, "5");
    EXPECT_EQ(live.LivePoints[s0].LastBib, "5");
    EXPECT_EQ(live.LiveCarryBib, "5");

    // The same racer again leaves the points as they are ...
    live.LivePoints[0].LastBib = "";
    live.LiveSectionPoint(0);
    EXPECT_EQ(live.LivePoints[0].LastBib, "");
    // ... until the points are blanked, as when the standings open the
    // link: he is worked out again, not left off blank points.
    live.InitLivePointTags();
    live.LiveSectionPoint(0);
    EXPECT_EQ(live.LivePoints[0].LastBib, "5");
    EXPECT_EQ(live.LivePoints[s0].LastBib, "5");
    // The live state's reset (a race opened, timing set up) alike.
    live.ResetLiveState();
    live.LiveSectionPoint(0);
    EXPECT_EQ(live.LivePoints[0].LastBib, "5");
    EXPECT_EQ(live.LivePoints[s0].LastBib, "5");
    live.InitLivePointTags();
    live.connectForTiming();
    live.LiveSections.assign(1, LiveSectionRec{"7", "5", "5", "5"});
    live.LiveSectionPoint(0);
    EXPECT_EQ(live.LivePoints[0].LastBib, "5");
}

// The points in use are numbered in course order: the start 0, then each
// section's intermediate and its speed trap as far as they have channels
// (a missing intermediate leaves no gap), the finish 15; with every channel
// S0 1, I1 2, S1 3 ... I5 10, S5 11, I6 12, S6 13.
TEST_F(LiveStandings, ThePointsInUseAreNumberedInCourseOrder) {
    const struct {
        std::vector<ChannelCode> channels;
        std::vector<std::pair<std::string, int>> indexes;
    } cases[] = {
        {{kChanSpd0, kChanInt1, kChanSpd1, kChanInt2, kChanSpd2, kChanInt3, kChanSpd3, kChanInt4, kChanSpd4, kChanInt5,
          kChanSpd5, kChanSpd6},
         {{"START", 0},
          {"S0", 1},
          {"I1", 2},
          {"S1", 3},
          {"I2", 4},
          {"S2", 5},
          {"I3", 6},
          {"S3", 7},
          {"I4", 8},
          {"S4", 9},
          {"I5", 10},
          {"S5", 11},
          {"I6", 12},
          {"S6", 13},
          {"FINISH", 15},
          {"I0", -1}}},
        {{kChanInt1, kChanInt2}, {{"I1", 1}, {"I2", 2}, {"S1", -1}, {"S0", -1}, {"I3", -1}, {"FINISH", 15}}},
        {{kChanSpd0, kChanInt2, kChanSpd2}, {{"S0", 1}, {"I1", -1}, {"I2", 2}, {"S2", 3}, {"FINISH", 15}}},
    };
    for (const auto& c : cases) {
        for (std::size_t ch = kChanInt1; ch <= kChanSpd6; ++ch) race.s.ChannelCodes[ch] = "   ";
        for (ChannelCode ch : c.channels) race.s.ChannelCodes[static_cast<std::size_t>(ch)] = "C9 ";
        live.InitLivePointTags();
        for (const auto& [name, index] : c.indexes) EXPECT_EQ(liveSectionIndex(live, name), index) << name;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(live.LivePoints[static_cast<std::size_t>(i)].Tag, "{" + std::to_string(i + 10) + "}");
    }
}

// A section hands on the racer farthest down it: the next section's point
// (or the finish) is due to receive him. A section with nobody in it or due
// leaves its points with nobody due. A section whose speed trap has taken
// nobody yet leaves the trap's point as it was.
TEST_F(LiveStandings, ASectionHandsOnItsLeadRacer) {
    race.useChannel(kChanInt1, "C2 ");
    race.useChannel(kChanSpd1, "C3 ");
    live.MapLivePoints();
    const auto i1 = static_cast<std::size_t>(liveSectionIndex(live, "I1"));
    const auto s1 = static_cast<std::size_t>(liveSectionIndex(live, "S1"));
    live.LiveSections.assign(2, LiveSectionRec{});
    live.LiveSections[1] = {"6", "5", "", "7"};
    live.LiveSectionPoint(1);
    EXPECT_EQ(live.LiveCarryBib, "7");
    EXPECT_EQ(live.LivePoints[i1].NextBib, "6");
    EXPECT_EQ(live.LivePoints[i1].LastBib, "5");
    EXPECT_EQ(live.LivePoints[s1].LastBib, "");

    live.LivePoints[s1].NextBib = "8";
    live.LiveSections[1] = {"", "", "", "9"};
    live.LiveSectionPoint(1);
    EXPECT_EQ(live.LiveCarryBib, "9");
    EXPECT_EQ(live.LivePoints[i1].NextBib, "");
    EXPECT_EQ(live.LivePoints[s1].NextBib, "");
}

// What a point shows of the racer who last passed it, from the ranking's
// value, row and gap at the point, both sides of each limit: a gap of 8000 s
// or more and a time of 999.99 s or more blank the time, rank and
// difference; a difference of 0 shows nothing. Run 2 shows the point time
// less the racer's run-1 time, and the point time as the total while his
// record holds a total. A speed trap shows the speed above 0 (even beyond
// 999.99), its rank, and never a difference or total.
TEST_F(LiveStandings, APointShowsTimeRankAndDifferenceWithinTheirLimits) {
    race.useChannel(kChanInt1, "C2 ");
    race.useChannel(kChanSpd1, "C3 ");
    live.MapLivePoints();
    constexpr int I1 = 3, S1 = 4;  // ranking columns of the points
    std::vector<std::string>&run1Times = side.runOne.time, &ranks = side.runOne.rank, &behind = side.runOne.gap;
    for (auto* table : {&run1Times, &ranks, &behind}) table->resize(1000);
    const struct Case {
        const char* name;
        int run;
        double time, gap;
        int row;
        double speed;
        const char* run1;
        const char* total;    // the racer's total on file
        LivePointRec i1, s1;  // Time, Total, Rank, Diff (Tag, NextBib, LastBib unused)
    } cases[] = {
        {"run 1", 1, 12.34, 0.5, 2, 0, "", "", {"", "", "", "00:00:12.340", "", "2", "+0.500"}, {}},
        {"run 1 leader", 1, 12.34, 0, 1, 0, "", "", {"", "", "", "00:00:12.340", "", "1", ""}, {}},
        {"run 1 ahead", 1, 12.34, -0.25, 1, 0, "", "", {"", "", "", "00:00:12.340", "", "1", "-0.250"}, {}},
        {"gap below 8000", 1, 12.34, 7999.99, 2, 0, "", "", {"", "", "", "00:00:12.340", "", "2", "+7999.990"}, {}},
        {"gap 8000", 1, 12.34, 8000, 2, 0, "", "", {}, {}},
        {"gap -8000", 1, 12.34, -8000, 2, 0, "", "", {}, {}},
        {"time 999.98", 1, 999.98, 1, 2, 0, "", "", {"", "", "", "00:16:39.980", "", "2", "+1.000"}, {}},
        {"time 999.99", 1, 999.99, 1, 2, 0, "", "", {}, {}},
        {"time 0", 1, 0, 1, 2, 0, "", "", {}, {}},
        {"time 0.01", 1, 0.01, 1, 2, 0, "", "", {"", "", "", "00:00:00.010", "", "2", "+1.000"}, {}},
        {"run 2",
         2,
         50.5,
         0.75,
         3,
         0,
         "45.25",
         "95.75",
         {"", "", "", "00:00:05.250", "00:00:50.500", "3", "+0.750"},
         {}},
        {"run 2 no total on file",
         2,
         50.5,
         0.75,
         3,
         0,
         "45.25",
         "",
         {"", "", "", "00:00:05.250", "", "3", "+0.750"},
         {}},
        {"run 2 no run-1 time", 2, 50.5, 0.75, 3, 0, "", "95.75", {}, {}},
        {"speed",
         1,
         12.34,
         0.5,
         2,
         88.5,
         "",
         "",
         {"", "", "", "00:00:12.340", "", "2", "+0.500"},
         {"", "", "", "88.500", "", "2", ""}},
        {"speed run 2",
         2,
         50.5,
         0.5,
         2,
         88.5,
         "45.25",
         "95.75",
         {"", "", "", "00:00:05.250", "00:00:50.500", "2", "+0.500"},
         {"", "", "", "88.500", "", "2", ""}},
        {"speed 1000",
         1,
         12.34,
         0.5,
         2,
         1000,
         "",
         "",
         {"", "", "", "00:00:12.340", "", "2", "+0.500"},
         {"", "", "", "1000.000", "", "", ""}},
        {"speed 0", 1, 12.34, 0.5, 2, 0.0, "", "", {"", "", "", "00:00:12.340", "", "2", "+0.500"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        race.s.CurRun = static_cast<std::int16_t>(c.run);
        racer(5, "45.25", "", "", "", c.total);
        run1Times[5] = c.run1;
        SectionRankTables& t = race.ranking->sectionRanks();
        t.prepareRow(3);
        t.setRow(I1, c.row, 5, 1, c.time);
        t.INTGAP[I1][static_cast<std::size_t>(c.row)] = c.gap;
        t.setRow(S1, c.row, 5, 1, c.speed);
        t.INTGAP[S1][static_cast<std::size_t>(c.row)] = 1.5;
        live.ResetLiveState();
        live.LiveSections.assign(2, LiveSectionRec{});
        live.LiveSections[1] = {"6", "5", "5", "5"};
        live.LiveSectionPoint(1);
        for (const auto& [name, want] : {std::pair{"I1", c.i1}, std::pair{"S1", c.s1}}) {
            const LivePointRec& pt = live.LivePoints[static_cast<std::size_t>(liveSectionIndex(live, name))];
            EXPECT_EQ(pt.LastBib, "5") << name;
            EXPECT_EQ(pt.NextBib, name == std::string("I1") ? "6" : "") << name;
            EXPECT_EQ(pt.PointTime, want.PointTime) << name;
            EXPECT_EQ(pt.PointTotal, want.PointTotal) << name;
            EXPECT_EQ(pt.PointRank, want.PointRank) << name;
            EXPECT_EQ(pt.PointDiff, want.PointDiff) << name;
        }
    }

    // The start shows, in run 2 only, the run-1 rank and time behind of the
    // racer due next there, never a time of its own.
    ranks[7] = "4";
    behind[7] = "+1.23";
    for (int run : {1, 2}) {
        SCOPED_TRACE(run);
        race.s.CurRun = static_cast<std::int16_t>(run);
        live.ResetLiveState();
        live.LiveSections.assign(2, LiveSectionRec{});
        live.LiveSections[0] = {"7", "5", "", "5"};
        live.LiveSectionPoint(0);
        const LivePointRec& start = live.LivePoints[0];
        EXPECT_EQ(start.NextBib, "7");
        EXPECT_EQ(start.LastBib, "5");
        EXPECT_EQ(start.PointTime, "");
        EXPECT_EQ(start.PointTotal, "");
        EXPECT_EQ(start.PointRank, run == 2 ? "4" : "");
        EXPECT_EQ(start.PointDiff, run == 2 ? "+1.23" : "");
    }
}

// A racer of another category at a point (left on the course when the
// course moved on to the next category) is worked out in his own category's
// lists; the Blue course is left on its category, with its counts.
TEST_F(LiveStandings, AnotherCategorysRacerAtAPointLeavesTheCourseOnItsCategory) {
    race.s.cat(1).CatRacers = 20;
    race.s.cat(2).CatRacers = 20;
    race.s.cat(2).CatCodex = "AB2100";
    race.useChannel(kChanInt1, "C2 ");
    racer(5, "");
    racer(6, "", "DNS");
    racer(25, "");
    race.ranking->BuildRunList(Course::Blue, 1, 0);
    const CategoryCounters before = race.ranking->counters();
    live.LiveBibTable[5].Category = 1;
    live.LiveBibTable[25].Category = 2;
    live.MapLivePoints();
    live.LiveSections.assign(2, LiveSectionRec{});
    live.LiveSections[1] = {"5", "25", "", "25"};
    live.LiveSectionPoint(1);
    EXPECT_EQ(live.LivePoints[static_cast<std::size_t>(liveSectionIndex(live, "I1"))].LastBib, "25");
    EXPECT_EQ(race.s.CurCat[0], 1);
    EXPECT_EQ(race.ranking->counters().EntryCount, before.EntryCount);
    EXPECT_EQ(race.ranking->counters().StatusCount, before.StatusCount);
    EXPECT_EQ(live.LiveCatId, "XY7100");
}

// The finish point: the racer farthest down the last section is due next;
// the newest finisher is the one who last passed, unless he did not finish
// or was disqualified (his time text starts with "D") or his category is
// not sent.
TEST_F(LiveStandings, TheFinishPointTakesTheNewestFinisherWithATime) {
    race.s.cat(1).CatRacers = 20;
    race.s.cat(2).CatRacers = 20;
    live.UpdateStandings(2, 0);  // marks the bibs of the category not sent
    ASSERT_TRUE(live.blocked(21));
    const struct {
        const char* racerText;
        const char* runText;
        const char* last;
    } cases[] = {
        {"  12 Racer12", "  1:02.34   ", "12"}, {"  13 Racer13", "DNF         ", ""},
        {"  14 Racer14", "DSQ         ", ""},   {"  21 Racer21", "  1:02.34   ", ""},
        {"            ", "            ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.racerText);
        live.ResetLiveState();
        live.UpdateStandings(2, 0);
        race.blue.LastFinishers[1].setRacerText(c.racerText);
        race.blue.LastFinishers[1].RunText = c.runText;
        race.blue.LastFinishers[2].setRacerText("  11 Racer11");
        live.LiveCarryBib = "9";
        live.LiveFinishPoint();
        const LivePointRec& finish = live.LivePoints[15];
        EXPECT_EQ(finish.NextBib, "9");
        EXPECT_EQ(finish.LastBib, c.last);
    }
}

// The ICONIC frame carries, point by point, the racers of the Blue course's
// category only, each counted inside his category: a racer of another
// category due next is sent as nothing; one who last passed is sent as
// nothing and his point's times are forgotten. A category not sent (codex
// empty or "none" in any case, forerunners) or the on-course switch off
// sends no frame, and the change stays to be sent.
TEST_F(LiveStandings, TheIconicFrameCarriesOnlyTheCurrentCategorysRacers) {
    race.s.cat(1).CatBibPad = 0;
    race.s.cat(2).CatCodex = "AB2100";
    race.s.cat(2).CatBibPad = 20;
    for (int b : {5, 6}) live.LiveBibTable[static_cast<std::size_t>(b)].Category = 1;
    for (int b : {21, 22}) live.LiveBibTable[static_cast<std::size_t>(b)].Category = 2;
    auto fill = [&] {
        live.InitLivePointTags();
        live.LivePoints[0] = {"{10}", "6", "5", "", "", "", ""};
        live.LivePoints[1] = {"{11}", "21", "22", "00:00:12.340", "00:00:50.500", "1", "+0.500"};
        live.LivePoints[2] = {"{12}", "22", "5", "00:00:13.000", "00:00:51.000", "2", "+0.660"};
        live.LivePoints[15] = {"{25}", "6", "21", "00:01:02.000", "", "1", ""};
    };
    fill();
    live.LiveChanged = true;
    link.frames.clear();
    const std::string sent = live.SendIconic("");
    ASSERT_EQ(link.timeless().size(), 1u);
    std::string body = "{10}6,5,,,,,{11},,,,,,{12},5,00:00:13.000,00:00:51.000,2,+0.660,";
    for (int tag = 13; tag <= 24; ++tag) body += "{" + std::to_string(tag) + "},,,,,,";
    body += "{25}6,,,,,,";
    EXPECT_EQ(link.timeless()[0], "{0}ICONIC{1}{2}XY7100" + body + "{EOP}\r\n");
    EXPECT_EQ(sent, link.frames[0]);
    EXPECT_FALSE(live.LiveChanged);
    // The other category's racer who last passed leaves no times behind.
    EXPECT_EQ(live.LivePoints[1].PointTime, "");
    EXPECT_EQ(live.LivePoints[1].PointRank, "");
    EXPECT_EQ(live.LivePoints[1].PointDiff, "");
    EXPECT_EQ(live.LivePoints[1].PointTotal, "");
    EXPECT_EQ(live.LivePoints[2].PointTime, "00:00:13.000");
    // Counted inside the category: with the other category on the course,
    // 22 is its number 2.
    race.s.CurCat[0] = 2;
    fill();
    link.frames.clear();
    live.SendIconic("");
    ASSERT_EQ(link.timeless().size(), 1u);
    EXPECT_EQ(link.timeless()[0].rfind(
                  "{0}ICONIC{1}{2}AB2100{10},,,,,,{11}1,2,00:00:12.340,00:00:50.500,1,+0.500,{12}2,,", 0),
              0u)
        << link.timeless()[0];
    race.s.CurCat[0] = 1;

    const struct {
        const char *codex, *forerunner;
        bool onCourse, open, sends;
    } cases[] = {
        {"XY7100", "N", true, true, true},   {"", "N", true, true, false},         {"   ", "N", true, true, false},
        {"NONE", "N", true, true, false},    {" none ", "N", true, true, false},   {"NoNe", "N", true, true, false},
        {"XY7100", "Y", true, true, false},  {"XY7100", " y ", true, true, false}, {"XY7100", "N", false, true, false},
        {"XY7100", "N", true, false, false},
    };
    bool& onCourse = side.onCourse;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.codex + "\" \"" + c.forerunner + "\"" +
                     (c.onCourse ? "" : " on-course off") + (c.open ? "" : " closed"));
        race.s.cat(1).CatCodex = c.codex;
        race.s.cat(1).CatForerunner = c.forerunner;
        onCourse = c.onCourse;
        live.LiveLinkOpen = c.open;
        live.LiveChanged = true;
        link.frames.clear();
        race.ui.shown.clear();
        EXPECT_EQ(live.SendIconic("").empty(), !c.sends);
        EXPECT_EQ(link.frames.size(), c.sends ? 1u : 0u);
        EXPECT_EQ(live.LiveChanged, !c.sends);
        EXPECT_FALSE(race.ui.flashVisible);
        // The timing loop keeps a change it could not send for later.
        live.LiveChanged = false;
        live.endSections(true);
        EXPECT_EQ(live.LiveChanged, !c.sends);
    }
}

// A race that does not use the live link never opens it: no connection, no
// box, no flash, however often it is polled. An open link is taken as open
// without touching the socket.
TEST_F(LiveStandings, ALinkTheRaceDoesNotUseIsNeverOpened) {
    ASSERT_TRUE(live.LiveLinkOpen);
    const int connects = link.connects;
    EXPECT_TRUE(live.ConnectLiveLink());
    EXPECT_TRUE(live.PollLiveLink());
    EXPECT_EQ(link.connects, connects);

    race.s.LiveLinkOn = false;
    live.LiveLinkOpen = false;
    race.ui.shown.clear();
    EXPECT_FALSE(live.ConnectLiveLink());
    for (int i = 0; i < 120; ++i) EXPECT_FALSE(live.PollLiveLink());
    EXPECT_EQ(link.connects, connects);
    EXPECT_TRUE(race.ui.shown.empty());
    EXPECT_FALSE(race.ui.flashVisible);
}

// A manager that cannot be reached when the link is opened is said once,
// in the message that names it, and the send-error flash stays up.
TEST_F(LiveStandings, AnUnreachableManagerIsSaidOnceAndFlashed) {
    live.CloseLiveLink();
    live.LiveLinkOpen = false;
    link.refuse = true;
    race.ui.shown.clear();
    EXPECT_FALSE(live.ConnectLiveLink());
    int said = 0;
    for (const auto& b : race.ui.shown)
        if (b.kind != "flash" && b.text.find("TCPIP - Communications Error with") != std::string::npos) ++said;
    EXPECT_EQ(said, 1);
    EXPECT_TRUE(race.ui.flashVisible);
    EXPECT_EQ(race.ui.ofKind("flash").size(), 1u);
}

// A socket that cannot be asked to connect at all is said in one box (the
// three texts, one Okay button) and the send-error flash; nothing else is
// tried.
TEST_F(LiveStandings, ASocketThatCannotConnectIsSaidInOneBox) {
    // No socket at all, and no event loop to run while waiting on one.
    LiveLink bare{LiveParts{race.s, race.boxes, race.texts, race.clock,
                            *race.ranking,
                            side.onCourse,
                            side.runOne,
                            /*socket=*/nullptr,
                            /*pump=*/nullptr}};
    race.ui.shown.clear();
    EXPECT_FALSE(bare.ConnectLiveLink());
    ASSERT_EQ(race.ui.ofKind("button").size(), 1u);
    const test::ShownBox box = race.ui.ofKind("button")[0];
    // The box shows each CR LF as a line end.
    EXPECT_EQ(box.text, race.texts.ResText(5404) + "\n" + race.texts.ResText(5405) + "\n\n" + race.texts.ResText(5406));
    EXPECT_EQ(box.title, race.texts.ResText(1100));
    EXPECT_EQ(box.buttons.size(), 5u);
    EXPECT_EQ(box.buttons[1], "&Okay");
    EXPECT_TRUE(race.ui.flashVisible);
    // Nor does any poll take the link for open.
    for (int i = 0; i < 120; ++i) EXPECT_FALSE(bare.PollLiveLink()) << i;
}

// While the link is closed, the 50th poll starts a connection and returns;
// the polls after it look at it: answered, the link is open and the flash
// goes; not answered within 2 s, it is closed and given up. Either way the
// next attempt comes with the 50th poll after it.
TEST_F(LiveStandings, TheFiftiethClosedPollConnectsAndWaitsTwoSecondsAtMost) {
    link.hold = true;
    auto closedPolls = [&](int n) {
        for (int i = 0; i < n; ++i) EXPECT_FALSE(live.PollLiveLink()) << i;
    };
    for (const bool answered : {false, true, false}) {
        SCOPED_TRACE(answered ? "answered" : "not answered");
        live.LiveLinkOpen = false;
        race.boxes.FlashMsg(0, false, "Connection Failed", 0, 0, "L", "");
        const int connects = link.connects;
        closedPolls(49);
        EXPECT_EQ(link.connects, connects);
        EXPECT_FALSE(live.reconnecting());
        closedPolls(1);
        EXPECT_EQ(link.connects, connects + 1);
        EXPECT_TRUE(live.reconnecting());
        race.clock.advanceMs(2000);
        closedPolls(1);
        EXPECT_TRUE(live.reconnecting());
        if (answered) {
            link.answer();
            live.LiveLinkOpen = live.PollLiveLink();
            EXPECT_TRUE(live.LiveLinkOpen);
            EXPECT_FALSE(race.ui.flashVisible);
            EXPECT_EQ(link.state(), LinkState::Open);
        } else {
            race.clock.advanceMs(1);
            closedPolls(1);
            EXPECT_FALSE(live.reconnecting());
            EXPECT_EQ(link.state(), LinkState::Closed);
            EXPECT_TRUE(race.ui.flashVisible);
        }
        EXPECT_FALSE(live.reconnecting());
        // The count starts again from the attempt.
        if (answered) live.LiveLinkOpen = false;
        closedPolls(49);
        EXPECT_EQ(link.connects, connects + 1);
        closedPolls(1);
        EXPECT_EQ(link.connects, connects + 2);
        live.CloseLiveLink();
    }
    // Refused at once: the poll after the attempt gives it up.
    link.hold = false;
    link.refuse = true;
    live.LiveLinkOpen = false;
    closedPolls(50);
    closedPolls(1);
    EXPECT_FALSE(live.reconnecting());
    EXPECT_EQ(link.state(), LinkState::Closed);
}

// One HEARTBEAT line: each value cut to its piece (codex 10 characters,
// counts 3 digits, version 7 characters), every blank taken out.
TEST_F(LiveStandings, TheHeartbeatCutsEachValueToItsPiece) {
    race.s.Discipline = "GS";
    race.s.RunsInRace = "2";
    race.s.CurRun = 2;
    race.useChannel(kChanSpd0, "C7 ");
    race.useChannel(kChanInt1, "C2 ");
    const struct {
        const char *codex, *version;
        int started, finished, entries;
        const char* values;  // {2} to {9}
    } cases[] = {
        {"XY7100", "3.1.4", 12, 10, 45, "{2}XY7100{3}GS{4}2{5}2{6}12{7}10{8}45{9}3.1.4"},
        {"ABCDEFGHIJ", "1234567", 999, 999, 999, "{2}ABCDEFGHIJ{3}GS{4}2{5}2{6}999{7}999{8}999{9}1234567"},
        {"ABCDEFGHIJK", "12345678", 1234, 5678, 9012, "{2}ABCDEFGHIJ{3}GS{4}2{5}2{6}123{7}567{8}901{9}1234567"},
        {" AB CD ", "3 1 4", 1, 0, 7, "{2}ABCD{3}GS{4}2{5}2{6}1{7}0{8}7{9}314"},
        {"", "", 0, 0, 0, "{2}{3}GS{4}2{5}2{6}0{7}0{8}0{9}"},
        // Braces and line ends would break the frame: they are taken out.
        {"XY{7}10\r\n0", "3.}1{4\r", 1, 2, 3, "{2}XY7100{3}GS{4}2{5}2{6}1{7}2{8}3{9}3.14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codex);
        race.s.cat(1).CatCodex = c.codex;
        live.VersionNumber = c.version;
        CategoryCounters& n = race.ranking->counters();
        n.StartedCount = c.started;
        n.FinishedCount = c.finished;
        n.EntryCount = c.entries;
        EXPECT_EQ(live.heartbeatFrame("14:03:27.1230"),
                  std::string("{0}HEARTBEAT{1}14:03:27.1230") + c.values +
                      "{10}START{11}S0{12}I1{13}{14}{15}{16}{17}{18}{19}{20}{21}{22}{23}{24}{25}FINISH{EOP}\r\n");
    }
    // A current category beyond the race's categories has no codex, as a
    // category with an empty one.
    race.s.CurCat[0] = race.s.catTableBound() + 1;
    EXPECT_NE(live.heartbeatFrame("14:03:27.1230").find("{1}14:03:27.1230{2}{3}GS{4}2"), std::string::npos);
    // Nor are its racers' points sent.
    ASSERT_TRUE(live.LiveLinkOpen);
    side.onCourse = true;
    EXPECT_FALSE(live.takesPoints());
}

// A HEARTBEAT goes out only for a current Blue category that is sent, at
// most one every 10 s. A failed send shows the flash once and marks the link
// closed: the beats after it send nothing and show nothing until the polls
// have the link back; a new timing set-up sends one at once.
TEST_F(LiveStandings, HeartbeatsNeedACategoryAndAnOpenLink) {
    race.s.CurCat[0] = 0;
    live.SendHeartbeat();
    EXPECT_TRUE(link.frames.empty());
    race.s.CurCat[0] = 1;
    live.SendHeartbeat();
    ASSERT_EQ(link.frames.size(), 1u);
    // 9.999 s after it nothing goes out; at 10 s the next one does.
    for (const int ms : {9999, 1, 9999, 1}) {
        const std::size_t before = link.frames.size();
        race.clock.advanceMs(ms);
        live.SendHeartbeat();
        live.SendHeartbeat();
        EXPECT_EQ(link.frames.size(), before + (ms == 1 ? 1u : 0u)) << ms;
    }
    ASSERT_EQ(link.frames.size(), 3u);
    race.clock.advanceMs(10000);
    link.drop();
    live.SendHeartbeat();
    EXPECT_FALSE(live.LiveLinkOpen);
    EXPECT_EQ(race.ui.ofKind("flash").size(), 1u);
    link.refuse = true;
    for (int i = 0; i < 30; ++i) {
        race.clock.advanceMs(10000);
        live.SendHeartbeat();
        live.LiveLinkOpen = live.PollLiveLink();
    }
    EXPECT_EQ(race.ui.ofKind("flash").size(), 1u);
    EXPECT_EQ(link.frames.size(), 3u);
    link.refuse = false;
    for (int i = 0; i < 60 && !live.LiveLinkOpen; ++i) live.LiveLinkOpen = live.PollLiveLink();
    ASSERT_TRUE(live.LiveLinkOpen);
    live.SendHeartbeat();
    EXPECT_EQ(link.frames.size(), 4u);
    // Timing set up afresh within the 10 s: the first beat goes out at once.
    race.clock.advanceMs(5000);
    live.connectForTiming();
    live.SendHeartbeat();
    EXPECT_EQ(link.frames.size(), 5u);
}

// The racer-load wizard the names are sent from: each hiding (false) and
// showing (true), in order.
struct RecordingLoadForm : RosterWizard {
    std::vector<bool> shown;
    void showRacerLoadForm(bool s) override { shown.push_back(s); }
};

TEST_F(LiveStandings, TheOperatorsRosterTransmissionRefusesCategoriesWithoutNames) {
    race.s.cat(1).CatRacers = 2;
    racer(1, "");
    racer(2, "");
    const struct {
        std::string codex, forerunner;
        bool sent;
        std::string message;
    } cases[] = {
        {"XY7100", "N", true, "< 2 >  Racers loaded from Category 1 to Live Timing Manager"},
        {"", "N", false, "No Codex Number was Entered for this Category"},
        {"none ", "N", false, "This Category is set as a Forerunner Category"},
        {"XY7100", "Y", false, "This Category is set as a Forerunner Category"},
    };
    for (const auto& c : cases) {
        race.s.cat(1).CatCodex = c.codex;
        race.s.cat(1).CatForerunner = c.forerunner;
        link.frames.clear();
        race.ui.shown.clear();
        RecordingLoadForm wizard;
        EXPECT_EQ(live.TransmitRoster(1, wizard), c.sent) << c.codex;
        EXPECT_EQ(link.frames.size(), c.sent ? 1u : 0u);
        // The wizard goes while the names are sent and comes back once their
        // count was told; a refusal is told over it.
        const std::vector<bool> hiddenThenShown = {false, true};
        EXPECT_EQ(wizard.shown, c.sent ? hiddenThenShown : std::vector<bool>()) << c.codex;
        EXPECT_NE(race.ui.lastBoxText().find(c.message), std::string::npos) << race.ui.lastBoxText();
    }
    // A forerunner category keeps the codex NONE.
    EXPECT_EQ(race.s.cat(1).CatCodex, "NONE");
    race.s.cat(1).CatCodex = "XY7100";
    race.s.cat(1).CatForerunner = "N";
    RecordingLoadForm wizard;
    live.TransmitRoster(1, wizard);
    ASSERT_EQ(link.timeless().size(), 1u);
    EXPECT_EQ(link.timeless()[0],
              "{0}ROSTER{1}{2}XY7100{3}Pos,Bib,Card,Cat,Name,Birth,NAT,Club,Time1,Time2,Total,Points,Class,Factor"
              "{10}1,1,,,Racer1,,,,,,,,,01.0000000{11}2,2,,,Racer2,,,,,,,,,01.0000000{EOP}\r\n");
    // The link the timing loop holds stays open.
    EXPECT_TRUE(live.LiveLinkOpen);
    // A racer whose record cannot be read has no line and is not counted.
    ASSERT_EQ(std::remove(racerFilePath(race.s.RaceFilePath).c_str()), 0);
    link.frames.clear();
    EXPECT_TRUE(live.TransmitRoster(1, wizard));
    ASSERT_EQ(link.timeless().size(), 1u);
    EXPECT_EQ(link.timeless()[0],
              "{0}ROSTER{1}{2}XY7100{3}Pos,Bib,Card,Cat,Name,Birth,NAT,Club,Time1,Time2,Total,Points,Class,Factor"
              "{EOP}\r\n");
    EXPECT_NE(race.ui.lastBoxText().find("< 0 >"), std::string::npos) << race.ui.lastBoxText();
}

// A racer passing a point is followed only while the Blue course's category
// is sent: a codex that is not "NONE" (in any case, blanks around it) and no
// forerunners. The newest arrival of a section becomes its last and lead
// racer with the carried racer next; a racer further down then leads.
TEST_F(LiveStandings, APassedPointIsFollowedOnlyForACategoryThatIsSent) {
    CourseTables& t = race.blue;
    t.setUp(1);
    t.CourseTable[1][1].setRacerText("   5 Racer5");
    t.CourseTable[1][2].setRacerText("  12 Racer12");
    t.OnCourseCount[1] = 2;
    live.LiveCarryBib = "7";
    const struct {
        std::string codex, forerunner;
        bool followed;
    } cases[] = {
        {"XY7100", "N", true},  {"XY7100", "", true},     {" xy7100 ", "n", true}, {"NONE", "N", false},
        {" none ", "N", false}, {"NoNe", "N", false},     {"   ", "N", false},     {"", "N", false},
        {"XY7100", "Y", false}, {"XY7100", " y ", false}, {"NONE1", "N", true},    {"XY7100", "YY", true},
    };
    for (const auto& c : cases) {
        race.s.cat(1).CatCodex = c.codex;
        race.s.cat(1).CatForerunner = c.forerunner;
        live.LiveSections.assign(2, LiveSectionRec{});
        // The timing loop asks once whether the points are taken at all.
        EXPECT_EQ(live.takesPoints(), c.followed) << '"' << c.codex << "\" \"" << c.forerunner << '"';
        live.LivePointPassed(1, 1, "INTVL");
        live.LivePointPassed(1, 2, "INTVL");
        const LiveSectionRec expected = c.followed ? LiveSectionRec{"7", "5", "", "12"} : LiveSectionRec{};
        EXPECT_EQ(live.LiveSections[1], expected) << '"' << c.codex << "\" \"" << c.forerunner << '"';
    }
    // A closed link takes no point of a category that is sent.
    race.s.cat(1).CatCodex = "XY7100";
    race.s.cat(1).CatForerunner = "N";
    live.LiveLinkOpen = false;
    EXPECT_FALSE(live.takesPoints());
    live.LiveSections.assign(2, LiveSectionRec{});
    live.LivePointPassed(1, 1, "INTVL");
    EXPECT_EQ(live.LiveSections[1], LiveSectionRec{});
}

TEST_F(LiveStandings, EachSectionPointCarriesTheTimeAndRankOfItsOwnColumn) {
    // Two intermediates with a speed trap after the first.
    race.useChannel(kChanInt1, "C2 ");
    race.useChannel(kChanSpd1, "C3 ");
    race.useChannel(kChanInt2, "C4 ");
    live.MapLivePoints();
    racer(5, "");
    racer(6, "");
    race.ranking->BuildRunList(Course::Blue, 1, 0);
    race.ranking->IntRank(3, 5, 12.34);  // I1
    race.ranking->IntRank(4, 5, 88.5);   // S1
    race.ranking->IntRank(5, 6, 23.45);  // I2
    race.ranking->IntRank(5, 5, 23.95);  // 0.5 s behind at I2
    live.LiveSections.assign(3, LiveSectionRec{});
    live.LiveSections[1] = {"6", "5", "5", "5"};
    live.LiveSections[2] = {"", "5", "", "5"};
    live.LiveSectionPoint(1);
    live.LiveSectionPoint(2);
    const auto at = [&](const std::string& name) {
        return live.LivePoints[static_cast<std::size_t>(liveSectionIndex(live, name))];
    };
    const struct {
        std::string name, next, last, time, rank, diff;
    } cases[] = {
        {"I1", "6", "5", "00:00:12.340", "1", ""},
        {"S1", "", "5", "88.500", "1", ""},
        {"I2", "", "5", "00:00:23.950", "2", "+0.500"},
    };
    for (const auto& c : cases) {
        const LivePointRec pt = at(c.name);
        EXPECT_EQ(pt.NextBib, c.next) << c.name;
        EXPECT_EQ(pt.LastBib, c.last) << c.name;
        EXPECT_EQ(pt.PointTime, c.time) << c.name;
        EXPECT_EQ(pt.PointRank, c.rank) << c.name;
        EXPECT_EQ(pt.PointDiff, c.diff) << c.name;
    }
}

// The heading names the team column "Team" only for a codex that begins
// with "NAT" in capitals at its first character; every other codex reads
// "NAT" there. The roster of the timing loop goes out only on an open link
// with on-course information on, for a category with a codex that is not
// "NONE", while the Blue course is not timing forerunners; the current
// roster is asked for on a closed link too and sends nothing.
TEST_F(LiveStandings, TheRosterHeadingAndTheRosterOfTheTimingLoop) {
    const std::string team = "Pos,Bib,Card,Cat,Name,Birth,Team,Club,Time1,Time2,Total,Points,Class,Factor";
    const std::string nat = "Pos,Bib,Card,Cat,Name,Birth,NAT,Club,Time1,Time2,Total,Points,Class,Factor";
    const struct {
        std::string codex, heading;
    } headings[] = {
        {"NAT123", team}, {"NAT", team},   {"XNAT12", nat}, {"XY7NAT", nat},
        {"nat123", nat},  {"Nat123", nat}, {" NAT12", nat}, {"XY7100", nat},
    };
    for (const auto& c : headings) EXPECT_EQ(live.rosterHeading(c.codex), c.heading) << '"' << c.codex << '"';

    RacerRec r = test::makeRacer(test::RacerSpec(3, 2, "Anna Berg", 1));
    live.AddRosterLine(1, 3, 1, r);
    const std::string line = "{10}2,3,,,Anna Berg,,,,,,,,,01.0000000";
    bool& onCourse = side.onCourse;
    const struct {
        std::string what, codex, forerunner;
        bool open, onCourse, sent;
    } cases[] = {
        {"sent", "XY7100", "N", true, true, true},
        {"team heading", "NAT123", "N", true, true, true},
        {"link closed", "XY7100", "N", false, true, false},
        {"on-course information off", "XY7100", "N", true, false, false},
        {"no codex", "  ", "N", true, true, false},
        {"codex none", " None ", "N", true, true, false},
        {"forerunners", "XY7100", "Y", true, true, false},
    };
    for (const auto& c : cases) {
        race.s.cat(1).CatCodex = c.codex;
        race.s.cat(1).CatForerunner = c.forerunner;
        live.LiveLinkOpen = c.open;
        onCourse = c.onCourse;
        link.frames.clear();
        EXPECT_TRUE(live.SendCurrentRoster()) << c.what;
        if (!c.sent) {
            EXPECT_TRUE(link.frames.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(link.timeless().size(), 1u) << c.what;
        EXPECT_EQ(link.timeless()[0],
                  "{0}ROSTER{1}{2}" + c.codex + "{3}" + (c.codex == "NAT123" ? team : nat) + line + "{EOP}\r\n")
            << c.what;
    }
}

// The corrections on the course keep the section picture right until the
// next repaint. A bib of a category that is not sent (blocked) is passed
// over where a racer is looked for and stops the routines that take it as
// their racer. Fields: next due, last arrived, speed-trap racer, lead.
class LiveSectionCorrections : public LiveStandings {
protected:
    LiveSectionCorrections() {
        race.s.IntCount = 2;
        race.blue.setUp(2);
        live.LiveSections.assign(3, LiveSectionRec{});
        // Bib 25 is of the category that is not sent.
        live.LiveBibTable[25].Blocked = 1;
    }
    // The section's racers, newest first (slot 1 up).
    void section(int s, const std::vector<std::string>& bibs) {
        CourseTables& t = race.blue;
        for (int n = 1; n <= t.MaxPerSection; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            t.CourseTable[static_cast<std::size_t>(s)][static_cast<std::size_t>(n)].setRacerText(
                i < bibs.size() && !bibs[i].empty() ? std::string(4 - bibs[i].size(), ' ') + bibs[i] + " Racer" : "");
        }
        t.OnCourseCount[static_cast<std::size_t>(s)] = static_cast<int>(bibs.size());
    }
    void gate(const std::string& bib) { race.blue.InGateText = std::string(4 - bib.size(), ' ') + bib + " Racer"; }
};

// The racer put into the gate is the start section's racer due, when his
// category is sent: a bib of the category that is not sent, or of no
// category, leaves the racer due as he was; an empty gate has nobody due.
TEST_F(LiveSectionCorrections, TheRacerInTheGateIsDueOnlyWhenHisCategoryIsSent) {
    const struct {
        std::string bib;
        std::string due;
    } cases[] = {{"5", "5"}, {" 20 ", "20"}, {"25", "9"}, {"55", "9"}, {"", ""}};
    for (const auto& c : cases) {
        live.LiveSections[0] = {"9", "8", "", "8"};
        live.LiveRacerAtStart(c.bib);
        EXPECT_EQ(live.LiveSections[0], (LiveSectionRec{c.due, "8", "", "8"})) << "bib '" << c.bib << "'";
    }
}

// A correction on a section the course does not have (before the start
// section, past the last one, a crossing out of the start section) and a
// refresh while the current category is not sent leave the picture alone.
TEST_F(LiveSectionCorrections, CorrectionsOutsideTheCourseOrItsCategoryChangeNothing) {
    section(0, {"7", "6"});
    section(1, {"5"});
    gate("8");
    const std::vector<LiveSectionRec> before = {{"8", "7", "", "6"}, {"7", "5", "", "5"}, {"5", "4", "", "4"}};
    const struct {
        std::string what;
        std::function<void()> step;
    } cases[] = {
        {"reorder past the last section", [&] { live.LiveSectionReorder(3, 1, "DOWN", false); }},
        {"reorder before the start section", [&] { live.LiveSectionReorder(-1, 1, "DOWN", false); }},
        {"crossed out of the start section", [&] { live.LiveSectionReorder(0, 1, "UP", true); }},
        {"remove past the last section", [&] { live.LiveSectionRemove(3, "5"); }},
        {"false start past the last section", [&] { live.LiveFalseStart(3, 1); }},
        {"refresh of a category not sent",
         [&] {
             race.s.cat(1).CatCodex = "NONE";
             live.LiveSectionRefresh(0);
             race.s.cat(1).CatCodex = "XY7100";
         }},
    };
    for (const auto& c : cases) {
        live.LiveSections = before;
        live.LiveChanged = false;
        c.step();
        EXPECT_EQ(live.LiveSections, before) << c.what;
        EXPECT_FALSE(live.LiveChanged) << c.what;
    }
    // The same refresh with the category sent takes the section's newest racer.
    live.LiveSections = before;
    live.LiveSectionRefresh(0);
    EXPECT_EQ(live.LiveSections[0], (LiveSectionRec{"8", "7", "", "6"}));
    EXPECT_TRUE(live.LiveChanged);
}

// Choosing the category to time names its codex for the feed and asks for a
// new picture when the category is sent; timing a single-course race starts
// from empty sections with a new picture due.
TEST_F(LiveSectionCorrections, TheCategoryChosenAndTheTimingStartAskForANewPicture) {
    const struct {
        std::string codex;
        int flag;
        bool changed;
    } cases[] = {{"XY7100", 1, true}, {"XY7100", 0, false}, {"NONE", 1, false}};
    for (const auto& c : cases) {
        race.s.cat(1).CatCodex = c.codex;
        live.LiveCatId.clear();
        live.SetLiveCategory(c.flag);
        EXPECT_EQ(TrimStr(live.LiveCatId), TrimStr(c.codex)) << c.codex << " " << c.flag;
        EXPECT_EQ(live.LiveChanged, c.changed) << c.codex << " " << c.flag;
    }
    race.s.cat(1).CatCodex = "XY7100";
    live.LiveSections[1] = {"7", "5", "", "5"};
    live.LiveChanged = false;
    live.connectForTiming();
    EXPECT_EQ(live.LiveSections, std::vector<LiveSectionRec>(3));
    EXPECT_TRUE(live.LiveChanged);
}

TEST_F(LiveSectionCorrections, AFalseFinishPutsTheRacerBackAsTheSectionsLead) {
    const struct {
        std::string what;
        LiveSectionRec before;
        std::string bib;
        LiveSectionRec after;
    } cases[] = {
        {"section with a last racer", {"9", "8", "8", "7"}, "5", {"9", "8", "8", "5"}},
        {"empty section", {"9", "", "", ""}, "5", {"9", "5", "", "5"}},
        {"bib of a category not sent", {"9", "8", "8", "7"}, "25", {"9", "8", "8", "7"}},
    };
    for (const auto& c : cases) {
        live.LiveSections[2] = c.before;
        live.LiveSectionEnter(2, c.bib);
        EXPECT_EQ(live.LiveSections[2], c.after) << c.what;
    }
    live.LiveLinkOpen = false;
    live.LiveSections[2] = {"9", "", "", ""};
    live.LiveSectionEnter(2, "5");
    EXPECT_EQ(live.LiveSections[2], (LiveSectionRec{"9", "", "", ""}));
}

TEST_F(LiveSectionCorrections, ADnfTakesTheNewestAndFarthestRacersSentAfresh) {
    const struct {
        std::string what;
        std::vector<std::string> racers;  // left in the section, newest first
        std::string bib;
        LiveSectionRec after;
        bool changed;
    } cases[] = {
        {"racers left", {"12", "11", "10"}, "9", {"N", "12", "T", "10"}, true},
        {"newest not sent", {"25", "11", "10"}, "9", {"N", "11", "T", "10"}, true},
        {"farthest not sent", {"12", "11", "25"}, "9", {"N", "12", "T", "11"}, true},
        {"only one not sent", {"25"}, "9", {"N", "", "T", ""}, true},
        {"section emptied", {}, "9", {"N", "", "T", ""}, true},
        {"bib not sent", {"12", "11"}, "25", {"N", "L", "T", "D"}, false},
    };
    // The start section, an intermediate's and the last one alike.
    for (const int s : {0, 1, 2}) {
        for (const auto& c : cases) {
            const auto at = static_cast<std::size_t>(s);
            section(s, c.racers);
            live.LiveSections[at] = {"N", "L", "T", "D"};
            live.LiveChanged = false;
            live.LiveSectionRemove(s, c.bib);
            EXPECT_EQ(live.LiveSections[at], c.after) << "section " << s << ", " << c.what;
            EXPECT_EQ(live.LiveChanged, c.changed) << "section " << s << ", " << c.what;
            section(s, {});
        }
    }
}

TEST_F(LiveSectionCorrections, AFalseStartInTheStartSectionLooksAtTheGateAndTheSlotLeft) {
    const struct {
        std::string what;
        std::string inGate;
        std::vector<std::string> racers;
        int slot;
        LiveSectionRec after;
    } cases[] = {
        {"slot 1 refilled", "8", {"7", "6"}, 1, {"8", "7", "T", "6"}},
        {"slot 1 emptied", "8", {}, 1, {"8", "", "", ""}},
        {"gate racer not sent keeps the next", "25", {"7", "6"}, 1, {"N", "7", "T", "6"}},
        {"slot 1 racer not sent takes the lead", "8", {"25", "6"}, 1, {"8", "D", "T", "6"}},
        {"slot 1 racer is the one in the gate", "8", {"8"}, 1, {"8", "", "T", "8"}},
        {"slot 2 takes the newest", "8", {"7", "6"}, 2, {"8", "7", "T", "6"}},
        {"slot 2, newest not sent", "8", {"25", "6"}, 2, {"8", "L", "T", "6"}},
        {"slot 3 emptied", "8", {"7", "5"}, 3, {"8", "", "", ""}},
    };
    for (const auto& c : cases) {
        gate(c.inGate);
        section(0, c.racers);
        live.LiveSections[0] = {"N", "L", "T", "D"};
        live.LiveChanged = false;
        live.LiveFalseStart(0, c.slot);
        EXPECT_EQ(live.LiveSections[0], c.after) << c.what;
        EXPECT_TRUE(live.LiveChanged) << c.what;
    }
    // A middle section is blanked, the last one kept; both raise the change.
    for (const auto& [s, after] : {std::pair{1, LiveSectionRec{}}, std::pair{2, LiveSectionRec{"N", "L", "T", "D"}}}) {
        live.LiveSections[static_cast<std::size_t>(s)] = {"N", "L", "T", "D"};
        live.LiveChanged = false;
        live.LiveFalseStart(s, 1);
        EXPECT_EQ(live.LiveSections[static_cast<std::size_t>(s)], after) << "section " << s;
        EXPECT_TRUE(live.LiveChanged) << "section " << s;
    }
}

TEST_F(LiveSectionCorrections, ASameStartMakesTheNewestArrivalLast) {
    gate("8");
    section(1, {"7", "6"});
    const struct {
        std::string what;
        LiveSectionRec before, after;
    } cases[] = {
        {"one racer was last and lead", {"N", "5", "T", "5"}, {"8", "7", "", "7"}},
        {"another racer leads", {"N", "5", "T", "4"}, {"8", "7", "", "4"}},
    };
    for (const auto& c : cases) {
        live.LiveSections[1] = c.before;
        live.LiveChanged = false;
        live.LiveSectionRefresh(1);
        EXPECT_EQ(live.LiveSections[1], c.after) << c.what;
        EXPECT_TRUE(live.LiveChanged) << c.what;
    }
}

TEST_F(LiveSectionCorrections, AMoveOnTheCourseMirrorsBothSectionsItTouches) {
    race.useChannel(kChanSpd1, "C3 ");
    const struct {
        std::string what;
        std::vector<std::string> above, below;  // sections 1 and 2 after the move, newest first
        int slot;
        std::string direction;
        bool crossed;
        LiveSectionRec afterAbove, afterBelow;
        bool changed;
    } cases[] = {
        // Over Take across intermediate 2: racer 6 left section 1.
        {"down across, others behind",
         {"7"},
         {"6", "5"},
         1,
         "DOWN",
         true,
         {"N1", "L1", "T1", "7"},
         {"7", "6", "", "D2"},
         true},
        {"down across, alone below", {"7"}, {"6"}, 1, "DOWN", true, {"N1", "L1", "T1", "7"}, {"7", "6", "", "6"}, true},
        {"down across, section above emptied",
         {},
         {"6"},
         1,
         "DOWN",
         true,
         {"N1", "", "", ""},
         {"", "6", "", "6"},
         true},
        // Move Racer Up back above intermediate 2: racer L2 left section 2.
        {"up across, racers left",
         {"7", "L2"},
         {"5"},
         1,
         "UP",
         true,
         {"N1", "L1", "T1", "L2"},
         {"L2", "5", "5", "D2"},
         true},
        {"up across, section emptied",
         {"7", "L2"},
         {},
         1,
         "UP",
         true,
         {"N1", "L1", "T1", "L2"},
         {"L2", "", "", ""},
         true},
        // Overtaking inside section 2.
        {"down inside", {}, {"6", "D2"}, 1, "DOWN", false, {"N1", "L1", "T1", "D1"}, {"N2", "6", "T2", "D2"}, true},
        {"down inside, racer was lead",
         {},
         {"D2", "5"},
         1,
         "DOWN",
         false,
         {"N1", "L1", "T1", "D1"},
         {"N2", "D2", "T2", "5"},
         true},
        {"up inside", {}, {"6", "5", "4"}, 2, "UP", false, {"N1", "L1", "T1", "D1"}, {"N2", "5", "T2", "D2"}, true},
        {"up inside, racer was lead",
         {},
         {"6", "D2"},
         2,
         "UP",
         false,
         {"N1", "L1", "T1", "D1"},
         {"N2", "D2", "T2", "6"},
         true},
        {"other racer not sent",
         {},
         {"25", "5"},
         2,
         "UP",
         false,
         {"N1", "L1", "T1", "D1"},
         {"N2", "L2", "T2", "D2"},
         false},
        {"moved racer not sent",
         {},
         {"25", "5"},
         1,
         "DOWN",
         false,
         {"N1", "L1", "T1", "D1"},
         {"N2", "L2", "T2", "D2"},
         false},
    };
    for (const auto& c : cases) {
        section(1, c.above);
        section(2, c.below);
        live.LiveSections[1] = {"N1", "L1", "T1", "D1"};
        live.LiveSections[2] = {"N2", "L2", "T2", "D2"};
        live.LiveChanged = false;
        live.LiveSectionReorder(2, c.slot, c.direction, c.crossed);
        EXPECT_EQ(live.LiveSections[1], c.afterAbove) << c.what;
        EXPECT_EQ(live.LiveSections[2], c.afterBelow) << c.what;
        EXPECT_EQ(live.LiveChanged, c.changed) << c.what;
    }
}

// Run 2 lines of the timing loop carry the run times as the manager shows
// them: a run-1 "D" status stands in Time1 (and Total until run 2 gives a
// time or a "D" status), any other run-1 status leaves the three empty, and
// run 1 sends them empty whatever the record holds. The position is that of
// the run being timed.
TEST_F(LiveStandings, RunTwoRosterLinesCarryTheRunTimesAndStatuses) {
    const struct {
        int run;
        std::string stat1, e1, stat2, e2, total, times;
    } cases[] = {
        {2, "", "83.45", "", "85.1", "168.55", "00:01:23.45,00:01:25.10,00:02:48.55"},
        {2, "", "83.45", "", "", "", "00:01:23.45,,00:01:23.45"},
        {2, "", "83.45", "DNF", "", "", "00:01:23.45,DNF,"},
        {2, "", "83.45", "NPS", "", "", "00:01:23.45,,00:01:23.45"},
        {2, "", "", "", "", "", ",,"},
        {2, "DNF", "", "", "85.1", "", "DNF,00:01:25.10,"},
        {2, "DSQ", "", "DNF", "", "", "DSQ,DNF,"},
        {2, "DNF", "", "", "", "", "DNF,,DNF"},
        {2, "DNS", "", "NPS", "", "", "DNS,,DNS"},
        {2, "HND", "83.45", "", "85.1", "168.55", ",,"},
        {1, "", "83.45", "", "85.1", "168.55", ",,"},
        {1, "DNF", "", "", "", "", ",,"},
    };
    for (const auto& c : cases) {
        RacerRec r = test::makeRacer(test::RacerSpec(3, 2, "Anna Berg", 1));
        r.Start2 = "7";
        r.Stat1 = c.stat1;
        r.E1Sec = c.e1;
        r.Stat2 = c.stat2;
        r.E2Sec = c.e2;
        r.Total = c.total;
        race.s.CurRun = static_cast<std::int16_t>(c.run);
        live.AddRosterLine(1, 3, 1, r);
        const std::string pos = c.run == 2 ? "7" : "2";
        EXPECT_EQ(live.LiveRosterText, "{10}" + pos + ",3,,,Anna Berg,,,," + c.times + ",,,01.0000000")
            << "run " << c.run << " \"" << c.stat1 << "\" \"" << c.stat2 << "\"";
        // The operator's transmission sends no run times.
        EXPECT_EQ(live.rosterLine(r, 3, 1, true), "2,3,,,Anna Berg,,,,,,,,,01.0000000");
    }
}

// The speed-trap racer of a section is its newest arrival once he has a
// speed at that section's own trap: the column's digit must be the section
// and the trap must be in use.
TEST_F(LiveStandings, ASectionsTrapRacerNeedsASpeedAtItsOwnTrap) {
    race.useChannel(kChanSpd0, "C5 ");
    race.useChannel(kChanInt1, "C2 ");
    race.useChannel(kChanSpd1, "C3 ");
    race.useChannel(kChanInt2, "C4 ");
    race.s.IntCount = 2;
    CourseTables& t = race.blue;
    t.setUp(2);
    live.LiveCarryBib = "7";
    const struct {
        int section;
        std::string column;
        int speedAt;  // the trap holding his speed, -1 for none
        std::string trap;
    } cases[] = {
        {1, "SPD1", 1, "5"},
        {1, "SPD1", -1, ""},
        {1, "SPD1", 2, ""},
        {1, "SPD2", 2, ""},
        {1, "SPD0", 0, ""},
        {2, "SPD2", 2, ""},
        {2, "SPD1", 1, ""},
        {1, "INTVL", 1, ""},
        // The start section's own trap, the start speed trap.
        {0, "SPD0", 0, "5"},
        {0, "SPD0", -1, ""},
        {0, "SPD1", 1, ""},
    };
    for (const auto& c : cases) {
        const auto s = static_cast<std::size_t>(c.section);
        for (auto& row : t.CourseTable) row[1].setRacerText("");
        t.CourseTable[s][1].setRacerText("   5 Racer5");
        for (std::size_t d = 0; d < t.CourseTable[s][1].Speed.size(); ++d)
            t.CourseTable[s][1].Speed[d] = static_cast<int>(d) == c.speedAt ? "88.50" : "";
        live.LiveSections.assign(3, LiveSectionRec{});
        live.LivePointPassed(c.section, 1, "INTVL");
        live.LivePointPassed(c.section, 1, c.column);
        EXPECT_EQ(live.LiveSections[s], (LiveSectionRec{"7", "5", c.trap, "5"}))
            << "section " << c.section << " " << c.column << " speed at " << c.speedAt;
    }
}

// A section whose newest row is empty when its interval column is asked
// has nobody in it: it keeps only the racer due from above. Another row, or
// the speed-trap column, leaves it as it was.
TEST_F(LiveStandings, AnEmptySectionKeepsOnlyTheRacerDue) {
    race.useChannel(kChanInt1, "C2 ");
    race.useChannel(kChanSpd1, "C3 ");
    race.s.IntCount = 1;
    race.blue.setUp(1);
    live.LiveCarryBib = "7";
    const struct {
        int slot;
        std::string column;
        LiveSectionRec after;
    } cases[] = {
        {1, "INTVL", {"7", "", "", ""}},
        {2, "INTVL", {"9", "8", "8", "6"}},
        {1, "SPD1", {"9", "8", "8", "6"}},
    };
    for (const auto& c : cases) {
        live.LiveSections.assign(2, LiveSectionRec{});
        live.LiveSections[1] = {"9", "8", "8", "6"};
        live.LivePointPassed(1, c.slot, c.column);
        EXPECT_EQ(live.LiveSections[1], c.after) << "slot " << c.slot << " " << c.column;
    }
}

// A racer made up by the parallel-race set-up ("Racer " with a capital R and
// a blank) sends no card, category, team or club; the timing loop keeps his
// year of birth, the operator's transmission leaves it out. Other names keep
// every field.
TEST_F(LiveStandings, AMadeUpRacerSendsOnlyHisNameAndPlace) {
    const std::string full = "5412,U21,NAME,1999,IRL,SC";
    const struct {
        std::string name;
        bool madeUp;
    } cases[] = {
        {"Racer 12", true}, {"The Racer 2", true}, {"racer 12", false}, {"Racer12", false}, {"RACER 12", false},
    };
    for (const auto& c : cases) {
        RacerRec r = test::makeRacer(test::RacerSpec(12, 4, c.name, 1));
        r.Card = "5412   ";
        r.CatText = "U21";
        r.Birth = "1999";
        r.NatClb = "IRL  ";
        r.Club = "SC   ";
        for (const bool operatorSend : {false, true}) {
            std::string fields = c.madeUp ? (operatorSend ? ",,NAME,,," : ",,NAME,1999,,") : full;
            fields.replace(fields.find("NAME"), 4, c.name);
            EXPECT_EQ(live.rosterLine(r, 12, 1, operatorSend), "4,12," + fields + ",,,,,,01.0000000")
                << c.name << (operatorSend ? " by the operator" : " in the timing loop");
        }
    }
}

}  // namespace
}  // namespace vexal::standings_test
