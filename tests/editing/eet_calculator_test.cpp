// The EET calculator over a real race: its opening questions (the report
// title, the category picked as the reports pick theirs, the run, the kind),
// the references around the racer in start order, hand times typed for every
// row, the EET applied to the racer's record and the report written when the
// operator has done.

#include "editing/eet_calculator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <iostream>

#include "common/written_names.h"
#include "editing/eet_rig.h"
#include "support/plants.h"

namespace vexal::test {
namespace {

std::string tod(double seconds) {
    return SecsToTime(seconds, 3, 1);
}

std::vector<std::string> referenceBibs(const EetCalculator& calc) {
    std::vector<std::string> refs;
    for (int row = 1; row <= 10; ++row) refs.push_back(calc.rows[static_cast<std::size_t>(row)].bib);
    return refs;
}

TEST(EetCalculator, TheOpeningAsksTheReportTitleThenOneCategoryAsTheReportsDo) {
    EetRig t;
    t.run1Finished(15);
    // An empty title and a category the race does not have are asked again.
    t.race.ui.inputAnswers = {InputBoxAnswer{1, ""}, InputBoxAnswer{1, "Club Race"}, InputBoxAnswer{1, "3"},
                              InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "15"}};
    t.race.ui.buttonAnswers = {1, 1, 1, 1};  // the two messages, category 1 is right, hand times
    EetCalculator calc(t.util, t.backup);
    ASSERT_TRUE(calc.Load());
    EXPECT_EQ(calc.EetCategory, 1);
    EXPECT_EQ(calc.EetRun, 1);
    EXPECT_EQ(calc.EetCalcType, "H");
    std::vector<std::string> asked;
    for (const auto& b : t.race.ui.shown)
        if (b.kind != "flash" && b.kind != "sound") asked.push_back(b.text);
    EXPECT_EQ(asked,
              (std::vector<std::string>{
                  "Enter Name of Race for Report Title",
                  "Name of Race MUST be Entered",
                  "Enter Name of Race for Report Title",
                  "Calculate EET for Category Number",
                  "No Such Category",
                  "Calculate EET for Category Number",
                  "Calculate an EET for Category < 1 > Correct",
                  "Enter Calculation Type\nHand = Hand Time to Primary\nSecondary = Secondary (Backup)  to Primary",
                  "Calculate the EET for Bib #",
              }));
    // The notice beside the category question names the calculation's file.
    ASSERT_EQ(t.race.ui.ofKind("flash").size(), 1u);
    EXPECT_NE(t.race.ui.ofKind("flash")[0].text.find("DO NOT CALCULATE  M A L E  and  F E M A L E"), std::string::npos);
    EXPECT_NE(t.race.ui.ofKind("flash")[0].text.find("OUTPUT FILE NAME WILL BE  < race.EET >"), std::string::npos);
    EXPECT_FALSE(t.race.ui.flashVisible);
    // The report's title block and heading are the calculation's.
    const ReportHeading& h = t.util.frame.heading;
    EXPECT_EQ(h.titles[2], "Equivalent Electronic Times (EET)");
    EXPECT_EQ(h.titles[3], "Club Race");
    EXPECT_EQ(h.subtitle, "Equivalent Electronic Times (EET)");
    EXPECT_EQ(h.columns, "CALCULATIONS FOR RUN < 1 >");
    EXPECT_EQ(t.util.UtilCatCount, 1);
    EXPECT_EQ(t.util.UtilCatPads[1], 0);
}

TEST(EetCalculator, ACancelledOpeningQuestionClosesTheCalculator) {
    struct Case {
        const char* name;
        std::vector<InputBoxAnswer> inputs;
        std::vector<int> buttons;
        const char* lastAsked;
    } cases[] = {
        {"the report title", {}, {}, "Enter Name of Race for Report Title"},
        {"the category", {{1, "Club Race"}}, {}, "Calculate EET for Category Number"},
        {"the category not confirmed",
         {{1, "Club Race"}, {1, "1"}},
         {0},
         "Calculate an EET for Category < 1 > Correct"},
        {"the kind", {{1, "Club Race"}, {1, "1"}}, {1, 0}, "Enter Calculation Type"},
        {"the racer's bib", {{1, "Club Race"}, {1, "1"}}, {1, 1}, "Calculate the EET for Bib #"},
    };
    for (const auto& c : cases) {
        EetRig t;
        t.run1Finished(15);
        t.race.ui.inputAnswers.assign(c.inputs.begin(), c.inputs.end());
        t.race.ui.buttonAnswers.assign(c.buttons.begin(), c.buttons.end());
        EetCalculator calc(t.util, t.backup);
        EXPECT_FALSE(calc.Load()) << c.name;
        EXPECT_TRUE(calc.closed) << c.name;
        EXPECT_EQ(t.race.ui.lastBoxText().rfind(c.lastAsked, 0), 0u) << c.name << ": " << t.race.ui.lastBoxText();
        EXPECT_FALSE(t.race.ui.flashVisible) << c.name;
    }
}

TEST(EetCalculator, HandTimesOfTenReferencesGiveTheRacerHisTime) {
    EetRig t;
    t.run1Finished(15);
    t.answerOpening("1", 1, "15");
    EetCalculator calc(t.util, t.backup);
    ASSERT_TRUE(calc.Load());
    EXPECT_EQ(calc.EetBibText, "15");
    EXPECT_EQ(referenceBibs(calc),
              (std::vector<std::string>{"10", "11", "12", "13", "14", "16", "17", "18", "19", "20"}));
    EXPECT_EQ(calc.rows[1].primary, "60.100");

    // The hand net times: 0.05 s short for the first five, 0.04 s for the others.
    for (int row = 1; row <= 10; ++row) {
        const int bib = std::stoi(calc.rows[static_cast<std::size_t>(row)].bib);
        const double net = 60 + bib / 100.0 - (row <= 5 ? 0.05 : 0.04);
        calc.FinishLeft(row, tod(36000 + net));
        calc.StartLeft(row, "10:00:00.000");
    }
    EXPECT_FALSE(calc.okayEnabled);  // the racer's own hand times are missing
    // An unfinished calculation is never applied: nothing is asked or stored.
    const RacerRec unapplied = t.race.racer(15);
    std::size_t boxesShown = t.race.ui.shown.size();
    t.race.ui.buttonAnswers = {0, 0};
    calc.Apply(noWindow);
    EXPECT_EQ(t.race.ui.shown.size(), boxesShown);
    EXPECT_EQ(t.race.racer(15), unapplied);
    EXPECT_FALSE(calc.closed);
    calc.FinishLeft(0, "10:01:02");
    EXPECT_EQ(calc.rows[0].finish, "10:01:02.000");
    calc.StartLeft(0, "10:00:00");
    ASSERT_TRUE(calc.okayEnabled);
    EXPECT_EQ(calc.rows[1].diff, "0.05");
    EXPECT_EQ(calc.rows[6].diff, "0.04");
    EXPECT_EQ(calc.result.CalcDiff, "0.05");  // 0.045 rounded half up
    EXPECT_EQ(calc.result.CalcPrim, "1:02.05");

    // "Apply ... Now ?" names "&No" and puts Yes on its other button; then no other EET.
    t.race.ui.buttonAnswers = {0, 0};
    calc.Apply(noWindow);
    EXPECT_TRUE(calc.closed);
    const RacerRec r = t.race.racer(15);
    EXPECT_EQ(r.E1Sec, "00062.05 ");
    EXPECT_EQ(r.Total, "00062.05 ");
    EXPECT_EQ(r.Stat1, "HND");
    EXPECT_EQ(r.H1FTod, "10:01:02.000");
    EXPECT_EQ(r.H1STod, "10:00:00.000");
    ASSERT_EQ(t.viewed, std::vector<std::string>{t.reportPath("EE1")});
    const std::string report = TempDir::readFile(t.viewed[0]);
    EXPECT_NE(report.find("Club Race"), std::string::npos);
    EXPECT_NE(report.find("Calculation for Bib# '15'"), std::string::npos);
    EXPECT_NE(report.find("CALCULATIONS FOR RUN < 1 >"), std::string::npos);
    EXPECT_NE(report.find("      15 = 10:01:02.000 - 10:00:00.000 =  62.000  +    0.05  = 1:02.05"), std::string::npos);
    // The references' records are only read.
    EXPECT_EQ(t.race.racer(10).Stat1, "   ");
    // Once the calculator has closed, its EET is not applied again.
    const RacerRec applied = t.race.racer(15);
    boxesShown = t.race.ui.shown.size();
    t.race.ui.buttonAnswers = {0, 0};
    calc.Apply(noWindow);
    EXPECT_EQ(t.race.ui.shown.size(), boxesShown);
    EXPECT_EQ(t.race.racer(15), applied);
    EXPECT_EQ(t.viewed.size(), 1u);
}

// The other run hand-timed by an earlier EET ("HND") is a time like any
// other: the total is that run's time plus the EET just applied, in either
// direction, and the total key is the better of the two runs.
// Whatever stands at the report's name when an EET of run 1 or run 2 is
// applied (a link, a second name of a file elsewhere, a FIFO, a folder) is
// never written through and never waited on: the report is refused with its
// file named, or an ordinary file of the report's own takes the name.
TEST(EetCalculator, NothingIsWrittenThroughWhatStandsAtTheReportsName) {
    ::alarm(60);  // a FIFO waited on would hold the test: it ends it instead
    for (const written::Name& name : {written::EetReportRun1, written::EetReportRun2}) {
        const int run = name.ext == written::EetReportRun1.ext ? 1 : 2;
        for (Plant plant : kEveryPlant) {
            SCOPED_TRACE(std::string(name.what) + ": " + plantName(plant));
            EetRig t;
            if (run == 1) {
                t.run1Finished(15);
                t.answerOpening("1", 1, "15");
            } else {
                t.settingsOfRace.CurRun = 2;
                for (int bib = 1; bib <= 30; ++bib) {
                    RacerRec r = t.race.racer(bib);
                    r.E1Sec = STRNUM(60, 5, 2);
                    r.Start2 = fitText(std::to_string(31 - bib), r.Start2.size());
                    if (bib != 15) {
                        r.S2Tod = 40000 + bib;
                        r.F2Tod = 40000 + bib + 61;
                        r.E2Sec = STRNUM(61, 5, 2);
                    }
                    t.race.write(bib, r);
                }
                t.race.ui.inputAnswers = {InputBoxAnswer{1, "Club Race"}, InputBoxAnswer{1, "1"},
                                          InputBoxAnswer{1, "15"}};
                t.race.ui.buttonAnswers = {1, 2, 1};  // category 1 is right; run 2; hand times
            }
            TempDir elsewhere;
            const Planted planted(plant, t.reportPath(name.ext.data()), t.settingsOfRace.RaceFilePath, elsewhere);
            EetCalculator calc(t.util, t.backup);
            ASSERT_TRUE(calc.Load());
            for (int row = 1; row <= 10; ++row) {
                calc.FinishLeft(row, tod(36000 + 61 + row / 100.0));
                calc.StartLeft(row, "10:00:00.000");
            }
            calc.FinishLeft(0, "10:01:02");
            calc.StartLeft(0, "10:00:00");
            ASSERT_TRUE(calc.okayEnabled);
            t.race.ui.buttonAnswers = {0, 0};
            calc.Apply(noWindow);
            const bool refused = t.viewed.empty();
            std::vector<std::string> said;
            for (const ShownBox& b : t.race.ui.shown) said.push_back(b.text);
            planted.victimsKept();
            const std::string verdict = planted.verdict(refused, said);
            EXPECT_NE(verdict, "NEITHER") << (said.empty() ? std::string("nothing said") : said.back());
            if (!refused) {
                EXPECT_NE(TempDir::readFile(planted.name()).find("Calculation for Bib# '15'"), std::string::npos);
            }
            std::cout << name.what << " (" << name.ext << ") | " << plantName(plant) << " | " << verdict << "\n";
        }
    }
    ::alarm(0);
}

TEST(EetCalculator, AnEetBesideAHandTimedOtherRunTotalsBothRuns) {
    struct Case {
        int run;                        // the run the EET is worked out for
        const char* otherTime;          // the other run, an earlier EET
        const char *eet, *total, *key;  // the racer's record afterwards
    } cases[] = {
        {2, "00060.00 ", "00061.47 ", "00121.47 ", "00060.00 "},
        {1, "00062.00 ", "00061.47 ", "00123.47 ", "00061.47 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        EetRig t;
        t.settingsOfRace.CurRun = 2;
        for (int bib = 1; bib <= 30; ++bib) {
            RacerRec r = t.race.racer(bib);
            r.Start1 = rightText(std::to_string(bib), 3);
            r.Start2 = rightText(std::to_string(bib), 3);
            if (bib != 15) {
                r.S1Tod = 36000 + 30 * bib;
                r.F1Tod = r.S1Tod + 61;
                r.E1Sec = STRNUM(61, 5, 2);
                r.S2Tod = 40000 + 30 * bib;
                r.F2Tod = r.S2Tod + 61;
                r.E2Sec = STRNUM(61, 5, 2);
                r.FinFlg = 2;
            } else {
                // His other run was an EET already.
                (c.run == 2 ? r.E1Sec : r.E2Sec) = c.otherTime;
                (c.run == 2 ? r.Stat1 : r.Stat2) = "HND";
                (c.run == 2 ? r.Edit1 : r.Edit2) = "H";
                r.Total = c.otherTime;
            }
            t.race.write(bib, r);
        }
        t.race.ui.inputAnswers = {InputBoxAnswer{1, "Club Race"}, InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "15"}};
        t.race.ui.buttonAnswers = {1, c.run, 1};  // category 1 is right; the run; hand times
        EetCalculator calc(t.util, t.backup);
        ASSERT_TRUE(calc.Load());
        ASSERT_EQ(calc.EetRun, c.run);
        // Each reference's hand time equals his electronic time; the racer's
        // own hand times give 61.47.
        for (int row = 1; row <= 10; ++row) {
            calc.FinishLeft(row, "10:01:01.000");
            calc.StartLeft(row, "10:00:00.000");
        }
        calc.FinishLeft(0, "10:01:01.470");
        calc.StartLeft(0, "10:00:00.000");
        ASSERT_TRUE(calc.okayEnabled);
        ASSERT_EQ(calc.result.CalcPrim, "1:01.47");
        t.race.ui.buttonAnswers = {0, 0};  // apply now: Yes; another: No
        calc.Apply(noWindow);
        const RacerRec r = t.race.racer(15);
        EXPECT_EQ(c.run == 2 ? r.E2Sec : r.E1Sec, c.eet);
        EXPECT_EQ(c.run == 2 ? r.E1Sec : r.E2Sec, c.otherTime);
        EXPECT_EQ(r.Stat1, "HND");
        EXPECT_EQ(r.Stat2, "HND");
        EXPECT_EQ(r.Total, c.total);
        EXPECT_EQ(r.TotalKey, c.key);
    }
}

// Run 2 of a race in its second run: the references are the racers who
// started run 2 around him; one who has no run-2 start yet is passed over,
// and nobody's record is written by the choice.
TEST(EetCalculator, InRunTwoTheReferencesAreTheRacersWhoStartedItAndNoRecordIsWritten) {
    EetRig t;
    t.settingsOfRace.CurRun = 2;
    for (int bib = 1; bib <= 30; ++bib) {
        RacerRec r = t.race.racer(bib);
        r.E1Sec = STRNUM(60, 5, 2);
        r.Start2 = fitText(std::to_string(31 - bib), r.Start2.size());  // run 2 in reverse order
        if (bib != 17 && bib != 15) {
            r.S2Tod = 40000 + bib;
            r.F2Tod = 40000 + bib + 61;
            r.E2Sec = STRNUM(61, 5, 2);
        }
        t.race.write(bib, r);
    }
    std::vector<RacerRec> before;
    for (int bib = 1; bib <= 30; ++bib) before.push_back(t.race.racer(bib));
    t.race.ui.inputAnswers = {InputBoxAnswer{1, "Club Race"}, InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "15"}};
    t.race.ui.buttonAnswers = {1, 2, 1};  // category 1 is right; run 2; hand times
    EetCalculator calc(t.util, t.backup);
    ASSERT_TRUE(calc.Load());
    EXPECT_EQ(calc.EetRun, 2);
    EXPECT_EQ(t.util.frame.heading.columns, "CALCULATIONS FOR RUN < 2 >");
    // The run is asked with a button for each run, run 1 first.
    const auto runAsked = std::find_if(t.race.ui.shown.begin(), t.race.ui.shown.end(), [](const ShownBox& b) {
        return b.text == "Calculate Electronic Times for which Run";
    });
    ASSERT_NE(runAsked, t.race.ui.shown.end());
    ASSERT_GE(runAsked->buttons.size(), 2u);
    EXPECT_EQ(runAsked->buttons[0], "Run 1");
    EXPECT_EQ(runAsked->buttons[1], "Run 2");
    // Bib 15 starts 16th: before him 21 to 16 but 17, who has no run-2 start.
    EXPECT_EQ(referenceBibs(calc),
              (std::vector<std::string>{"21", "20", "19", "18", "16", "14", "13", "12", "11", "10"}));
    EXPECT_EQ(calc.rows[1].primary, "61.000");
    for (int bib = 1; bib <= 30; ++bib)
        EXPECT_EQ(t.race.racer(bib), before[static_cast<std::size_t>(bib - 1)]) << "bib " << bib;
}

