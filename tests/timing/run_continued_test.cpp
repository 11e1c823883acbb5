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
#include <functional>
#include <sstream>

#include "common/text_routines.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "ranking/run2_order.h"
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

// The run set up as run 2 after a whole run 1: each racer's run-1 section
// times kept apart, run 2 in run 1's start order.
void makeRunTwo(const std::string& raceFile) {
    RaceSettings s;
    s.RaceFilePath = raceFile;
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    s.CurRun = 2;
    s.NextStartPos[0] = 1;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    Run2Prep(s, 1);
    BibListCursor walk = catBibWalk(s, 1);
    for (int bib = NextCatBib(walk); bib > 0; bib = NextCatBib(walk)) {
        RacerRec r = ReadRacerRec(s, bib).value();
        r.Start2 = r.Start1;
        ASSERT_TRUE(WriteRacerRec(s, bib, r).ok());
    }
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
    for (const RecordingCut& cut : recordingCuts()) {
        SCOPED_TRACE(cut.name);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{.maxOnCourse = 300, .bibs = rec.run.starters});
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
        const std::string raceFile = test::writeRace(dir, RaceSpec{.maxOnCourse = 300, .bibs = rec.run.starters});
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
    for (const char* afterLine : {" 0002 C0", " 0034 C0", " 0033 C1"}) {
        SCOPED_TRACE(afterLine);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{.maxOnCourse = 300, .bibs = rec.run.starters});
        TempDir::writeFile(dir.file("run1.txt"), joined(rec.lines, 0, rec.lines.size()));
        std::ostringstream out, err;
        ASSERT_EQ(replayMain({raceFile, dir.file("run1.txt"), "--lines-per-tick", "1"}, out, err), 0) << err.str();
        ASSERT_NO_FATAL_FAILURE(makeRunTwo(raceFile));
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
    for (std::size_t cut = 1; cut < lines.size(); ++cut) {
        SCOPED_TRACE("cut after line " + std::to_string(cut) + ": " + lines[cut - 1]);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, spec);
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
    for (std::size_t cut = 0; cut <= lines.size(); ++cut) {
        SCOPED_TRACE("cut after line " + std::to_string(cut));
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, spec);
        ASSERT_TRUE(writeRaceList(raceListPath(raceFile), {{1, "Heat 1", 1, 2}}).ok());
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
// the gate again: the operator says racer by racer who is on course, and a
// racer he leaves off is not given the next finish.
TEST(RunContinued, TheOperatorSaysWhoIsOnCourseWhenAStartWasFalse) {
    test::TimingRace first(RaceSpec{.racers = 5});
    first.start();
    first.openCourses();
    first.pulse("C0", tod(10, 1, 0));
    first.pulse("C0", tod(10, 1, 30));
    first.pulse("C1", tod(10, 2, 0));   // racer 1 finishes
    first.pulse("C0", tod(10, 2, 10));  // racer 3 starts
    ASSERT_EQ(first.onCourse(), (std::vector<int>{3, 2}));
    // Racer 3's start was false: he goes back into the gate, his start kept.
    ASSERT_TRUE(first.rig.pulses.FalseStart(Course::Blue, first.run.LastStartTime[0]));
    ASSERT_EQ(first.onCourse(), (std::vector<int>{2}));
    ASSERT_TRUE(first.rig.saveHeaders().ok());
    first.session.Unload();

    // Timing again: the records show 2 and 3 started and unfinished.
    test::ScriptedUi ui;
    ReplayClock clock;
    clock.setMsOfDay(10 * 3600 * 1000 + 2 * 60 * 1000 + 20 * 1000);
    TimingRig rig(ui, clock);
    ASSERT_TRUE(rig.openRace(first.rig.race.RaceFilePath).ok());
    // No: asked racer by racer; 3 is not on course, 2 is.
    ui.buttonAnswers = {2, 1, 2};
    rig.session.Load();
    rig.session.Timer1();
    ASSERT_FALSE(rig.session.setUpFailed()) << ui.lastBoxText();
    const auto asked = ui.ofKind("button");
    ASSERT_GE(asked.size(), 3u);
    EXPECT_NE(asked[0].text.find("Bib 2 "), std::string::npos) << asked[0].text;
    EXPECT_NE(asked[0].text.find("Bib 3 "), std::string::npos) << asked[0].text;
    EXPECT_NE(asked[1].text.find("Racer 2 "), std::string::npos) << asked[1].text;
    EXPECT_NE(asked[2].text.find("Racer 3 "), std::string::npos) << asked[2].text;
    EXPECT_EQ(rig.blue.NumOnCourse(), 1);
    EXPECT_EQ(rig.blue.CourseTable[0][1].bib(), 2);
    // Racer 3 is in the gate again.
    EXPECT_EQ(TrimStr(rig.blue.InGateText.substr(0, 4)), "3");
    // The last finishers and the last start come back from the records.
    EXPECT_EQ(rig.run.LastFinishersCount[0], 1);
    EXPECT_EQ(rig.blue.LastFinishers[1].bib(), 1);
    EXPECT_NEAR(rig.run.LastFinishTime[0], 36120, 1e-6);
    EXPECT_EQ(rig.run.StartedBib[0], 3);
    // His start again, a second after the false one, is no bounce of the
    // wand: he takes it, and the next finish is racer 2's.
    EXPECT_EQ(rig.run.LastStartTime[0], 0);
    clock.moved = [&] { rig.timerLink.deliverDue(); };
    auto tick = [&] {
        rig.session.Timer1();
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
    EXPECT_EQ(rig.blue.NumOnCourse(), 1);
    EXPECT_EQ(rig.blue.CourseTable[0][1].bib(), 3);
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
    rig.session.Load();
    rig.session.Timer1();
    EXPECT_TRUE(rig.session.setUpFailed());
    EXPECT_EQ(rig.blue.NumOnCourse(), 0);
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
        {"a finish time only", [](RacerRec& r) { r.S1Tod = 36000, r.F1Tod = 36060; }, 1, false},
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
// back from the records in run 1 and in run 2 alike.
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
            makeRunTwo(race.rig.race.RaceFilePath);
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
        const OnCourseEntry shown = race.rig.blue.LastFinishers[1];
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        race.session.Unload();

        race.ui.buttonAnswers = {1};  // "Are ALL of them on course?" Yes
        race.start();
        EXPECT_EQ(race.onCourse(), std::vector<int>{both[0]});
        EXPECT_EQ(race.run.LastFinishersCount[0], 1);
        EXPECT_EQ(race.rig.blue.LastFinishers[1].bib(), finisher);
        // His row shows what it showed: run time and, in run 2, his run-1 time.
        EXPECT_EQ(race.rig.blue.LastFinishers[1].RunText, shown.RunText);
        EXPECT_EQ(race.rig.blue.LastFinishers[1].Run1Text, shown.Run1Text);
        EXPECT_EQ(TrimStr(shown.Run1Text).empty(), runNo == 1);
        EXPECT_NEAR(race.run.LastFinishTime[0], 39720.25, 1e-6);
    }
}

}  // namespace
}  // namespace vexal
