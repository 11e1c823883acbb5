// The standings lists, the roster lines and the timing points of the live
// link, worked out on a real race folder; the frames go to a link that keeps
// what was written.

#include <gtest/gtest.h>

#include "live/live_link.h"
#include "ranking/race_folder.h"

namespace vexal {
namespace {

// A socket to the manager that connects at once (unless refused) and keeps
// every frame written to it.
class KeptLink : public Link {
public:
    bool refuse = false;
    std::vector<std::string> frames;
    int connects = 0;

    bool openSerial(const SerialSettings&) override { return false; }
    void connectTcp(const std::string&, int) override {
        ++connects;
        state_ = refuse ? LinkState::Error : LinkState::Open;
    }
    LinkState state() const override { return state_; }
    bool write(std::string_view bytes) override {
        if (state_ != LinkState::Open) return false;
        frames.emplace_back(bytes);
        return true;
    }
    std::string read() override { return {}; }
    bool waitForBytes(int) override { return false; }
    void close() override { state_ = LinkState::Closed; }
    std::string errorText() const override { return {}; }
    int takeLineError() override { return LineEvent::None; }

    // The frames written, with the time of day cut out.
    std::vector<std::string> timeless() const {
        std::vector<std::string> out;
        for (const std::string& f : frames) {
            const auto at = f.find("{1}");
            out.push_back(at == std::string::npos ? f : f.substr(0, at + 3) + f.substr(at + 16));
        }
        return out;
    }

private:
    LinkState state_ = LinkState::Closed;
};

class LiveStandings : public ::testing::Test {
protected:
    LiveStandings() : race({"1-20", "21-40"}) {
        race.s.LiveLinkOn = true;
        race.s.LivePcAddress = "127.0.0.1";
        race.s.cat(1).CatCodex = "XY7100";
        race.s.cat(2).CatCodex = "NONE";
        race.s.CurCat[0] = 1;
        live.attach(&link, nullptr);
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
    LiveLink live{LiveParts{race.s, *race.ranking, race.boxes, race.texts, race.clock}};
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

TEST_F(LiveStandings, BibsAreCountedInsideTheirCategory) {
    race.s.cat(1).CatBibList = "100-120";
    race.s.cat(1).CatBibPad = 100;
    EXPECT_EQ(live.LiveBibNumber("105 "), "5");
    EXPECT_EQ(live.LiveBibNumber("100"), "");
    EXPECT_EQ(live.LiveBibNumber(""), "");
    EXPECT_EQ(live.LiveBibNumber("700"), "700");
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

TEST_F(LiveStandings, EachTimingPointRemembersItsOwnLastRacerUntilTheLiveStateResets) {
    // A course with a speed trap after the start: the START point and the
    // S0 point both take the newest starter.
    race.useChannel(kChanSpd0, "C7 ");
    live.MapLivePoints();
    live.LiveSections.assign(1, LiveSectionRec{"7", "5", "5", "5"});
    live.LiveSectionPoint(0);
    const auto s0 = static_cast<std::size_t>(live.LiveSectionIndex("S0"));
    EXPECT_EQ(live.LivePoints[0].NextBib, "7");
    EXPECT_EQ(live.LivePoints[0].LastBib, "5");
    EXPECT_EQ(live.LivePoints[s0].LastBib, "5");
    EXPECT_EQ(live.LiveCarryBib, "5");

    // The same racer again leaves the points as they are ...
    live.InitLivePointTags();
    live.LiveSectionPoint(0);
    EXPECT_EQ(live.LivePoints[0].LastBib, "");
    // ... until the live state is reset (a race opened, timing set up).
    live.ResetLiveState();
    live.LiveSectionPoint(0);
    EXPECT_EQ(live.LivePoints[0].LastBib, "5");
    EXPECT_EQ(live.LivePoints[s0].LastBib, "5");
}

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
        EXPECT_EQ(live.TransmitRoster(1), c.sent) << c.codex;
        EXPECT_EQ(link.frames.size(), c.sent ? 1u : 0u);
        EXPECT_NE(race.ui.lastBoxText().find(c.message), std::string::npos) << race.ui.lastBoxText();
    }
    // A forerunner category keeps the codex NONE.
    EXPECT_EQ(race.s.cat(1).CatCodex, "NONE");
    race.s.cat(1).CatCodex = "XY7100";
    race.s.cat(1).CatForerunner = "N";
    live.TransmitRoster(1);
    ASSERT_EQ(link.timeless().size(), 1u);
    EXPECT_EQ(link.timeless()[0],
              "{0}ROSTER{1}{2}XY7100{3}Pos,Bib,Card,Cat,Name,Birth,NAT,Club,Time1,Time2,Total,Points,Class,Factor"
              "{10}1,1,,,Racer1,,,,,,,,,01.0000000{11}2,2,,,Racer2,,,,,,,,,01.0000000{EOP}\r\n");
    // The link the timing loop holds stays open.
    EXPECT_TRUE(live.LiveLinkOpen);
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
        return live.LivePoints[static_cast<std::size_t>(live.LiveSectionIndex(name))];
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

}  // namespace
}  // namespace vexal
