#pragma once
// A race being timed for the timing tests: a real race file and racer file
// in a temporary folder, an ALGE Timy on the replay link, the whole timing
// path (TimingRig) over a scripted operator, and services that record what
// the loop hands to the parts that come later (stacks, finish side,
// commands). Lines are queued on the timer link and taken one per tick.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/pass_journal.h"
#include "common/text_routines.h"
#include "devices/timer_catalogue.h"
#include "devices/timer_lines.h"
#include "fixture_paths.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "ranking/course_tables.h"
#include "ranking/race_folder.h"
#include "ranking/run2_order.h"
#include "reports/timing_log.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/timer_models.h"
#include "support/timer_simulator.h"
#include "timing/parallel_round.h"
#include "timing/timing_rig.h"

namespace vexal::test {

// What the loop handed to the services of the program around the core.
class RecordingServices : public RigServices {
public:
    std::vector<std::string> commands;
    bool parRace = true;
    // Put on both courses by the parallel race list (two-course races).
    std::function<void()> onParRace;
    // Commands that end the pass (In Gate).
    std::vector<std::string> passEnders{"F1"};
    // Commands that replace the line in hand with this one.
    std::string replacement;
    // The bib list's choice.
    std::function<void()> onBibList;
    void ShowBibList() override {
        if (onBibList) onBibList();
    }
    // The category list's choice.
    std::function<void()> onCatList;
    void ShowCatList() override {
        if (onCatList) onCatList();
    }

