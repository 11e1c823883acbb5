// Intermediate and speed-trap pulses on a course with two intermediates: who
// gets the pulse, the operator's say when the expected section is empty, the
// times and speeds written, and the ghost racer, who moves but has no record.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"
#include "courses/run_log_lines.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

class SectionsTest : public ::testing::Test {
protected:
    PulseRace race{{"1-4"}, "Y", 1, 2};
    const std::int64_t t0 = todUnits(10, 0, 0);

    void SetUp() override {
        for (int b = 1; b <= 4; ++b) race.write({b, b});
        race.useTrap(0, 10);
        race.useTrap(1, 20);
        race.useTrap(2, 20);
        race.useTrap(6, 20);
        race.beginTiming(1);
    }
    std::string timy(const std::string& channel, std::int64_t units) { return test::timyText(race, channel, units); }
    // A box's prompt as one line (the box wraps it at 80 characters).
    static std::string flat(std::string text) {
        for (char& c : text)
            if (c == '\n') c = ' ';
        return text;
    }
    std::vector<test::ShownBox> errorBoxes() {
        std::vector<test::ShownBox> out;
        for (const auto& b : race.ui.ofKind("button"))
            if (b.title == "Error Message") out.push_back(b);
        return out;
    }
};

TEST_F(SectionsTest, IntermediateTimesSectionTimesAndRanks) {
    race.start(t0);
    race.start(t0 + 2000000);
    EXPECT_EQ(race.split(1, t0 + 3000000), timy("C5", t0 + 3000000) + " Int1    1 30.00");
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2}, {1}, {}}));
    race.split(2, t0 + 5250000);
    race.split(1, t0 + 4812340);  // bib 2: 28.12 at intermediate 1, ahead of bib 1
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {2}, {1}}));

    const RacerRec r1 = race.read(1);
    EXPECT_DOUBLE_EQ(r1.Sect[1].IntTod, 36030.0);
    EXPECT_EQ(r1.Sect[1].IntSec, "00030.00 ");
    EXPECT_EQ(r1.Sect[1].IntDif, std::string(9, ' '));
    EXPECT_EQ(r1.Sect[2].IntSec, "00052.50 ");
    EXPECT_EQ(r1.Sect[2].IntDif, "0022.50  ");
    EXPECT_EQ(r1.SumSect[2].SumSec, "00052.50 ");
    EXPECT_EQ(r1.SumSect[2].SumDif, "0022.50  ");
    EXPECT_EQ(TrimStr(race.blue.CourseTable[2][1].IntervalText), "52.50");

    // Running ranks at intermediate 1: bib 2 (28.12) before bib 1 (30.00).
    SectionRankTables& ranks = race.ranking->sectionRanks();
    EXPECT_EQ(ranks.rowOf(3, 2), 1);
    EXPECT_EQ(ranks.rowOf(3, 1), 2);
    EXPECT_GE(race.view.liveChanges, 3);
    // Everything below the point he reached is cleared for the passing racer.
    EXPECT_EQ(race.ops.clearedSections, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 1}}));

    // The finish takes the racer in the last section.
    race.finish(t0 + 7000000);
    EXPECT_EQ(race.read(1).E1Sec, "00070.00 ");
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {2}, {}}));
}

// A race that keeps thousandths: the record, the row and the log show the
// times at a point to hundredths, rounded half up, and the section time is
// taken from the time above as the record holds it.
TEST_F(SectionsTest, ThousandthsAtAPointAreShownRoundedHalfUp) {
    race.s.KeepDecimals = 3;
    race.start(t0);
    EXPECT_EQ(race.split(1, t0 + 3012500), timy("C5", t0 + 3012500) + " Int1    1 30.13");
    EXPECT_EQ(race.split(2, t0 + 5262500), timy("C6", t0 + 5262500) + " Int2    1 52.63");
    const RacerRec r = race.read(1);
    EXPECT_EQ(r.Sect[1].IntSec, "00030.13 ");
    EXPECT_EQ(r.Sect[2].IntSec, "00052.63 ");
    EXPECT_EQ(r.Sect[2].IntDif, "0022.50  ");  // 52.625 less 30.13: 22.495
    EXPECT_EQ(r.SumSect[2].SumSec, "00052.63 ");
    EXPECT_EQ(r.SumSect[2].SumDif, "0022.50  ");
    EXPECT_EQ(TrimStr(race.blue.CourseTable[2][1].IntervalText), "52.63");
}

