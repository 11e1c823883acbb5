// A run continued with racers on course: the timer's lines cut in two at a
// line boundary, the first part timed by one vexal-replay run (which ends
// with racers still on course, as a program that ended or was killed
// leaves them), the rest by a second run of the same race, whose timing
// set-up is that of a run in progress. The two parts together are the
// whole of the lines, bib entries and the timer's own run times included.
// Every racer's times must be those of the same lines timed in one go.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <tuple>

#include "common/text_routines.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "ranking/run2_order.h"
#include "timing/continued_run.h"
#include "timing/replay.h"
#include "timing/run_in_progress.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TempDir;
using test::tod;

std::string joined(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += lines[i] + "\r\n";
    return out;
}

// What the operator was shown by the second replay (its boxes).
struct Halves {
    std::string firstErr, secondErr;
};

// Times lines[0..cut) in one replay and lines[cut..) in a second one.
Halves replayInTwo(TempDir& dir, const std::string& raceFile, const std::vector<std::string>& lines, std::size_t cut) {
    Halves h;
    TempDir::writeFile(dir.file("first.txt"), joined(lines, 0, cut));
    TempDir::writeFile(dir.file("rest.txt"), joined(lines, cut, lines.size()));
    std::ostringstream out1, err1, out2, err2;
    EXPECT_EQ(replayMain({raceFile, dir.file("first.txt"), "--lines-per-tick", "1"}, out1, err1), 0) << err1.str();
    EXPECT_EQ(replayMain({raceFile, dir.file("rest.txt"), "--lines-per-tick", "1"}, out2, err2), 0) << err2.str();
    h.firstErr = err1.str();
    h.secondErr = err2.str();
    return h;
}

// The index just after the line that begins with prefix.
std::size_t after(const std::vector<std::string>& lines, const std::string& prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i + 1;
    ADD_FAILURE() << "no line " << prefix;
    return 0;
}

RacerRec racerOf(const std::string& raceFile, int bib) {
    RaceSettings s;
    s.RaceFilePath = raceFile;
    auto r = ReadRacerRec(s, bib);
    EXPECT_TRUE(r.ok()) << r.message();
    return r.ok() ? r.value() : RacerRec{};
}

// The lines of the shared Timy recording, and the race of its tests: one
// category in the recording's start order, START C0, FINISH C1.
struct Recording {
    std::vector<std::string> lines = test::recordingLines(test::timyRecording());
    test::RecordedRun run = test::recordedRun(lines);
};

const Recording& recording() {
    static const Recording r;
    return r;
}

std::string timerRunText(double seconds) {
    return STRNUM(seconds, 5, 2) + " ";
}

struct RecordingCut {
    const char* name;
    const char* afterLine;  // the cut falls after the line beginning so
    std::vector<int> onCourse;
};

const std::vector<RecordingCut>& recordingCuts() {
    static const std::vector<RecordingCut> cuts{
        {"before the first finish", " 0002 C0", {1, 2}},
        {"one racer on course, right after a finish", " 0001 C1", {2}},
        {"after a finish and the timer's run time", " 0001 RT", {2}},
        {"one racer on course after a bib entry", "n0033", {33}},
        {"two racers on course", " 0034 C0", {33, 34}},
        {"right after a finish, before the timer's run time", " 0033 C1", {34}},
        {"three racers on course", " 0020 C0", {17, 18, 20}},
        {"nobody on course", "n0001", {}},
    };
    return cuts;
}

// Run 1 of the recording cut at each place: every one of the 64 run times
// is the timer's own, and the second replay put back on course exactly the
// racers the first left there.
TEST(RunContinued, TheRecordingCutAnywhereInRunOneGivesEveryRacerTheTimersTime) {
    const Recording& rec = recording();
    ASSERT_EQ(rec.lines.size(), 260u) << "fixture missing";
    ASSERT_EQ(rec.run.starters.size(), 64u);
    // The race written once; each cut times a copy.
    TempDir written;
    const std::string writtenRace = test::writeRace(written, RaceSpec{.maxOnCourse = 300, .bibs = rec.run.starters});
    for (const RecordingCut& cut : recordingCuts()) {
        SCOPED_TRACE(cut.name);
        TempDir dir;
        const std::string raceFile = test::copyRace(writtenRace, dir);
        const Halves h = replayInTwo(dir, raceFile, rec.lines, after(rec.lines, cut.afterLine));
        int equal = 0;
        for (int bib : rec.run.starters) {
            const RacerRec r = racerOf(raceFile, bib);
            if (r.E1Sec == timerRunText(rec.run.timerRunTime.at(bib)) && r.FinFlg == 1) ++equal;
            EXPECT_EQ(r.E1Sec, timerRunText(rec.run.timerRunTime.at(bib))) << "bib " << bib;
        }
        EXPECT_EQ(equal, 64);
        // The operator saw the racers put back, and only those.
        const bool asked = h.secondErr.find("CONTINUED") != std::string::npos;
        EXPECT_EQ(asked, !cut.onCourse.empty()) << h.secondErr;
        for (int bib : cut.onCourse)
            EXPECT_NE(h.secondErr.find("Bib " + std::to_string(bib) + " "), std::string::npos) << h.secondErr;
    }
    // And at every 26th line boundary besides.
    for (std::size_t at = 13; at < rec.lines.size(); at += 26) {
        SCOPED_TRACE("cut after line " + std::to_string(at) + ": " + rec.lines[at - 1]);
        TempDir dir;
        const std::string raceFile = test::copyRace(writtenRace, dir);
        replayInTwo(dir, raceFile, rec.lines, at);
        int equal = 0;
        for (int bib : rec.run.starters)
            if (racerOf(raceFile, bib).E1Sec == timerRunText(rec.run.timerRunTime.at(bib))) ++equal;
        EXPECT_EQ(equal, 64);
    }
}

