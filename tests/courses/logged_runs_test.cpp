// The timing log's run lines as a continued run reads them back: which
// racer the course took, in which run, with what shown, in the order the
// log holds them. Lines that are no racer's run (a bib no racer can hold, a
// run-2 line with no run-1 line above it) are passed over.

#include <gtest/gtest.h>

#include "common/texts.h"
#include "courses/run_log_lines.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"

namespace vexal::test {
namespace {

struct Taken {
    int bib, run;
    std::string shown;
    bool operator==(const Taken&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Taken& t) {
    return os << t.bib << " run " << t.run << " \"" << t.shown << "\"";
}

TEST(LoggedRuns, EachRacersRunIsReadInTheLogsOrder) {
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    struct Case {
        const char* what;
        std::vector<std::string> log;
        std::vector<Taken> runs;
    };
    const Case cases[] = {
        {"run 1, three decimals and a status",
         {"Race started", "  7 -- Run 1 Time: 1:02.345", "  9 -- Run 1 Time: DNF", "107 -- Run 1 Time: 59.999"},
         {{7, 1, "1:02.345"}, {9, 1, "DNF"}, {107, 1, "59.999"}}},
        {"run 2: the line below the run-1 line",
         {"  4 -- Run 1 Time: 1:03.451", "       Run 2 Time: 1:02.502", " 12 -- Run 1 Time: 1:00.000",
          "       Run 2 Time: DNS", "999 -- Run 1 Time: DNF", "       Run 2 Time: 0:58.010"},
         {{4, 2, "1:02.502"}, {12, 2, "DNS"}, {999, 2, "0:58.010"}}},
        {"a run-1 line with another line between it and a run-2 line",
         {"  4 -- Run 1 Time: 1:03.45", "Operator note", "       Run 2 Time: 1:02.50"},
         {{4, 1, "1:03.45"}}},
        {"a run-2 line with no run-1 line above it", {"       Run 2 Time: 1:02.50"}, {}},
        {"the last line a run-1 line", {"       Run 2 Time: 1:02.50", "  1 -- Run 1 Time: 1:01.00"},
         {{1, 1, "1:01.00"}}},
        {"bibs no racer can hold",
         {"  0 -- Run 1 Time: 1:01.00", "1000 -- Run 1 Time: 1:01.00", " 7b -- Run 1 Time: 1:01.00",
          "    -- Run 1 Time: 1:01.00", "12345678901234567890 -- Run 1 Time: 1:01.00", "  -1 -- Run 1 Time: 1:01.00",
          "  5 -- Run 1 Time: 1:05.00"},
         {{5, 1, "1:05.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Taken> got;
        for (const LoggedRun& r : readLoggedRuns(texts, c.log)) got.push_back({r.bib, r.run, r.shown});
        EXPECT_EQ(got, c.runs);
    }
}

// The lines a finish writes are the lines read back.
TEST(LoggedRuns, TheLinesWrittenAreTheRunsRead) {
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    const std::vector<std::string> log{runOneLogLine(texts, " 23", "1:04.125"), runOneLogLine(texts, "  8", "1:01.500"),
                                       runTwoLogLine(texts, "DNF")};
    EXPECT_EQ(log[0], " 23 -- Run 1 Time: 1:04.125");
    EXPECT_EQ(log[2], "        Run 2 Time: DNF");
    std::vector<Taken> got;
    for (const LoggedRun& r : readLoggedRuns(texts, log)) got.push_back({r.bib, r.run, r.shown});
    EXPECT_EQ(got, (std::vector<Taken>{{23, 1, "1:04.125"}, {8, 2, "DNF"}}));
}

}  // namespace
}  // namespace vexal::test
