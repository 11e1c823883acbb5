// The analysis table on real race and racer files: each column's values,
// ranks and finish order (ties, missed points, statuses, a disqualified
// racer's time from his times of day, the last interval), the columns of
// points not in use, the interval checks and the legends.

#include "reports/analysis_table.h"

#include <gtest/gtest.h>

#include "common/error_state.h"
#include "common/texts.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "reports/report_ports.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

struct Point {
    std::string intSec, intDif, trapSpd;
};

struct AnalysisRace : ReportPorts {
    AnalysisTable table{util};

    // Two intermediates; speed traps at the push start, after intermediate 1 and after the finish.
    AnalysisRace() {
        texts.LoadMsgTable();
        race.RaceFilePath = dir.file("SL.cfg");
        race.NumCats = 1;
        race.CatsCreated = 1;
        race.IntCount = 2;
        race.TrapDistance[0] = 10;
        race.TrapDistance[1] = 20;
        race.TrapDistance[6] = 15;
        race.Cats.assign(2, CategorySettings{});
        race.cat(1).CatBibList = "1-5";
        race.cat(1).CatRacers = 5;
        race.CurCat[0] = 1;
        EXPECT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    }
    void racer(int bib, const std::string& e1, const std::string& stat1, std::array<Point, 7> points,
               bool blankBib = false) {
        RacerRec r;
        if (!blankBib) r.Bib = rightText(std::to_string(bib), 4);
        r.Start1 = rightText(std::to_string(bib), 3);
        r.Name = fitText("Racer " + std::to_string(bib), 30);
        r.NatClb = "SUI  ";
        r.E1Sec = fitText(e1, 9);
        r.Stat1 = fitText(stat1, 3);
        for (std::size_t k = 0; k < 7; ++k) {
            r.Sect[k].IntSec = fitText(points[k].intSec, 9);
            r.Sect[k].IntDif = fitText(points[k].intDif, 9);
            r.Sect[k].TrapSpd = fitText(points[k].trapSpd, 6);
        }
        if (stat1 == "DSQ") {
            r.S1Tod = 36000;
            r.F1Tod = 36062.5;
        }
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, bib, r); }).ok());
    }
    void build() {
        util.UtilCats = {0, 1};
        util.UtilCatPads = {0, 0};
        util.UtilCatCount = 1;
        util.UtilRun = 1;
        util.UtilRacerCount = util.CountSelectedRacers();
        util.LoadSelectedRacers();
        table.CountTrapsInUse();
        table.FillAnalysisTable();
        for (const auto& [letter, number] : std::vector<std::pair<std::string, std::string>>{{"T", "0"},
                                                                                             {"I", "1"},
                                                                                             {"T", "1"},
                                                                                             {"I", "2"},
                                                                                             {"D", "2"},
                                                                                             {"T", "2"},
                                                                                             {"E", "1"},
                                                                                             {"D", "F"},
                                                                                             {"T", "6"}})
            ASSERT_TRUE(table.AnalysisLine(letter, number));
    }
    const AnalysisRow& row(int i) const { return table.rows[static_cast<std::size_t>(i)]; }
};

