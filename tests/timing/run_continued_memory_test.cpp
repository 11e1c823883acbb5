// What a continued run rebuilds of each course from the racer records, held
// against what the run that never stopped has at the same moment: the
// course's whole timing value (newest start and its racer, newest finish
// pulse, the start taken back as false, the count of last finishers), the
// racer in the gate, the last finishers themselves and the racers on course. The race is timed line by line; after
// every line its folder is copied as a program killed at that moment leaves it, and a second timing session continues
// the run on the copy, its operator answering every question as the replay does (Yes: the racers listed are on course).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "common/text_routines.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TempDir;
using test::tod;

// What a course holds between pulses, as the screen and the next pulse read it.
struct CourseState {
    CourseTiming timing;
    // The racer the next start goes to, as the start list's gate says.
    int gateBib = 0;
    std::vector<std::string> lastFinishers;  // bib and run time, newest first
    // Section and bib, from the start section down, slot 1 first.
    std::vector<std::pair<int, int>> onCourse;
    bool operator==(const CourseState&) const = default;
};

// The facts of a course's timing a continued run does not carry, by design,
// set alike on both sides so that the rest of the value is compared whole:
// - IgnorePulses, FinishArmed: a continued run takes no pulse of a course
//   until the operator lets its pulses in and arms its finish again (its
//   banner says so); the run that never stopped has them open.
// - FinishAlarmCount: the too-short alarm sounds for a finish as it comes
//   in; a continued run does not sound it again for one before the cut.
// - LastFinishPulse: only the log heading of a same finish names the line;
//   a continued run has no timer line of its own yet.
// - LastTotalText, FinisherTotalText1/2: the run-2 totals beside the
//   newest finishers pass on a tick at a time; a continued run does not
//   rebuild them (these races are timed in run 1, where they stay empty).
CourseTiming carried(CourseTiming t) {
    const CourseTiming fresh = CourseTiming::atRunStart();
    t.IgnorePulses = fresh.IgnorePulses;
    t.FinishArmed = fresh.FinishArmed;
    t.FinishAlarmCount = fresh.FinishAlarmCount;
    t.LastFinishPulse = fresh.LastFinishPulse;
    t.LastTotalText = fresh.LastTotalText;
    t.FinisherTotalText1 = fresh.FinisherTotalText1;
    t.FinisherTotalText2 = fresh.FinisherTotalText2;
    return t;
}

// Every fact of the value, so that a difference is seen in the message. The
// binding names each field: a fact added to the course's timing does not
// compile here until it is printed too.
std::ostream& operator<<(std::ostream& o, const CourseTiming& m) {
    const auto& [IgnorePulses, FinishArmed, StartedBib, LastStartTime, LastStartTod, FalseStartTime, LastFinishTime,
                 LastFinishPulse, UnassignedLine, LastFinishersCount, FinishAlarmCount, LastTotalText,
                 FinisherTotalText1, FinisherTotalText2, GateBib] = m;
    return o << "ignore=" << IgnorePulses << " armed=" << FinishArmed << " startedBib=" << StartedBib
             << " lastStart=" << LastStartTime << " lastStartTod='" << LastStartTod << "' falseStart=" << FalseStartTime
             << " lastFinish=" << LastFinishTime << " lastFinishPulse='" << LastFinishPulse << "' unassigned='"
             << UnassignedLine << "' finishers=" << LastFinishersCount << " alarms=" << FinishAlarmCount << " totals='"
             << LastTotalText << "' '" << FinisherTotalText1 << "' '" << FinisherTotalText2
             << "' named gate=" << GateBib;
}

std::ostream& operator<<(std::ostream& o, const CourseState& c) {
    o << c.timing << " gate=" << c.gateBib << " last finishers:";
    for (const auto& f : c.lastFinishers) o << " [" << f << "]";
    o << " on course:";
    for (const auto& [section, bib] : c.onCourse) o << " " << bib << "@" << section;
    return o;
}

// A race timed through the replay's operator (every box answered with its
// default) on the program's own timing path.
struct Timing {
    std::ostringstream said;
    ReplayUi ui{said};
    ReplayClock clock;
    TimingRig rig{ui, clock};

