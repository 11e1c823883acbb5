// Run-list builds keep each racer's record as its bytes and decode it only
// when something needs it; the live link makes a roster line again only for
// a record it has not made one from. Both are checked against the full path:
// a roster line made afresh from the whole record, and a build by a ranking
// that has read nothing before.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "live/live_link.h"
#include "racefiles/race_file.h"
#include "ranking/race_folder.h"
#include "support/finish_key.h"
#include "support/live_course_view.h"
#include "support/live_timing_side.h"

namespace vexal {
namespace {

// The timing beside the live link: on-course information goes out, no run-1 ranks.
const test::LiveSide kTimingSide;

using test::RaceFolder;

// A racer's record handed whole, under a stamp of the test's choosing.
struct StampedRacer final : HeldRacerRec {
    StampedRacer(const RacerRec& r, std::uint64_t s) : racer(r) { stamp = s; }
    const RacerRec& record() const override {
        ++decodes;
        return racer;
    }
    const RacerRec& racer;
    mutable int decodes = 0;
};

TEST(HeldRosterLines, AreTheLinesOfTheWholeRecords) {
    RaceFolder race({"1-8", "9-12"});
    race.s.cat(1).CatBibPad = 0;
    race.s.cat(2).CatBibPad = 8;
    LiveLink held{LiveParts{race.s, race.boxes, race.texts, race.clock,
                            *race.ranking,
                            kTimingSide.onCourse,
                            kTimingSide.runOne,
                            nullptr,
                            nullptr}};
    std::mt19937 random(7);
    const std::vector<std::string> names = {"Anna Berg", "Jürg Öberli", "Racer 4", "Zoë Ñúñez-Łódź", "", "a,{b}"};
    const std::vector<std::string> times = {"", "  61.20  ", "1:01.20", "0.29", "120.456"};
    const std::vector<std::string> stats = {"", "DNF", "DSQ", "HND", "dnf", "DNS"};
    // The record of each bib with its stamp; a changed record gets a new stamp.
    std::vector<RacerRec> records(13);
    std::vector<std::uint64_t> stamps(13, 0);
    std::uint64_t nextStamp = 1;
    for (int round = 0; round < 600; ++round) {
        const int bib = 1 + static_cast<int>(random() % 12);
        const int category = bib <= 8 ? 1 : 2;
        RacerRec& r = records[static_cast<size_t>(bib)];
        const int what = static_cast<int>(random() % 6);
        if (stamps[static_cast<size_t>(bib)] == 0 || what == 0) {
            r.Name = fitText(names[random() % names.size()], 30);
            r.Start1 = rightText(std::to_string(random() % 20), 3);
            r.Start2 = rightText(std::to_string(random() % 20), 3);
            stamps[static_cast<size_t>(bib)] = nextStamp++;
        } else if (what == 1) {
            r.Stat1 = fitText(stats[random() % stats.size()], 3);
            r.Stat2 = fitText(stats[random() % stats.size()], 3);
            r.E1Sec = fitText(times[random() % times.size()], 9);
            r.E2Sec = fitText(times[random() % times.size()], 9);
            r.Total = fitText(times[random() % times.size()], 9);
            stamps[static_cast<size_t>(bib)] = nextStamp++;
        } else if (what == 2) {
            race.s.CurRun = static_cast<std::int16_t>(3 - race.s.CurRun);
        } else if (what == 3) {
            race.s.cat(category).CatBibPad = static_cast<std::int16_t>(random() % 3 == 0 ? -1 : random() % 9);
        } else if (what == 4) {
            // A line taken from a whole record in between, the bib's own or
            // one of another name: the line kept then stands for that record,
            // not for the bib's stamp.
            RacerRec other = r;
            if (random() % 2 == 0) other.Name = fitText("Other " + std::to_string(round), 30);
            held.AddRosterLine(1, bib, category, other);
        }
        // The same record under its stamp, or the record given whole.
        const int line = 1 + static_cast<int>(random() % 3);
        const std::string before = line == 1 ? std::string() : held.LiveRosterText;
        StampedRacer stamped(r, stamps[static_cast<size_t>(bib)]);
        held.AddHeldRosterLine(line, bib, category, stamped);
        LiveLink fresh{LiveParts{race.s, race.boxes, race.texts, race.clock,
                                 *race.ranking,
                                 kTimingSide.onCourse,
                                 kTimingSide.runOne,
                                 nullptr,
                                 nullptr}};
        fresh.AddRosterLine(1, bib, category, r);
        ASSERT_EQ(held.LiveRosterText, before + "{" + std::to_string(line + 9) + "}" + fresh.LiveRosterText.substr(4))
            << "round " << round;
    }
    // A record taken again under its stamp is not looked at.
    RacerRec r = records[3];
    StampedRacer first(r, 9999);
    held.AddHeldRosterLine(1, 3, 1, first);
    StampedRacer again(r, 9999);
    held.AddHeldRosterLine(1, 3, 1, again);
    EXPECT_EQ(first.decodes, 1);
    EXPECT_EQ(again.decodes, 0);
    // Without a stamp it always is.
    StampedRacer none(r, 0);
    held.AddHeldRosterLine(1, 3, 1, none);
    held.AddHeldRosterLine(1, 3, 1, none);
    EXPECT_EQ(none.decodes, 2);
}

// A field of a racer's record given another value of its kind: a text
// filled with a letter of its own, a number moved on.
void changeField(const FieldDef<RacerRec>& f, RacerRec& r, char letter) {
    switch (f.kind) {
        case FieldKind::Text:
            f.text(r) = std::string(static_cast<std::size_t>(f.width), letter);
            break;
        case FieldKind::Int16:
            ++f.int16(r);
            break;
        case FieldKind::Double:
            f.dbl(r) = f.dbl(r) + 1.5;
            break;
    }
}

// A racer with a value in every field a roster line of either run shows.
RacerRec rosterRacer() {
    RacerRec r;
    r.Start1 = "  4";
    r.Start2 = "  9";
    r.Name = fitText("Anna Berg", 30);
    r.Card = fitText("5012", 7);
    r.NatClb = fitText("SUI", 5);
    r.Club = fitText("SC", 5);
    r.Birth = "1999";
    r.CatText = "U21";
    r.ParaClass = fitText("LW2", 10);
    r.Factor = "00.9000000";
    r.E1Sec = fitText("00061.20", 9);
    r.E2Sec = fitText("00062.35", 9);
    r.Total = fitText("00123.55", 9);
    return r;
}

TEST(HeldRosterLines, ARecordChangedInAnyOneFieldGivesTheLineOfTheNewRecord) {
    // Every field of the record in turn, in both runs: the line the link
    // keeps for the bib is the one a link that never saw him makes.
    RaceFolder race({"1-8"});
    race.s.cat(1).CatBibPad = 0;
    for (const int run : {1, 2}) {
        race.s.CurRun = static_cast<std::int16_t>(run);
        for (const auto& f : racerRecFields()) {
            SCOPED_TRACE("run " + std::to_string(run) + ", " + f.name);
            LiveLink held{LiveParts{race.s, race.boxes, race.texts, race.clock,
                                    *race.ranking,
                                    kTimingSide.onCourse,
                                    kTimingSide.runOne,
                                    nullptr,
                                    nullptr}};
            RacerRec r = rosterRacer();
            held.AddRosterLine(1, 3, 1, r);
            changeField(f, r, '7');
            held.AddRosterLine(1, 3, 1, r);
            LiveLink fresh{LiveParts{race.s, race.boxes, race.texts, race.clock,
                                     *race.ranking,
                                     kTimingSide.onCourse,
                                     kTimingSide.runOne,
                                     nullptr,
                                     nullptr}};
            fresh.AddRosterLine(1, 3, 1, r);
            EXPECT_EQ(held.LiveRosterText, fresh.LiveRosterText);
        }
    }
}

// What a build leaves, compared one by one.
void expectSameBuild(Ranking& kept, LiveLink& keptLive, Ranking& fresh, LiveLink& freshLive, const std::string& step) {
    SCOPED_TRACE(step);
    const CourseTables& a = kept.tables(Course::Blue);
    const CourseTables& b = fresh.tables(Course::Blue);
    EXPECT_EQ(a.StartCount, b.StartCount);
    EXPECT_EQ(a.StartList, b.StartList);
    const FinishRankTable& fa = kept.finishRanks(Course::Blue);
    const FinishRankTable& fb = fresh.finishRanks(Course::Blue);
    ASSERT_EQ(fa.count, fb.count);
    for (int r = 1; r <= fa.count; ++r) {
        EXPECT_EQ(fa.RCRBIB[static_cast<size_t>(r)], fb.RCRBIB[static_cast<size_t>(r)]) << "row " << r;
        EXPECT_EQ(finishKeyOf(fa, fa.RCRBIB[static_cast<size_t>(r)]),
                  finishKeyOf(fb, fb.RCRBIB[static_cast<size_t>(r)]));
    }
    const SectionRankTables& sa = kept.sectionRanks();
    const SectionRankTables& sb = fresh.sectionRanks();
    EXPECT_EQ(sa.count, sb.count);
    for (int c = 0; c < kRankColumns; ++c) {
        const auto cu = static_cast<size_t>(c);
        EXPECT_EQ(sa.INTRANK[cu], sb.INTRANK[cu]) << "column " << c;
        EXPECT_EQ(sa.INTTME[cu], sb.INTTME[cu]) << "column " << c;
        EXPECT_EQ(sa.INTSTART[cu], sb.INTSTART[cu]) << "column " << c;
        EXPECT_EQ(sa.INTGAP[cu], sb.INTGAP[cu]) << "column " << c;
    }
    EXPECT_EQ(kept.counters().StartedCount, fresh.counters().StartedCount);
    EXPECT_EQ(kept.counters().FinishedCount, fresh.counters().FinishedCount);
    EXPECT_EQ(kept.counters().StatusCount, fresh.counters().StatusCount);
    EXPECT_EQ(kept.counters().EntryCount, fresh.counters().EntryCount);
    EXPECT_EQ(kept.bestLists(Course::Blue).BestText, fresh.bestLists(Course::Blue).BestText);
    EXPECT_EQ(keptLive.LiveRosterText, freshLive.LiveRosterText);
}

TEST(HeldBuildRecords, BuildAsARankingThatReadsEveryRecordAfresh) {
    RaceFolder race({"1-9", "10-16"}, " ");
    race.useChannel(kChanInt1, "C2 ");
    race.useChannel(kChanSpd1, "C3 ");
    race.s.cat(1).CatBibPad = 0;
    race.s.cat(2).CatBibPad = 9;
    // Odd records: names beyond ASCII, a placeholder name, statuses in
    // either case, a minutes total, no total, a run-1 finish flag, a racer
    // the file does not hold yet (16).
    const std::vector<test::RacerSpec> racers = {
        {1, 1, "Anna Berg", 1, "00061.20", "", 1},
        {2, 2, "Jürg Öberli", 1, "1:00.95", "", 1},
        {3, 3, "", 1, "", "DNS"},
        {4, 4, "Zoë Ñúñez", 1, "00059.80", "dnf", 1},
        {5, 5, "Emil Strand", 1, "00061.20", "HND", 1},
        {6, 6, "Åsa Ødegård", 1},
        {7, 7, "Léa Müller", 1, "00062.00", "", 1},
        {8, 8, "Kai", 1, "", "DSQ"},
        {9, 9, "Nils ,{x}", 1, "00060.10", "", 1},
        {10, 1, "Ida Kraus", 2},
        {11, 2, "Óli Þórsson", 2},
        {12, 3, "", 2},
        {13, 4, "Mia Roth", 2},
        {14, 5, "Eva Lind", 2, "00063.00", "", 1},
        {15, 6, "Tom Frey", 2},
    };
    for (const auto& r : racers) race.write(r);
    RacerRec withPoints = race.read(1);
    withPoints.Sect[1].IntSec = fitText("00020.10", 9);
    withPoints.Sect[1].TrapSpd = fitText("88.4", 6);
    race.writeRecord(1, withPoints);

    // Category 1's top list names racers 1, 4 and 6 (by start position):
    // a build writes the texts of those who finished in the run.
    race.s.CurCat[0] = 1;
    race.s.best(Course::Blue).TopBib[1] = 1;
    race.s.best(Course::Blue).TopBib[2] = 4;
    race.s.best(Course::Blue).TopBib[3] = 6;
    ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());

