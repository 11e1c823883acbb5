#pragma once
// What the timing screen needs of the program around it. TimingHost is the
// shell (the exit command); TimingServices are the parts that come later:
// the finish rows, the pulse stacks, the board and live output of each tick,
// the commands that open the program's other forms, the bib and category
// lists, the parallel race list and the activity-output question. Each has a stand-in here that does
// nothing visible; tests record the calls.

#include <string>

#include "courses/course.h"

namespace vexal {

class TimingHost {
public:
    virtual ~TimingHost() = default;
    // Runs the exit command "E&xit Timing Race"; withoutQuestions when the
    // set-up failed (the run's exit questions are not asked then).
    virtual void exitTimingRace(bool withoutQuestions) = 0;
    // Closes every file the program holds open (after a link error).
    virtual void closeOpenFiles() {}
};

class TimingServices {
public:
    virtual ~TimingServices() = default;
    // Every race and device setting back to its default before the reload.
    virtual void ResetAllDefaults() {}
    // Where timing activity goes (log only, or log and printer); false when
    // the operator cancels.
    virtual bool ChooseActivityOutput() { return true; }
    // A two-course race: the operator picks the next parallel race, which is
    // put on both courses; false when he picks none. The program hands this
    // to TimingSession::LoadNextParRace.
    virtual bool LoadNextParRace(int nameSlot) { return false; }
    // The display boards: whether either has a model, and the board driver's
    // blanking send for a course (on: opens the boards' links). False when
    // a link failed.
    virtual bool boardsConfigured() { return false; }
    virtual bool blankBoards(int course, bool on) { return true; }
    // The button's caption names which boards: 1 first only, 2 second only, 3 both.
    virtual int boardsInUse() { return 0; }
    // The live link's standings of every category seeded at timing start.
    virtual void seedLiveStandings() {}
    // The finish rows, the boards, the live link and the unassigned-pulse
    // rows of one tick, after the on-course rows.
    virtual void refreshFinishSide() {}
    // The running time of the racer furthest down the course, for the board.
    virtual void runningTimeToBoard(const std::string& bibText, const std::string& timeText, int category) {}
    // A two-course race: the running racer furthest down each course, for
    // that course's board line (the time as the screen shows it).
    virtual void runningRacer(Course course, const std::string& bibText, const std::string& timeText) {}
    // A finish line that no racer took goes on the course's stack.
    virtual void pushUnassigned(Course course, const std::string& line) {}
    // An operator command of the program around the timing core (the racer
    // editor, the race limits, the category list print); true when it ends
    // the pass. line is the line in hand, which the command may replace or
    // empty.
    virtual bool runCommand(const std::string& code, std::string& line) { return false; }
    // The bib list of the timing screen, shown modally: a choice stores a
    // bib in CommandBib and "F1" or "F4" as the command, or "GetCat" in
    // CommandBib for the category list.
    virtual void ShowBibList() {}
    // The category list: a choice leaves the category in the last four
    // characters of CommandBib.
    virtual void ShowCatList() {}
    // The live link's heartbeat, offered on every 10 ms tick (it sends at
    // most once every 10 s).
    virtual void SendHeartbeat() {}
    // The screen closes: the first board blanked, the live link closed.
    virtual void screenClosed() {}
};

// Stand-ins: nothing happens.
class NullTimingHost : public TimingHost {
public:
    void exitTimingRace(bool) override {}
};

}  // namespace vexal
