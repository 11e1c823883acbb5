#pragma once
// A race being timed for the pulse tests: a real race and racer file in a
// temporary folder (RaceFolder), an ALGE Timy as the timer, the pulse routines
// with recording stand-ins for the live link and the course operations of
// other parts, and the timing loop's per-course values. Lines go to the
// routines by channel, as the dispatch of the timing loop will hand them on;
// every non-empty text a routine hands back is written to the timing log the
// way the loop writes it.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/text_routines.h"
#include "courses/pulse_routines.h"
#include "courses/step_pass.h"
#include "courses/start_gate.h"
#include "devices/timer_catalogue.h"
#include "racefiles/cat_bibs.h"
#include "ranking/race_folder.h"
#include "ranking/result_sort.h"
#include "reports/timing_log.h"
#include "support/timer_models.h"
#include "support/timer_simulator.h"

namespace vexal::test {

class RecordingLiveLink : public PulseLiveLink {
public:
    std::vector<std::string> atStart;
    std::vector<std::pair<int, std::string>> removed;
    // The section calls of the corrections, as "ENTER 1 3", "REFRESH 0", "REORDER 0 2 UP moved".
    std::vector<std::string> sections;
    void LiveRacerAtStart(const std::string& bibText) override { atStart.push_back(bibText); }
    void LiveSectionRemove(int section, const std::string& bibText) override { removed.emplace_back(section, bibText); }
    void LiveSectionEnter(int section, const std::string& bibText) override {
        sections.push_back("ENTER " + std::to_string(section) + " " + bibText);
    }
    void LiveSectionRefresh(int section) override { sections.push_back("REFRESH " + std::to_string(section)); }
    void LiveSectionReorder(int section, int slot, const std::string& direction, bool crossed) override {
        sections.push_back("REORDER " + std::to_string(section) + " " + std::to_string(slot) + " " + direction +
                           (crossed ? " moved" : ""));
    }
};

class RecordingOperations : public CourseOperations {
public:
    std::deque<int> bibAnswers;  // what the bib query answers; -1 (escape) when empty
    std::vector<std::string> bibQueries;
    std::vector<std::pair<int, int>> clearedSections;  // (section, slot)
    std::vector<std::pair<std::string, std::string>> bestAndRank;
    std::vector<std::string> removedFinishers;
    std::vector<int> parallelDns;
    std::vector<std::pair<int, std::string>> categoryForms;
    struct Board {
        int course;
        std::string row, time;
        int category;
    };
    std::vector<Board> boards;

    int AskBibOrCat(const std::string& header, std::string& queryText) override {
        bibQueries.push_back(header);
        if (bibAnswers.empty()) return -1;
        const int a = bibAnswers.front();
        bibAnswers.pop_front();
        queryText = a == 0 ? "000" : std::to_string(a);
        return a;
    }
    void ClearSectionTimes(Course, int section, int slot) override { clearedSections.emplace_back(section, slot); }
    void UpdateBestAndRank(Course, const std::string& bibText, const std::string& mode) override {
        bestAndRank.emplace_back(bibText, mode);
    }
    void RemoveFromLastFinishers(Course, const std::string& bibText, int& count) override {
        removedFinishers.push_back(bibText);
        if (count > 0) --count;
    }
    ParallelDnsAnswer AskParallelDns(Course, int) override { return {}; }
    void ParallelDns(Course, int bib, int&, int&, const ParallelDnsAnswer&) override { parallelDns.push_back(bib); }
    // What the operator does in the category form (nothing when empty).
    std::function<void(int, const std::string&)> categoryForm;
    void SetCategory(int category, const std::string& startAt) override {
        categoryForms.emplace_back(category, startAt);
        if (categoryForm) categoryForm(category, startAt);
    }
    void SendDisplayBoards(int course, const std::string& row, const std::string& time, int category) override {
        boards.push_back({course, row, time, category});
    }
};

// The loop's values of one course.
// The timing log of a course test: the race's log file alone, as a race
// timed without an activity printer writes it.
class RaceLogOnly : public TimingLogWriter {
public:
    FileStatus writeLog(const RaceSettings& race, const std::vector<std::string>& texts, int timerEol) override {
        return LogLines(race, texts, timerEol);
    }
};

struct CourseLoopValues {
    int lastFinishersCount = 0;
    double lastFinishTime = 0;
    std::string unassigned;
    int startedBib = 0;
    double lastStartTime = 0;
    RunLogLines runLines;
};

class PulseRace : public RaceFolder {
public:
    TimerSimulator timy{"Timy"};
    StartGate gate{boxes, *ranking};
    PulseLoopState loop;
    RecordingLiveLink live;
    RecordingOperations ops;
    RaceLogOnly timingLog;
    PulseRoutines pulses{s, boxes, clock, *ranking, gate, view, live, ops, loop, timingLog};
    CourseLoopValues values[2];
    // Stands from here on: the race's header and categories written above
    // are saved whole by their own pass.
    StepPass step;

    // A race timed with an ALGE Timy: start "C0", finish "C1", intermediates
    // "C2".. and speed traps "C6".. as the race needs them.
    explicit PulseRace(const std::vector<std::string>& bibLists, const std::string& trigger = "Y", int curRun = 1,
                       int intCount = 0)
        : RaceFolder(bibLists, trigger, curRun) {
        applyTimerModel(s, *findTimerModel("Timy"));
        s.StartDelay = 5.0;
        s.FinishDelay = 0.3;
        s.StartInterval = 30;
        s.IntCount = static_cast<std::int16_t>(intCount);
        s.ChannelCodes[kChanStart] = "C0 ";
        s.ChannelCodes[kChanFinish] = "C1 ";
        s.ChannelCodes[kChanStart2] = "C3 ";
        s.ChannelCodes[kChanFinish2] = "C4 ";
        for (int n = 1; n <= intCount; ++n)
            s.ChannelCodes[static_cast<size_t>(kChanInt1 + n - 1)] = "C" + std::to_string(4 + n) + " ";
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        ranking->refreshChannels();
        texts.LoadButtonTexts();
    }