// A racer with no start position leaves a gap in the start order; the
// racers who started after the gap are still taken.
TEST(EetCalculator, AGapInTheStartOrderDoesNotHideTheLastStarters) {
    EetRig t;
    t.run1Finished(29);
    t.blank(3, &RacerRec::Start1);
    t.answerOpening("1", 1, "29");
    EetCalculator calc(t.util, t.backup);
    ASSERT_TRUE(calc.Load());
    EXPECT_EQ(referenceBibs(calc),
              (std::vector<std::string>{"20", "21", "22", "23", "24", "25", "26", "27", "28", "30"}));
}

// Hand times for every row: each reference 0.05 s short of his electronic
// time, the racer's own hand net time 62.000 s; the EET is 1:02.05.
void typeHandTimes(EetCalculator& calc) {
    calc.FinishLeft(0, "10:01:02");
    calc.StartLeft(0, "10:00:00");
    for (int row = 1; row <= 10; ++row) {
        const double primary = TimeToSecs(calc.rows[static_cast<std::size_t>(row)].primary);
        calc.FinishLeft(row, tod(36000 + primary - 0.05));
        calc.StartLeft(row, "10:00:00");
    }
}

// Another EET in the same opening: both are stored and both blocks go on the
// one page of the report written when the operator has done; cancelling the
// further racer's bib instead stores the EET but writes no report.
TEST(EetCalculator, AnotherEetInTheSameOpeningJoinsTheReport) {
    for (const bool second : {true, false}) {
        EetRig t;
        t.run1Finished(15);
        t.blank(25, &RacerRec::E1Sec);
        t.answerOpening("1", 1, "15");
        EetCalculator calc(t.util, t.backup);
        ASSERT_TRUE(calc.Load());
        typeHandTimes(calc);
        ASSERT_EQ(calc.result.CalcPrim, "1:02.05");
        // Apply: Yes; another: Yes; the next racer's bib or none.
        t.race.ui.buttonAnswers = {0, 1};
        t.race.ui.inputAnswers.clear();
        if (second) t.race.ui.inputAnswers = {InputBoxAnswer{1, "25"}};
        calc.Apply(noWindow);
        EXPECT_EQ(t.race.racer(15).E1Sec, "00062.05 ");
        if (!second) {
            EXPECT_TRUE(calc.closed);
            EXPECT_TRUE(t.viewed.empty());
            EXPECT_FALSE(std::filesystem::exists(t.reportPath("EE1")));
            continue;
        }
        ASSERT_FALSE(calc.closed);
        EXPECT_EQ(calc.EetBibText, "25");
        EXPECT_FALSE(calc.okayEnabled);
        // Nothing of the last racer's calculation stands beside the next one.
        EXPECT_EQ(calc.result.Calculated, "");
        EXPECT_EQ(calc.result.CalcDiff, "");
        EXPECT_EQ(calc.result.CalcPrim, "");
        EXPECT_EQ(calc.rows[1].bib, "20");
        typeHandTimes(calc);
        t.race.ui.buttonAnswers = {0, 0};  // apply: Yes; another: No
        calc.Apply(noWindow);
        EXPECT_TRUE(calc.closed);
        EXPECT_EQ(t.race.racer(25).E1Sec, "00062.05 ");
        ASSERT_EQ(t.viewed.size(), 1u);
        const std::string report = TempDir::readFile(t.viewed[0]);
        const auto first = report.find("Calculation for Bib# '15'");
        const auto next = report.find("Calculation for Bib# '25'");
        ASSERT_NE(first, std::string::npos);
        ASSERT_NE(next, std::string::npos);
        EXPECT_LT(first, next);
        EXPECT_EQ(std::count(report.begin(), report.end(), '\f'), 1) << "one page";
        EXPECT_NE(report.find("BIB#  30 =  60.300 - (10:01:00.250 - 10:00:00.000 =  60.250) =   0.05 "),
                  std::string::npos);
    }
}

