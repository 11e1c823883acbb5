#pragma once
// Everything a race is timed with, built over one operator port and one
// replay clock: the race settings, the course tables and ranking, the pulse
// routines, the device layer over a replay link, and the timing session. The
// replay program and the tests and benchmarks time races through it; the
// program itself builds the same objects in its App.

#include <memory>
#include <string>
#include <vector>

#include "boards/board_settings.h"
#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "courses/course_view.h"
#include "courses/pulse_routines.h"
#include "courses/start_gate.h"
#include "devices/boxes_notices.h"
#include "devices/devices.h"
#include "racefiles/file_result.h"
#include "racefiles/race_settings.h"
#include "ranking/ranking.h"
#include "timing/replay.h"
#include "timing/timing_course_view.h"
#include "timing/timing_session.h"

namespace vexal {

// The live link and the course operations of other parts, quiet: the bib
// query answers Escape.
class QuietLiveLink : public PulseLiveLink {
public:
    void LiveRacerAtStart(const std::string&) override {}
    void LiveSectionRemove(int, const std::string&) override {}
};

class QuietOperations : public CourseOperations {
public:
    int AskBibOrCat(const std::string&, std::string&) override { return -1; }
    void ClearSectionTimes(Course, int, int) override {}
    void UpdateBestAndRank(Course, const std::string&, const std::string&) override {}
    void RemoveFromLastFinishers(Course, const std::string&, int& count) override {
        if (count > 0) --count;
    }
    void ParallelDns(Course, int, int&, int&) override {}
    void SetCategory(int, const std::string&) override {}
    void SendDisplayBoards(int, const std::string&, const std::string&, int) override {}
};

// The shell's part when timing ends: the screen unloads; the race header is
// saved as the exit command saves it.
class RigHost : public TimingHost {
public:
    explicit RigHost(std::function<void(bool)> onExit) : onExit_(std::move(onExit)) {}
    void exitTimingRace(bool withoutQuestions) override {
        ++exits;
        lastWithoutQuestions = withoutQuestions;
        if (onExit_) onExit_(withoutQuestions);
    }
    int exits = 0;
    bool lastWithoutQuestions = false;

private:
    std::function<void(bool)> onExit_;
};

// The services of a rig: the parallel race list is the session's own; the
// rest are stand-ins.
class RigServices : public TimingServices {
public:
    TimingSession* session = nullptr;
    bool LoadNextParRace(int nameSlot) override { return session && session->LoadNextParRace(nameSlot); }
};

class TimingRig {
public:
    // timerSocket: the timer's TCP link (default the replay link, which then
    // stands for the serial port too); pump: what runs events during device
    // waits (default the replay clock's step).
    TimingRig(UiPort& ui, ReplayClock& clock, TimingServices* services = nullptr, Link* timerSocket = nullptr,
              EventPump* pump = nullptr);

    UiPort& ui;
    ReplayClock& clock;
    ReplaySettings store;
    ErrorState errors;
    Texts texts;
    Boxes boxes;
    RaceSettings race;
    CourseTables blue{Course::Blue};
    CourseTables red{Course::Red};
    NullCourseView liveView;
    TimingCourseView view{liveView};
    Ranking ranking;
    StartGate gate;
    QuietLiveLink live;
    QuietOperations ops;
    PulseLoopState loop;
    PulseRoutines pulses;
    ReplayLink timerLink;
    ReplayLink displayLink;
    ReplayLink matrixLink;
    BoardSettings boards;
    BoxesNotices notices;
    Devices devices;
    RigHost host;
    RigServices ownServices;
    std::string TimingCommand;
    TimingSession session;

    // Opens a race file as the program does (an older file is upgraded
    // first); a failure comes back with its message and leaves nothing open.
    FileStatus openRace(const std::string& raceFile);
    // The PC clock as seconds since midnight.
    double pcSeconds() const { return static_cast<double>(clock.msOfDay()) / 1000.0; }
    // Saves the race header of each course, as leaving timing does.
    void saveHeaders();
    // The timer model's end-of-line character.
    char eolChar() const;
};

}  // namespace vexal