TEST(AnalysisTable, ValuesRanksAndTheFinishOrder) {
    AnalysisRace f;
    f.racer(
        1, "00061.00", "",
        {{{"", "", " 45.3"}, {"00020.00", "", " 80.1"}, {"00040.00", "00020.00", ""}, {}, {}, {}, {"", "", " 70.0"}}});
    f.racer(2, "00060.00", "",
            {{{"", "", " 46.0"}, {"00020.00", "", " 81.0"}, {"00041.00", "00021.00", ""}, {}, {}, {}, {}}});
    f.racer(3, "", "DNF", {{{"", "", ""}, {"00021.00", "", ""}, {}, {}, {}, {}, {}}});
    f.racer(
        4, "", "DSQ",
        {{{"", "", " 44.0"}, {"00022.00", "", " 78.0"}, {"00043.00", "00021.00", ""}, {}, {}, {}, {"", "", " 69.0"}}});
    f.racer(
        5, "00059.00", "",
        {{{"", "", " 44.0"}, {"00019.00", "", " 79.0"}, {"00039.00", "00020.00", ""}, {}, {}, {}, {"", "", " 71.0"}}},
        true);
    ASSERT_NO_FATAL_FAILURE(f.build());
    EXPECT_EQ(f.table.TrapCount, 3);

    // The shown bib comes from the bib list, also where the record's bib text is blank.
    EXPECT_EQ(f.row(5).Bib, "  5");
    EXPECT_EQ(f.row(5).Name, fitText("Racer 5", 29));
    // Times ascending, equal times with the later starter first.
    const std::vector<std::string> int1Ranks = {"3  ", "2  ", "4  ", "5  ", "1  "};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(f.row(i).IntRank[1], int1Ranks[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(f.row(1).Int[1], "0:20.00");
    // Speeds descending; a missed speed below every speed, with "???" or the status.
    EXPECT_EQ(f.row(2).PushRank, "1  ");
    EXPECT_EQ(f.row(1).PushSpd, "45.3   ");
    EXPECT_EQ(f.row(2).FinSpd, "MISSED ");
    EXPECT_EQ(f.row(2).FinSpdRank, "???");
    EXPECT_EQ(f.row(3).FinSpdRank, "DNF");
    // The run time: a DNF blank with his status, a disqualified racer's time from his times of day.
    EXPECT_EQ(f.row(3).Fin, "       ");
    EXPECT_EQ(f.row(3).FinRank, "DNF");
    EXPECT_EQ(f.row(4).FinRank, "DSQ");
    EXPECT_EQ(f.row(4).Fin, "1:02.50");
    EXPECT_EQ(f.table.RankOrder, (std::vector<int>{0, 5, 2, 1, 4, 3}));
    // Last intermediate to the finish: 21.00, 19.00, none, 19.50 (DSQ from his times of day), 20.00.
    EXPECT_EQ(f.row(1).FinDif, "0:21.00");
    EXPECT_EQ(f.row(1).FinDifRank, "4  ");
    EXPECT_EQ(f.row(2).FinDifRank, "1  ");
    EXPECT_EQ(f.row(4).FinDif, "0:19.50");
    EXPECT_EQ(f.row(4).FinDifRank, "2  ");
    EXPECT_EQ(f.row(3).FinDif, "       ");
    EXPECT_EQ(f.row(3).FinDifRank, "DNF");
    // Points not in use change nothing.
    EXPECT_EQ(f.row(1).SpdRank[2], "   ");
    ASSERT_TRUE(f.table.AnalysisLine("I", "3"));
    EXPECT_EQ(f.row(1).IntRank[3], "   ");
    EXPECT_EQ(f.row(1).DifRank[4], "   ");
}

// Equal values in time and speed columns go to the later run-1 starter
// first, whatever the bibs; a finish not after the last intermediate has no
// interval ("NIL"), and a finish without the last intermediate has a missed
// one; in run 2 a racer out of run 1 and still without a run-2 time or
// status is left blank, not marked missed.
TEST(AnalysisTable, TiesByStartNoIntervalAndRunTwoBlanks) {
    AnalysisRace f;
    f.race.cat(1).CatBibList = "1-4";
    f.race.cat(1).CatRacers = 4;
    ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
    f.racer(1, "00061.00", "", {{{"", "", " 45.0"}, {"00020.00", "", ""}, {"00040.00", "", ""}, {}, {}, {}, {}}});
    f.racer(2, "00040.50", "", {{{"", "", " 45.0"}, {"00020.00", "", ""}, {"00041.00", "", ""}, {}, {}, {}, {}}});
    f.racer(3, "", "DNF", {{{"", "", " 44.0"}, {"00021.00", "", ""}, {"00042.00", "", ""}, {}, {}, {}, {}}});
    // Bib 4 finished but passed intermediate 2 unseen.
    f.racer(4, "00062.00", "", {{{"", "", " 43.0"}, {"00022.00", "", ""}, {}, {}, {}, {}, {}}});
    // Start positions the other way round from the bibs: bib 1 starts last.
    for (int bib = 1; bib <= 3; ++bib) {
        RacerRec r = ReadRacerRec(f.race, bib).value();
        r.Start1 = rightText(std::to_string(4 - bib), 3);
        r.S2Tod = 37000 + bib;
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(f.race, bib, r); }).ok());
    }
    ASSERT_NO_FATAL_FAILURE(f.build());
    EXPECT_EQ(f.row(1).IntRank[1], "1  ");
    EXPECT_EQ(f.row(2).IntRank[1], "2  ");
    EXPECT_EQ(f.row(3).IntRank[1], "3  ");
    EXPECT_EQ(f.row(1).PushRank, "1  ");
    EXPECT_EQ(f.row(2).PushRank, "2  ");
    EXPECT_EQ(f.row(3).PushRank, "3  ");
    EXPECT_EQ(f.row(2).FinDif, "0:00.00");
    EXPECT_EQ(f.row(2).FinDifRank, "NIL");
    EXPECT_EQ(f.row(1).FinDif, "0:21.00");
    EXPECT_EQ(f.row(1).FinDifRank, "1  ");
    EXPECT_EQ(f.row(3).FinDifRank, "DNF");
    EXPECT_EQ(f.row(4).FinDif, "MISSED ");
    EXPECT_EQ(f.row(4).FinDifRank, "???");

    // Run 2: nobody has a run-2 time yet; racer 2 has ended his run 2 with a
    // DNF, racer 1 has no status.
    {
        RacerRec r = ReadRacerRec(f.race, 2).value();
        r.Stat2 = "DNF";
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(f.race, 2, r); }).ok());
    }
    f.util.UtilRun = 2;
    f.util.LoadSelectedRacers();
    f.table.FillAnalysisTable();
    ASSERT_TRUE(f.table.AnalysisLine("E", "2"));
    EXPECT_EQ(f.row(3).Fin, "       ") << "out of run 1, no run-2 status";
    EXPECT_EQ(f.row(3).FinRank, "???");
    EXPECT_EQ(f.row(1).Fin, "MISSED ");
    EXPECT_EQ(f.row(1).FinRank, "???");
    EXPECT_EQ(f.row(2).Fin, "       ") << "out of run 2";
    EXPECT_EQ(f.row(2).FinRank, "DNF");
}