TEST(EetCalculator, AReferenceWithoutATimeStopsTheCalculation) {
    EetRig t;
    t.run1Finished(15);
    t.blank(12, &RacerRec::E1Sec);
    t.answerOpening("1", 1, "15");
    EetCalculator calc(t.util, t.backup);
    EXPECT_FALSE(calc.Load());
    EXPECT_TRUE(calc.closed);
    EXPECT_EQ(t.race.ui.lastBoxText(), "Bib has NO Primary Time");
}

TEST(EetCalculator, RowsRefuseARepeatedBibAndAStartAfterTheFinish) {
    EetRig t;
    t.run1Finished(15);
    t.answerOpening("1", 1, "15");
    EetCalculator calc(t.util, t.backup);
    ASSERT_TRUE(calc.Load());
    // The racer himself (row 0), or the reference of the first or the last
    // row, typed into another row.
    for (const auto& [typedRow, heldRow] : std::vector<std::pair<int, int>>{{3, 0}, {3, 1}, {3, 10}, {10, 1}, {1, 10}}) {
        SCOPED_TRACE("row " + std::to_string(typedRow) + " given the bib of row " + std::to_string(heldRow));
        const std::string kept = calc.rows[static_cast<std::size_t>(typedRow)].bib;
        calc.rows[static_cast<std::size_t>(typedRow)].bib = calc.rows[static_cast<std::size_t>(heldRow)].bib;
        t.race.ui.shown.clear();
        EXPECT_FALSE(calc.CheckReferenceBib(typedRow));
        EXPECT_EQ(t.race.ui.lastBoxText(), "Can Not Enter Same Bib# Twice");
        EXPECT_EQ(calc.rows[static_cast<std::size_t>(typedRow)].bib, "");
        calc.rows[static_cast<std::size_t>(typedRow)].bib = kept;
    }
    calc.rows[3].bib = "21";
    EXPECT_TRUE(calc.CheckReferenceBib(3));
    calc.FinishLeft(1, "10:01:00");
    calc.StartLeft(1, "10:01:00");
    EXPECT_EQ(t.race.ui.lastBoxText(), "ERROR - Finish Time > Start Time");
    EXPECT_TRUE(calc.rows[1].secondary.empty());
}