// The same in run 2: the recording timed again as run 2 of the race, cut
// while racers are on course.
TEST(RunContinued, TheRecordingCutInRunTwoGivesEveryRacerTheTimersTime) {
    const Recording& rec = recording();
    ASSERT_EQ(rec.lines.size(), 260u) << "fixture missing";
    // Run 1 timed whole and run 2 begun once; each cut starts from a copy.
    TempDir prepared;
    const std::string preparedRace =
        test::writeRace(prepared, RaceSpec{.maxOnCourse = 300, .bibs = rec.run.starters});
    TempDir::writeFile(prepared.file("run1.txt"), joined(rec.lines, 0, rec.lines.size()));
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({preparedRace, prepared.file("run1.txt"), "--lines-per-tick", "1"}, out, err), 0) << err.str();
    ASSERT_NO_FATAL_FAILURE(test::makeRunTwo(preparedRace));
    for (const char* afterLine : {" 0002 C0", " 0034 C0", " 0033 C1"}) {
        SCOPED_TRACE(afterLine);
        TempDir dir;
        const std::string raceFile = test::copyRace(preparedRace, dir);
        replayInTwo(dir, raceFile, rec.lines, after(rec.lines, afterLine));
        int equal = 0;
        for (int bib : rec.run.starters) {
            const RacerRec r = racerOf(raceFile, bib);
            const std::string timer = timerRunText(rec.run.timerRunTime.at(bib));
            if (r.E2Sec == timer && r.FinFlg == 2 && r.E1Sec == timer) ++equal;
            EXPECT_EQ(r.E2Sec, timer) << "bib " << bib;
        }
        EXPECT_EQ(equal, 64);
    }
}

// ---- A course with intermediates ----

// Twelve racers 20 s apart on a course with two intermediates (C5, C6):
// about 25 s a section, so at any moment racers are in different sections.
struct SectionRun {
    static constexpr int racers = 12;
    static std::int64_t start(int bib) { return tod(10, 1, 0) + (bib - 1) * 20 * 100000 + bib * 1230; }
    static std::int64_t at(int bib, int point) {  // point 1, 2 the intermediates, 3 the finish
        return start(bib) + point * 25 * 100000 + ((bib * 37 + point * 11) % 50) * 10000;
    }
    static std::vector<std::string> lines() {
        test::TimerSimulator timy("Timy");
        std::vector<std::pair<std::int64_t, std::string>> timed;
        for (int bib = 1; bib <= racers; ++bib) {
            timed.push_back({start(bib), timy.pulseText("C0", start(bib))});
            timed.push_back({at(bib, 1), timy.pulseText("C5", at(bib, 1))});
            timed.push_back({at(bib, 2), timy.pulseText("C6", at(bib, 2))});
            timed.push_back({at(bib, 3), timy.pulseText("C1", at(bib, 3))});
        }
        std::stable_sort(timed.begin(), timed.end());
        std::vector<std::string> out;
        for (auto& [t, l] : timed) out.push_back(l);
        return out;
    }
};

