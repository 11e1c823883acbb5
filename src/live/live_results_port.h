#pragma once
// What the timing screen hands the live results link: the set-up of timing,
// the poll of every tick, the course sections as the on-course rows are
// painted, the newest finisher's result and his category's standings, the
// heartbeat and the screen's close. The live link implements it; a port
// that keeps the link closed stands in where none runs.

#include <string>
#include <vector>

namespace vexal {

// Each racer's run-1 rank in his category and his time behind its fastest,
// by bib: the timing set-up fills it at the start of run 2, and the live
// link's START point shows it.
struct LiveRankTable {
    std::vector<std::string> time, rank, gap;
};

class LiveResultsPort {
public:
    virtual ~LiveResultsPort() = default;
    // The link is open (the last poll said so).
    virtual bool linkOpen() const = 0;
    // The bib's results are not to be posted.
    virtual bool blocked(int bib) const = 0;
    // Posts one racer's result; false when nothing was added.
    virtual bool PostLiveResult(const std::string& stat1, const std::string& stat2, const std::string& start1,
                                const std::string& start2, int bib, const std::string& e1Sec, const std::string& e2Sec,
                                const std::string& total) = 0;
    // Sorts the standings list of the bib's category ("SRT").
    virtual void UpdateStandingsList(const std::string& mode, int bib) = 0;
    // Sends the standings of the bib's category.
    virtual void SendStandings(int bib) = 0;

    // Timing starts: the course sections cleared and the link connected
    // (before the clock is checked); once the clock is known to be
    // synchronised, the link polled, the timing points numbered and the
    // results on file of every category posted to its standings list.
    virtual void connectForTiming() = 0;
    virtual void timingSetUp() = 0;
    // Every tick of the loop: a closed link is reconnected now and then.
    virtual void pollLink() = 0;
    // Before the on-course rows are painted: the racer in the gate is due at
    // the start; true when the sections changed since the last ICONIC frame.
    virtual bool beginSections(const std::string& inGateBib) = 0;
    // One painted row of the Blue course ("INTVL", "SPD0".."SPD5").
    virtual void LivePointPassed(int section, int slot, const std::string& column) = 0;
    // False when the rows' points would be passed over as they stand (the
    // link closed, or its category not sent): LivePointPassed then changes
    // nothing until a section point or the next tick.
    virtual bool takesPoints() const = 0;
    // After the rows of one section.
    virtual void LiveSectionPoint(int section) = 0;
    // After every row: the ICONIC frame when the sections had changed.
    virtual void endSections(bool changed) = 0;
    // Every tick, after the gate rows: the racer in the Blue (or only)
    // course's gate ("" none) is the one due at the start.
    virtual void LiveRacerAtStart(const std::string& bibText) = 0;
    // The finish point: the newest Blue finisher and the racer due next.
    virtual void LiveFinishPoint() = 0;
    // The sections changed: the next ICONIC frame goes out.
    virtual void setLiveChanged() = 0;
    // The 10 ms tick (at most one HEARTBEAT every 10 s).
    virtual void heartbeat() = 0;
    // The timing screen closes: the link is closed.
    virtual void screenClosed() = 0;
};


}  // namespace vexal
