#pragma once
// The operator's queued command, run by one pass of the loop: the command
// code the timing screen stored is looked up and its routine runs on the
// course it is for. Commands on a course first settle which course that is
// (a parallel race may ask); then the routine runs for that course only.
//
// A command hands the pass back the line it is to dispatch: the line in
// hand unchanged, a line of its own (a finish for a DNF's partner) or none.
// The loop holds a timer line that a command replaced and dispatches it in
// the next pass, so a command never loses a pulse.

#include <string>

#include "common/boxes.h"
#include "common/texts.h"
#include "courses/course_operations.h"
#include "courses/pulse_routines.h"
#include "parallel/parallel_dnf.h"
#include "racefiles/race_settings.h"
#include "ranking/course_view.h"
#include "ranking/ranking.h"
#include "timing/tick_output.h"
#include "timing/timing_ports.h"
#include "timing/timing_run_state.h"
#include "timing/timing_screen.h"

namespace vexal {

struct TimingCommandParts {
    RaceSettings& race;
    Boxes& boxes;
    Texts& texts;
    Ranking& ranking;
    PulseRoutines& pulses;
    CourseOps& ops;
    StartGate& gate;
    CourseView& view;
    PulseLoopState& loop;
    TickOutput& output;
    TimingRunState& run;
    TimingScreen& screen;
    TimingServices& services;
    std::string& TimingCommand;
};

// How a pass goes on after its command.
enum class AfterCommand {
    Dispatch,  // the line handed back is dispatched
    EndPass,   // the pass ends; the line in hand waits for the next
};

// The commands are also the two courses the partner rules of a parallel DNF
// read and change.
class TimingCommands : private DnfCourses {
public:
    explicit TimingCommands(TimingCommandParts parts) : p_(parts), partnerRules_(parts.race, parts.boxes, *this) {}

    // Runs the queued command code with the pass's line in hand; line comes
    // back as the line to dispatch.
    AfterCommand run(const std::string& code, std::string& line);

    // In a parallel race the operator says which course a command is for;
    // false when he cancels. force asks even where the screen names the course.
    bool ChooseCourse(int force);
    // F1: a racer into the gate of the active course (or, in a two-course
    // race, bib 0 loads the next parallel race).
    void InsertInGate(Course course, std::string& categoryText);
    // The parallel part of a DNF: true when the ordinary DNF is to follow;
    // false when cancelled or when finishLine was handed back for the partner.
    bool DnfOnCourse(int& resultCode, std::string& finishLine);

    // The heat of a racer given a DNS on one course of a parallel race
    // started by one trigger (or in its qualification race): the operator
    // is asked, before the DNS is written, whether his opponent in the other
    // gate gets a bye or races the ghost, or the DNS is reversed; a ghost or
    // a bye comes with the lines the timing log gets with the DNS.
    ParallelDnsAnswer AskParallelDns(Course course, int bib);
    // Whether a DNS in this race asks the operator about its heat (and may
    // be reversed by his answer).
    bool DnsAsksHeat() const;
    // The answer carried out once the DNS is written.
    void ParallelDns(Course course, int bib, int& countBlue, int& countRed, const ParallelDnsAnswer& answer);

private:
    // The pair of a heat decided after a DNS (a bye, the ghost racer)
    // written to the pairing file; nothing for the ghost racer.
    void putHeatPair(int bib, int opponent);
    // The course the commands act on, its headers shown.
    void makeActive(Course c);
    Course active() const { return p_.loop.ActiveCourse == 2 ? Course::Red : Course::Blue; }
    bool twoCourses() const { return p_.race.DualType > 0; }
    std::string text(int id) const { return p_.texts.ResText(id); }
    // F4 and F9's DNF: the status on the active course; true when recorded.
    void giveStatus(const std::string& kind);
    void logBestTimes();
    void logTopRanked();
    void bibList(std::string& line, AfterCommand& after);
    // The partner rules of a DNF in a heat started by one trigger; a racer
    // file that cannot be read goes to the error box and refuses the command.
    int partnerDecision(int& course, int& bib, int& partner, int partnerSlot, double& finishTime);

    // DnfCourses: the two courses of this race.
    int whichCourse(int bib) override;
    int slotOnCourse(int course, int bib) override;
    void setPartnerFinisher(int course, int partner, double startTod, const std::string& firstTime) override;
    void showCourseHeaders() override;

    TimingCommandParts p_;
    ParallelDnfRules partnerRules_;
};

}  // namespace vexal