// The course cut at every line: racers in the start section, between the
// intermediates and before the finish go back where their intermediate
// times put them, and each racer's intermediate and run times are those of
// the lines timed in one go.
TEST(RunContinued, ACourseWithIntermediatesCutAtEveryLine) {
    const std::vector<std::string> lines = SectionRun::lines();
    const RaceSpec spec{.racers = SectionRun::racers, .intCount = 2, .raceType = 2, .maxOnCourse = 300};
    // The lines timed in one go.
    TempDir whole;
    const std::string wholeRace = test::writeRace(whole, spec);
    TempDir::writeFile(whole.file("all.txt"), joined(lines, 0, lines.size()));
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({wholeRace, whole.file("all.txt"), "--lines-per-tick", "1"}, out, err), 0) << err.str();
    for (int bib = 1; bib <= SectionRun::racers; ++bib) {
        const RacerRec r = racerOf(wholeRace, bib);
        ASSERT_EQ(r.FinFlg, 1) << bib;
        ASSERT_EQ(std::llround(LeadingNumber(r.E1Sec) * 100), (SectionRun::at(bib, 3) - SectionRun::start(bib)) / 1000)
            << bib;
    }
    bool sawTwoSections = false;
    TempDir written;
    const std::string writtenRace = test::writeRace(written, spec);
    for (std::size_t cut = 1; cut < lines.size(); ++cut) {
        SCOPED_TRACE("cut after line " + std::to_string(cut) + ": " + lines[cut - 1]);
        TempDir dir;
        const std::string raceFile = test::copyRace(writtenRace, dir);
        const Halves h = replayInTwo(dir, raceFile, lines, cut);
        if (h.secondErr.find("intermediate 1 at") != std::string::npos &&
            h.secondErr.find("intermediate 2 at") != std::string::npos)
            sawTwoSections = true;
        for (int bib = 1; bib <= SectionRun::racers; ++bib) {
            const RacerRec once = racerOf(wholeRace, bib), twice = racerOf(raceFile, bib);
            EXPECT_EQ(twice.E1Sec, once.E1Sec) << "bib " << bib;
            EXPECT_EQ(twice.FinFlg, 1) << "bib " << bib;
            for (int n = 1; n <= 2; ++n)
                EXPECT_EQ(twice.Sect[static_cast<std::size_t>(n)].IntSec, once.Sect[static_cast<std::size_t>(n)].IntSec)
                    << "bib " << bib << " intermediate " << n;
        }
    }
    EXPECT_TRUE(sawTwoSections) << "no cut left racers past both intermediates";
}

// ---- A parallel race heat ----

// Four pairs, Blue (bibs 1-4, starts C0, finishes C1) and Red (5-8, C3,
// C4), a pair every 15 s and 40 s on course: two racers on each course at
// times, the Red racer of a pair finishing before the Blue one now and then.
struct HeatRun {
    static constexpr int pairs = 4;
    static std::int64_t start(int bib) {
        const int pair = (bib - 1) % pairs;
        return tod(10, 2, 0) + pair * 15 * 100000 + (bib > pairs ? 2500 : 0);
    }
    static std::int64_t finish(int bib) { return start(bib) + 40 * 100000 + ((bib * 53) % 90) * 10000; }
    static std::vector<std::string> lines() {
        test::TimerSimulator timy("Timy");
        std::vector<std::pair<std::int64_t, std::string>> timed;
        for (int bib = 1; bib <= 2 * pairs; ++bib) {
            const bool red = bib > pairs;
            timed.push_back({start(bib), timy.pulseText(red ? "C3" : "C0", start(bib))});
            timed.push_back({finish(bib), timy.pulseText(red ? "C4" : "C1", finish(bib))});
        }
        std::stable_sort(timed.begin(), timed.end());
        std::vector<std::string> out;
        for (auto& [t, l] : timed) out.push_back(l);
        return out;
    }
};

TEST(RunContinued, AParallelHeatCutAtEveryLineTimesBothCourses) {
    const std::vector<std::string> lines = HeatRun::lines();
    const RaceSpec spec{.racers = HeatRun::pairs, .raceType = 3, .dualType = 1, .maxOnCourse = 300};
    TempDir written;
    const std::string writtenRace = test::writeRace(written, spec);
    ASSERT_TRUE(writeRaceList(raceListPath(writtenRace), {{1, "Heat 1", 1, 2}}).ok());
    for (std::size_t cut = 0; cut <= lines.size(); ++cut) {
        SCOPED_TRACE("cut after line " + std::to_string(cut));
        TempDir dir;
        const std::string raceFile = test::copyRace(writtenRace, dir);
        const Halves h = replayInTwo(dir, raceFile, lines, cut);
        for (int bib = 1; bib <= 2 * HeatRun::pairs; ++bib) {
            const RacerRec r = racerOf(raceFile, bib);
            EXPECT_EQ(r.FinFlg, 1) << "bib " << bib << h.secondErr;
            EXPECT_EQ(static_cast<std::int64_t>(std::llround(LeadingNumber(r.E1Sec) * 100)),
                      (HeatRun::finish(bib) - HeatRun::start(bib)) / 1000)
                << "bib " << bib;
        }
    }
}

// ---- A parallel run continued after a penalty DNF ----