    bool LoadNextParRace(int) override {
        if (onParRace) onParRace();
        return parRace;
    }
    bool runCommand(const std::string& code, std::string& line) override {
        commands.push_back(code);
        if (!replacement.empty()) line = replacement;
        return std::find(passEnders.begin(), passEnders.end(), code) != passEnders.end();
    }
};

struct RaceSpec {
    int racers = 30;
    int intCount = 0;
    int raceType = 1;  // 1 individual, 2 with intermediates, 3 parallel
    int dualType = 0;
    double maxOnCourse = 120;
    // A one-category race of these bibs, starting in this order (in place
    // of bibs 1..racers).
    std::vector<int> bibs{};
    // Speed traps: trap n (0..6, 6 at the finish) with its length in
    // metres, on channel "Dn".
    std::vector<std::pair<int, double>> traps{};
    // The timer's model and the codes of its start and finish channels.
    std::string timer = "Timy";
    std::string startCode = "C0 ";
    std::string finishCode = "C1 ";
};

// The race set up as run 2 after a whole run 1, as the run control leaves
// it: both best lists empty, the run-2 settings of category 1 (in a race on
// two courses, of both categories, each then on the other course), each
// racer's run-1 section times kept apart and his run-2 start position his
// run-1 one.
inline void makeRunTwo(const std::string& raceFile) {
    FixtureWrites pass;
    RaceSettings s;
    s.RaceFilePath = raceFile;
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    const int categories = s.DualType > 0 ? 2 : 1;
    s.CurRun = 2;
    for (int c = 0; c < categories; ++c) s.NextStartPos[static_cast<std::size_t>(c)] = 1;
    // The run control starts run 2 with both courses' best lists empty.
    s.best(Course::Blue).reset();
    s.best(Course::Red).reset();
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    for (int cat = 1; cat <= categories; ++cat) {
        Run2Prep(s, cat);
        BibListCursor walk = catBibWalk(s, cat);
        for (int bib = NextCatBib(walk); bib > 0; bib = NextCatBib(walk)) {
            RacerRec r = ReadRacerRec(s, bib).value();
            r.Start2 = r.Start1;
            ASSERT_TRUE(WriteRacerRec(s, bib, r).ok());
        }
    }
}

// Units of a time of day.
inline std::int64_t tod(int h, int m, int s, int hundredths = 0) {
    return todUnits(h, m, s, hundredths * 1000);
}

// Writes a race file and racer file as the RaceSpec says; category 1 holds bibs
// 1..racers (a two-course race: category 2 holds as many more), each racer
// starting in bib order. The PC clock and the timer are synchronised at
// 10:00:00 with no offset.
// An ALGE Timy line of a channel at ten o'clock and m minutes, s.hh
// seconds of the race's day.
inline std::string timy(const char* channel, int m, int s, int hundredths = 0) {
    static TimerSimulator sim("Timy");
    return sim.pulseText(channel, tod(10, m, s, hundredths));
}

// A file's bytes; empty where there is no such file (a run stopped before
// it made the file).
// A routine of the timing called alone (a pulse routine, a stacked line's
// assignment) stands in a pass, as the timing pass holds one around every
// pulse and command: what it wrote is on the disk when it returns.
template <class Step>
auto inTimingPass(Step&& step) {
    guarded::Pass pass;
    auto result = step();
    const guarded::PassEnd ended = pass.end();
    EXPECT_TRUE(ended.ok) << ended.error;
    return result;
}

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string writeRace(TempDir& dir, const RaceSpec& spec) {
    FixtureWrites pass;
    RaceSettings s;
    s.RaceFilePath = dir.file("race.cfg");
    s.RaceType = static_cast<std::int16_t>(spec.raceType);
    s.DualType = static_cast<std::int16_t>(spec.dualType);
    const int cats = spec.dualType > 0 ? 2 : 1;
    s.NumCats = static_cast<std::int16_t>(cats);
    s.CatsCreated = 1;
    s.CurRun = 1;
    s.StartTrigger = "Y";
    s.ParaEvent = spec.dualType > 0 ? "Y" : "0";
    applyTimerModel(s, *findTimerModel(spec.timer));
    s.TimerComPort = "COM1 ";
    s.StartDelay = 5.0;
    s.FinishDelay = 0.3;
    s.StartInterval = 30;
    s.MaxOnCourse = spec.maxOnCourse;
    s.IntCount = static_cast<std::int16_t>(spec.intCount);
    s.ChannelCodes[kChanStart] = spec.startCode;
    s.ChannelCodes[kChanFinish] = spec.finishCode;
    if (spec.dualType > 0) {
        s.ChannelCodes[kChanStart2] = "C3 ";
        s.ChannelCodes[kChanFinish2] = "C4 ";
    }
    for (int n = 1; n <= spec.intCount; ++n)
        s.ChannelCodes[static_cast<std::size_t>(kChanInt1 + n - 1)] = "C" + std::to_string(4 + n) + " ";
    for (const auto& [n, metres] : spec.traps) {
        s.TrapDistance[static_cast<std::size_t>(n)] = metres;
        s.ChannelCodes[static_cast<std::size_t>(kChanSpd0 + n)] = "D" + std::to_string(n) + " ";
    }
    s.SyncOffset = 36000;
    s.SyncStamp = 36000;
    s.Cats.assign(static_cast<std::size_t>(cats + 1), CategorySettings{});
    std::string bibList;
    for (int b : spec.bibs) bibList += (bibList.empty() ? "" : ",") + std::to_string(b);
    for (int c = 1; c <= cats; ++c) {
        const int from = (c - 1) * spec.racers + 1;
        s.Cats[static_cast<std::size_t>(c)].CatBibList =
            !bibList.empty() ? bibList : std::to_string(from) + "-" + std::to_string(from + spec.racers - 1);
        // As many racers as the list holds, as building the run-1 list leaves
        // it (run 2's list holds no more).
        s.Cats[static_cast<std::size_t>(c)].CatRacers =
            static_cast<std::int16_t>(!spec.bibs.empty() ? static_cast<int>(spec.bibs.size()) : spec.racers);
        s.Cats[static_cast<std::size_t>(c)].CatCodex = "NONE";
        s.Cats[static_cast<std::size_t>(c)].CatForerunner = "N";
    }
    for (int c = 1; c <= cats; ++c) {
        s.CurCat[0] = static_cast<std::int16_t>(c);
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }
    if (spec.dualType > 0) {
        EXPECT_TRUE(SaveRaceHdr(s, Course::Red).ok());
    }
    s.CurCat[0] = 1;
    s.CurCat[1] = static_cast<std::int16_t>(cats > 1 ? 2 : 0);
    s.NextStartPos[0] = 1;
    s.NextStartPos[1] = 1;
    EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    if (spec.dualType > 0) {
        EXPECT_TRUE(SaveRaceHdr(s, Course::Red).ok());
    }
    for (std::size_t i = 0; i < spec.bibs.size(); ++i) {
        const int bib = spec.bibs[i];
        EXPECT_TRUE(
            WriteRacerRec(s, bib, makeRacer(RacerSpec(bib, static_cast<int>(i) + 1, "Racer " + std::to_string(bib), 1)))
                .ok());
    }
    for (int c = 1; c <= cats && spec.bibs.empty(); ++c) {
        for (int i = 1; i <= spec.racers; ++i) {
            const int bib = (c - 1) * spec.racers + i;
            EXPECT_TRUE(WriteRacerRec(s, bib, makeRacer(RacerSpec(bib, i, "Racer " + std::to_string(bib), c))).ok());
        }
    }
    // The racer file holds every bib, as the program creates it.
    if (!ReadRacerRec(s, kRacerFileRecords).ok() || TrimStr(ReadRacerRec(s, kRacerFileRecords).value().Bib).empty()) {
        EXPECT_TRUE(WriteRacerRec(s, kRacerFileRecords, RacerRec{}).ok());
    }
    EXPECT_TRUE(createEmptyTimingLog(s.RaceFilePath).ok());
    return s.RaceFilePath;
}

// A parallel race of 4 racers started by one wand (C0) for both courses,
// Blue finishing on C1 and Red on C2, whose category gives a DNF the
// partner's finish plus 1800 s in run 1; its race list holds one heat.
inline std::string writeOneWandPenaltyRace(TempDir& dir) {
    const std::string raceFile = writeRace(dir, RaceSpec{.racers = 4, .raceType = 3, .dualType = 1});
    FixtureWrites pass;
    RaceSettings s;
    s.RaceFilePath = raceFile;
    EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    s.StartTrigger = "S";
    s.ChannelCodes[kChanStart2] = "   ";
    s.ChannelCodes[kChanFinish2] = "C2 ";
    s.cat(1).CatPenaltyRuns = 1;
    s.cat(1).CatPenaltyTime = 1800;
    s.CurCat[0] = 1;
    EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    EXPECT_TRUE(writeRaceList(raceListPath(raceFile), {{1, "Heat 1", 1, 2}}).ok());
    EXPECT_TRUE(createPairingFile(pairingFilePath(raceFile)).ok());
    return raceFile;
}

// The one-wand race in a round of 8 (category 1 on Blue, 2 on Red).
inline std::string writeOneWandRound(TempDir& dir) {
    const std::string race = writeOneWandPenaltyRace(dir);
    setRound(race, 8);
    return race;
}

// The parallel race of 4 racers a course, each course with its own start
// (Blue C0, Red C3) and finish (Blue C1, Red C4), in its qualification race
// (category 1 on Blue, category 2 on Red, one heat); with intermediates
// (Int1 C5, ...) where asked.
inline std::string writeQualificationRace(TempDir& dir, int intCount = 0) {
    const std::string race = writeRace(dir, RaceSpec{.racers = 4, .intCount = intCount, .raceType = 3, .dualType = 1});
    FixtureWrites pass;
    EXPECT_TRUE(writeRaceList(raceListPath(race), {{1, "Heat 1", 1, 2}}).ok());
    EXPECT_TRUE(createPairingFile(pairingFilePath(race)).ok());
    setRound(race, 1);
    return race;
}

// The bytes an ALGE timer sent during one run of a real race (CR-ended
// lines: bib entries, starts on C0, finishes on C1, its own run times "RT").
inline std::string timyRecording() {
    return TempDir::readFile(std::string(VEXAL_SHARED_FIXTURE_DIR) + "/timers/alge-timy-run.txt");
}

// The recording's lines, each without its CR, every one kept.
inline std::vector<std::string> recordingLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

// The time of day of a recording's pulse line ("0001 C1M 10:04:12.3456 00"),
// in ms; -1 for a line without one.
inline std::int64_t recordingLineMs(const std::string& line) {
    if (line.size() < 23 || line[12] != ':' || line[15] != ':') return -1;
    const std::string t = line.substr(10, 13);
    return (std::stoll(t.substr(0, 2)) * 3600 + std::stoll(t.substr(3, 2)) * 60 + std::stoll(t.substr(6, 2))) * 1000 +
           std::stoll(t.substr(9, 4)) / 10;
}

// The bibs of the recording's starts, in start order, and each one's run
// time as the timer's own "RT" line gives it ("00:00:59.76" -> 59.76 s).
struct RecordedRun {
    std::vector<int> starters;
    std::map<int, double> timerRunTime;
};
inline RecordedRun recordedRun(const std::vector<std::string>& lines) {
    RecordedRun run;
    for (const auto& l : lines) {
        if (l.size() < 23) continue;
        const std::string channel = l.substr(6, 2);
        const int bib = std::stoi(l.substr(1, 4));
        if (channel == "C0") run.starters.push_back(bib);
        if (channel == "RT")
            run.timerRunTime[bib] = static_cast<double>(timeOfDayUnits(TrimStr(l.substr(10, 11)))) / 100000;
    }
    return run;
}

// What the parallel race list does for a test: each course's category is
// listed and its first racers put in the gate, next up and on deck.
inline void parallelCategoriesInGates(TimingRig& rig) {
    for (Course c : {Course::Blue, Course::Red}) {
        rig.ranking().BuildRunList(c, rig.race.CurCat[static_cast<std::size_t>(courseIndex(c))], -1);
        CourseTables& t = rig.ranking().tables(c);
        t.GatePos = 1;
        t.OnDeckText = rig.gate().UpcomingRacer(c, 1, 2);
        t.NextUpText = rig.gate().UpcomingRacer(c, 1, 1);
        t.InGateText = rig.gate().UpcomingRacer(c, 1, 0);
    }
}

class TimingRace {
public:
    TempDir dir;
    ScriptedUi ui;
    ReplayClock clock;
    RecordingServices services;
    TimingRig rig;
    TimerSimulator timy;
    TimingSession& session = rig.session();
    TimingRunState& run = rig.run();
    PulseLoopState& loop = rig.loop();