// The start fields of the rows: a backup timer's typed run times stand
// against 00:00:00.000 when the calculator opens, and Clear All blanks
// every row, giving zero starts again only when the backup timer's file
// was loaded. A typed backup calculation cleared once stores a blank start.
TEST(EetCalculator, StartsOfTheRowsAtOpeningAndAfterClearAll) {
    struct Case {
        const char* name;
        int kind;   // 1 hand, 2 backup timer
        bool file;  // the backup timer's run file loaded
        const char *opened, *cleared, *storedStart;
    } cases[] = {
        {"hand times", 1, false, "", "", "10:00:00.000"},
        {"backup times typed", 2, false, "00:00:00.000", "", "            "},
        {"backup timer file", 2, true, "00:00:00.000", "00:00:00.000", "00:00:00.000"},
    };
    for (const auto& c : cases) {
        EetRig t;
        t.run1Finished(15);
        t.answerOpening("1", c.kind, "15");
        if (c.file) t.race.ui.buttonAnswers.push_back(1);  // "Do You Have a Secondary Timer File": Yes
        t.backup.discGender = "MGS";
        t.backup.lines.emplace();
        for (int bib = 1; bib <= 30; ++bib)
            t.backup.lines->push_back("MGS1,01-01-2000," + std::to_string(bib) + "," + std::to_string(60 + bib) +
                                      ",,,,,");
        EetCalculator calc(t.util, t.backup);
        ASSERT_TRUE(calc.Load()) << c.name;
        ASSERT_EQ(calc.SecondaryFileLoaded, c.file) << c.name;
        for (int row = 1; row <= 10; ++row)
            EXPECT_EQ(calc.rows[static_cast<std::size_t>(row)].start, c.opened) << c.name;
        t.race.ui.inputAnswers = {};
        calc.ClearAll();
        ASSERT_FALSE(calc.closed) << c.name;
        for (int row = 1; row <= 10; ++row)
            EXPECT_EQ(calc.rows[static_cast<std::size_t>(row)].start, c.cleared) << c.name;
        if (!c.file) {
            // The rows typed again after the clear.
            for (int row = 0; row <= 10; ++row) {
                const std::size_t r = static_cast<std::size_t>(row);
                const std::string net = row == 0 ? "62" : TrimStr(calc.rows[r].primary);
                calc.FinishLeft(row, c.kind == 1 ? tod(36000 + TimeToSecs(net)) : net);
                if (c.kind == 1) calc.StartLeft(row, "10:00:00");
            }
        }
        ASSERT_TRUE(calc.okayEnabled) << c.name;
        t.race.ui.buttonAnswers = {0, 0};  // Apply: Yes; another EET: No
        calc.Apply(noWindow);
        EXPECT_EQ(t.race.racer(15).H1STod, c.storedStart) << c.name;
    }
}