// One start wand for both courses (C0), Blue finishes on C1, Red ones on C2,
// and the set penalty of 30 minutes for a DNF in run 1. Heat 1 (1 and 5):
// the partner of the racer who does not finish comes in, and F9 gives that
// racer the penalty finish, half an hour ahead of the timer. Heats 2 to 4
// follow; heat 3 is on course when timing stops.
struct PenaltyHeats {
    int dnfBib;  // 1 on the Blue course, 5 on the Red one
    std::int64_t partnerFinish = tod(10, 2, 0, 50);
    int partner() const { return dnfBib == 1 ? 5 : 1; }
    std::vector<std::string> lines() const {
        test::TimerSimulator timy("Timy");
        const auto line = [&](const char* channel, std::int64_t at) { return timy.pulseText(channel, at); };
        return {
            line("C0", tod(10, 1, 0)),
            line(dnfBib == 1 ? "C2" : "C1", partnerFinish),
            "#F9 " + std::to_string(dnfBib),
            line("C0", tod(10, 2, 30)),
            line("C1", tod(10, 3, 30)),
            line("C2", tod(10, 3, 31, 25)),
            line("C0", tod(10, 4, 0)),
            // The cut falls here: racers 3 and 7 on course.
            line("C2", tod(10, 5, 0, 40)),
            line("C1", tod(10, 5, 2, 10)),
            line("C0", tod(10, 5, 30)),
            line("C1", tod(10, 6, 30)),
            line("C2", tod(10, 6, 30, 70)),
        };
    }
    static constexpr std::size_t cut = 7;

    static std::string writeRace(TempDir& dir) { return writeOneWandPenaltyRace(dir); }
};

// Cut while heat 3 is on course, after a penalty DNF on either course: the
// continued run takes every later finish of both courses as the run timed
// in one go does. The penalty finish lies half an hour ahead of the timer
// and is no finish pulse: the acceptance delay of the course's next finish
// is measured from its last real one.
TEST(RunContinued, AParallelRunCutAfterAPenaltyDnfTakesTheRealFinishesOfBothCourses) {
    for (const int dnfBib : {1, 5}) {
        SCOPED_TRACE("DNF of " + std::to_string(dnfBib));
        const PenaltyHeats heats{dnfBib};
        const std::vector<std::string> lines = heats.lines();
        TempDir whole;
        const std::string wholeRace = PenaltyHeats::writeRace(whole);
        TempDir::writeFile(whole.file("all.txt"), joined(lines, 0, lines.size()));
        std::ostringstream out, err;
        ASSERT_EQ(replayMain({wholeRace, whole.file("all.txt"), "--lines-per-tick", "1"}, out, err), 0) << err.str();
        // The run in one go: the penalty, then each heat's finishes.
        ASSERT_DOUBLE_EQ(racerOf(wholeRace, dnfBib).F1Tod, 36120.5 + 1800);
        ASSERT_EQ(LeadingNumber(racerOf(wholeRace, dnfBib).E1Sec), 1800);
        ASSERT_DOUBLE_EQ(racerOf(wholeRace, 3).F1Tod, 36302.1);
        ASSERT_DOUBLE_EQ(racerOf(wholeRace, 7).F1Tod, 36300.4);

        TempDir dir;
        const std::string raceFile = PenaltyHeats::writeRace(dir);
        const Halves h = replayInTwo(dir, raceFile, lines, PenaltyHeats::cut);
        EXPECT_NE(h.secondErr.find("Bib 3 "), std::string::npos) << h.secondErr;
        EXPECT_NE(h.secondErr.find("Bib 7 "), std::string::npos) << h.secondErr;
        for (int bib = 1; bib <= 8; ++bib) {
            const RacerRec once = racerOf(wholeRace, bib), twice = racerOf(raceFile, bib);
            EXPECT_EQ(twice.FinFlg, 1) << "bib " << bib;
            EXPECT_EQ(twice.E1Sec, once.E1Sec) << "bib " << bib;
            EXPECT_EQ(twice.F1Tod, once.F1Tod) << "bib " << bib;
        }
    }
}

// ---- What the records cannot settle ----

