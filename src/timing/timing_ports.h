#pragma once
// What the timing screen needs of the program around it. TimingHost is the
// shell (the exit command); TimingServices are the program's side: the
// settings reset, the commands that open the program's other forms, the bib
// and category lists, the parallel race list, the boards and the
// activity-output question, each of which the program must provide; and the
// finish side of each tick (the finish rows, the pulse stacks, the board and
// live output), which the timing core's own tick services provide.

#include <cstdint>
#include <string>
#include <vector>

#include "courses/course.h"
#include "courses/pulse_ports.h"

namespace vexal {

class TimingHost {
public:
    virtual ~TimingHost() = default;
    // Runs the exit command "E&xit Timing Race"; withoutQuestions when the
    // set-up failed (the run's exit questions are not asked then).
    virtual void exitTimingRace(bool withoutQuestions) = 0;
    // Closes every file the program holds open (after a link error).
    virtual void closeOpenFiles() = 0;
};

// The operator's side of the timing core: its sounds, the bib (or category)
// query and the category form (the operator's queries), the list a stacked
// pulse is picked from and the board driver's short pause before a result.
class TimingDesk : public OperatorQueries {
public:
    // A named sound ("Ding"); an empty name beeps.
    virtual void playSound(const std::string& name) = 0;
    // The line chosen, "" for none.
    virtual std::string pickPulse(const std::vector<std::string>& lines, const std::string& caption,
                                  const std::string& notes, const std::string& clearCaption) = 0;
    virtual void pauseBeforeResult(std::int64_t ms) = 0;
};

class TimingServices : public TimingLogWriter {
public:
    virtual ~TimingServices() = default;
    // Every race and device setting back to its default before the reload.
    virtual void ResetAllDefaults() = 0;
    // Where timing activity goes (log only, or log and printer); false when
    // the operator cancels.
    virtual bool ChooseActivityOutput() = 0;
    // A two-course race: the operator picks the next parallel race, which is
    // put on both courses; false when he picks none. The program hands this
    // to TimingSession::LoadNextParRace.
    virtual bool LoadNextParRace(int nameSlot) = 0;
    // The display boards: whether either has a model, and the board driver's
    // blanking send for a course (on: opens the boards' links). False when
    // a link failed.
    virtual bool boardsConfigured() = 0;
    virtual bool blankBoards(int course, bool on) = 0;
    // The button's caption names which boards: 1 first only, 2 second only, 3 both.
    virtual int boardsInUse() = 0;
    // An operator command of the program around the timing core (the racer
    // editor, the race limits, the category list print); true when it ends
    // the pass. line is the line in hand, which the command may replace or
    // empty.
    virtual bool runCommand(const std::string& code, std::string& line) = 0;
    // The bib list of the timing screen, shown modally: a choice stores a
    // bib in CommandBib and "F1" or "F4" as the command, or "GetCat" in
    // CommandBib for the category list.
    virtual void ShowBibList() = 0;
    // The category list: a choice leaves the category in the last four
    // characters of CommandBib.
    virtual void ShowCatList() = 0;
};

// What the timing screen's refresh asks of the finish side of each tick,
// which the timing core's tick services paint: the finish rows, the boards
// and the live link.
class FinishSide {
public:
    virtual ~FinishSide() = default;
    // The finish rows, the boards, the live link and the unassigned-pulse
    // rows of one tick, after the on-course rows.
    virtual void refreshFinishSide() = 0;
    // The running time of the racer furthest down the course, for the board.
    virtual void runningTimeToBoard(const std::string& bibText, const std::string& timeText, int category) = 0;
    // A two-course race: the running racer furthest down each course, for
    // that course's board line (the time as the screen shows it).
    virtual void runningRacer(Course course, const std::string& bibText, const std::string& timeText) = 0;
};

// The boards' switch on the timing screen.
class BoardSwitchView {
public:
    virtual ~BoardSwitchView() = default;
    // Shows the switch ("On", "Off", with a detail after a colon) and clears
    // the communications error of the boards' link.
    virtual void ShowBoardStatus(const std::string& state, const std::string& detail, const std::string& prefix) = 0;
};

}  // namespace vexal
