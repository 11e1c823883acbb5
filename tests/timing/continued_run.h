#pragma once
// A race timed on the program's own timing path, as the replay's operator
// times it (every box answered with its default), and what each course
// holds between pulses: the tests of a continued run compare a run that
// never stopped with one continued from the files.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/text_routines.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal::test {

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
inline CourseTiming carried(CourseTiming t) {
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
inline std::ostream& operator<<(std::ostream& o, const CourseTiming& m) {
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

inline std::ostream& operator<<(std::ostream& o, const CourseState& c) {
    o << c.timing << " gate=" << c.gateBib << " last finishers:";
    for (const auto& f : c.lastFinishers) o << " [" << f << "]";
    o << " on course:";
    for (const auto& [section, bib] : c.onCourse) o << " " << bib << "@" << section;
    return o;
}

// The replay's operator, who presses the button given here in every box
// whose question holds its text (0: the cancel button), and answers every
// other box with its default.
class AnsweringUi : public ReplayUi {
public:
    using ReplayUi::ReplayUi;
    std::vector<std::pair<std::string, int>> answers;
    int showButtonBox(const ButtonBoxRequest& r) override {
        for (const auto& [asked, button] : answers) {
            if (r.prompt.find(asked) == std::string::npos) continue;
            ButtonBoxRequest pressed = r;
            pressed.defaultButton = button;
            return ReplayUi::showButtonBox(pressed);
        }
        return ReplayUi::showButtonBox(r);
    }
};

// A race timed through the replay's operator (every box answered with its
// default, or with the buttons he is given) on the program's own timing path.
struct Timing {
    std::ostringstream said;
    AnsweringUi ui{said};
    ReplayClock clock;
    TimingRig rig{ui, clock};

    // answers: the operator's buttons (see AnsweringUi), from the set-up on.
    Timing(const std::string& raceFile, std::int64_t msOfDay, std::vector<std::pair<std::string, int>> answers = {}) {
        ui.answers = std::move(answers);
        clock.setMsOfDay(msOfDay);
        const auto opened = rig.openRace(raceFile);
        EXPECT_TRUE(opened.ok()) << opened.message();
        rig.session().Load();
        tick();
    }
    void tick() {
        rig.session().Timer1();
        clock.advanceMs(100);
    }
    void command(const std::string& code, const std::string& bib = {}, int course = 0) {
        if (course > 0) rig.loop().ActiveCourse = course;
        rig.TimingCommand = code;
        rig.loop().CommandBib = bib;
        tick();
        if (course > 0) rig.loop().ActiveCourse = 1;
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
                                     rig.session().hasHeldLine());
             ++i)
            tick();
        tick();
    }
    CourseState state(Course c) {
        CourseState out;
        out.timing = carried(rig.loop().courses[c]);
        const CourseTables& t = rig.ranking().tables(c);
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

// The lines timed in a session of their own over the race, stopped
// cleanly after them (answers: the operator's buttons, as Timing takes
// them); the time of day it stopped at, where a continued run begins.
inline std::int64_t timedThenStopped(const std::string& raceFile, std::int64_t msOfDay,
                                     const std::vector<std::pair<std::string, int>>& answers,
                                     const std::vector<std::string>& lines) {
    Timing first(raceFile, msOfDay, answers);
    first.openCourses();
    for (const auto& line : lines) first.feed(line);
    return first.clock.msOfDay();
}

// The race folder as it is now, copied to a new folder.
inline std::string copyRace(const std::string& raceFile, TempDir& to) {
    const std::filesystem::path from = std::filesystem::path(raceFile).parent_path();
    for (const auto& f : std::filesystem::directory_iterator(from))
        if (f.is_regular_file()) std::filesystem::copy_file(f.path(), to.path() / f.path().filename());
    return (to.path() / std::filesystem::path(raceFile).filename()).string();
}

}  // namespace vexal::test