// A racer's record keeps its start after a false start, and he stands in
// the gate again: the record says the start was taken back, so he is
// neither asked about nor put on course, whatever the answer about the
// others (Yes, all of them, here), and he is not given the next finish.
TEST(RunContinued, ARacerBackInTheGateAfterAFalseStartIsNeitherAskedAboutNorOnCourse) {
    test::TimingRace first(RaceSpec{.racers = 5});
    first.start();
    first.openCourses();
    first.pulse("C0", tod(10, 1, 0));
    first.pulse("C0", tod(10, 1, 30));
    first.pulse("C1", tod(10, 2, 0));   // racer 1 finishes
    first.pulse("C0", tod(10, 2, 10));  // racer 3 starts
    ASSERT_EQ(first.onCourse(), (std::vector<int>{3, 2}));
    // Racer 3's start was false: he goes back into the gate, his start kept.
    ASSERT_TRUE(test::inTimingPass([&] { return first.rig.pulses().FalseStart(Course::Blue, first.loop.courses[0].LastStartTime); }));
    ASSERT_EQ(first.onCourse(), (std::vector<int>{2}));
    ASSERT_TRUE(first.rig.saveHeaders().ok());
    first.session.Unload();

    // Timing again: the records show 2 and 3 started and unfinished.
    test::ScriptedUi ui;
    ReplayClock clock;
    clock.setMsOfDay(10 * 3600 * 1000 + 2 * 60 * 1000 + 20 * 1000);
    TimingRig rig(ui, clock);
    ASSERT_TRUE(rig.openRace(first.rig.race.RaceFilePath).ok());
    // Yes, all of them on course: the question lists racer 2 only.
    ui.buttonAnswers = {1};
    rig.session().Load();
    rig.session().Timer1();
    ASSERT_FALSE(rig.session().setUpFailed()) << ui.lastBoxText();
    const auto asked = ui.ofKind("button");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].text.find("Bib 2 "), std::string::npos) << asked[0].text;
    EXPECT_EQ(asked[0].text.find("Bib 3 "), std::string::npos) << asked[0].text;
    const auto log = TempDir::readLines(timingLogPath(first.rig.race.RaceFilePath));
    EXPECT_NE(
        std::find(log.begin(), log.end(), "RUN CONTINUED - START TAKEN BACK AS FALSE, NOT ON COURSE (Blue course): 3"),
        log.end());
    EXPECT_EQ(rig.blue().NumOnCourse(), 1);
    EXPECT_EQ(rig.blue().CourseTable[0][1].bib(), 2);
    // Racer 3 is in the gate again.
    EXPECT_EQ(TrimStr(rig.blue().InGateText.substr(0, 4)), "3");
    // The last finishers and the last start come back from the records.
    EXPECT_EQ(rig.loop().courses[0].LastFinishersCount, 1);
    EXPECT_EQ(rig.blue().LastFinishers[1].bib(), 1);
    EXPECT_NEAR(rig.loop().courses[0].LastFinishTime, 36120, 1e-6);
    EXPECT_EQ(rig.loop().courses[0].StartedBib, 3);
    // His start again, a second after the false one, is no bounce of the
    // wand: he takes it, and the next finish is racer 2's.
    EXPECT_EQ(rig.loop().courses[0].LastStartTime, 0);
    auto tick = [&] {
        rig.session().Timer1();
        clock.advanceMs(100);
    };
    for (const char* key : {"I", "A"}) {
        rig.TimingCommand = key;
        tick();
    }
    test::TimerSimulator timy("Timy");
    for (auto [channel, at] : {std::pair{"C0", tod(10, 2, 11)}, std::pair{"C1", tod(10, 2, 40)}}) {
        rig.timerLink.queue(timy.pulse(channel, at), 0);
        rig.timerLink.deliverDue();
        for (int i = 0; i < 10; ++i) tick();
    }
    EXPECT_EQ(racerOf(first.rig.race.RaceFilePath, 3).S1Tod, 36131.0);
    EXPECT_EQ(racerOf(first.rig.race.RaceFilePath, 2).F1Tod, 36160.0);
    EXPECT_EQ(rig.blue().NumOnCourse(), 1);
    EXPECT_EQ(rig.blue().CourseTable[0][1].bib(), 3);
}

// Cancel at the question leaves timing unstarted and nothing on course.
TEST(RunContinued, CancelAtTheQuestionStartsNoTiming) {
    test::TimingRace first(RaceSpec{.racers = 3});
    first.start();
    first.openCourses();
    first.pulse("C0", tod(10, 1, 0));
    ASSERT_TRUE(first.rig.saveHeaders().ok());
    first.session.Unload();

    test::ScriptedUi ui;
    ReplayClock clock;
    TimingRig rig(ui, clock);
    ASSERT_TRUE(rig.openRace(first.rig.race.RaceFilePath).ok());
    ui.buttonAnswers = {0};
    rig.session().Load();
    rig.session().Timer1();
    EXPECT_TRUE(rig.session().setUpFailed());
    EXPECT_EQ(rig.blue().NumOnCourse(), 0);
    EXPECT_EQ(racerOf(first.rig.race.RaceFilePath, 1).S1Tod, 36060.0);
}