    Timing(const std::string& raceFile, std::int64_t msOfDay) {
        clock.setMsOfDay(msOfDay);
        const auto opened = rig.openRace(raceFile);
        EXPECT_TRUE(opened.ok()) << opened.message();
        rig.session.Load();
        tick();
    }
    void tick() {
        rig.session.Timer1();
        clock.advanceMs(100);
    }
    void command(const std::string& code, const std::string& bib = {}, int course = 0) {
        if (course > 0) rig.loop.ActiveCourse = course;
        rig.TimingCommand = code;
        rig.loop.CommandBib = bib;
        tick();
        if (course > 0) rig.loop.ActiveCourse = 1;
    }
    void openCourses() {
        const int courses = rig.race.DualType > 0 ? 2 : 1;
        for (int c = 0; c < courses; ++c) command("I");
        for (int c = 1; c <= courses; ++c) command("A", {}, c);
    }
    // A line as the timer sent it ("#CODE BIB": the operator's command),
    // at its own time of day, taken before the next one.
    void feed(const std::string& line) {
        if (line.rfind('#', 0) == 0) {
            const auto blank = line.find(' ');
            command(line.substr(1, blank - 1), blank == std::string::npos ? "" : line.substr(blank + 1));
            return;
        }
        const std::int64_t ms = test::recordingLineMs(line);
        if (ms > clock.msOfDay()) clock.setMsOfDay(ms);
        rig.timerLink.queue(line + std::string(1, rig.eolChar()), 0);
        rig.timerLink.deliverDue();
        for (int i = 0; i < 1000 && (!rig.timerLink.drained() || rig.devices.pendingBytes(rig.timerLink) > 0 ||
                                     rig.session.hasHeldLine());
             ++i)
            tick();
        tick();
    }
    CourseState state(Course c) {
        CourseState out;
        out.timing = carried(rig.loop.courses[c]);
        const CourseTables& t = rig.ranking.tables(c);
        if (t.GatePos >= 1 && t.GatePos <= t.StartCount && t.GatePos < static_cast<int>(t.StartList.size()))
            out.gateBib =
                static_cast<int>(LeadingNumber(TrimStr(t.StartList[static_cast<std::size_t>(t.GatePos)].substr(0, 4))));
        for (int i = 1; i <= out.timing.LastFinishersCount && i <= kLastFinishersSize; ++i) {
            const OnCourseEntry& e = t.LastFinishers[static_cast<std::size_t>(i)];
            out.lastFinishers.push_back(std::to_string(e.bib()) + " " + TrimStr(e.RunText));
        }
        for (int s = 0; s <= t.IntCount; ++s)
            for (int k = 1; k <= t.OnCourseCount[static_cast<std::size_t>(s)]; ++k)
                out.onCourse.emplace_back(
                    s, t.CourseTable[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)].bib());
        return out;
    }
};

// The race folder as it is now, copied to a new folder.
std::string copyRace(const std::string& raceFile, TempDir& to) {
    const std::filesystem::path from = std::filesystem::path(raceFile).parent_path();
    for (const auto& f : std::filesystem::directory_iterator(from))
        if (f.is_regular_file()) std::filesystem::copy_file(f.path(), to.path() / f.path().filename());
    return (to.path() / std::filesystem::path(raceFile).filename()).string();
}

// Times the lines in one go and, after each, continues the run on a copy
// of the race: each course's state must be the same in both.
// gateAfter, when given, names the racer in the Blue gate after each line
// (0: nobody left to start), as the start list says independently of the
// course's timing.
void everyCutKeepsTheCourses(const std::string& raceFile, const std::vector<std::string>& lines, int courses,
                             bool wandStartKept, int& cutsWithRacersOnCourse,
                             const std::function<int(std::size_t)>& gateAfter = {}) {
    Timing whole(raceFile, 10 * 3600 * 1000);
    ASSERT_TRUE(whole.rig.session.TimingActive) << whole.said.str();
    whole.openCourses();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        whole.feed(lines[i]);
        SCOPED_TRACE("cut after line " + std::to_string(i + 1) + ": " + lines[i]);
        TempDir dir;
        const std::string copy = copyRace(raceFile, dir);
        Timing continued(copy, whole.clock.msOfDay());
        ASSERT_TRUE(continued.rig.session.TimingActive) << continued.said.str();
        bool anyOnCourse = false;
        for (int c = 0; c < courses; ++c) {
            const Course course = c == 0 ? Course::Blue : Course::Red;
            CourseState once = whole.state(course), again = continued.state(course);
            if (!wandStartKept) {
                once.timing.LastStartTime = again.timing.LastStartTime = 0;
                once.timing.LastStartTod = again.timing.LastStartTod = "";
            }
            EXPECT_EQ(again, once) << (c == 0 ? "Blue" : "Red") << "\n" << continued.said.str();
            if (c == 0 && gateAfter) {
                EXPECT_EQ(once.gateBib, gateAfter(i)) << "the racer in the gate";
            }
            anyOnCourse = anyOnCourse || !once.onCourse.empty();
        }
        if (anyOnCourse) ++cutsWithRacersOnCourse;
    }
}