// Both runs of a race in its second run: every racer but 15 timed in both,
// run 1 in 60 s plus his bib in hundredths, run 2 in 61 s plus them, in bib
// order in both runs.
void bothRunsTimed(EetRig& t) {
    t.settingsOfRace.CurRun = 2;
    for (int bib = 1; bib <= 30; ++bib) {
        RacerRec r = t.race.racer(bib);
        r.Start1 = rightText(std::to_string(bib), 3);
        r.Start2 = rightText(std::to_string(bib), 3);
        if (bib != 15) {
            r.S1Tod = 36000 + 30 * bib;
            r.F1Tod = r.S1Tod + 60 + bib / 100.0;
            r.E1Sec = STRNUM(60 + bib / 100.0, 5, 2);
            r.S2Tod = 40000 + 30 * bib;
            r.F2Tod = r.S2Tod + 61 + bib / 100.0;
            r.E2Sec = STRNUM(61 + bib / 100.0, 5, 2);
        }
        t.race.write(bib, r);
    }
}

// The racer's bib is asked until it is one of the category's; a racer with
// a run time is taken only when the operator says so.
TEST(EetCalculator, TheRacersBibIsOneOfTheCategoryAndATimedRacerIsAskedAbout) {
    struct Case {
        const char* name;
        int untimed;                    // the racer without a run-1 time (0: none)
        std::vector<std::string> bibs;  // typed in turn
        std::deque<int> answers;        // after the opening's: messages and the time question
        const char* taken;
        std::vector<std::string> said;  // what the boxes said after the first bib question
    } cases[] = {
        {"another category, then a timed racer refused, then the racer",
         15,
         {"45", "12", "15"},
         {0, 1},
         "15",
         {"Bib Not in Category 1", "Calculate the EET for Bib #", "Racer's Time Seems Valid - Calculate EET Anyway",
          "Calculate the EET for Bib #"}},
        {"a timed racer taken all the same", 0, {"12"}, {0}, "12", {"Racer's Time Seems Valid - Calculate EET Anyway"}},
    };
    for (const auto& c : cases) {
        EetRig t;
        t.run1Finished(c.untimed);
        t.answerOpening("1", 1, c.bibs[0]);
        for (std::size_t i = 1; i < c.bibs.size(); ++i) t.race.ui.inputAnswers.push_back(InputBoxAnswer{1, c.bibs[i]});
        for (int a : c.answers) t.race.ui.buttonAnswers.push_back(a);
        EetCalculator calc(t.util, t.backup);
        ASSERT_TRUE(calc.Load()) << c.name;
        EXPECT_EQ(calc.EetBibText, c.taken) << c.name;
        std::vector<std::string> said;
        bool asked = false;
        for (const auto& b : t.race.ui.shown) {
            if (b.kind == "flash" || b.kind == "sound") continue;
            if (asked) said.push_back(b.text);
            asked = asked || b.text == "Calculate the EET for Bib #";
        }
        EXPECT_EQ(said, c.said) << c.name;
    }
}

