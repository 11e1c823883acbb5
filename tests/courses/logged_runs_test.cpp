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
        {"the last line a run-1 line",
         {"       Run 2 Time: 1:02.50", "  1 -- Run 1 Time: 1:01.00"},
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

// The log line of a pulse given to a racer names him at its timing point:
// the bib the writer put there is the one read back, the ghost racer's
// "000" as 0, and a line of another point, an intermediate skipped (the
// racer did not move) or a bib no racer can hold names nobody.
TEST(LoggedPulses, TheRacerAPulseWentToIsReadFromTheLineWritten) {
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    const std::string pulse = "0002 C0  12:01:02.3456 00";
    struct Case {
        std::string line;
        int point;
        std::optional<int> bib;
    };
    const Case cases[] = {
        {pulseLogLine(texts, pulse, 0, "   5"), 0, 5},
        {pulseLogLine(texts, pulse, 0, "000"), 0, 0},
        {pulseLogLine(texts, pulse, 0, " 000"), 0, 0},
        {pulseLogLine(texts, pulse, 0, " 999") + " \r", 0, 999},
        {pulseLogLine(texts, pulse, 6, "  12"), 6, 12},
        {pulseLogLine(texts, pulse, 6, "000"), 6, 0},
        {pulseLogLine(texts, pulse, 3, " 000") + " 30.25", 3, 0},
        {pulseLogLine(texts, pulse, 5, "  17") + " 101.125", 5, 17},
        {pulseLogLine(texts, pulse, 6, "  12"), 0, std::nullopt},
        {pulseLogLine(texts, pulse, 0, "  12"), 6, std::nullopt},
        {pulseLogLine(texts, pulse, 1, "  12") + " 30.25", 2, std::nullopt},
        {pulseLogLine(texts, pulse, 1, " 000") + " SKIPPED", 1, std::nullopt},
        {pulseLogLine(texts, pulse, 1, "  12"), 1, std::nullopt},
        {pulseLogLine(texts, pulse, 0, "   0"), 0, std::nullopt},
        {pulseLogLine(texts, pulse, 0, "1000"), 0, std::nullopt},
        {pulseLogLine(texts, pulse, 0, "  12") + " RACER 12 HAS FINISHED", 0, std::nullopt},
        {pulse, 0, std::nullopt},
    };
    EXPECT_EQ(pulseLogLine(texts, pulse, 0, "   5"), pulse + " Strt    5");
    EXPECT_EQ(pulseLogLine(texts, pulse, 4, " 000"), pulse + " Int4  000");
    EXPECT_EQ(pulseLogLine(texts, pulse, 6, "000"), pulse + " Fini 000");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " at point " + std::to_string(c.point));
        EXPECT_EQ(pulseLogBib(texts, c.line, c.point), c.bib);
    }
}

// The ghost racer's gate lines: what the writer writes for each course,
// put in the gate or taken out of it, is what is read back; other lines
// are none.
TEST(LoggedPulses, TheGhostRacersGateLineIsReadAsWritten) {
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    for (Course c : {Course::Blue, Course::Red})
        for (bool inGate : {true, false}) {
            const std::string line = ghostGateLogLine(texts, c, inGate);
            SCOPED_TRACE(line);
            const auto read = readGhostGateLogLine(texts, line);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->course, c);
            EXPECT_EQ(read->inGate, inGate);
        }
    EXPECT_NE(ghostGateLogLine(texts, Course::Blue, true), ghostGateLogLine(texts, Course::Red, true));
    EXPECT_FALSE(readGhostGateLogLine(texts, "Green: the ghost racer put in the gate").has_value());
    EXPECT_FALSE(readGhostGateLogLine(texts, "0002 C0  12:01:02.3456 00 Strt 000").has_value());
}

