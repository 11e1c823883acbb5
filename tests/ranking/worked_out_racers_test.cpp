// What a run-list build works out of each racer it reads (his run line,
// start entry, finish key, counters and section values) is what the text
// routines make of his record: checked on records of every odd kind, in
// both runs and with two and three decimals.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "ranking/race_folder.h"
#include "ranking/time_arithmetic.h"
#include "support/finish_key.h"

namespace vexal {
namespace {

using test::RaceFolder;

// Fills a race folder with thirty deliberately irregular racer records, builds the run lists from
// them and compares the results with values computed one racer at a time. The test makes a fresh
// folder for each trigger and run, puts the channels in use, writes the records, then runs the
// comparison three times: twice on unchanged records and once after one record is rewritten. Each
// comparison builds the Red course first and checks its lines, start entries and finish table,
// then rereads the records and builds Blue for the counters and section tables.
constexpr int kRacers = 30;

// Comparing bit patterns demands the identical double: unlike ==, it tells 0.0 from -0.0.
std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// A racer's section value as the one-by-one build worked it out, read
// through TimeToSecs and SafeVal.
double referenceValue(const RacerRec& racer, int column, bool run1) {
    const std::string status = TrimStr(run1 ? racer.Stat1 : racer.Stat2);
    const std::string start = TrimStr(run1 ? racer.Start1 : racer.Start2);
    std::string digits = "0000" + std::to_string(std::abs(static_cast<int>(LeadingNumber(start))));
    const std::string timeKey = "9" + digits.substr(digits.size() - 4) + ".00";
    const double timeKeyValue = TimeToSecs(timeKey);
    const double speedKeyValue = SafeVal("-" + timeKey);
    const bool timeColumn = isTimeColumn(column);
    // Columns 2 to 14 map to stations 0 to 6: column 2 gives 0, columns 3 and 4 give 1, columns 13
    // and 14 give 6. Anything higher falls back to 0, which keeps the index inside the seven
    // sections.
    const size_t station = static_cast<size_t>(column <= 14 ? (column - 1) / 2 : 0);
    // The comparison is case-sensitive, so "hnd" takes the key here while "HND" goes on to be read
    // for its value.
    if (!status.empty() && status != "HND") return timeColumn ? timeKeyValue : speedKeyValue;
    std::string text;
    if (column == kFinishColumn) {
        text = TrimStr(racer.Total);
        if (!run1) {
            const std::string e2 = TrimStr(racer.E2Sec);
            // In run 2 a blank second-run time, or one above 80000, replaces the total, so an old
            // total cannot pass for a finish.
            if (e2.empty() || SafeVal(e2) > 80000) text = e2;
        }
    } else if (timeColumn) {
        text = TrimStr(racer.Sect[station].IntSec);
        // Run 2 uses the summed time only when the section time itself is present and at most
        // 80000; otherwise the section text stands.
        if (!run1 && !text.empty() && SafeVal(text) <= 80000) text = TrimStr(racer.SumSect[station].SumSec);
    } else {
        text = TrimStr(racer.Sect[station].TrapSpd);
    }
    const double value = timeColumn ? TimeToSecs(text) : SafeVal(text);
    // A zero value becomes the key only for a blank status; an "HND" racer keeps his zero.
    if (status.empty() && value == 0) return timeColumn ? timeKeyValue : speedKeyValue;
    return value;
}

// Records of every kind a racer file can hold, bibs 1..kRacers.
void writeOddRacers(RaceFolder& race) {
    const std::vector<std::string> totals = {
        "00061.20", "1:01.20",   "",          "00059.00", "00058.99", "0.29",     "DNF",     " 1,5",
        "00061.234", "-5.00",    "1:00:05.4", "00061.20", "000061.2", "  62.5 ",  "1:2:3:4", "00063.07",
        "9:59.999",  "00000.00", "12345.67",  "1.5.5",    "00070.00", "00061.20", "2:00.00", "&H1F"};
    const std::vector<std::string> names = {"Racer", "M\xc3\xbcller J\xc3\xbcrgen",
                                            "A very long name that goes past thirty characters",
                                            "Twenty-nine characters long \xc3\xbc and more", "\xc3\xa9"};
    const std::vector<std::string> stats = {"", "", "", "dnf", "HND", "DNS", "dns", "DSQ", "", "hnd"};
    for (int bib = 1; bib <= kRacers; ++bib) {
        const size_t i = static_cast<size_t>(bib);
        RacerRec r = test::makeRacer({bib, bib, names[i % names.size()] + " " + std::to_string(bib), 1,
                                      totals[i % totals.size()], stats[i % stats.size()], bib % 3 == 0 ? 1 : 0});
        // Start positions stored left-aligned, with a letter, blank or
        // negative; no two racers share one, so no two run lines tie.
        const std::string own = std::to_string(bib), own2 = std::to_string(kRacers + 1 - bib);
        // Of the bibs divisible by 4, bib 4 gets "4x", 8 gets "8", 12 a blank and 20 "-3"; the
        // others keep the start makeRacer gave them.
        if (bib % 4 == 0) r.Start1 = fitText(bib == 12 ? "" : bib == 20 ? "-3" : bib % 8 == 0 ? own : own + "x", 3);
        // Run-2 starts run opposite to the bibs (bib 1 gets 30, bib 30 gets 1), so using the wrong
        // run's start shows up.
        r.Start2 = rightText(own2, 3);
        if (bib % 5 == 0) r.Start2 = fitText(bib == 15 ? "" : own2 + "x", 3);
        // Stepping by 7 through ten statuses pairs the two runs' statuses differently: bib 1 draws
        // a blank for run 1 and "DSQ" for run 2.
        r.Stat2 = fitText(stats[(i * 7) % stats.size()], 3);
        // Bibs 6, 12 and so on get a blank, and bibs 1, 7 and so on get 90000.00, to reach both
        // sides of the 80000 limit in referenceValue.
        r.E2Sec = fitText(bib % 6 == 0 ? "" : (bib % 6 == 1 ? "90000.00" : totals[(i * 5) % totals.size()]), 9);
        for (size_t k = 0; k < 7; ++k) {
            r.Sect[k].IntSec = fitText((bib + static_cast<int>(k)) % 4 == 0 ? "" : totals[(i + k) % totals.size()], 9);
            r.SumSect[k].SumSec = fitText(totals[(i * 3 + k) % totals.size()], 9);
            r.Sect[k].TrapSpd = fitText((bib + static_cast<int>(k)) % 3 == 0 ? "" : totals[(i * 2 + k) % totals.size()], 6);
        }
        race.writeRecord(bib, r);
    }
}

void useEveryChannel(RaceFolder& race) {
    const ChannelCode channels[] = {kChanInt1, kChanInt2, kChanInt3, kChanInt4, kChanInt5, kChanSpd0,
                                    kChanSpd1, kChanSpd2, kChanSpd3, kChanSpd4, kChanSpd5, kChanSpd6};
    int code = 2;
    for (const ChannelCode c : channels) race.useChannel(c, "C" + std::to_string(code++));
}

void expectBuildAsTheRecordsRead(RaceFolder& race) {
    const int decimals = race.s.KeepDecimals;
    const bool run1 = race.s.CurRun == 1;
    std::vector<RacerRec> racers(kRacers + 1);
    // Read before the build, because a build can itself write to the records.
    for (int bib = 1; bib <= kRacers; ++bib) racers[static_cast<size_t>(bib)] = race.read(bib);

    // The Red course keeps its run lines.
    race.ranking->BuildRunList(Course::Red, 1);
    // Element 0 of the run lines is skipped, since the lines proper start at index 1.
    std::vector<std::string> expected, got(race.ranking->RunLinesR().begin() + 1, race.ranking->RunLinesR().end());
    const FinishRankTable& finish = race.ranking->finishRanks(Course::Red);
    for (int bib = 1; bib <= kRacers; ++bib) {
        const RacerRec& r = racers[static_cast<size_t>(bib)];
        const std::string line = runListLine(r, finishKeyText(r, decimals));
        expected.push_back(line);
        EXPECT_EQ(race.red.StartList[static_cast<size_t>(bib)], startEntry(r)) << "bib " << bib;
        EXPECT_EQ(bits(finishKeyOf(finish, bib)), bits(FinishRankTable::keysOfRunLine(line).key)) << "bib " << bib;
        EXPECT_GT(finish.rowOf(bib), 0) << "bib " << bib;
    }
    // The finish table's rows in the order rule: key ascending, among equal
    // keys the larger start position first.
    for (int row = 1; row < finish.count; ++row) {
        // The expected lines are still in bib order here, so bib b sits at index b - 1. This check
        // must therefore come before the sort below.
        const auto a = FinishRankTable::keysOfRunLine(expected[static_cast<size_t>(finish.RCRBIB[row] - 1)]);
        const auto b = FinishRankTable::keysOfRunLine(expected[static_cast<size_t>(finish.RCRBIB[row + 1] - 1)]);
        EXPECT_TRUE(toUnits(a.key) < toUnits(b.key) || (toUnits(a.key) == toUnits(b.key) && a.start >= b.start))
            << "rows " << row << " and " << row + 1;
    }
    // Sorting both sides compares the lines as a collection, repeats included, whatever order the
    // build left them in.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);

    // The Blue course: counters and section ranks. A single-trigger race's
    // run-2 build wrote each racer's run-2 start position.
    for (int bib = 1; bib <= kRacers; ++bib) racers[static_cast<size_t>(bib)] = race.read(bib);
    race.ranking->BuildRunList(Course::Blue, 1);
    CategoryCounters want;
    SectionRankTables oneByOne;
    // Which columns are in use is taken over from the build, so both tables cover the same ones.
    oneByOne.columnInUse = race.ranking->sectionRanks().columnInUse;
    for (int bib = 1; bib <= kRacers; ++bib) {
        const RacerRec& r = racers[static_cast<size_t>(bib)];
        const std::string status = TrimStr(r.Stat1), total = TrimStr(r.Total);
        // A total that reads as zero, such as "00000.00", counts as no total.
        const bool hasTotal = !total.empty() && TimeToSecs(total) != 0.0;
        const bool out = !status.empty() && status != "HND";
        // Any status but DNS, in either case, counts as started even without a total. So "dns"
        // adds to StatusCount but not to StartedCount.
        if ((status.empty() && hasTotal) || (!status.empty() && upperAscii(status) != "DNS")) ++want.StartedCount;
        if (status.empty() && hasTotal) ++want.FinishedCount;
        if (out) ++want.StatusCount;
        // Run 1 counts everyone except "HND"; run 2 counts only racers with a blank run-1 status.
        if (status.empty() || (run1 && status != "HND")) ++want.EntryCount;

        const std::string status2 = TrimStr(r.Stat2);
        // A run-1 status other than "HND" bars a racer from ranking in both runs; the run-2 status
        // matters only in run 2.
        const bool ranked = !out && !(!run1 && !status2.empty() && status2 != "HND");
        const int start1 = static_cast<int>(LeadingNumber(TrimStr(r.Start1)));
        const int start2 = static_cast<int>(LeadingNumber(TrimStr(r.Start2)));
        oneByOne.prepareRow(bib);
        oneByOne.count = bib;
        for (int c = 2; c <= kFinishColumn; ++c) {
            if (!oneByOne.ChannelInUse(c)) continue;
            const double value = referenceValue(r, c, run1);
            // Every racer's value is stored, but only ranked racers are placed. Note that setRow
            // takes the start before the value and rankValue takes it after; swapped arguments
            // would still convert silently.
            oneByOne.setRow(c, bib, bib, run1 ? start1 : start2, value);
            if (ranked) oneByOne.rankValue(c, bib, value, run1 ? start1 : start2);
        }
    }
    const CategoryCounters& got2 = race.ranking->counters();
    EXPECT_EQ(got2.StartedCount, want.StartedCount);
    EXPECT_EQ(got2.FinishedCount, want.FinishedCount);
    EXPECT_EQ(got2.StatusCount, want.StatusCount);
    EXPECT_EQ(got2.EntryCount, want.EntryCount);
    const SectionRankTables& built = race.ranking->sectionRanks();
    for (int c = 2; c <= kFinishColumn; ++c) {
        // A fatal check, because the row loop indexes both tables by the built table's size. It
        // leaves only this function, not the calling test.
        ASSERT_EQ(built.INTRANK[c].size(), oneByOne.INTRANK[c].size()) << "column " << c;
        for (size_t row = 0; row < built.INTRANK[c].size(); ++row) {
            EXPECT_EQ(built.INTRANK[c][row], oneByOne.INTRANK[c][row]) << "column " << c << " row " << row;
            EXPECT_EQ(bits(built.INTTME[c][row]), bits(oneByOne.INTTME[c][row])) << "column " << c << " row " << row;
            EXPECT_EQ(built.INTSTART[c][row], oneByOne.INTSTART[c][row]) << "column " << c << " row " << row;
            EXPECT_EQ(bits(built.INTGAP[c][row]), bits(oneByOne.INTGAP[c][row])) << "column " << c << " row " << row;
        }
    }
}

TEST(WorkedOutRacers, RunLinesKeysCountersAndSectionValuesAsTheRecordsRead) {
    const std::vector<std::pair<std::string, int>> races = {{"Y", 1}, {" ", 2}, {"S", 1}, {"S", 2}};
    for (const auto& [trigger, run] : races) {
        {
            SCOPED_TRACE("trigger " + trigger + " run " + std::to_string(run));
            RaceFolder race({"1-" + std::to_string(kRacers)}, trigger, run);
            race.s.DualType = 1;
            useEveryChannel(race);
            writeOddRacers(race);
            expectBuildAsTheRecordsRead(race);
            // Built again with nothing changed, and after a racer's record
            // changed: the kept work stands for the records as they are.
            expectBuildAsTheRecordsRead(race);
            RacerRec changed = race.read(7);
            // Bib 7 was made with the status "DSQ"; with a blank status and 50.00 he now counts as
            // finished, so his line, key and counters must all follow.
            changed.Total = fitText("00050.00", 9);
            changed.Stat1 = fitText("", 3);
            changed.Name = fitText("\xc3\x96sterreicher", 30);
            race.writeRecord(7, changed);
            expectBuildAsTheRecordsRead(race);
        }
    }
}

}  // namespace
}  // namespace vexal