// Which records show a racer on course: a start in the run, and neither a
// finish, a run time nor a status of it.
TEST(RunContinued, WhichRecordsShowARacerOnCourse) {
    struct Case {
        const char* name;
        std::function<void(RacerRec&)> set;
        int run;
        bool onCourse;
    };
    const std::vector<Case> cases{
        {"started in run 1", [](RacerRec& r) { r.S1Tod = 36000; }, 1, true},
        {"never started", [](RacerRec&) {}, 1, false},
        {"finished", [](RacerRec& r) { r.S1Tod = 36000, r.F1Tod = 36060, r.E1Sec = "00060.00 ", r.FinFlg = 1; }, 1,
         false},
        // A false finish takes back the run time and keeps the finish's time
        // of day (a same finish can still give it back): he is on course.
        {"a finish time only, its run taken back", [](RacerRec& r) { r.S1Tod = 36000, r.F1Tod = 36060; }, 1, true},
        {"a finish time only, its run 2 taken back",
         [](RacerRec& r) {
             r.S1Tod = 36000, r.F1Tod = 36060, r.E1Sec = "00060.00 ", r.FinFlg = 1, r.S2Tod = 40000, r.F2Tod = 40070;
         },
         2, true},
        {"a run time only", [](RacerRec& r) { r.S1Tod = 36000, r.E1Sec = "00060.00 "; }, 1, false},
        {"DNF", [](RacerRec& r) { r.S1Tod = 36000, r.Stat1 = "DNF"; }, 1, false},
        {"started in run 1, now run 2", [](RacerRec& r) { r.S1Tod = 36000; }, 2, false},
        {"started in run 2", [](RacerRec& r) { r.S1Tod = 36000, r.F1Tod = 36060, r.FinFlg = 1, r.S2Tod = 40000; }, 2,
         true},
        {"DSQ in run 2", [](RacerRec& r) { r.S2Tod = 40000, r.FinFlg = 1, r.Stat2 = "DSQ"; }, 2, false},
        {"run 1 status, started in run 2", [](RacerRec& r) { r.Stat1 = "DNF", r.S2Tod = 40000; }, 2, true},
        {"finished run 2", [](RacerRec& r) { r.S2Tod = 40000, r.F2Tod = 40060, r.E2Sec = "00060.00 ", r.FinFlg = 2; },
         2, false},
        {"at midnight", [](RacerRec& r) { r.S1Tod = 0; }, 1, true},
    };
    for (const Case& c : cases) {
        RacerRec r;
        c.set(r);
        EXPECT_EQ(RunInProgress::startedUnfinished(r, c.run), c.onCourse) << c.name;
    }
}

// The newest finisher, his finish time and the count of last finishers come
// back from the records in run 1 and in run 2 alike, and so does the run-1
// time on the rows of the finisher and of the racer still on course.
TEST(RunContinued, TheLastFinisherComesBackInEitherRun) {
    for (const int runNo : {1, 2}) {
        SCOPED_TRACE("run " + std::to_string(runNo));
        test::TimingRace race(RaceSpec{.racers = 4});
        race.start();
        race.openCourses();
        if (runNo == 2) {
            for (int i = 0; i < 4; ++i) race.pulse("C0", tod(10, 1, 30 * i));
            for (int i = 0; i < 4; ++i) race.pulse("C1", tod(10, 4, 30 * i, 10 * i));
            ASSERT_TRUE(race.onCourse().empty());
            ASSERT_TRUE(race.rig.saveHeaders().ok());
            race.session.Unload();
            test::makeRunTwo(race.rig.race.RaceFilePath);
            ASSERT_TRUE(race.rig.openRace(race.rig.race.RaceFilePath).ok());
            race.start();
            race.openCourses();
            ASSERT_EQ(race.rig.race.CurRun, 2);
        }
        race.pulse("C0", tod(11, 1, 0));
        race.pulse("C0", tod(11, 1, 30));
        const std::vector<int> both = race.onCourse();
        ASSERT_EQ(both.size(), 2u);
        race.pulse("C1", tod(11, 2, 0, 25));
        ASSERT_EQ(race.onCourse(), std::vector<int>{both[0]});
        const int finisher = both[1];
        const OnCourseEntry shown = race.rig.blue().LastFinishers[1];
        const OnCourseEntry onCourseRow = race.rig.blue().CourseTable[0][1];
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        race.session.Unload();

        race.ui.buttonAnswers = {1};  // "Are ALL of them on course?" Yes
        race.start();
        EXPECT_EQ(race.onCourse(), std::vector<int>{both[0]});
        EXPECT_EQ(race.loop.courses[0].LastFinishersCount, 1);
        EXPECT_EQ(race.rig.blue().LastFinishers[1].bib(), finisher);
        // His row shows what it showed: run time and, in run 2, his run-1 time.
        EXPECT_EQ(race.rig.blue().LastFinishers[1].RunText, shown.RunText);
        EXPECT_EQ(race.rig.blue().LastFinishers[1].Run1Text, shown.Run1Text);
        EXPECT_EQ(TrimStr(shown.Run1Text).empty(), runNo == 1);
        // So does the row of the racer still on course.
        EXPECT_EQ(race.rig.blue().CourseTable[0][1].Run1Text, onCourseRow.Run1Text);
        EXPECT_EQ(TrimStr(onCourseRow.Run1Text).empty(), runNo == 1);
        EXPECT_NEAR(race.loop.courses[0].LastFinishTime, 39720.25, 1e-6);
    }
}

// ---- A false start, then the restart ----

namespace falsestart {

// A Timy line: mark (" " none, "c" a time its operator cleared), the bib,
// the channel and the time of day.
std::string timyLine(char mark, int bib, const std::string& channel, std::int64_t units) {
    std::string n = std::to_string(bib);
    n = std::string(4 - n.size(), '0') + n;
    char buf[32];
    const std::int64_t secs = units / 100000, frac = (units % 100000) / 10;
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%04lld", static_cast<long long>(secs / 3600),
                  static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60),
                  static_cast<long long>(frac));
    return std::string(1, mark) + n + " " + channel + "  " + buf + " 00";
}