    // liveSocket: the live link's socket to the manager, which the test
    // holds (none: the race has no live link); livePump: what runs events
    // while the link waits on it.
    explicit TimingRace(const RaceSpec& spec = {}, Link* liveSocket = nullptr, EventPump* livePump = nullptr)
        : rig(ui, clock, &services, nullptr, nullptr, liveSocket, livePump), timy(spec.timer) {
        clock.setMsOfDay(10 * 3600 * 1000);
        const std::string path = writeRace(dir, spec);
        const auto opened = rig.openRace(path);
        EXPECT_TRUE(opened.ok()) << opened.message();
        if (spec.dualType > 0) {
            services.onParRace = [this] { parallelCategoriesInGates(rig); };
        }
    }

    // Loads the screen and runs the first tick (the set-up).
    void start() {
        session.Load();
        tick();
        ASSERT_TRUE(session.TimingActive);
        ASSERT_FALSE(session.setUpFailed());
    }
    // Timing with the live link on, sending to the live manager's socket
    // the race was given, and the courses opened.
    void startLive() {
        RaceSettings& s = rig.race;
        s.LiveLinkOn = true;
        s.LivePcAddress = "127.0.0.1";
        s.cat(1).CatCodex = "XY7100";
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        start();
        openCourses();
        ASSERT_TRUE(rig.live().LiveLinkOpen);
    }
    // The operator's keys: pulses taken, finishes armed.
    void openCourses() {
        const int courses = rig.race.DualType > 0 ? 2 : 1;
        for (int c = 0; c < courses; ++c) command("I");
        for (int c = 1; c <= courses; ++c) {
            rig.loop().ActiveCourse = c;
            command("A");
        }
        rig.loop().ActiveCourse = 1;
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
    // A timer line arrives now (Timy channel "C0", "C1", "C5".. and its time).
    void arrive(const std::string& channel, std::int64_t units) {
        rig.timerLink.queue(timy.pulse(channel, units), 0);
        rig.timerLink.deliverDue();
    }
    // Arrives at its own time of day; the clock is moved there and the loop ticks until it is taken.
    void pulse(const std::string& channel, std::int64_t units) {
        const std::int64_t ms = units / 100;
        if (clock.msOfDay() < ms) clock.setMsOfDay(ms);
        arrive(channel, units);
        drain();
    }
    void drain() {
        for (int i = 0; i < 1000 && (!rig.timerLink.drained() || rig.devices.pendingBytes(rig.timerLink) > 0 ||
                                     session.hasHeldLine());
             ++i)
            tick();
    }

    std::vector<std::string> log() const { return TempDir::readLines(timingLogPath(rig.race.RaceFilePath)); }
    RacerRec racer(int bib) {
        auto r = ReadRacerRec(rig.race, bib);
        EXPECT_TRUE(r.ok()) << r.message();
        return r.ok() ? r.value() : RacerRec{};
    }
    std::vector<int> onCourse(Course c = Course::Blue) {
        std::vector<int> out;
        CourseTables& t = rig.ranking().tables(c);
        for (int s = 0; s <= t.IntCount; ++s)
            for (int k = 1; k <= t.OnCourseCount[static_cast<std::size_t>(s)]; ++k)
                out.push_back(t.CourseTable[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)].bib());
        return out;
    }
};

}  // namespace vexal::test