// The shared Timy recording of a real run (64 racers, their bib entries and
// the timer's own run times among the pulses), cut after every line.
TEST(RunContinuedMemory, TheRecordingCutAfterEveryLineKeepsTheCourseAsTimingHadIt) {
    const std::vector<std::string> lines = test::recordingLines(test::timyRecording());
    ASSERT_EQ(lines.size(), 260u) << "fixture missing";
    const test::RecordedRun run = test::recordedRun(lines);
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{.maxOnCourse = 300, .bibs = run.starters});
    int withRacersOnCourse = 0;
    // The gate holds the next racer of the start order, none after the last.
    std::vector<int> gate;
    std::size_t started = 0;
    for (const auto& l : lines) {
        if (l.size() >= 23 && l.substr(6, 2) == "C0") ++started;
        gate.push_back(started < run.starters.size() ? run.starters[started] : 0);
    }
    everyCutKeepsTheCourses(raceFile, lines, 1, true, withRacersOnCourse, [&](std::size_t i) { return gate[i]; });
    EXPECT_GT(withRacersOnCourse, 100);
}

// Two intermediates, racers passing them between each other's starts and
// finishes: a continued run puts each racer back past the points he passed,
// and whatever a course keeps of its intermediate pulses comes back with it.
TEST(RunContinuedMemory, ARaceWithIntermediatesCutAfterEveryLine) {
    test::TimerSimulator timy("Timy");
    const auto line = [&](const char* channel, int m, int s, int hundredths = 0) {
        return timy.pulseText(channel, tod(10, m, s, hundredths));
    };
    const std::vector<std::string> lines{line("C0", 1, 0),      line("C5", 1, 30, 12), line("C0", 1, 40),
                                         line("C6", 2, 5, 32),  line("C5", 2, 11, 7),  line("C0", 2, 20),
                                         line("C1", 2, 40, 50), line("C6", 2, 45, 3),  line("C5", 2, 52),
                                         line("C1", 3, 20, 10), line("C6", 3, 30),     line("C1", 4, 0, 99)};
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{.racers = 4, .intCount = 2, .raceType = 2});
    int withRacersOnCourse = 0;
    everyCutKeepsTheCourses(raceFile, lines, 1, true, withRacersOnCourse);
    EXPECT_GE(withRacersOnCourse, 8);
}

// Parallel heats started by one wand (C0; Blue finishes on C1, Red ones on
// C2), the set penalty of 30 minutes for a DNF in run 1, F9 on a racer of a
// heat whose partner is in: on the Blue course, then on the Red one.
TEST(RunContinuedMemory, ParallelHeatsWithAPenaltyDnfOnEachCourseCutAfterEveryLine) {
    test::TimerSimulator timy("Timy");
    const auto line = [&](const char* channel, int m, int s, int hundredths = 0) {
        return timy.pulseText(channel, tod(10, m, s, hundredths));
    };
    const std::vector<std::string> lines{// Heat 1: 5 in, F9 on 1 (Blue): 1 gets his partner's finish plus the penalty.
                                         line("C0", 1, 0), line("C2", 2, 0, 50), "#F9 1",
                                         // Heat 2: both in, Blue first.
                                         line("C0", 2, 30), line("C1", 3, 30), line("C2", 3, 31, 25),
                                         // Heat 3: 3 in, F9 on 7 (Red).
                                         line("C0", 4, 0), line("C1", 5, 0, 40), "#F9 7",
                                         // Heat 4: both in, Red first.
                                         line("C0", 5, 30), line("C2", 6, 29, 10), line("C1", 6, 30, 70)};
    TempDir dir;
    const std::string raceFile = writeOneWandPenaltyRace(dir);
    int withRacersOnCourse = 0;
    everyCutKeepsTheCourses(raceFile, lines, 2, false, withRacersOnCourse);
    EXPECT_GE(withRacersOnCourse, 4);
    // Both penalties were given.
    RaceSettings s;
    s.RaceFilePath = raceFile;
    for (int bib : {1, 7}) EXPECT_EQ(LeadingNumber(ReadRacerRec(s, bib).value().E1Sec), 1800) << bib;
}

}  // namespace
}  // namespace vexal