// A racer without a run time or a finish speed is ranked by his status when
// he is out of the run (DNF, DNS, DSQ, DNQ, NPS), else "???". Only a racer
// who did not finish or did not start has blanks where the run time is
// missing; the others show "MISSED " (a disqualified racer's run time comes
// from his times of day). A missing speed is "MISSED " whatever the status.
TEST(AnalysisTable, EachStatusRanksARacerWithoutATime) {
    struct Case {
        const char* status;
        const char* fin;
        const char* finSpd;
        const char* rank;
    } cases[] = {
        {"DNF", "       ", "MISSED ", "DNF"}, {"DNS", "       ", "MISSED ", "DNS"},
        {"DSQ", "1:02.50", "MISSED ", "DSQ"}, {"DNQ", "MISSED ", "MISSED ", "DNQ"},
        {"NPS", "MISSED ", "MISSED ", "NPS"}, {"", "MISSED ", "MISSED ", "???"},
    };
    AnalysisRace f;
    f.race.cat(1).CatBibList = "1-7";
    f.race.cat(1).CatRacers = 7;
    ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
    for (int bib = 1; bib <= 6; ++bib)
        f.racer(bib, "", cases[bib - 1].status,
                {{{"", "", " 45.0"}, {"00020.00", "", ""}, {"00040.00", "", ""}, {}, {}, {}, {}}});
    f.racer(7, "00060.00", "",
            {{{"", "", " 45.0"}, {"00020.00", "", ""}, {"00040.00", "", ""}, {}, {}, {}, {"", "", " 70.0"}}});
    ASSERT_NO_FATAL_FAILURE(f.build());
    for (int bib = 1; bib <= 6; ++bib) {
        const Case& c = cases[bib - 1];
        SCOPED_TRACE(std::string("status '") + c.status + "'");
        EXPECT_EQ(f.row(bib).Fin, c.fin);
        EXPECT_EQ(f.row(bib).FinRank, fitText(c.rank, 3));
        EXPECT_EQ(f.row(bib).FinSpd, c.finSpd);
        EXPECT_EQ(f.row(bib).FinSpdRank, fitText(c.rank, 3));
    }
    EXPECT_EQ(f.row(7).FinRank, "1  ");
    EXPECT_EQ(f.row(7).FinSpdRank, "1  ");
}

