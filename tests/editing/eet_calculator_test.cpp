// The EET calculator over a real race: the references around the racer in
// start order, hand times typed for every row, the EET applied to the
// racer's record and the report written when the operator has done.

#include "editing/eet_calculator.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "editing/editor_race.h"
#include "support/memory_settings.h"

namespace vexal::test {
namespace {

std::string tod(double seconds) {
    return SecsToTime(seconds, 3, 1);
}

TEST(EetCalculator, HandTimesOfTenReferencesGiveTheRacerHisTime) {
    EditorRace race;
    // Every racer ran run 1 electronically (60 s plus his bib in hundredths)
    // but racer 15, whose electronic timing failed.
    for (int bib = 1; bib <= 30; ++bib)
        if (bib != 15) race.finished(bib, 36000 + 30 * bib, 36000 + 30 * bib + 60 + bib / 100.0);
    race.ui.inputAnswers = {InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "15"}};
    race.ui.buttonAnswers = {1, 1};  // category 1 is right; hand times
    MemorySettings settings;
    ReportWriter writer(settings, [] { return true; });
    std::string viewed;
    EetCalculator calc(race.rig.race, race.rig.boxes, writer, {{}, {}, {}, [&](const std::string& p) { viewed = p; }});
    ASSERT_TRUE(calc.Load());
    EXPECT_EQ(calc.EetBibText, "15");
    std::vector<std::string> refs;
    for (int row = 1; row <= 10; ++row) refs.push_back(calc.rows[static_cast<std::size_t>(row)].bib);
    EXPECT_EQ(refs, (std::vector<std::string>{"10", "11", "12", "13", "14", "16", "17", "18", "19", "20"}));
    EXPECT_EQ(calc.rows[1].primary, "60.100");

    // The hand net times: 0.05 s short for the first five, 0.04 s for the others.
    for (int row = 1; row <= 10; ++row) {
        const int bib = std::stoi(refs[static_cast<std::size_t>(row - 1)]);
        const double net = 60 + bib / 100.0 - (row <= 5 ? 0.05 : 0.04);
        calc.FinishLeft(row, tod(36000 + net));
        calc.StartLeft(row, "10:00:00.000");
    }
    EXPECT_FALSE(calc.okayEnabled);  // the racer's own hand times are missing
    calc.FinishLeft(0, "10:01:02");
    EXPECT_EQ(calc.rows[0].finish, "10:01:02.000");
    calc.StartLeft(0, "10:00:00");
    ASSERT_TRUE(calc.okayEnabled);
    EXPECT_EQ(calc.rows[1].diff, "0.05");
    EXPECT_EQ(calc.rows[6].diff, "0.04");
    EXPECT_EQ(calc.result.CalcDiff, "0.05");  // 0.045 rounded half up
    EXPECT_EQ(calc.result.CalcPrim, "1:02.05");

    // "Apply ... Now ?" names "&No" and puts Yes on its other button; then no other EET.
    race.ui.buttonAnswers = {0, 0};
    calc.Apply();
    EXPECT_TRUE(calc.closed);
    const RacerRec r = race.racer(15);
    EXPECT_EQ(r.E1Sec, "00062.05 ");
    EXPECT_EQ(r.Total, "00062.05 ");
    EXPECT_EQ(r.Stat1, "HND");
    EXPECT_EQ(r.H1FTod, "10:01:02.000");
    EXPECT_EQ(r.H1STod, "10:00:00.000");
    ASSERT_FALSE(viewed.empty());
    EXPECT_EQ(viewed.substr(viewed.size() - 4), ".EE1");
    const std::string report = TempDir::readFile(viewed);
    EXPECT_NE(report.find("Calculation for Bib# '15'"), std::string::npos);
    EXPECT_NE(report.find("      15 = 10:01:02.000 - 10:00:00.000 =  62.000  +    0.05  = 1:02.05"), std::string::npos);
    // The references' records are only read.
    EXPECT_EQ(race.racer(10).Stat1, "   ");
}

TEST(EetCalculator, AReferenceWithoutATimeStopsTheCalculation) {
    EditorRace race;
    for (int bib = 1; bib <= 30; ++bib)
        if (bib != 15 && bib != 12) race.finished(bib, 36000 + 30 * bib, 36000 + 30 * bib + 60);
    race.ui.inputAnswers = {InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "15"}};
    race.ui.buttonAnswers = {1, 1};
    MemorySettings settings;
    ReportWriter writer(settings, [] { return true; });
    EetCalculator calc(race.rig.race, race.rig.boxes, writer);
    EXPECT_FALSE(calc.Load());
    EXPECT_TRUE(calc.closed);
    EXPECT_EQ(race.ui.lastBoxText(), "Bib has NO Primary Time");
}

TEST(EetCalculator, RowsRefuseARepeatedBibAndAStartAfterTheFinish) {
    EditorRace race;
    for (int bib = 1; bib <= 30; ++bib)
        if (bib != 15) race.finished(bib, 36000 + 30 * bib, 36000 + 30 * bib + 60);
    race.ui.inputAnswers = {InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "15"}};
    race.ui.buttonAnswers = {1, 1};
    MemorySettings settings;
    ReportWriter writer(settings, [] { return true; });
    EetCalculator calc(race.rig.race, race.rig.boxes, writer);
    ASSERT_TRUE(calc.Load());
    calc.rows[3].bib = "15";  // the racer himself
    EXPECT_FALSE(calc.CheckReferenceBib(3));
    EXPECT_EQ(race.ui.lastBoxText(), "Can Not Enter Same Bib# Twice");
    EXPECT_EQ(calc.rows[3].bib, "");
    calc.rows[3].bib = "21";
    EXPECT_TRUE(calc.CheckReferenceBib(3));
    calc.FinishLeft(1, "10:01:00");
    calc.StartLeft(1, "10:01:00");
    EXPECT_EQ(race.ui.lastBoxText(), "ERROR - Finish Time > Start Time");
    EXPECT_TRUE(calc.rows[1].secondary.empty());
    // A cleared backup-timer calculation keeps its zero starts.
    calc.EetCalcType = "S";
    race.ui.inputAnswers = {};
    calc.ClearAll();
    EXPECT_FALSE(calc.closed);
    EXPECT_EQ(calc.rows[4].start, "00:00:00.000");
}

}  // namespace
}  // namespace vexal::test