// How the timer's clearing of the false start reaches the program, if it
// does: the cleared copy before the operator's Ctrl+S, or after it.
enum class Copy { None, BeforeCtrlS, AfterCtrlS };

// Racers of a course start 30 s apart and take 55 to 67 s; one of them
// goes early: the start is his, taken back by Ctrl+S, and he starts again
// 12 s later.
struct CourseRun {
    std::vector<int> bibs;
    const char* startChannel;
    const char* finishChannel;
    std::int64_t first;  // the first start
    int falseBib;
    const char* course = "";  // "@Red" on the Red course of a parallel race
    std::int64_t start(int i) const { return first + i * 30 * 100000 + bibs[static_cast<std::size_t>(i)] * 123; }
    std::int64_t realStart(int i) const {
        return start(i) + (bibs[static_cast<std::size_t>(i)] == falseBib ? 12 * 100000 + 4567 : 0);
    }
    std::int64_t finish(int i) const {
        return realStart(i) + (55 + (bibs[static_cast<std::size_t>(i)] * 7) % 13) * 100000 +
               bibs[static_cast<std::size_t>(i)] * 1000;
    }
    // Run time in hundredths, as the run is cut to them.
    std::int64_t hundredths(int i) const { return (finish(i) - realStart(i)) / 1000; }
};

// The lines of the courses in the order the timer sends them, with the
// operator's Ctrl+S after the false start (and the cleared copy, when
// there is one, before or after it).
std::vector<std::string> lines(const std::vector<CourseRun>& courses, Copy copy) {
    std::vector<std::tuple<std::int64_t, int, std::string>> timed;  // time, order at that time, line
    for (const CourseRun& c : courses) {
        for (std::size_t i = 0; i < c.bibs.size(); ++i) {
            const int bib = c.bibs[i];
            const int k = static_cast<int>(i);
            timed.emplace_back(c.start(k), 0, timyLine(' ', bib, c.startChannel, c.start(k)));
            if (bib == c.falseBib) {
                const std::string ctrlS = std::string("#FS ") + c.course;
                const std::string cleared = timyLine('c', bib, c.startChannel, c.start(k));
                if (copy == Copy::BeforeCtrlS) timed.emplace_back(c.start(k), 1, cleared);
                timed.emplace_back(c.start(k), 2, ctrlS);
                if (copy == Copy::AfterCtrlS) timed.emplace_back(c.start(k), 3, cleared);
                timed.emplace_back(c.realStart(k), 0, timyLine(' ', bib, c.startChannel, c.realStart(k)));
            }
            timed.emplace_back(c.finish(k), 0, timyLine(' ', bib, c.finishChannel, c.finish(k)));
        }
    }
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    std::vector<std::string> out;
    for (auto& t : timed) out.push_back(std::get<2>(t));
    return out;
}

// Every racer of the courses has his own start and run time of the run.
void expectOwnTimes(const std::string& raceFile, const std::vector<CourseRun>& courses, int run,
                    const std::string& what) {
    for (const CourseRun& c : courses) {
        for (std::size_t i = 0; i < c.bibs.size(); ++i) {
            const int bib = c.bibs[i];
            const RacerRec r = racerOf(raceFile, bib);
            const int k = static_cast<int>(i);
            EXPECT_EQ(r.FinFlg, run) << "bib " << bib << " " << what;
            EXPECT_EQ(std::llround((run == 1 ? r.S1Tod : r.S2Tod) * 10000), c.realStart(k) / 10)
                << "bib " << bib << " " << what;
            EXPECT_EQ(std::llround(LeadingNumber(run == 1 ? r.E1Sec : r.E2Sec) * 100), c.hundredths(k))
                << "bib " << bib << " " << what;
            EXPECT_EQ(r.FalseStartRun, 0) << "bib " << bib << " restarted";
        }
    }
}

// The lines timed in one go, then cut in two at every line: each cut gives
// every racer his own times. The race each of them starts from (in run 2,
// with run 1 timed whole) is made once and copied to each cut's folder.
void cutAtEveryLine(const std::vector<CourseRun>& courses, Copy copy, const std::function<std::string(TempDir&)>& race,
                    int run) {
    const std::vector<std::string> all = lines(courses, copy);
    TempDir prepared;
    const std::string preparedRace = race(prepared);
    if (testing::Test::HasFailure()) return;
    {
        TempDir dir;
        const std::string raceFile = test::copyRace(preparedRace, dir);
        TempDir::writeFile(dir.file("all.txt"), joined(all, 0, all.size()));
        std::ostringstream out, err;
        ASSERT_EQ(replayMain({raceFile, dir.file("all.txt"), "--lines-per-tick", "1"}, out, err), 0) << err.str();
        expectOwnTimes(raceFile, courses, run, "timed in one go");
        if (testing::Test::HasFailure()) {
            ADD_FAILURE() << joined(all, 0, all.size()) << err.str()
                          << TempDir::readFile(raceSiblingPath(raceFile, "log"));
            return;
        }
    }
    for (std::size_t cut = 1; cut < all.size(); ++cut) {
        const std::string what = "cut after line " + std::to_string(cut) + ": " + all[cut - 1];
        SCOPED_TRACE(what);
        TempDir dir;
        const std::string raceFile = test::copyRace(preparedRace, dir);
        const Halves h = replayInTwo(dir, raceFile, all, cut);
        expectOwnTimes(raceFile, courses, run, what);
        if (testing::Test::HasFailure()) {
            ADD_FAILURE() << h.secondErr;
            return;
        }
    }
}

}  // namespace falsestart