// In run 2 a racer who started it with no run-2 time and no run-2 status is
// left blank when his run 1 ended without a finish (DNF or DNS), and marked
// missed otherwise; with a run-2 status his run-2 status alone decides.
TEST(AnalysisTable, RunTwoBlanksARacerOutOfRunOneByEitherStatus) {
    struct Case {
        const char* stat1;
        const char* stat2;
        const char* fin;
    } cases[] = {
        {"DNF", "", "       "}, {"DNS", "", "       "}, {"DSQ", "", "MISSED "}, {"NPS", "", "MISSED "},
        {"", "", "MISSED "},    {"", "DNS", "       "}, {"", "DNF", "       "}, {"DNS", "DNQ", "MISSED "},
    };
    AnalysisRace f;
    const int n = static_cast<int>(std::size(cases));
    f.race.cat(1).CatBibList = "1-" + std::to_string(n);
    f.race.cat(1).CatRacers = static_cast<std::int16_t>(n);
    ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
    for (int bib = 1; bib <= n; ++bib) {
        const Case& c = cases[bib - 1];
        f.racer(bib, "00060.00", "", {{{}, {"00020.00", "", ""}, {"00040.00", "", ""}, {}, {}, {}, {}}});
        RacerRec r = ReadRacerRec(f.race, bib).value();
        r.Stat1 = fitText(c.stat1, 3);
        r.Stat2 = fitText(c.stat2, 3);
        r.S2Tod = 37000 + bib;  // each started run 2
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(f.race, bib, r); }).ok());
    }
    ASSERT_NO_FATAL_FAILURE(f.build());
    f.util.UtilRun = 2;
    f.util.LoadSelectedRacers();
    f.table.FillAnalysisTable();
    ASSERT_TRUE(f.table.AnalysisLine("E", "2"));
    for (int bib = 1; bib <= n; ++bib) {
        const Case& c = cases[bib - 1];
        SCOPED_TRACE(std::string("run 1 '") + c.stat1 + "', run 2 '" + c.stat2 + "'");
        EXPECT_EQ(f.row(bib).Fin, c.fin);
    }
}

// A point time of more decimals is ranked and shown at hundredths, rounded:
// two racers equal at hundredths tie, and the later starter goes first.
TEST(AnalysisTable, APointTimeIsRankedAndShownAtHundredths) {
    AnalysisRace f;
    f.race.cat(1).CatBibList = "1-3";
    f.race.cat(1).CatRacers = 3;
    ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
    f.racer(1, "00061.00", "", {{{}, {"00040.001", "", ""}, {"00050.00", "", ""}, {}, {}, {}, {}}});
    f.racer(2, "00062.00", "", {{{}, {"00040.004", "", ""}, {"00051.00", "", ""}, {}, {}, {}, {}}});
    f.racer(3, "00063.00", "", {{{}, {"00040.006", "", ""}, {"00052.00", "", ""}, {}, {}, {}, {}}});
    ASSERT_NO_FATAL_FAILURE(f.build());
    EXPECT_EQ(f.row(1).Int[1], "0:40.00");
    EXPECT_EQ(f.row(2).Int[1], "0:40.00");
    EXPECT_EQ(f.row(3).Int[1], "0:40.01");
    EXPECT_EQ(f.row(2).IntRank[1], "1  ");
    EXPECT_EQ(f.row(1).IntRank[1], "2  ");
    EXPECT_EQ(f.row(3).IntRank[1], "3  ");
}

TEST(AnalysisTable, IntervalChecksAndLegends) {
    AnalysisRace f;
    struct Case {
        std::string value;
        double minimum, maximum;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"0:35.20", 10, 60, ""},
        {"0:08.10", 10, 60, "  < 10 Secs"},
        {"1:05.00", 10, 60, "  > 60 Secs"},
        {"0:10.00", 10, 60, ""},  // both limits are allowed
        {"1:00.00", 10, 60, ""},
        {"1:00.01", 10, 60, "  > 60 Secs"},
        {"0:08.10", 12.5, 60, "  < 12.5 Secs"},
        {"0:00.20", 0.5, 60, "  < .5 Secs"},
        {"MISSED ", 10, 60, ""},
        {"       ", 10, 60, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.table.CheckIntervalTime(c.value, c.minimum, c.maximum), c.warning) << c.value;
    int chords = 0;
    for (const auto& b : f.ui.shown)
        if (b.kind == "sound" && b.text == "Chord") ++chords;
    EXPECT_EQ(chords, 5);

    const std::vector<std::string> legends = {
        "ANALYSIS FOR RUN <1> ONLY",
        "Ia = FIN - INT1",
        "Ia = INT2 - INT1    Ib = FIN - INT2",
        "Ia = INT2 - INT1    Ib = INT3 - INT2    Ic = FIN - INT3",
        "Ia = INT2 - INT1    Ib = INT3 - INT2    Ic = INT4 - INT3    Id = FIN - INT4",
        "Ia=INT2 - INT1  Ib=INT3 - INT2  Ic=INT4 - INT3  Id=FNT5 - INT4  Ie=FIN - INT5",
    };
    f.util.UtilRun = 1;
    for (int n = 0; n <= 5; ++n) {
        f.race.IntCount = static_cast<std::int16_t>(n);
        EXPECT_EQ(f.table.IntervalLegend(), legends[static_cast<std::size_t>(n)]);
    }
}

}  // namespace
}  // namespace vexal::test