    LiveLink keptLive{LiveParts{race.s, race.boxes, race.texts, race.clock,
                                *race.ranking,
                                kTimingSide.onCourse,
                                kTimingSide.runOne,
                                nullptr,
                                nullptr}};
    test::LiveCourseView keptView(keptLive);
    Ranking kept(race.s, race.boxes, race.clock, race.blue, race.red, keptView);
    auto compare = [&](int category, const std::string& step) {
        kept.BuildRunList(Course::Blue, category);
        CourseTables blue{Course::Blue}, red{Course::Red};
        LiveLink freshLive{LiveParts{race.s, race.boxes, race.texts, race.clock,
                                     *race.ranking,
                                     kTimingSide.onCourse,
                                     kTimingSide.runOne,
                                     nullptr,
                                     nullptr}};
        test::LiveCourseView freshView(freshLive);
        Ranking fresh(race.s, race.boxes, race.clock, blue, red, freshView);
        fresh.BuildRunList(Course::Blue, category);
        expectSameBuild(kept, keptLive, fresh, freshLive, step);
    };
    compare(1, "first build");
    EXPECT_NE(kept.bestLists(Course::Blue).BestText[1].find("Anna Berg"), std::string::npos);
    compare(2, "the other category");
    compare(1, "again, nothing changed");

