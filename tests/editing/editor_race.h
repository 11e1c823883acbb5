#pragma once
// A race for the racer editor's tests: the timing tests' race (real race and
// racer files in a temporary folder, the whole timing path over a scripted
// operator and a replay clock) with a racer editor over its timing core. The
// form is played by a script: each opening loads the form and runs the next
// script on the model, as the operator would in the window.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "editing/racer_editor.h"
#include "racefiles/race_list.h"
#include "support/fixture_pass.h"
#include "timing/timing_race.h"

namespace vexal::test {

// The services of the race: the timing loop's F7 command opens the editor
// with the line in hand, as the program's timing workflow does, and a
// two-course race is put on its courses from the race's parallel race list
// by the session, as the program does (in run 2 each category runs on the
// other course).
class EditorServices : public RecordingServices {
public:
    bool LoadNextParRace(int nameSlot) override { return RigServices::LoadNextParRace(nameSlot); }
    RacerEditor* editor = nullptr;
    // The line the editor left for the loop's pass (empty: none).
    std::string madeLine;
    bool runCommand(const std::string& code, std::string& line) override {
        commands.push_back(code);
        if (code == "F7" && editor) {
            editor->EditRacerFromTiming(&line);
            madeLine = line;
        }
        return false;
    }
};

class EditorRace : private RacerEditorHooks {
public:
    using Script = std::function<void(RacerEditor&)>;

    TempDir dir;
    ScriptedUi ui;
    ReplayClock clock;
    EditorServices services;
    TimingRig rig{ui, clock, &services};
    TimerSimulator timy{"Timy"};
    TimingSession& session = rig.session();
    TimingRunState& run = rig.run();
    PulseLoopState& loop = rig.loop();
    RacerEditor editor{rig.core.forEditor(), *this};
    std::deque<int> bibs;        // answers of the bib query
    std::deque<Script> scripts;  // one per opening of the form
    // The form's window in a window test: it loads the form itself and runs
    // for every opening in place of the scripts.
    Script formWindow;
    bool formLoaded = false;
    int standingsUpdates = 0;

    explicit EditorRace(const RaceSpec& spec = {}) {
        clock.setMsOfDay(10 * 3600 * 1000);
        const std::string raceFile = writeRace(dir, spec);
        const auto opened = rig.openRace(raceFile);
        EXPECT_TRUE(opened.ok()) << opened.message();
        services.session = &rig.session();
        if (spec.dualType > 0) {
            // One heat: category 1 on the Blue course, category 2 on the Red.
            EXPECT_TRUE(writeRaceList(raceListPath(raceFile), {{1, kHeat, 1, 2}}).ok());
        }
        services.editor = &editor;
    }

    // A session over a race already on disk, as a program started again over
    // it opens it, its clock at msOfDay.
    EditorRace(const std::string& raceFile, std::int64_t msOfDay) {
        clock.setMsOfDay(msOfDay);
        const auto opened = rig.openRace(raceFile);
        EXPECT_TRUE(opened.ok()) << opened.message();
        services.session = &rig.session();
        services.editor = &editor;
    }

    // Opens the editor on a bib from the main menu, with a script for the form.
    void edit(int bib, Script script) {
        bibs.push_back(bib);
        scripts.push_back(std::move(script));
        editor.EditRacerFromTiming();
    }

    // Types a time of day into a time group and leaves it (empty: clears it).
    static void typeTime(RacerEditor& e, int first, const std::string& time) {
        const auto parts = splitTimeText(time);
        for (int k = 0; k < 4; ++k) e.setBox(first + k, parts[static_cast<std::size_t>(k)]);
        e.LostFocus(first + 3);
    }
    static void typeStatus(RacerEditor& e, int box, const std::string& status) {
        e.setBox(box, status);
        e.LostFocus(box);
    }

