#pragma once
// The start list of a course and the look-ahead around the start gate: find a
// bib in the list, the next racer due after a bib, the racer to put in the
// gate next, the n-th racer still to start, and the bib that holds a run-1
// start position. The list itself (CourseTables::StartList) is built by the
// run-list build; GatePos and the gate texts are kept by the start routines.
//
// A racer is done with the current run when his FinFlg is at least CurRun;
// the look-ahead skips racers who are done and racers already on course.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "courses/course.h"
#include "racefiles/held_files.h"
#include "ranking/course_tables.h"

namespace vexal {

class Ranking;

// The ghost racer's start entry: a pseudo-racer that takes a start pulse
// when no real racer is to start.
std::string ghostStartEntry();

class StartGate {
public:
    StartGate(Boxes& boxes, Ranking& ranking);

    // Position 1..StartCount of the first entry with this bib; 0 when the bib
    // is 0, the list is empty or the bib is absent.
    int FindStartBib(Course course, int bib) const;
    // Position of the next racer due after the bib in start order, wrapping to
    // the top, who is not done with the run; StartCount + 1 when none or when
    // the bib is not in the list.
    int NextRacerUp(Course course, int bib);
    // Position of the racer to put in the gate after the racer at p; moves the
    // course's NextStartPos. A NEXT UP racer of another category makes his
    // category current on the course.
    int NextToStart(Course course, int p);
    // n = 0: the entry at p ("" beyond the list); n >= 1: the n-th racer still
    // to start after p (wrapping, never p itself; "" with fewer); n < 0: the
    // ghost entry, which is also stored in entry 0. first: for n >= 1, takes
    // the first racer still to start after p (UpcomingRacer(p, 1)), found on
    // the same walk.
    std::string UpcomingRacer(Course course, int p, int n, std::string* first = nullptr);
    // The gate moved on past the racer in it (NextToStart) and its racers in
    // the gate, next up and on deck shown again. His record must already
    // say he is done with the run (his finish, his bye, his DNS): the racers
    // next up and on deck are walked for those still to start, and one not
    // yet marked done would come back to the gate at the next start.
    void MovePast(Course course);
    // The course's racers in the gate (at GatePos), next up and on deck,
    // shown as the start list and the records have them now.
    void ShowGate(Course course);
    // The gate and its rows as the course's start of the racer starter left
    // them, for a run continued since: the gate on the racer next up then
    // (the first still to start after him, as a start moves it), and the
    // rows worked out as then. ranSince: racers whose run ended since, on
    // the other course, who were still to start then.
    void ShowGateAsTheStartLeftIt(Course course, int starter, const std::set<int>& ranSince);
    // The bib of the category whose run-1 start position is startPos; 0 (and
    // a message) when none.
    int BibAtStartPos(int category, int startPos);

private:
    // A walk over the start list: one lease of the racer file, taken at the
    // first racer it asks about and kept till the walk ends. The first few
    // racers are asked as the file gives them (inside a timing pass: as the
    // pass knows them); a walk that goes on past them, over racers who are
    // done (a run continued near its end), reads the flags a block of
    // records at a time and decodes no record.
    struct Walk {
        std::optional<RacerFileLease> lease;
        int asked = 0;
        // FinFlg by bib from the blocks read; which blocks were read.
        std::vector<std::int16_t> flags;
        std::vector<bool> blockRead;
        std::vector<std::uint8_t> bytes;
    };
    // Whether the racer has still to finish the run (his FinFlg below it).
    bool notDone(int bib, Walk& walk) const;
    // UpcomingRacer, counting the racers of ranSince as still to start
    // whatever their records say now.
    std::string upcoming(Course course, int p, int n, std::string* first, const std::set<int>& ranSince);
    // ShowGate, with the racers of ranSince still to start.
    void showGate(Course course, const std::set<int>& ranSince);

    // Where each bib stands in a course's start list, so that finding a bib
    // does not read every entry again. The index is built from the list on
    // the first look after the list changed; a position found is checked
    // against the entry it names, and a list seen changed (another size or
    // buffer, or an entry that no longer holds its bib) is indexed again.
    struct StartIndex {
        std::vector<int> pos;  // bib -> first position, 0: not in the list
        const StartEntry* data = nullptr;
        std::size_t size = 0;
        int count = -1;
    };
    void indexList(const CourseTables& t, StartIndex& index) const;

    Ranking& ranking_;
    Boxes& boxes_;
    mutable std::array<StartIndex, 2> index_;
};

}  // namespace vexal
