#pragma once
// A pass over a race's files is whole or absent, whatever stops the program
// (a kill, a power cut) at whichever of its writes.
//
// While a pass stands, what it writes to a race's files (a racer record in
// place, a line appended to the timing log, a list replaced whole) does not
// reach them: it is kept in the pass, and whatever the pass reads of those
// files it reads as it wrote them. At the pass's end the whole of what it
// wrote goes first into the race's pass journal, a file of its own beside the
// race ("Slalom.VXJ"), which is handed to the disk itself; only then are the
// race's files changed, and handed to the disk; then the journal is emptied.
// A stop before the journal is on the disk leaves the files as they were
// before the pass; a stop after it leaves a journal that the race's next
// open finishes, so the files become what the pass made them. Finishing a
// journal twice ends as finishing it once: each of its writes puts bytes at
// a place, or a file's whole content.
//
// Which files are a race's: the files of its folder named as the race is,
// with an extension of a kept name (common/written_names.h: the race file,
// the racer file, the timing log, the pairs, the race list ...). Reports,
// exports and backups are written at once, as they always were.
//
// The first time the program opens one of a race's files (by any road: the
// race choice, a continued run, a replay, a utility), the race's journal is
// looked at before anything else is read or written: a journal whose pass
// was on the disk whole is finished, one cut short is dropped, and the race
// opens whole; a file at the journal's name that is no journal of this race
// (damaged, or of another race) is refused, naming it, and nothing of the
// race is read or written until it is taken away.
//
// A write to a race's file with no pass standing is a pass of its own. The
// program makes every write inside the pass of the step it belongs to; the
// test programs fail a write made outside any pass.
//
// The program has one thread: the pass standing is the program's, not a
// thread's.

#include <cstdint>
#include <string>
#include <string_view>

namespace vexal::guarded {

// What the end of a pass came to.
struct PassEnd {
    bool ok = true;
    // Not every file took what the pass wrote, but its journal is on the
    // disk whole: the race's next open (or the next pass on the race) finishes
    // it. Otherwise a failed pass is absent: none of its writes reached a file.
    bool journalKept = false;
    // Names the file and the step that failed, and what became of the pass.
    std::string error;
    explicit operator bool() const { return ok; }
};

// One pass. Passes nest: an inner pass is part of the pass around it, and
// only the outermost one ends in the journal.
class Pass {
public:
    Pass();
    // Ends the pass unless end() or drop() did. A pass left because an
    // exception goes through it is dropped: a step cut short by an error
    // leaves nothing of itself.
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    // Ends the pass now: the outermost one writes its journal and then the
    // files; an inner one is ended with the pass around it.
    PassEnd end();
    // Ends the pass leaving it absent: nothing written since the outermost
    // pass began reaches a file (an inner pass drops the pass around it).
    void drop();
    bool outermost() const { return outermost_; }

private:
    bool ended_ = false;
    bool outermost_ = false;
    int exceptions_ = 0;
};

// Whether a pass stands now.
bool inPass();
// How many passes ended without reaching every file they wrote (dropped,
// absent, or left in their journal), since the program began: a copy of a
// file's bytes kept from before such a pass may no longer be what it holds.
std::uint64_t passesFailed();

// Whether the file is one of a race's own, whose writes go through passes.
bool isRaceFile(std::string_view path);

// What the first open of a race found of its journal.
enum class JournalFound {
    None,      // no journal, or an empty one
    Finished,  // a pass whole on the disk: its writes were made again
    Dropped,   // a pass cut short before its journal was whole: dropped
    Refused,   // no journal of this race: nothing of the race is touched
};
struct JournalOutcome {
    JournalFound found = JournalFound::None;
    std::string journal;  // the journal's path
    std::string error;    // why it was refused, naming it; why a finish failed
};

// Looks at the journal of the race whose file (or any of whose files) is
// named, unless this program has looked at it already, and says, once, what
// became of it: the caller opening the race says so in its log. Every later
// call says None, until the next pass that failed leaves a journal again.
JournalOutcome settleJournal(const std::string& raceFile);
// Why the race's files cannot be used ("" when they can): its journal was
// refused and is still there.
std::string journalRefusal(const std::string& raceFile);

// The journal of the race of this file: its name, beside the race file.
std::string journalPath(const std::string& raceFile);

// ---- Measuring and testing ----

// For measuring runs alone (the replay and its benchmark; the program never
// calls it): the passes over this race end without handing the journal and
// the files to the disk itself (fdatasync), so a run costs what it costs
// without them. Every write still reaches the files when its pass ends.
void leaveOutFlushes(const std::string& raceFile);
// How many passes over the race ended in a journal (counted from the moment
// a measuring run asks for it) and the wall time their flushes took.
struct FlushTimes {
    std::uint64_t flushes = 0;
    std::int64_t wallNs = 0;
};
void countFlushes(const std::string& raceFile);
FlushTimes flushTimes(const std::string& raceFile);

// Called with the path when one of a race's files is written with no pass
// standing (the write is then a pass of its own). Set by every test program,
// never by the program.
using OutsidePassFault = void (*)(const std::string& path);
void checkWritesInPasses(OutsidePassFault fault);

}  // namespace vexal::guarded