TEST_F(SectionsTest, IntermediateAcceptanceDelayAndSwitchedOffPoint) {
    race.start(t0);
    race.start(t0 + 1000000);
    race.split(1, t0 + 2000000);
    // 0.30 s after the last accepted pulse of the point: dropped, as it came.
    EXPECT_EQ(race.split(1, t0 + 2030000), timy("C5", t0 + 2030000));
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2}, {1}, {}}));
    race.split(1, t0 + 2031000);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {2, 1}, {}}));

    race.blue.SectionOn[2] = 'N';
    EXPECT_EQ(race.split(2, t0 + 4000000), timy("C6", t0 + 4000000));
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {2, 1}, {}}));
    // With intermediate 2 off the finish takes the racer of section 1 silently.
    race.finish(t0 + 6000000);
    EXPECT_EQ(race.read(1).E1Sec, "00060.00 ");
    EXPECT_TRUE(race.ui.ofKind("button").empty());
}

// The timing point at the top of the racer's own section switched off after
// he passed it: a pulse further down that finds his section the nearest
// occupied one is his without a question, even with the point just below
// him in use.
TEST_F(SectionsTest, ThePointAboveTheRacersSectionSwitchedOffTakesThePulseSilently) {
    race.start(t0);
    race.split(1, t0 + 2000000);
    ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {1}, {}}));
    race.blue.SectionOn[1] = 'N';
    ASSERT_EQ(race.blue.SectionOn[2], 'Y');
    race.finish(t0 + 6000000);
    EXPECT_TRUE(race.ui.ofKind("button").empty()) << race.ui.lastBoxText();
    EXPECT_EQ(race.read(1).E1Sec, "00060.00 ");
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {}, {}}));
}

TEST_F(SectionsTest, OperatorDecidesAPulseForARacerFurtherUp) {
    race.start(t0);
    // Intermediate 2 fires while the only racer is still before intermediate 1.
    race.ui.buttonAnswers = {1};  // "&No"
    const std::string refused = race.split(2, t0 + 3000000);
    EXPECT_EQ(refused, timy("C6", t0 + 3000000));
    ASSERT_EQ(race.ui.ofKind("button").size(), 1u);
    EXPECT_EQ(flat(race.ui.ofKind("button")[0].text),
              "Pulse from INTERVAL 2 is for Racer 1 on course before INTERVAL 1. Is this correct");
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{1}, {}, {}}));
    EXPECT_EQ(race.log().back(), timy("C6", t0 + 3000000));
    EXPECT_EQ(race.log()[1], "*** P U L S E   I G N O R E D");
    EXPECT_DOUBLE_EQ(race.blue.LastIntPulse[2], 36030.0);  // the delay runs from a refused pulse too

    // "Yes": he passed intermediate 1 unseen; he goes to section 2 with no
    // time at intermediate 1 and so no section time.
    race.ui.buttonAnswers = {0};
    race.split(2, t0 + 4000000);
    EXPECT_EQ(race.ui.ofKind("button")[2].text, "USE F3 - TO DEACTIVATE EYES");
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {}, {1}}));
    const RacerRec r = race.read(1);
    EXPECT_EQ(r.Sect[1].IntSec, std::string(9, ' '));
    EXPECT_EQ(r.Sect[2].IntSec, "00040.00 ");
    EXPECT_EQ(r.Sect[2].IntDif, std::string(9, ' '));

    // A finish for racers only in section 1 asks with the section named.
    race.start(t0 + 5000000);
    race.split(1, t0 + 6000000);
    race.finish(t0 + 7000000);  // bib 1, in section 2, silently
    race.ui.buttonAnswers = {1};
    race.finish(t0 + 8000000);
    EXPECT_EQ(flat(race.ui.lastBoxText()),
              "Pulse from FINISH is for Racer 2 on course after INTERVAL 1. Is this correct");
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {2}, {}}));
}