    // Racers changed through the program's writer between builds: a time
    // at the intermediate, a finish, a status, a name.
    RacerRec r = race.read(6);
    r.Sect[1].IntSec = fitText("00019.90", 9);
    race.writeRecord(6, r);
    compare(1, "an intermediate time");
    r.Total = fitText("00058.00", 9);
    r.FinFlg = 1;
    race.writeRecord(6, r);
    r = race.read(2);
    r.Stat1 = "DNF";
    race.writeRecord(2, r);
    r = race.read(11);
    r.Name = fitText("Óli Þórsson-Ægir", 30);
    race.writeRecord(11, r);
    compare(2, "a name in the other category");
    compare(1, "a finish and a status");
    race.write({16, 7, "Neu Ankömmling", 2, "00064.00", "", 1});
    compare(2, "a racer added at the end of the file");

    // Run 2: start positions of run 2, run-2 statuses and times.
    for (int bib = 1; bib <= 9; ++bib) {
        RacerRec two = race.read(bib);
        two.Start2 = rightText(std::to_string(10 - bib), 3);
        if (bib == 7) two.Stat2 = "DNF";
        if (bib == 9) two.E2Sec = fitText("00061.00", 9);
        race.writeRecord(bib, two);
    }
    race.s.CurRun = 2;
    compare(1, "run 2");
    compare(2, "run 2, the other category");
    compare(1, "run 2 again");
    // A run-2 time: the roster line of run 2 shows it.
    r = race.read(3);
    r.E2Sec = fitText("00062.50", 9);
    race.writeRecord(3, r);
    compare(1, "a run-2 time");

