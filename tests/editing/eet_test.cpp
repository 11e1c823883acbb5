// Equivalent electronic times with exact numbers: the references around a
// racer's start position, the rounded mean of the ten differences (both
// signs, a half on the boundary, backup timers of 1/100 to 1/10000), the
// record an applied EET leaves and the lines of its report block.

#include "editing/eet.h"

#include <gtest/gtest.h>

#include <set>

#include "common/text_routines.h"
#include "ranking/text_columns.h"
#include "reports/report_frame.h"

namespace vexal {
namespace {

std::array<EetRow, 11> rowsWith(const std::vector<std::string>& diffs, const std::string& racerSecondary) {
    std::array<EetRow, 11> rows{};
    rows[0].bib = "5";
    rows[0].finish = "10:05:59.870";
    rows[0].start = "10:05:00.000";
    rows[0].secondary = racerSecondary;
    for (int i = 1; i <= 10; ++i) {
        EetRow& r = rows[static_cast<std::size_t>(i)];
        r.bib = std::to_string(i + 10);
        r.primary = "60.120";
        r.finish = "10:01:00.000";
        r.start = "10:00:00.000";
        r.secondary = "60.000";
        r.diff = diffs[static_cast<std::size_t>(i - 1)];
    }
    return rows;
}

std::vector<std::string> repeated(const std::string& a, const std::string& b) {
    return {a, a, a, a, a, b, b, b, b, b};
}

TEST(EetReferences, FiveBeforeTheRacerTheRestAfterHimToppedUpFromBefore) {
    struct Case {
        int p, positions;
        std::set<int> unusable;
        std::array<int, 11> entries;
        int count;
    } cases[] = {
        {38, 40, {}, {0, 30, 31, 32, 33, 34, 35, 36, 37, 39, 40}, 10},
        {20, 40, {18}, {0, 14, 15, 16, 17, 19, 21, 22, 23, 24, 25}, 10},
        // A racer after him who cannot stand as a reference is passed over,
        // also where the list is topped up from before.
        {20, 40, {22}, {0, 15, 16, 17, 18, 19, 21, 23, 24, 25, 26}, 10},
        {38, 40, {31, 39}, {0, 28, 29, 30, 32, 33, 34, 35, 36, 37, 40}, 10},
        {0, 40, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
        {3, 5, {}, {0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 5}, 4},
        {1, 12, {}, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 10},
        // Topped up from before down to the first position.
        {10, 11, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}, 10},
        {4, 4, {1, 2, 3}, {}, 0},
    };
    for (const auto& c : cases) {
        const EetReferences r = PickEetReferences(c.p, c.positions, [&](int n) { return c.unusable.count(n) == 0; });
        EXPECT_EQ(r.entries, c.entries) << "p " << c.p;
        EXPECT_EQ(r.count, c.count) << "p " << c.p;
    }
}

TEST(EetComputation, TheMeanIsRoundedOnceAndTheValueShownIsTheValueApplied) {
    struct Case {
        const char* name;
        std::vector<std::string> diffs;
        std::string secondary;  // the racer's net time as the row shows it
        const char *calculated, *calcDiff, *calcPrim;
        double eet;
    } cases[] = {
        {"hand, a half up", repeated("0.05", "0.04"), "59.870", "00.45", "0.05", "59.92", 59.92},
        {"hand, a negative half", repeated("-0.05", "-0.04"), "61.000", "-00.45", "-0.05", "1:00.95", 60.95},
        {"backup 1/1000", repeated("0.02", "0.02"), "61.237", "00.20", "0.02", "1:01.26", 61.26},
        {"backup 1/10000", repeated("-0.01", "-0.01"), eetSecondaryText(75.4321, {}), "-00.10", "-0.01", "1:15.42",
         75.42},
        {"a negative mean over a second", repeated("-1.23", "-1.23"), "62.000", "-12.30", "-1.23", "1:00.77", 60.77},
        {"a mean below a half", repeated("0.01", "0.00"), "60.000", "00.05", "0.01", "1:00.01", 60.01},
    };
    for (const auto& c : cases) {
        EetResult r;
        ASSERT_EQ(ComputeEet(rowsWith(c.diffs, c.secondary), r), EetComputation::Done) << c.name;
        EXPECT_EQ(r.Calculated, c.calculated) << c.name;
        EXPECT_EQ(r.CalcDiff, c.calcDiff) << c.name;
        EXPECT_EQ(r.CalcPrim, c.calcPrim) << c.name;
        EXPECT_DOUBLE_EQ(r.eet, c.eet) << c.name;
    }
    EXPECT_EQ(eetDiffText(61.37, 61.2345), "0.14");
    EXPECT_EQ(toggleTimeText("00:01:02.500"), "62.500");
    EXPECT_EQ(toggleTimeText("62.5"), "1:02.500");
    EXPECT_EQ(eetSecondaryText(61.2345, {}), "61.235");

    EetResult r;
    auto rows = rowsWith(repeated("0.05", "0.04"), "59.870");
    rows[7].diff.clear();
    EXPECT_EQ(ComputeEet(rows, r), EetComputation::DifferencesMissing);
    rows = rowsWith(repeated("0.05", "0.04"), "");
    EXPECT_EQ(ComputeEet(rows, r), EetComputation::RacerTimeMissing);
}

// The EET and the total are stored as every run time is, in five whole
// digits and the race's decimals. In run 2 the total adds the stored run-1
// time whatever run 1's status; in run 1 a run-2 time counts when it has no
// status. A race keeping three decimals keeps them in the total, which
// stays the exact sum of its runs.
TEST(EetApply, TheTotalCountsTheOtherRunsTime) {
    struct Case {
        const char* name;
        int run;
        int decimals;
        const char *e1, *stat1, *e2, *stat2;
        const char *eet, *total, *key;
    } cases[] = {
        {"run 1 with a run-2 time", 1, 2, "", "", "00062.00", "", "00061.47 ", "00123.47 ", "00061.47 "},
        {"run 1 with a run-2 DNF", 1, 2, "", "", "", "DNF", "00061.47 ", "00061.47 ", "00061.47 "},
        {"run 1 with a run-2 time and DSQ", 1, 2, "", "", "00062.00", "DSQ", "00061.47 ", "00061.47 ", "00061.47 "},
        {"run 1 with a run-2 EET", 1, 2, "", "", "00062.00", "HND", "00061.47 ", "00123.47 ", "00061.47 "},
        {"run 1 with a run-2 time of three decimals", 1, 3, "", "", "00062.001", "", "00061.470", "00123.471",
         "00061.470"},
        {"run 2 with a run-1 time", 2, 2, "00060.00", "", "", "", "00061.47 ", "00121.47 ", "00060.00 "},
        {"run 2 with a run-1 time and status", 2, 2, "00060.00", "DSQ", "", "", "00061.47 ", "00121.47 ", "00060.00 "},
        {"run 2 with a run-1 time of three decimals", 2, 3, "00060.005", "", "", "", "00061.470", "00121.475",
         "00060.005"},
        {"run 2 without a run-1 time", 2, 2, "", "", "", "", "00061.47 ", "00061.47 ", "         "},
        // A run-1 DNF without a time counts as 999.99 for the better run.
        {"run 2 after a run-1 DNF", 2, 2, "", "DNF", "", "", "00061.47 ", "00061.47 ", "00061.47 "},
    };
    for (const auto& c : cases) {
        RaceSettings race;
        race.KeepDecimals = c.decimals;
        RacerRec r;
        r.E1Sec = fitText(c.e1, 9);
        r.Stat1 = fitText(c.stat1, 3);
        r.E2Sec = fitText(c.e2, 9);
        r.Stat2 = fitText(c.stat2, 3);
        const RacerRec before = r;
        EetResult result;
        result.eet = 61.47;
        EetRow racer;
        racer.finish = "10:06:01.470";
        racer.start = "10:05:00.000";
        EXPECT_TRUE(ApplyEet(r, c.run, result, racer, race)) << c.name;
        EXPECT_EQ(r.Total, c.total) << c.name;
        EXPECT_EQ(r.TotalKey, c.key) << c.name;
        const bool one = c.run == 1;
        EXPECT_EQ(one ? r.E1Sec : r.E2Sec, c.eet) << c.name;
        EXPECT_EQ(one ? r.Stat1 : r.Stat2, "HND") << c.name;
        EXPECT_EQ(one ? r.H1Calc : r.H2Calc, "*") << c.name;
        EXPECT_EQ(one ? r.Edit1 : r.Edit2, "H") << c.name;
        EXPECT_EQ(one ? r.H1FTod : r.H2FTod, "10:06:01.470") << c.name;
        EXPECT_EQ(one ? r.H1STod : r.H2STod, "10:05:00.000") << c.name;
        // The other run is left as it was.
        EXPECT_EQ(one ? r.E2Sec : r.E1Sec, one ? before.E2Sec : before.E1Sec) << c.name;
        EXPECT_EQ(one ? r.Stat2 : r.Stat1, one ? before.Stat2 : before.Stat1) << c.name;
    }
}

// An EET and the total it makes hold four whole digits: from 10000 s the
// racer is left as he was, and the outcome says which of the two was too
// long and the total it made, on either run.
TEST(EetApply, TenThousandSecondsOrMoreChangesNothingAndSaysWhich) {
    RaceSettings race;
    using O = EetApplied::Outcome;
    struct Case {
        const char* name;
        int run;
        const char* otherTime;  // the other run's stored time
        double eet;
        const char* stored;  // the stored run time, or nullptr when refused
        O outcome;
        double total;
    } cases[] = {
        {"run 1 just below", 1, "", 9999.99, "09999.99 ", O::Stored, 9999.99},
        {"run 1 at the limit", 1, "", 10000.00, nullptr, O::EetTooLarge, 10000.00},
        {"run 1, hand times a day apart", 1, "", 86400.01, nullptr, O::EetTooLarge, 86400.01},
        {"run 2 just below", 2, "", 9999.99, "09999.99 ", O::Stored, 9999.99},
        {"run 2 at the limit", 2, "", 10000.00, nullptr, O::EetTooLarge, 10000.00},
        {"run 2 whose total stays below", 2, "00060.00", 9939.99, "09939.99 ", O::Stored, 9999.99},
        {"run 2 whose total reaches the limit", 2, "00060.00", 9940.00, nullptr, O::TotalTooLarge, 10000.00},
        {"run 1 whose total reaches the limit", 1, "00060.00", 9940.00, nullptr, O::TotalTooLarge, 10000.00},
        {"a negative EET of the limit's size", 1, "", -10000.00, nullptr, O::EetTooLarge, -10000.00},
    };
    for (const auto& c : cases) {
        RacerRec r;
        (c.run == 1 ? r.E2Sec : r.E1Sec) = fitText(c.otherTime, 9);
        const RacerRec before = r;
        EetResult result;
        result.eet = c.eet;
        EetRow racer;
        racer.finish = "23:59:59.990";
        racer.start = "00:00:00.000";
        const EetApplied applied = ApplyEet(r, c.run, result, racer, race);
        EXPECT_EQ(applied.outcome, c.outcome) << c.name;
        EXPECT_DOUBLE_EQ(applied.total, c.total) << c.name;
        if (c.stored) {
            EXPECT_TRUE(applied) << c.name;
            EXPECT_EQ(c.run == 1 ? r.E1Sec : r.E2Sec, c.stored) << c.name;
            EXPECT_EQ(c.run == 1 ? r.Stat1 : r.Stat2, "HND") << c.name;
            continue;
        }
        EXPECT_FALSE(applied) << c.name;
        EXPECT_EQ(r, before) << c.name;
    }
}

// Times wider than their report columns (runs of 1000 s and more, an EET of
// ten minutes and more) are written whole: the line grows instead of losing
// the leading digits.
TEST(EetReport, ATimeWiderThanItsColumnIsWrittenWhole) {
    auto rows = rowsWith(repeated("0.10", "0.10"), "612.340");
    rows[1].primary = "1000.120";
    rows[1].secondary = "1000.020";
    EetResult r;
    ASSERT_EQ(ComputeEet(rows, r), EetComputation::Done);
    EXPECT_EQ(r.CalcPrim, "10:12.44");
    const auto lines = eetReportBlock(rows, r, "Calculation for Bib# '5'");
    auto t = [](const std::string& l) {
        const auto end = l.find_last_not_of(' ');
        return end == std::string::npos ? std::string() : l.substr(0, end + 1);
    };
    EXPECT_EQ(t(lines[5]), "BIB#  11 = 1000.120 - (10:01:00.000 - 10:00:00.000 = 1000.020) =   0.10");
    EXPECT_EQ(t(lines[6]), "BIB#  12 =  60.120 - (10:01:00.000 - 10:00:00.000 =  60.000) =   0.10");
    EXPECT_EQ(t(lines[19]), "       5 = 10:05:59.870 - 10:05:00.000 = 612.340  +    0.10  = 10:12.44");
}

TEST(EetReport, TheBlockOfAnAppliedTimeLineByLine) {
    auto rows = rowsWith(repeated("0.05", "0.04"), "59.870");
    rows[1].bib = "7";
    rows[1].diff = "0.12";
    rows[2].diff = "-0.03";
    EetResult r;
    ASSERT_EQ(ComputeEet(rows, r), EetComputation::Done);
    const auto lines = eetReportBlock(rows, r, "Calculation for Bib# '5'");
    ASSERT_EQ(lines.size(), 20u);
    for (const auto& l : lines) EXPECT_EQ(l.size(), 80u);
    auto t = [](const std::string& l) {
        const auto end = l.find_last_not_of(' ');
        return end == std::string::npos ? std::string() : l.substr(0, end + 1);
    };
    EXPECT_EQ(lines[0], std::string(80, '-'));
    EXPECT_EQ(t(lines[1]), std::string(28, ' ') + std::string(24, '='));
    EXPECT_EQ(t(lines[2]), std::string(28, ' ') + "Calculation for Bib# '5'");
    EXPECT_EQ(t(lines[4]), "");
    EXPECT_EQ(t(lines[5]), "BIB#   7 =  60.120 - (10:01:00.000 - 10:00:00.000 =  60.000) =   0.12");
    EXPECT_EQ(t(lines[6]), "BIB#  12 =  60.120 - (10:01:00.000 - 10:00:00.000 =  60.000) =  -0.03");
    EXPECT_EQ(t(lines[15]), std::string(61, ' ') + "----------");
    // 0.12 - 0.03 + 3 x 0.05 + 5 x 0.04 = 0.44: the mean 0.044 shows and applies as 0.04.
    EXPECT_EQ(t(lines[17]), std::string(61, ' ') + "  00.44/10 = 0.04");
    EXPECT_EQ(t(lines[19]), "       5 = 10:05:59.870 - 10:05:00.000 =  59.870  +    0.04  =   59.91");
    EXPECT_EQ(CenterLine("abc", 80), std::string(38, ' ') + "abc");  // 38.5 blanks: the even 38
    EXPECT_EQ(CenterLine("ab", 80), std::string(39, ' ') + "ab");
}

}  // namespace
}  // namespace vexal