TEST_F(SectionsTest, FullSectionSkipsTheIntermediatePulse) {
    race.start(t0);
    race.start(t0 + 1000000);
    race.split(1, t0 + 2000000);
    race.blue.MaxPerSection = 1;
    EXPECT_EQ(race.split(1, t0 + 2500000), timy("C5", t0 + 2500000) + " Int1    2 SKIPPED");
    EXPECT_EQ(race.ui.lastBoxText(), "Too Many Racers at INTERMEDIATE 1 PULSE SKIPPED");
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2}, {1}, {}}));
    EXPECT_EQ(race.read(2).Sect[1].IntSec, std::string(9, ' '));
    // One place short of full, the section still takes him.
    race.blue.MaxPerSection = 2;
    race.ui.shown.clear();
    EXPECT_EQ(race.split(1, t0 + 3000000), timy("C5", t0 + 3000000) + " Int1    2 20.00");
    EXPECT_TRUE(race.ui.shown.empty());
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {2, 1}, {}}));
    EXPECT_EQ(TrimStr(race.read(2).Sect[1].IntSec), "00020.00");
}

TEST_F(SectionsTest, SpeedTraps) {
    race.start(t0);
    // Trap 0, 10 m behind the start, 0.5 s after it: 72 km/h.
    EXPECT_EQ(race.speed(0, t0 + 50000), timy("D0", t0 + 50000) + " SpdS    1 72.00");
    EXPECT_EQ(race.blue.CourseTable[0][1].Speed[0], " 72.00");
    RacerRec r = race.read(1);
    EXPECT_EQ(r.Sect[0].TrapSpd, "72.00 ");
    EXPECT_EQ(TrimStr(r.Sect[0].IntSec), "00.50");
    // A second pulse of the trap finds his speed taken: only logged.
    EXPECT_EQ(race.speed(0, t0 + 100000), timy("D0", t0 + 100000));

    // Trap 1 of two racers in section 1 goes to the one who passed last.
    race.start(t0 + 1000000);
    race.split(1, t0 + 2000000);
    race.split(1, t0 + 2500000);
    EXPECT_EQ(race.speed(1, t0 + 2580000), timy("D1", t0 + 2580000) + " Spd1    2 90.00");
    EXPECT_EQ(race.speed(2, t0 + 2600000), timy("D2", t0 + 2600000) + " *** Spd2 SKIPPED");
    EXPECT_EQ(race.read(2).Sect[1].TrapSpd, "90.00 ");
    // The first point has no section time, though bib 1's start trap left a
    // time in the record's point above it.
    EXPECT_EQ(race.read(1).Sect[1].IntDif, std::string(9, ' '));
    EXPECT_EQ(race.read(1).Sect[1].IntSec, "00020.00 ");
    EXPECT_EQ(race.ranking->sectionRanks().rowOf(4, 2), 1);

    // Trap 6: 20 m in 0.85 s after the newest finisher's finish.
    EXPECT_EQ(race.speed(6, t0 + 2700000), timy("D6", t0 + 2700000) + " *** SpdF SKIPPED");
    race.finish(t0 + 5000000);
    EXPECT_EQ(race.speed(6, t0 + 5085000), timy("D6", t0 + 5085000) + " SpdF    1 84.71");
    EXPECT_EQ(race.blue.LastFinishers[1].Speed[6], " 84.71");
    r = race.read(1);
    EXPECT_EQ(r.Sect[6].TrapSpd, "84.71 ");
    EXPECT_EQ(TrimStr(r.Sect[6].IntSec), "00.85");
    EXPECT_DOUBLE_EQ(r.Sect[6].TrapTod, 36050.85);
    const auto log = race.log();
    EXPECT_EQ(log[log.size() - 2], timy("D6", t0 + 5085000) + " IntF    1 00.85");

    // A trap section of exactly 10 s gives no speed; the pulse is still ranked as none.
    race.start(t0 + 6000000);
    EXPECT_EQ(race.speed(0, t0 + 7000000), timy("D0", t0 + 7000000) + " SpdS    3 ");
    EXPECT_EQ(race.read(3).Sect[0].TrapSpd, std::string(6, ' '));
}

