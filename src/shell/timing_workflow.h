#pragma once
// Timing a race inside the program: the course tables, ranking, pulse
// routines and timing session over the App's race, devices, boards and boxes.
// "Time Race" loads the timing screen through the view hooks; leaving timing
// unloads it. The queued operator command is the dispatcher's.

#include <functional>

#include "courses/course_tables.h"
#include "courses/course_view.h"
#include "courses/pulse_routines.h"
#include "courses/start_gate.h"
#include "ranking/ranking.h"
#include "timing/timing_course_view.h"
#include "timing/timing_rig.h"
#include "timing/timing_session.h"

namespace vexal {

class App;

class TimingWorkflow : public TimingHost, public TimingServices {
public:
    explicit TimingWorkflow(App& app);
    TimingWorkflow(const TimingWorkflow&) = delete;
    TimingWorkflow& operator=(const TimingWorkflow&) = delete;

    App& app;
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
    TimingSession session;

    // The window side: shows the timing screen over the session (and starts
    // its ticks), and takes it down again. Empty in headless use.
    std::function<void(TimingSession&)> showScreen;
    std::function<void()> hideScreen;

    // Puts timing in place of the App's stand-ins: the timing screen's load
    // and unload, and the corrected time of day of the main menu's clock.
    void install();

    // TimingHost
    void exitTimingRace(bool withoutQuestions) override;
    // TimingServices
    bool LoadNextParRace(int nameSlot) override { return session.LoadNextParRace(nameSlot); }
};

}  // namespace vexal