// A reference typed into a row is refused for a status, a hand mark or no
// time in the run of the calculation, and only in that run.
TEST(EetCalculator, AReferenceIsRefusedForWhatHisRecordHoldsInTheRunOfTheCalculation) {
    struct Case {
        int run;
        int bib;
        std::string RacerRec::*field;
        const char* value;
        const char* said;  // "" when the bib is taken
    } cases[] = {
        {1, 25, &RacerRec::Stat1, "DNF", "Racer's Status is DNF - Can NOT be Used"},
        {1, 25, &RacerRec::H1Calc, "*", "Racer has a Hand Time - Can NOT be Used"},
        {1, 25, &RacerRec::E1Sec, "", "Bib has NO Primary Time"},
        {1, 25, &RacerRec::Stat2, "DSQ", ""},
        {1, 25, &RacerRec::H2Calc, "*", ""},
        {1, 25, &RacerRec::E2Sec, "", ""},
        {2, 25, &RacerRec::Stat2, "DSQ", "Racer's Status is DSQ - Can NOT be Used"},
        {2, 25, &RacerRec::H2Calc, "*", "Racer has a Hand Time - Can NOT be Used"},
        {2, 25, &RacerRec::E2Sec, "", "Bib has NO Primary Time"},
        {2, 25, &RacerRec::Stat1, "DNF", ""},
        {2, 25, &RacerRec::H1Calc, "*", ""},
        {2, 25, &RacerRec::E1Sec, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.run) + " " + c.value + " " + c.said);
        EetRig t;
        bothRunsTimed(t);
        t.race.ui.inputAnswers = {InputBoxAnswer{1, "Club Race"}, InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "15"}};
        t.race.ui.buttonAnswers = {1, c.run, 1};  // category 1 is right; the run; hand times
        EetCalculator calc(t.util, t.backup);
        ASSERT_TRUE(calc.Load());
        RacerRec r = t.race.racer(c.bib);
        r.*(c.field) = fitText(c.value, (r.*(c.field)).size());
        t.race.write(c.bib, r);
        const std::size_t seen = t.race.ui.shown.size();
        calc.rows[3].bib = std::to_string(c.bib);
        EXPECT_EQ(calc.CheckReferenceBib(3), *c.said == 0);
        if (*c.said) {
            EXPECT_EQ(t.race.ui.lastBoxText(), c.said);
        } else {
            EXPECT_EQ(t.race.ui.shown.size(), seen);
            EXPECT_EQ(calc.rows[3].primary, c.run == 1 ? "60.250" : "61.250");
        }
    }
}