// A move asked for a bib beyond the last racer record (typed after the
// command, or asked for): said at once with the bib, and nothing moves; the
// last record's bib is still looked for on course.
TEST_F(SectionsTest, AMoveForABibBeyondTheRacerRecordsIsSaidAndNothingMoves) {
    race.start(t0);
    race.start(t0 + 2000000);
    const auto before = race.onCourse();
    for (const char* bib : {"32768", "99999", "4000000000"}) {
        for (bool up : {true, false}) {
            race.ui.shown.clear();
            race.loop.CommandBib = bib;
            if (up)
                race.pulses.MoveUphill(Course::Blue, race.values[0].lastFinishersCount);
            else
                race.pulses.MoveDownhill(Course::Blue);
            EXPECT_EQ(race.onCourse(), before) << bib;
            ASSERT_EQ(race.ui.ofKind("button").size(), 1u) << bib;
            EXPECT_EQ(race.ui.lastBoxText(), std::string("No racer has bib ") + bib + ": bibs go from 1 to 32767.");
            EXPECT_TRUE(race.loop.CommandBib.empty());
        }
    }
    race.ui.shown.clear();
    race.ops.bibAnswers = {32768};
    race.pulses.MoveUphill(Course::Blue, race.values[0].lastFinishersCount);
    EXPECT_EQ(race.onCourse(), before);
    EXPECT_EQ(race.ui.lastBoxText(), "No racer has bib 32768: bibs go from 1 to 32767.");
    // Bib 32767 is a record: it is looked for on course, and is not there.
    race.ui.shown.clear();
    race.loop.CommandBib = "32767";
    race.pulses.MoveDownhill(Course::Blue);
    EXPECT_EQ(race.onCourse(), before);
    EXPECT_EQ(race.ui.lastBoxText().find("No racer has bib"), std::string::npos) << race.ui.lastBoxText();
}

// The operator's corrections move racers on the Blue course; the live course
// view is told each move: where the racer now stands, and whether he crossed
// a timing point.
TEST_F(SectionsTest, EachCorrectionTellsTheLiveCourseViewWhereTheRacerNowStands) {
    race.start(t0);
    race.start(t0 + 2000000);
    race.start(t0 + 4000000);
    ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{3, 2, 1}, {}, {}}));
    auto& sections = race.live.sections;

    race.ops.bibAnswers = {2};  // 2 lets 1 pass inside the first section
    race.pulses.MoveDownhill(Course::Blue);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{3, 1, 2}, {}, {}}));
    race.ops.bibAnswers = {2};    // the last of the section passes intermediate 1
    race.ui.buttonAnswers = {0};  // "&Yes", the question's cancel button
    race.pulses.MoveDownhill(Course::Blue);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{3, 1}, {2}, {}}));
    race.ops.bibAnswers = {1};  // 1 back behind 3
    race.pulses.MoveUphill(Course::Blue, race.values[0].lastFinishersCount);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{1, 3}, {2}, {}}));
    race.ops.bibAnswers = {2};    // 2 back above intermediate 1
    race.ui.buttonAnswers = {0};  // "&Yes", the question's cancel button
    race.pulses.MoveUphill(Course::Blue, race.values[0].lastFinishersCount);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{1, 3, 2}, {}, {}}));
    EXPECT_EQ(sections, (std::vector<std::string>{"REORDER 0 2 DOWN", "REORDER 1 0 DOWN moved", "REORDER 0 2 UP",
                                                  "REORDER 1 1 UP moved"}));

    // Racer 4 went with racer 1, the newest starter: the start's section is
    // refreshed with him in it.
    sections.clear();
    race.ui.buttonAnswers = {0};  // "&Yes", the question's cancel button
    race.pulses.SameStart(Course::Blue, race.values[0].startedBib, race.values[0].lastStartTime);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4, 3, 2}, {}, {}}));
    EXPECT_EQ(sections, std::vector<std::string>{"REFRESH 0"});

    // A false finish puts racer 2 back as the farthest racer of the last
    // section in use.
    race.split(1, t0 + 6000000);
    race.split(2, t0 + 7000000);
    race.finish(t0 + 9000000);
    ASSERT_EQ(race.values[0].lastFinishersCount, 1);
    sections.clear();
    int alarms = 0;
    ASSERT_TRUE(race.pulses.FalseFinish(Course::Blue, race.values[0].lastFinishersCount, alarms));
    EXPECT_EQ(sections, std::vector<std::string>{"ENTER 2 2"});
}