    // Uses a speed trap (channel "Dn") of the given length in metres.
    void useTrap(int n, double metres) {
        s.TrapDistance[static_cast<size_t>(n)] = metres;
        useChannel(static_cast<ChannelCode>(kChanSpd0 + n), "D" + std::to_string(n) + " ");
    }

    // Timing begins on category c: its run list, empty course tables, the
    // first racer in the gate.
    void beginTiming(int c, Course course = Course::Blue) {
        // A race in run 2 had its run-1 build: the category's racer count
        // is what that build left.
        if (s.CurRun == 2 && s.cat(c).CatRacers == 0) {
            int racers = 0;
            BibListCursor walk = catBibWalk(s, c);
            while (NextCatBib(walk) != 0) ++racers;
            s.cat(c).CatRacers = static_cast<std::int16_t>(racers);
            s.CurCat[static_cast<size_t>(courseIndex(course))] = static_cast<std::int16_t>(c);
            EXPECT_TRUE(SaveRaceHdr(s, course).ok());
        }
        ranking->BuildRunList(course, c);
        for (Course k : {Course::Blue, Course::Red}) ranking->tables(k).setUp(s.IntCount);
        openGate(course);
    }
    // The course's first racer in the gate (the course's run list built).
    void openGate(Course course) {
        CourseTables& t = ranking->tables(course);
        t.NextUpText.clear();
        t.GatePos = gate.NextToStart(course, 0);
        t.OnDeckText = gate.UpcomingRacer(course, t.GatePos, 2);
        t.NextUpText = gate.UpcomingRacer(course, t.GatePos, 1);
        t.InGateText = gate.UpcomingRacer(course, t.GatePos, 0);
    }

    std::string line(const std::string& channel, std::int64_t units) const { return timy.pulse(channel, units); }

    // Each pulse as the loop hands it on; the returned text is logged.
    std::string start(std::int64_t units, Course course = Course::Blue) {
        CourseLoopValues& v = values[courseIndex(course)];
        std::string l = line(course == Course::Blue ? "C0" : "C3", units);
        const std::string text = pulses.StartPulse(course, l, v.startedBib, v.lastStartTime);
        if (!text.empty()) pulses.logLine(text);
        return text;
    }
    std::string finish(std::int64_t units, Course course = Course::Blue) {
        std::string l = line(course == Course::Blue ? "C1" : "C4", units);
        return finishLine(l, course);
    }
    std::string finishLine(std::string l, Course course = Course::Blue) {
        CourseLoopValues& v = values[courseIndex(course)];
        // As the timing pass takes a line: the handed-back line is logged
        // with the racer's run lines.
        const std::string handed =
            pulses.FinishRacer(course, l, v.lastFinishersCount, v.lastFinishTime, v.unassigned, v.runLines);
        if (!v.unassigned.empty() && v.unassigned == handed) v.unassigned.clear();
        if (!handed.empty()) pulses.LogRunLines(handed, v.runLines);
        return handed;
    }
    std::string split(int n, std::int64_t units) {
        const std::string text = pulses.IntermediatePulse(line("C" + std::to_string(4 + n), units), n);
        if (!text.empty()) pulses.logLine(text);
        return text;
    }
    std::string speed(int n, std::int64_t units, Course course = Course::Blue) {
        const std::string text = pulses.SpeedPulse(course, line("D" + std::to_string(n), units), n);
        if (!text.empty()) pulses.logLine(text);
        return text;
    }

    // What the steps so far wrote, on the disk.
    void settle() { StepPass::settle(); }
    // The timing log, line by line, as the disk holds it.
    std::vector<std::string> log() const {
        StepPass::settle();
        return TempDir::readLines(timingLogPath(s.RaceFilePath));
    }

    // Bibs on course, section by section, slot by slot.
    std::vector<std::vector<int>> onCourse(Course course = Course::Blue) {
        CourseTables& t = ranking->tables(course);
        std::vector<std::vector<int>> out;
        for (int sec = 0; sec <= t.IntCount; ++sec) {
            std::vector<int> bibs;
            for (int k = 1; k <= t.OnCourseCount[static_cast<size_t>(sec)]; ++k)
                bibs.push_back(t.CourseTable[static_cast<size_t>(sec)][static_cast<size_t>(k)].bib());
            out.push_back(bibs);
        }
        return out;
    }
    void dnsDnf(const std::string& kind, const std::string& bib, Course course = Course::Blue) {
        loop.CommandBib = bib;
        loop.ActiveCourse = course == Course::Blue ? 1 : 2;
        pulses.DnsDnfRacer(course, kind, values[0].lastFinishersCount, values[1].lastFinishersCount);
    }
    std::string inGateBib(Course course = Course::Blue) {
        return TrimStr(std::string(charColumns(ranking->tables(course).InGateText, 1, 4)));
    }
};

// A Timy line without its line end, as a log line starts.
inline std::string timyText(const PulseRace& race, const std::string& channel, std::int64_t units) {
    return race.timy.pulseText(channel, units);
}

// The texts of the button boxes the race put to the operator, in order.
inline std::vector<std::string> boxTexts(const PulseRace& race) {
    std::vector<std::string> out;
    for (const auto& b : race.ui.ofKind("button")) out.push_back(b.text);
    return out;
}

}  // namespace vexal::test