// A backup timer's run file fills every row at opening, in run 1 and run 2:
// each row's net time is its finish less its start, the difference its
// electronic time less that, and the EET is shown at once. A racer the file
// does not time and who has no backup time of his own closes the calculator.
TEST(EetCalculator, ABackupTimersFileFillsTheRowsOfEitherRun) {
    struct Case {
        const char* name;
        int run;
        bool racerInFile;
        const char* racerFinish;  // his own stored backup times ("" none)
        const char* racerStart;
        const char* secondary;  // the racer's net time shown; "" the calculator closes
        const char* eet;
    } cases[] = {
        {"run 1", 1, true, "", "", "62.000", "1:02.10"},
        {"run 2", 2, true, "", "", "62.000", "1:02.10"},
        {"run 1, the racer's own earlier times", 1, false, "10:01:03.500", "10:00:00.250", "63.250", "1:03.35"},
        {"run 2, no time for the racer", 2, false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EetRig t;
        bothRunsTimed(t);
        if (*c.racerFinish) {
            RacerRec r = t.race.racer(15);
            (c.run == 2 ? r.H2FTod : r.H1FTod) = c.racerFinish;
            (c.run == 2 ? r.H2STod : r.H1STod) = c.racerStart;
            t.race.write(15, r);
        }
        t.race.ui.inputAnswers = {InputBoxAnswer{1, "Club Race"}, InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "15"}};
        t.race.ui.buttonAnswers = {1, c.run, 2, 1};  // category 1; the run; backup timer; a file: Yes
        t.backup.discGender = "MGS";
        // Each reference 0.10 s short of his electronic time in the run;
        // the other run's fields hold times that must not be taken.
        t.backup.lines.emplace();
        for (int bib = 1; bib <= 30; ++bib) {
            if (bib == 15 && !c.racerInFile) continue;
            const double mine = bib == 15 ? 62 : (c.run == 1 ? 60 : 61) + bib / 100.0 - 0.1;
            const std::string t1 = STRNUM(c.run == 1 ? mine : 99, -3, 3);
            const std::string t2 = STRNUM(c.run == 2 ? mine : 99, -3, 3);
            t.backup.lines->push_back("MGS" + std::to_string(c.run) + ",01-01-2000," + std::to_string(bib) + "," + t1 +
                                      ",,," + t2 + ",,");
        }
        EetCalculator calc(t.util, t.backup);
        if (!*c.secondary) {
            EXPECT_FALSE(calc.Load());
            EXPECT_TRUE(calc.closed);
            EXPECT_EQ(t.race.ui.lastBoxText(), "ERROR - Secondary File has no Time for Racer Bib# 15");
            continue;
        }
        ASSERT_TRUE(calc.Load());
        EXPECT_TRUE(calc.SecondaryFileLoaded);
        EXPECT_EQ(calc.rows[0].secondary, c.secondary);
        EXPECT_EQ(calc.rows[1].bib, "10");
        EXPECT_EQ(calc.rows[1].finish, c.run == 1 ? "00:01:00.000" : "00:01:01.000");
        EXPECT_EQ(calc.rows[1].start, "00:00:00.000");
        EXPECT_EQ(calc.rows[1].diff, "0.10");
        EXPECT_TRUE(calc.okayEnabled);
        EXPECT_EQ(calc.result.CalcPrim, c.eet);
    }
}