// The newest starter has passed intermediate 1: the racer who takes his
// start takes his place there, and that section is the one refreshed.
TEST_F(SectionsTest, ASameStartRefreshesTheSectionWhereTheStartWasTaken) {
    race.start(t0);
    race.ops.bibAnswers = {1};
    race.ui.buttonAnswers = {0};  // "&Yes", the question's cancel button
    race.pulses.MoveDownhill(Course::Blue);
    ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {1}, {}}));
    auto& sections = race.live.sections;
    sections.clear();
    race.ui.buttonAnswers = {0};  // "&Yes", the question's cancel button
    race.pulses.SameStart(Course::Blue, race.values[0].startedBib, race.values[0].lastStartTime);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {2}, {}}));
    EXPECT_EQ(sections, std::vector<std::string>{"REFRESH 1"});
}

TEST_F(SectionsTest, GhostRacerMovesDownTheCourseWithoutARecord) {
    int bib = kGhostGateBib;
    std::string none;
    race.pulses.StartRacer(Course::Blue, bib, race.values[0].lastFinishersCount, none);
    EXPECT_EQ(race.inGateBib(), "000");
    EXPECT_EQ(race.start(t0), timy("C0", t0) + " Strt 000");
    EXPECT_EQ(race.inGateBib(), "1");

    SectionRankTables& ranks = race.ranking->sectionRanks();
    const auto before = ranks.INTPOS;
    EXPECT_EQ(race.speed(0, t0 + 50000), timy("D0", t0 + 50000) + " SpdS  000 ");
    EXPECT_EQ(race.split(1, t0 + 3000000), timy("C5", t0 + 3000000) + " Int1  000 30.00");
    EXPECT_EQ(race.speed(1, t0 + 3100000), timy("D1", t0 + 3100000) + " Spd1  000 ");
    EXPECT_EQ(race.blue.CourseTable[1][1].bibText(), "000");
    EXPECT_EQ(TrimStr(race.blue.CourseTable[1][1].IntervalText), "30.00");
    // No record 0 read (no error box), no rank touched, nothing sent live.
    EXPECT_TRUE(errorBoxes().empty());
    EXPECT_EQ(ranks.INTPOS, before);
    EXPECT_EQ(race.view.liveChanges, 1);  // the start only
    EXPECT_TRUE(race.ops.clearedSections.empty());

    const std::string second = race.split(2, t0 + 5000000);
    EXPECT_EQ(race.finish(t0 + 7000000), "");
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {}, {}}));
    EXPECT_TRUE(errorBoxes().empty());

    // No record keeps him: the lines the log keeps of his pulses are what a
    // run continued after a stop reads back as his, and only at their own
    // timing point.
    const std::vector<std::string> log = race.log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(pulseLogBib(race.texts, timy("C0", t0) + " Strt 000", 0), 0);
    EXPECT_EQ(pulseLogBib(race.texts, timy("C5", t0 + 3000000) + " Int1  000 30.00", 1), 0);
    EXPECT_EQ(pulseLogBib(race.texts, second, 2), 0);
    EXPECT_EQ(pulseLogBib(race.texts, log.back(), 6), 0) << log.back();
    EXPECT_EQ(pulseLogBib(race.texts, second, 1), std::nullopt);
    EXPECT_EQ(pulseLogBib(race.texts, log.back(), 0), std::nullopt);
}