    // Back in run 1 a run-2 field changes, which a run-1 roster line does
    // not show; in run 2 again the line shows it.
    race.s.CurRun = 1;
    compare(1, "run 1 once more");
    r = race.read(9);
    r.E2Sec = fitText("00059.00", 9);
    r.Stat2 = "DSQ";
    race.writeRecord(9, r);
    compare(1, "a run-2 field changed in run 1");
    race.s.CurRun = 2;
    compare(1, "run 2 with that field");

    // A channel taken out of use, a speed at it changed meanwhile, and the
    // channel put back.
    race.useChannel(kChanSpd1, "   ");
    r = race.read(5);
    r.Sect[1].TrapSpd = fitText("91.2", 6);
    race.writeRecord(5, r);
    compare(1, "without the speed trap");
    race.useChannel(kChanSpd1, "C3 ");
    compare(1, "with the speed trap again");
}

TEST(HeldBuildRecords, ARecordChangedInAnyOneFieldBuildsAsAfresh) {
    // Every field of a racer's record changed alone in the file between
    // two builds, in both runs: the build that keeps what it read before
    // leaves what a ranking that reads everything afresh leaves, down to
    // the roster lines the live link is given.
    RaceFolder race({"1-6"}, " ");
    race.useChannel(kChanInt1, "C2 ");
    race.useChannel(kChanSpd1, "C3 ");
    for (int bib = 1; bib <= 6; ++bib) {
        RacerRec r = rosterRacer();
        r.Bib = rightText(std::to_string(bib), 4);
        r.Cat = "  1";
        r.Start1 = rightText(std::to_string(bib), 3);
        r.Start2 = rightText(std::to_string(7 - bib), 3);
        r.Total = fitText("000" + std::to_string(60 + bib) + ".20", 9);
        r.Sect[1].IntSec = fitText("000" + std::to_string(20 + bib) + ".10", 9);
        r.Sect[1].TrapSpd = fitText(std::to_string(80 + bib) + ".4", 6);
        r.FinFlg = 1;
        race.writeRecord(bib, r);
    }
    race.s.CurCat[0] = 1;
    ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
    LiveLink keptLive{LiveParts{race.s, race.boxes, race.texts, race.clock,
                                *race.ranking,
                                kTimingSide.onCourse,
                                kTimingSide.runOne,
                                nullptr,
                                nullptr}};
    test::LiveCourseView keptView(keptLive);
    Ranking kept(race.s, race.boxes, race.clock, race.blue, race.red, keptView);
    char letter = 'A';
    for (const int run : {1, 2}) {
        race.s.CurRun = static_cast<std::int16_t>(run);
        kept.BuildRunList(Course::Blue, 1);
        for (const auto& f : racerRecFields()) {
            if (f.name == "Version") continue;  // a record of another version is no racer of this file
            RacerRec r = race.read(4);
            changeField(f, r, letter);
            letter = letter == 'Z' ? 'A' : static_cast<char>(letter + 1);
            race.writeRecord(4, r);
            kept.BuildRunList(Course::Blue, 1);
            CourseTables blue{Course::Blue}, red{Course::Red};
            LiveLink freshLive{LiveParts{race.s, race.boxes, race.texts, race.clock,
                                         *race.ranking,
                                         kTimingSide.onCourse,
                                         kTimingSide.runOne,
                                         nullptr,
                                         nullptr}};
            test::LiveCourseView freshView(freshLive);
            Ranking fresh(race.s, race.boxes, race.clock, blue, red, freshView);
            fresh.BuildRunList(Course::Blue, 1);
            expectSameBuild(kept, keptLive, fresh, freshLive, "run " + std::to_string(run) + ", " + f.name);
        }
    }
}

}  // namespace
}  // namespace vexal