// A log line naming a course and a racer, as written and as read back.
template <class Write, class Read>
void expectCourseAndBibReadAsWritten(const Texts& texts, Write write, Read read, const std::string& before,
                                     const std::string& after) {
    for (Course c : {Course::Blue, Course::Red})
        for (int bib : {1, 47, 999}) {
            const std::string line = write(texts, c, bib);
            SCOPED_TRACE(line);
            const auto got = read(texts, line);
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(got->course, c);
            EXPECT_EQ(got->bib, bib);
        }
    EXPECT_NE(write(texts, Course::Blue, 3), write(texts, Course::Red, 3));
    EXPECT_FALSE(read(texts, ghostGateLogLine(texts, Course::Blue, true)).has_value());
    EXPECT_FALSE(read(texts, "Blue course: " + before + " " + after).has_value());
    EXPECT_FALSE(read(texts, "Blue course: " + before + " 1000 " + after).has_value());
    // A bib is digits only: a line with a letter in it names nobody.
    for (const char* bib : {"4x", "x4", "x"})
        EXPECT_FALSE(read(texts, "Red course: " + before + " " + bib + " " + after).has_value()) << bib;
    EXPECT_FALSE(read(texts, "Green: " + before + " 3 " + after).has_value());
}

// The line of a racer put in a gate: the course and the bib written are
// read back, for the lowest and the highest bib on either course; the
// ghost racer's line and a line with no bib, a bib past 999 or a bib
// with a letter are none.
TEST(LoggedPulses, TheRacerPutInTheGatesLineIsReadAsWritten) {
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    expectCourseAndBibReadAsWritten(texts, racerInGateLogLine, readRacerInGateLogLine, "racer", "put in the gate");
}

// The line of a DNF left due in a one-wand heat is read back alike; it is
// no racer put in the gate, nor the other way round.
TEST(LoggedPulses, TheDueDnfLineIsReadAsWritten) {
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    expectCourseAndBibReadAsWritten(texts, dueDnfLogLine, readDueDnfLogLine, "racer",
                                    "DNF due - his partner finishes first");
    EXPECT_FALSE(readDueDnfLogLine(texts, racerInGateLogLine(texts, Course::Red, 6)).has_value());
    EXPECT_FALSE(readRacerInGateLogLine(texts, dueDnfLogLine(texts, Course::Red, 6)).has_value());
}

// The line of a start or finish typed in the racer editor: the course, the
// racer, start or finish and the time as typed are read back (midnight and
// three decimals among them); a line whose time is no time of day, or whose
// bib is none, names nothing, and the other log lines of a course and a
// racer are none.
TEST(LoggedPulses, TheTypedTimeLineIsReadAsWritten) {
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    for (Course c : {Course::Blue, Course::Red})
        for (bool finish : {false, true})
            for (const char* time : {"10:02:10.0000", "0:00:00.00", "23:59:59.995", "55.20"}) {
                const TypedTimeLine typed{c, 999, finish, time};
                const std::string line = typedTimeLogLine(texts, typed);
                SCOPED_TRACE(line);
                const auto got = readTypedTimeLogLine(texts, line);
                ASSERT_TRUE(got.has_value());
                EXPECT_EQ(got->course, c);
                EXPECT_EQ(got->bib, 999);
                EXPECT_EQ(got->finish, finish);
                EXPECT_EQ(got->time, time);
            }
    EXPECT_EQ(typedTimeLogLine(texts, {Course::Red, 7, false, "10:01:55.00"}),
              "Red course: racer 7 given the start 10:01:55.00 typed in the racer editor");
    for (const char* line : {"Blue course: racer 7 given the start 10:01:55.00x typed in the racer editor",
                             "Blue course: racer 7 given the start 10:5x:55 typed in the racer editor",
                             "Blue course: racer 7 given the finish  typed in the racer editor",
                             "Blue course: racer 1000 given the finish 10:01:55.00 typed in the racer editor",
                             "Blue course: racer x7 given the finish 10:01:55.00 typed in the racer editor"})
        EXPECT_FALSE(readTypedTimeLogLine(texts, line).has_value()) << line;
    EXPECT_FALSE(readTypedTimeLogLine(texts, racerInGateLogLine(texts, Course::Red, 6)).has_value());
    EXPECT_FALSE(readRacerInGateLogLine(texts, typedTimeLogLine(texts, {Course::Red, 6, false, "10:00:00.00"})));
}

}  // namespace
}  // namespace vexal::test