// A racer starting run 2 carries his run-1 time on his row with as many
// decimals as the race keeps: three in a race started by one trigger. A
// racer out of run 1 without a time (a DNF who runs run 2) shows none,
// never a run 1 of 0.00.
TEST(Run2Sections, TheRun1TimeOnTheStartRowKeepsTheRacesDecimals) {
    struct Case {
        const char* trigger;
        int decimals;
        const char* run1;
        const char* stat1;
        const char* shown;
    };
    const Case cases[] = {{"Y", 2, "00061.23 ", "   ", "1:01.23"},
                          {"S", 3, "00061.234", "   ", "1:01.234"},
                          {"Y", 2, "         ", "DNF", ""},
                          {"T", 3, "         ", "DNF", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.trigger) + " " + c.run1);
        PulseRace race{{"1-2"}, c.trigger, 2};
        race.s.KeepDecimals = static_cast<std::int16_t>(c.decimals);
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        for (int bib : {1, 2}) {
            RacerRec r = test::makeRacer({bib, bib});
            r.E1Sec = c.run1;
            r.Total = c.run1;
            r.Stat1 = c.stat1;
            r.FinFlg = 1;
            race.writeRecord(bib, r);
        }
        race.beginTiming(1);
        race.start(todUnits(12, 0, 0));
        EXPECT_EQ(TrimStr(race.blue.CourseTable[0][1].Run1Text), c.shown);
    }
}

TEST(Run2Sections, BothRunsTogetherAtEveryPoint) {
    PulseRace race{{"1-3"}, "Y", 2, 2};
    auto ran = [&](int bib, const char* run1, const char* atInt1, const char* atInt2, const char* dif2) {
        RacerRec r = test::makeRacer({bib, bib});
        r.E1Sec = run1;
        r.Total = run1;
        r.Run1Sect[1].IntSec = atInt1;
        r.Run1Sect[2].IntSec = atInt2;
        r.Run1Sect[2].IntDif = dif2;
        r.FinFlg = 1;
        race.writeRecord(bib, r);
    };
    ran(1, "00061.23 ", "00029.00 ", "00071.00 ", "0021.00  ");
    ran(2, "00062.00 ", "00030.00 ", "00072.00 ", "0022.00  ");
    ran(3, "00063.00 ", "00031.00 ", "00073.00 ", "0023.00  ");
    race.beginTiming(1);

    const auto t0 = todUnits(12, 0, 0);
    race.start(t0);
    // Bib 1 starts run 2 with his run-1 time on his row.
    EXPECT_EQ(TrimStr(race.blue.CourseTable[0][1].Run1Text), "1:01.23");
    EXPECT_EQ(race.read(1).E1Sec, "00061.23 ");
    race.split(1, t0 + 3000000);
    race.split(2, t0 + 5000000);
    RacerRec r = race.read(1);
    // At intermediate 1 the whole run-1 time plus the run-2 time so far.
    EXPECT_EQ(r.SumSect[1].SumSec, "00091.23 ");
    // At intermediate 2 the run-1 time there plus the run-2 time; the
    // sections of both runs added.
    EXPECT_EQ(r.Sect[2].IntDif, "0020.00  ");
    EXPECT_EQ(r.SumSect[2].SumSec, "00121.00 ");
    EXPECT_EQ(r.SumSect[2].SumDif, "0041.00  ");

    // Bib 2 reaches intermediate 2 without a time at intermediate 1: no
    // combined values, ranked without a time, the live link not told.
    race.start(t0 + 1000000);
    race.blue.SectionOn[1] = 'N';
    const int liveBefore = race.view.liveChanges;
    race.split(2, t0 + 8000000);
    r = race.read(2);
    EXPECT_EQ(r.Sect[2].IntSec, "00070.00 ");
    EXPECT_EQ(r.SumSect[2].SumSec, std::string(9, ' '));
    EXPECT_EQ(r.SumSect[2].SumDif, std::string(9, ' '));
    EXPECT_EQ(race.view.liveChanges, liveBefore);
}

}  // namespace
}  // namespace vexal