    RacerRec racer(int bib) {
        auto r = ReadRacerRec(rig.race, bib);
        EXPECT_TRUE(r.ok()) << r.message();
        return r.ok() ? r.value() : RacerRec{};
    }
    void write(int bib, const RacerRec& r) {
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(rig.race, bib, r); }).ok());
    }
    // A racer of run 1 with a start and a finish (times of day in seconds).
    void finished(int bib, double start, double finish) {
        RacerRec r = racer(bib);
        r.S1Tod = start;
        r.F1Tod = finish;
        const double run = finish - start;
        r.E1Sec = STRNUM(run, 5, 2);
        r.Total = STRNUM(run, 5, 2);
        r.TotalKey = STRNUM(run, 5, 2);
        r.FinFlg = 1;
        write(bib, r);
    }

    // A racer of run 1 (finished) who finished run 2 as well: his total is
    // both runs'.
    void finishedRun2(int bib, double start, double finish) {
        RacerRec r = racer(bib);
        r.S2Tod = start;
        r.F2Tod = finish;
        const double run = finish - start;
        r.E2Sec = STRNUM(run, 5, 2);
        r.Total = STRNUM(r.F1Tod - r.S1Tod + run, 5, 2);
        r.FinFlg = 2;
        write(bib, r);
    }

    std::vector<std::string> log() const { return TempDir::readLines(timingLogPath(rig.race.RaceFilePath)); }
    // The lines logged since n lines were there.
    std::vector<std::string> logSince(std::size_t n) const {
        auto all = log();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end());
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& b : ui.ofKind("button")) out.push_back(b.text);
        return out;
    }

    // --- Timing ---
    // The heat of a two-course race, as the race list names it.
    static constexpr const char* kHeat = "Heat 1";

    // Starts timing as the run control leaves it: the race header saved with
    // the run the test set (the set-up of a two-course race reads it back),
    // and in a two-course race the operator picks the heat from the race list.
    void start() {
        ASSERT_TRUE(rig.saveHeaders().ok());
        if (rig.race.DualType > 0) ui.listAnswers.push_back(std::string("1    ") + kHeat);
        session.Load();
        tick();
        ASSERT_TRUE(session.TimingActive);
        ASSERT_FALSE(session.setUpFailed());
    }
    // The operator's keys: pulses taken and the finish armed on each course
    // (the ignore key moves on to the other course), the Blue course active.
    void openCourses() {
        if (rig.race.DualType == 0) {
            command("I");
            command("A");
            return;
        }
        session.SelectBlueCourse();
        command("I");  // Blue, then Red active
        command("I");  // Red, then Blue active
        command("A");
        session.SelectRedCourse();
        command("A");
        session.SelectBlueCourse();
    }
    void tick() {
        rig.session().Timer1();
        clock.advanceMs(100);
    }
    void command(const std::string& code, const std::string& bib = {}) {
        rig.TimingCommand = code;
        rig.loop().CommandBib = bib;
        tick();
    }
    // A timer line arrives at its own time of day. The PC clock is moved on to
    // it, never back: a line stamped before the PC clock sets the timer's
    // clock back, as the program follows the timer (the first start line of
    // the session, and any start line half a second off, re-synchronise it).
    void pulse(const std::string& channel, std::int64_t units) {
        const std::int64_t ms = units / 100;
        if (clock.msOfDay() < ms) clock.setMsOfDay(ms);
        rig.timerLink.queue(timy.pulse(channel, units), 0);
        rig.timerLink.deliverDue();
        for (int i = 0; i < 1000 && (!rig.timerLink.drained() || rig.devices.pendingBytes(rig.timerLink) > 0 ||
                                     session.hasHeldLine());
             ++i)
            tick();
    }
    // The timer's time of day now, as the program works it from the PC clock
    // and the last synchronisation (what the timing screen shows), in seconds.
    double timerClock() const { return timerTimeOfDay(rig.pcSeconds(), rig.race.SyncStamp, rig.race.SyncOffset); }
    std::vector<int> onCourse(Course c = Course::Blue) {
        std::vector<int> out;
        CourseTables& t = rig.ranking().tables(c);
        for (int s = 0; s <= t.IntCount; ++s)
            for (int k = 1; k <= t.OnCourseCount[static_cast<std::size_t>(s)]; ++k)
                out.push_back(t.CourseTable[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)].bib());
        return out;
    }

private:
    int askBib(const std::string&) override {
        if (bibs.empty()) return 0;
        const int b = bibs.front();
        bibs.pop_front();
        return b;
    }
    void showForm(RacerEditor& e) override {
        if (formWindow) {
            formWindow(e);
            return;
        }
        formLoaded = e.FormLoad();
        if (!formLoaded) return;
        if (scripts.empty()) {
            e.Cancel();
            return;
        }
        Script s = std::move(scripts.front());
        scripts.pop_front();
        s(e);
        if (!e.unloaded()) e.Cancel();
    }
    void updateStandings(int, int) override { ++standingsUpdates; }
};

}  // namespace vexal::test
