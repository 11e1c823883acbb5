// A roster line is the racer's values cleaned one by one and joined with
// commas: checked against that, value by value, on records holding blanks,
// NULs, braces, line ends and commas anywhere, in both runs.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "live/live_link.h"
#include "ranking/race_folder.h"
#include "support/live_timing_side.h"

namespace vexal::roster_lines_test {
namespace {

// The timing beside the live link: on-course information goes out, no run-1 ranks.
const test::LiveSide kTimingSide;

// NULs are taken out anywhere in the text, before the caller trims, so blanks that stood beside a
// NUL at either end are then at the edge where TrimStr looks.
std::string withoutNulText(std::string text) {
    std::erase(text, '\0');
    return text;
}

// Seconds text to clock text with two decimals: "85.1" becomes "00:01:25.10".
std::string rosterTimeText(const std::string& seconds) {
    return SecsToTime(SafeVal(TrimStr(seconds)), 2, 1);
}

// The line built value by value through csvValue.
std::string referenceLine(const RaceSettings& r, const RacerRec& racer, int bib, int category, bool operatorSend) {
    auto clean = [](const std::string& t) { return csvValue(TrimStr(withoutNulText(t))); };
    // Found anywhere in the name and case-sensitive: "The Racer 2" counts, "racer 12" does not.
    const bool placeholder = racer.Name.find("Racer ") != std::string::npos;
    // The operator's transmission takes the run-1 start and sends no times, even while run 2 is
    // being timed.
    const bool run2 = !operatorSend && r.CurRun == 2;
    // A category outside the table has no base bib to read, so its bibs go out unshifted.
    int pad = category >= 1 && category <= r.catTableBound() ? r.cat(category).CatBibPad : 0;
    // A base of -1 would otherwise send bib 20 as 21.
    if (pad < 0) pad = 0;
    std::string time1, time2, total;
    if (run2) {
        const std::string stat1 = TrimStr(racer.Stat1), stat2 = TrimStr(racer.Stat2);
        const std::string e1 = TrimStr(racer.E1Sec), e2 = TrimStr(racer.E2Sec);
        // A run-1 status outranks a run-1 time: "HND" beside 83.45 leaves all three texts empty.
        // With neither status nor time they stay empty too, even if run 2 has a time.
        if (!stat1.empty()) {
            if (stat1[0] == 'D') {
                // The status stands as the total only until run 2 brings a time or a "D" status; a
                // run-2 time is looked at first.
                time1 = total = stat1;
                if (!e2.empty()) {
                    time2 = rosterTimeText(e2);
                    total.clear();
                } else if (!stat2.empty() && stat2[0] == 'D') {
                    time2 = stat2;
                    total.clear();
                }
            }
        } else if (!e1.empty()) {
            time1 = total = rosterTimeText(e1);
            if (!e2.empty()) {
                time2 = rosterTimeText(e2);
                // Goes through TimeToSecs because the total may be on file as minutes text, such
                // as "1:01.20", as well as in plain seconds.
                total = SecsToTime(TimeToSecs(TrimStr(racer.Total)), 2, 1);
            } else if (!stat2.empty() && stat2[0] == 'D') {
                time2 = stat2;
                total.clear();
            }
        }
    }
    // The order must match the columns of the roster heading; the bare "" is Points.
    const std::vector<std::string> v{
        clean(run2 ? racer.Start2 : racer.Start1),
        std::to_string(bib - pad),
        placeholder ? "" : clean(racer.Card),
        placeholder ? "" : clean(racer.CatText),
        clean(racer.Name),
        placeholder && operatorSend ? "" : clean(racer.Birth),
        placeholder ? "" : clean(racer.NatClb),
        placeholder ? "" : clean(racer.Club),
        csvValue(time1),
        csvValue(time2),
        csvValue(total),
        "",
        clean(racer.ParaClass),
        clean(racer.Factor),
    };
    std::string line;
    // Empty values keep their comma, so a line has 14 columns whatever is blank.
    for (std::size_t i = 0; i < v.size(); ++i) line += (i ? "," : "") + v[i];
    return line;
}

TEST(RosterLines, AreTheValuesCleanedOneByOne) {
    test::RaceFolder race({"1-20"});
    // With base 3, bibs 1 to 20 go out as -2 to 17, which covers zero and negative numbers.
    race.s.cat(1).CatBibPad = 3;
    LiveLink live{LiveParts{race.s, race.boxes, race.texts, race.clock,
                            *race.ranking,
                            kTimingSide.onCourse,
                            kTimingSide.runOne,
                            nullptr,
                            nullptr}};
    // The fixed seed gives the same records on each run, so a failing round can be repeated.
    std::mt19937 random(42);
    // The 14 must equal the literal's character count; change both together.
    const std::string alphabet = std::string("ab ,{}\r\n:.019D", 14) + std::string(1, '\0');
    auto text = [&](std::size_t width) {
        std::string t;
        for (std::size_t i = 0; i < width; ++i) t += alphabet[random() % alphabet.size()];
        return t;
    };
    const std::vector<std::string> times = {"", "  61.20  ", "1:01.20", "DNF", "0.29", " {1},5 "};
    const std::vector<std::string> stats = {"", "DNF", "DSQ", "HND", "dnf", " D "};
    for (int round = 0; round < 3000; ++round) {
        RacerRec r;
        r.Start1 = text(3);
        r.Start2 = text(3);
        r.Card = text(7);
        r.CatText = text(3);
        r.Name = round % 5 == 0 ? "Racer " + text(10) : text(30);
        r.Birth = text(4);
        r.NatClb = text(5);
        r.Club = text(5);
        r.ParaClass = text(10);
        r.Factor = round % 2 ? text(10) : RacerRec().Factor;
        r.Stat1 = stats[random() % stats.size()];
        r.Stat2 = stats[random() % stats.size()];
        r.E1Sec = times[random() % times.size()];
        r.E2Sec = times[random() % times.size()];
        r.Total = times[random() % times.size()];
        race.s.CurRun = static_cast<std::int16_t>(1 + round % 2);
        const int bib = 1 + static_cast<int>(random() % 20);
        for (const bool operatorSend : {false, true}) {
            ASSERT_EQ(live.rosterLine(r, bib, 1, operatorSend), referenceLine(race.s, r, bib, 1, operatorSend))
                << "round " << round;
        }
        // The roster text of a build carries the same line.
        live.AddRosterLine(1, bib, 1, r);
        // The whole text is compared, so each AddRosterLine call with 1 first has to start it
        // afresh, not append to the previous round's line.
        ASSERT_EQ(live.LiveRosterText, "{10}" + referenceLine(race.s, r, bib, 1, false)) << "round " << round;
    }
}

}  // namespace
}  // namespace vexal::roster_lines_test
