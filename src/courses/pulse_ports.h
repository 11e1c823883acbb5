#pragma once
// What the pulse routines need of their neighbours: the timing loop's state,
// the live results link, and the course operations, boards and queries that
// other parts of the program carry out. The timing loop owns a
// PulseLoopState; the live link and the operations are interfaces so that a
// test can record what the pulses asked of them.

#include <array>
#include <string>
#include <vector>

#include "courses/course.h"
#include "courses/course_timing.h"
#include "devices/timer_lines.h"
#include "racefiles/file_result.h"
#include "racefiles/race_settings.h"

namespace vexal {

// Where the timing log's lines go (the race, the texts, the timer's end
// character): the race's log, and in the program also the activity output,
// which prints them when the operator chose a printer. The lines given
// together land in the log in one write.
class TimingLogWriter {
public:
    virtual ~TimingLogWriter() = default;
    virtual FileStatus writeLog(const RaceSettings& race, const std::vector<std::string>& texts, int timerEol) = 0;
};

// The state of the timing loop that the pulse routines read and change.
struct PulseLoopState {
    // What timing keeps of each course from pulse to pulse.
    CourseTimings courses;
    // Take the next finish even inside the acceptance delay (a stacked pulse
    // assigned by the operator, a moved finish). The finish routines clear it.
    // kMadeFinish: the finish a DNF made in a parallel heat.
    int ForcePulse = 0;
    static constexpr int kMadeFinish = -2;
    // A line the made finish's line is logged below, in the same write (the
    // partner's DNF it leaves due). The finish routines clear it.
    std::string MadeFinishLead;
    // The racer the made finish is for (0: the finish takes whom a timer's
    // pulse would). The finish routines clear it.
    int MadeFinishBib = 0;
    // The bib the timing screen queued with a command: "" = ask for it,
    // "000" = the ghost racer.
    std::string CommandBib;
    // The text last typed in the bib query.
    std::string QueryBibText;
    // The course that commands act on: 1 Blue, 2 Red.
    int ActiveCourse = 1;
    // 1 in a two-course race whose screen names the course of a command, so
    // the course is not asked.
    int CourseFromScreen = 0;
    // The timer line being dispatched, cut once for the routines it reaches
    // (its line is empty outside a dispatch).
    TimerLineCut cut;
    // Modifier keys as the timing screen saw them (1 while held).
    int CtrlHeld = 0;
    int AltHeld = 0;
    // The line made from the PC clock by the keyboard pulse keys.
    std::string KeyboardPulse;
};

// The live results link, as far as the pulse routines feed it (Blue course
// only). Every call does nothing while the link is closed.
class PulseLiveLink {
public:
    virtual ~PulseLiveLink() = default;
    // The bib now standing at the start ("" clears it).
    virtual void LiveRacerAtStart(const std::string& bibText) = 0;
    // Takes the bib out of one section of the live course view (a DNF).
    virtual void LiveSectionRemove(int section, const std::string& bibText) = 0;
    // A false finish: the bib is back as the farthest racer of the section.
    virtual void LiveSectionEnter(int section, const std::string& bibText) = 0;
    // A same start: the section's newest arrival and the racer in the gate.
    virtual void LiveSectionRefresh(int section) = 0;
    // A racer moved up or down the course ("UP", "DOWN"); crossed when he
    // moved across an intermediate (section is then the downhill one).
    virtual void LiveSectionReorder(int section, int slot, const std::string& direction, bool crossed) = 0;
};

// What the operator decided for the heat of a racer DNS'd in a parallel
// race, asked before the DNS writes anything: the DNS stands alone, is
// reversed, or his opponent in the other gate races the ghost racer or gets
// a bye. A ghost or a bye is logged with the DNS's own lines before any
// record is written, so that a continued run can finish what a stop cut
// short.
struct ParallelDnsAnswer {
    enum class Heat { Stands, Reverse, Ghost, Bye };
    Heat heat = Heat::Stands;
    // The racer in the other gate (0 the ghost racer).
    int opponent = 0;
    // A bye: the timer's time of day it is given at.
    double byeTime = -1;
    // The lines the timing log gets with the DNS's, in the same write.
    std::vector<std::string> logLines;
};

// The operator's queries the course operations make: the bib (or category)
// query and the category form. The operator's desk answers them.
class OperatorQueries {
public:
    virtual ~OperatorQueries() = default;
    // The number typed, 0 for the footer's choice, -1 when left without an
    // answer; queryText receives the text typed in a two-course race. An
    // empty header asks for a category.
    virtual int askBibOrCat(const std::string& header, std::string& queryText) = 0;
    // The category form for a category that a bib of no category is being
    // added to, with that bib offered first; returns when the form closed.
    virtual void setCategory(int category, const std::string& startAtBib) = 0;
};

// Course operations, boards and queries that belong to other parts of the
// program.
class CourseOperations {
public:
    virtual ~CourseOperations() = default;
    // Asks for a bib (or, with an empty header, a category number) in the
    // bib query box; -1 when the operator escapes. queryText receives what
    // was typed.
    virtual int AskBibOrCat(const std::string& header, std::string& queryText) = 0;
    // Clears, for the racer in that slot, the values of the timing points
    // below his section in his record and the trap speeds on his entry.
    virtual void ClearSectionTimes(Course course, int section, int slot) = 0;
    // Takes a finisher out of the best / top-ranked lists (mode "BEST",
    // "RANK" or "FINI": both, and his finish of the run cleared).
    virtual void UpdateBestAndRank(Course course, const std::string& bibText, const std::string& mode) = 0;
    // Takes the bib out of the course's last-finishers list.
    virtual void RemoveFromLastFinishers(Course course, const std::string& bibText, int& lastFinishersCount) = 0;
    // The partner decision of a parallel race for a DNS: asked of the
    // operator before the DNS is written, carried out after.
    virtual ParallelDnsAnswer AskParallelDns(Course course, int bib) = 0;
    virtual void ParallelDns(Course course, int bib, int& countBlue, int& countRed,
                             const ParallelDnsAnswer& answer) = 0;
    // Opens the category form on a category with a start-at bib; the operator
    // edits its bib list there.
    virtual void SetCategory(int category, const std::string& startAtBib) = 0;
    // Shows a result or status on the course's display boards.
    virtual void SendDisplayBoards(int course, const std::string& rowText, const std::string& timeText,
                                   int category) = 0;
};

}  // namespace vexal