// One course, run 1 and run 2: racer 3's false start, Ctrl+S, his restart
// 12 s later, and the timer's clearing of the false start before Ctrl+S,
// after it or not at all. Cut at every line, the run gives every racer his
// own start and time: a continued run never puts the racer back on course
// with his false start, whatever the operator answers by Enter. The first
// racer's false start leaves nobody else on course when the run is cut.
// Each false starter in each run is a row of its own, run beside the others.
class RunContinuedFalseStart : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(RunContinuedFalseStart, AFalseStartSurvivesACutAtEveryLineInBothRuns) {
    using namespace falsestart;
    const int falseBib = std::get<0>(GetParam());
    const int run = std::get<1>(GetParam());
    const std::vector<CourseRun> blue{{{1, 2, 3, 4, 5, 6}, "C0", "C1", tod(10, 1, 0), falseBib}};
    for (const Copy copy : {Copy::None, Copy::BeforeCtrlS, Copy::AfterCtrlS}) {
        SCOPED_TRACE("false start of " + std::to_string(falseBib) + ", run " + std::to_string(run) + ", copy " +
                     std::to_string(static_cast<int>(copy)));
        cutAtEveryLine(
            blue, copy,
            [&](TempDir& dir) {
                const std::string raceFile = test::writeRace(dir, RaceSpec{.racers = 6, .maxOnCourse = 300});
                if (run == 2) {
                    // Run 1 timed whole first, with its own false start.
                    const std::vector<std::string> run1 = lines(blue, copy);
                    TempDir::writeFile(dir.file("run1.txt"), joined(run1, 0, run1.size()));
                    std::ostringstream out, err;
                    EXPECT_EQ(replayMain({raceFile, dir.file("run1.txt"), "--lines-per-tick", "1"}, out, err), 0)
                        << err.str();
                    test::makeRunTwo(raceFile);
                }
                return raceFile;
            },
            run);
        if (testing::Test::HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(RunContinued, RunContinuedFalseStart,
                         testing::Combine(testing::Values(3, 1), testing::Values(1, 2)));

// A parallel heat, the false start on the Blue course or on the Red one
// (the other course goes on meanwhile), in run 1 and in run 2, where each
// category runs on the other course: cut at every line, every racer of both
// courses has his own start and time.
TEST(RunContinued, AFalseStartOnEitherCourseOfAParallelHeatSurvivesACutAtEveryLine) {
    using namespace falsestart;
    const std::vector<int> cat1{1, 2, 3, 4}, cat2{5, 6, 7, 8};
    for (const int run : {1, 2}) {
        const std::vector<int>& blueBibs = run == 1 ? cat1 : cat2;
        const std::vector<int>& redBibs = run == 1 ? cat2 : cat1;
        for (const bool redFalse : {false, true}) {
            SCOPED_TRACE("run " + std::to_string(run) + (redFalse ? ", Red" : ", Blue"));
            const std::vector<CourseRun> heat{
                {blueBibs, "C0", "C1", tod(10, 2, 0), redFalse ? 0 : blueBibs[1], "@Blue"},
                {redBibs, "C3", "C4", tod(10, 2, 0, 25), redFalse ? redBibs[2] : 0, "@Red"},
            };
            cutAtEveryLine(
                heat, Copy::AfterCtrlS,
                [&](TempDir& dir) {
                    const std::string raceFile =
                        test::writeRace(dir, RaceSpec{.racers = 4, .raceType = 3, .dualType = 1, .maxOnCourse = 300});
                    EXPECT_TRUE(writeRaceList(raceListPath(raceFile), {{1, "Heat 1", 1, 2}}).ok());
                    if (run == 2) {
                        const std::vector<CourseRun> run1{{cat1, "C0", "C1", tod(9, 2, 0), 0, "@Blue"},
                                                          {cat2, "C3", "C4", tod(9, 2, 0, 25), 0, "@Red"}};
                        const std::vector<std::string> l = lines(run1, Copy::None);
                        TempDir::writeFile(dir.file("run1.txt"), joined(l, 0, l.size()));
                        std::ostringstream out, err;
                        EXPECT_EQ(replayMain({raceFile, dir.file("run1.txt"), "--lines-per-tick", "1"}, out, err), 0)
                            << err.str();
                        test::makeRunTwo(raceFile);
                    }
                    return raceFile;
                },
                run);
            if (testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace vexal