// Backup run times typed by the operator: the difference is the electronic
// time less the typed one; a finish left blank is asked for; the racer's own
// time missing when the ten differences are complete is said.
TEST(EetCalculator, TypedBackupTimesGiveTheDifferencesAndTheEet) {
    EetRig t;
    t.run1Finished(15);
    t.answerOpening("1", 2, "15");
    EetCalculator calc(t.util, t.backup);
    ASSERT_TRUE(calc.Load());
    ASSERT_EQ(calc.EetCalcType, "S");
    calc.FinishLeft(1, "");
    EXPECT_EQ(t.race.ui.lastBoxText(), "Entry can not be blank - Enter Secondary Time");
    EXPECT_EQ(calc.rows[1].finish, "");
    for (int row = 1; row <= 10; ++row) {
        const double primary = TimeToSecs(calc.rows[static_cast<std::size_t>(row)].primary);
        calc.FinishLeft(row, STRNUM(primary - (row <= 5 ? 0.05 : 0.04), -3, 3));
    }
    EXPECT_EQ(calc.rows[1].diff, "0.05");
    EXPECT_EQ(calc.rows[10].diff, "0.04");
    EXPECT_FALSE(calc.okayEnabled);
    EXPECT_EQ(t.race.ui.lastBoxText(), "ERROR - Must Enter EET Bib Hand or Secondary Timer Times");
    calc.FinishLeft(0, "1:02");
    EXPECT_EQ(calc.rows[0].secondary, "62.000");
    ASSERT_TRUE(calc.okayEnabled);
    EXPECT_EQ(calc.result.CalcPrim, "1:02.05");
    // A finish blanked afterwards leaves its row without a finish; the row's
    // backup time and difference and the EET stay as they were computed.
    const EetRow third = calc.rows[3];
    calc.FinishLeft(3, "");
    EXPECT_EQ(t.race.ui.lastBoxText(), "Entry can not be blank - Enter Secondary Time");
    EXPECT_EQ(calc.rows[3].finish, "");
    EXPECT_EQ(calc.rows[3].secondary, third.secondary);
    EXPECT_EQ(calc.rows[3].diff, third.diff);
    EXPECT_EQ(calc.result.CalcPrim, "1:02.05");
    // A hand finish left blank is no backup time: nothing is said, and a
    // start left after it finds no finish to work from.
    const std::size_t seen = t.race.ui.shown.size();
    calc.EetCalcType = "H";
    const EetRow second = calc.rows[2];
    calc.FinishLeft(2, "");
    EXPECT_EQ(t.race.ui.shown.size(), seen);
    EXPECT_EQ(calc.rows[2].finish, "");
    calc.StartLeft(2, "00:00:00.500");
    EXPECT_EQ(calc.rows[2].secondary, second.secondary);
    EXPECT_EQ(calc.rows[2].diff, second.diff);
    EXPECT_EQ(calc.result.CalcPrim, "1:02.05");
}

// The backup timer's file counts as loaded when it gave two racers or more
// their times; with one, every row is typed as without a file.
TEST(EetCalculator, ABackupFileOfOneLineLeavesTheRowsToBeTyped) {
    for (const int lines : {1, 2}) {
        SCOPED_TRACE(lines);
        EetRig t;
        t.run1Finished(15);
        t.answerOpening("1", 2, "15");
        t.race.ui.buttonAnswers.push_back(1);  // "Do You Have a Secondary Timer File": Yes
        t.backup.discGender = "MGS";
        t.backup.lines = std::vector<std::string>{"MGS1,01-01-2000,15,62,,,,,", "MGS1,01-01-2000,10,60,,,,,"};
        t.backup.lines->resize(static_cast<std::size_t>(lines));
        EetCalculator calc(t.util, t.backup);
        ASSERT_TRUE(calc.Load());
        EXPECT_EQ(calc.SecondaryFileLoaded, lines > 1);
        // Loaded: the racer's row comes from his record; typed: it waits.
        EXPECT_EQ(calc.rows[0].secondary, lines > 1 ? "62.000" : "");
    }
}

}  // namespace
}  // namespace vexal::test
