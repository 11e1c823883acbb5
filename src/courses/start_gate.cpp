/*
 * Works out who stands in a course's start gate, who is next up and who is on deck, and moves the
 * gate on after a start. Start-list entries are identified by the bib in their first columns;
 * FindStartBib turns a bib into a position, and notDone asks the racer file whether he still has
 * to run. The gate texts in the course tables are more than display: NextToStart reads the next-up
 * text showGate left there, so the gate must be moved before it is shown anew. List positions
 * count from 1, with slot 0 kept for the ghost racer.
 */
#include "courses/start_gate.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "common/error_state.h"
#include "common/text_routines.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/held_files.h"
#include "racefiles/racer_file.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

// Bibs the start index holds; any other is looked for entry by entry.
constexpr int kMaxIndexedBib = 9999;

// Entries are compared by this number, not by their text; the ghost racer's " 000" comes out as 0.
int startEntryBib(const std::string& entry) {
    return static_cast<int>(LeadingNumber(charColumns(entry, 1, 4)));
}

}  // namespace

// The blank and three zeros fill exactly the four bib columns that startEntryBib reads.
std::string ghostStartEntry() {
    return fitText(" 000 Ghost Racer", kRacerTextWidth);
}

StartGate::StartGate(Boxes& boxes, Ranking& ranking) : ranking_(ranking), boxes_(boxes) {}

// A racer is still to run while his FinFlg is below the current run: in run 2 a flag of 1 is not
// done, a flag of 2 is. Bib 0 and below never count as still to run. The Walk carries the open
// file and the flags read so far from one question to the next.
bool StartGate::notDone(int bib, Walk& walk) const {
    if (bib <= 0) return false;
    // Only his FinFlg is wanted: a walk past many racers decodes none of them.
    const RaceSettings& s = ranking_.settings();
    // Leased at the first question and held as long as the Walk lives, so a walk down the list
    // opens the file once.
    if (!walk.lease) {
        auto lease = leaseRacerFile(s, false);
        if (!lease) throw VexalError(errnum::FileNotFound, lease.message(), "ReadRacerRec");
        walk.lease.emplace(std::move(*lease));
    }
    constexpr int kAskedOneByOne = 16;
    // Short walks read single records; from the 17th question on, whole blocks are read. Bibs
    // above the index limit stay with single reads, which keeps the flag table bounded.
    if (++walk.asked <= kAskedOneByOne || bib > kMaxIndexedBib) {
        auto finFlg = walk.lease->finFlg(bib);
        if (!finFlg) throw VexalError(errnum::FileNotFound, finFlg.message(), "ReadRacerRec");
        return *finFlg < s.CurRun;
    }
    constexpr int kBlock = 64;
    // Bibs 1 to 64 are block 0 and 65 to 128 block 1, hence the bib less one.
    const std::size_t block = static_cast<std::size_t>((bib - 1) / kBlock);
    if (walk.blockRead.size() <= block) {
        walk.blockRead.resize(block + 1, false);
        // Flags are indexed by the bib itself, so slot 0 is spare and the table needs one more
        // place.
        walk.flags.resize((block + 1) * kBlock + 1, 0);
    }
    if (!walk.blockRead[block]) {
        walk.bytes.resize(static_cast<std::size_t>(kBlock) * RacerRec::kSize);
        const int first = static_cast<int>(block) * kBlock + 1;
        auto got = walk.lease->readRecords(first, kBlock, walk.bytes.data());
        if (!got) throw VexalError(errnum::FileNotFound, got.message(), "ReadRacerRec");
        // A record the file does not hold yet is a racer with no data.
        for (int k = 0; k < kBlock; ++k)
            walk.flags[static_cast<std::size_t>(first + k)] =
                k < *got ? finFlgOfRecord(walk.bytes.data() + static_cast<std::size_t>(k) * RacerRec::kSize)
                         : RacerRec().FinFlg;
        // The block is not read again in this Walk, so a flag changed in the file later goes
        // unseen; use a new Walk for each pass over the list.
        walk.blockRead[block] = true;
    }
    return walk.flags[static_cast<std::size_t>(bib)] < s.CurRun;
}

void StartGate::indexList(const CourseTables& t, StartIndex& index) const {
    // The count can exceed the list, so the smaller bound is taken; the list's size includes slot
    // 0.
    const int last = std::min<int>(t.StartCount, static_cast<int>(t.StartList.size()) - 1);
    index.pos.assign(static_cast<std::size_t>(kMaxIndexedBib) + 1, 0);
    // Going from the end up lets the first of several equal bibs win, as in FindStartBib's
    // entry-by-entry search.
    for (int i = last; i >= 1; --i) {
        const int bib = startEntryBib(t.StartList[static_cast<size_t>(i)]);
        if (bib >= 1 && bib <= kMaxIndexedBib) index.pos[static_cast<std::size_t>(bib)] = i;
    }
    // What FindStartBib compares to notice another list or count. Entries changed in place leave
    // these the same, which is why it also checks the entry found.
    index.data = t.StartList.data();
    index.size = t.StartList.size();
    index.count = t.StartCount;
}

int StartGate::FindStartBib(Course course, int bib) const {
    const CourseTables& t = ranking_.tables(course);
    if (bib == 0 || t.StartCount <= 0) return 0;
    const int last = std::min<int>(t.StartCount, static_cast<int>(t.StartList.size()) - 1);
    if (bib < 1 || bib > kMaxIndexedBib) {
        for (int i = 1; i <= last; ++i) {
            if (startEntryBib(t.StartList[static_cast<size_t>(i)]) == bib) return i;
        }
        return 0;
    }
    StartIndex& index = index_[static_cast<std::size_t>(courseIndex(course))];
    auto lookUp = [&]() -> int {
        const int p = index.pos[static_cast<std::size_t>(bib)];
        if (p == 0) return 0;
        // The indexed place no longer holds this bib: -1 marks a stale index, against 0 for a bib
        // the index does not know.
        if (p > last || startEntryBib(t.StartList[static_cast<size_t>(p)]) != bib) return -1;
        return p;
    };
    const bool same = index.data == t.StartList.data() && index.size == t.StartList.size() &&
                      index.count == t.StartCount && !index.pos.empty();
    if (same) {
        // A bib at its indexed place is found; one the index does not know
        // (or that moved) is looked for in the list as it is now.
        if (const int p = lookUp(); p > 0) return p;
    }
    // Reached for a changed list, a stale place or an unknown bib, so asking for a bib that is not
    // listed builds the index each time.
    indexList(t, index);
    return std::max(lookUp(), 0);
}

// Looks from the racer after the bib to the end, then from the top down to the one before him.
// With five entries and the bib at 3 the order is 4, 5, 1, 2. The result is 6, one past the list,
// when nobody is left or the bib is not listed.
int StartGate::NextRacerUp(Course course, int bib) {
    const CourseTables& t = ranking_.tables(course);
    const int n = t.StartCount;
    const int pos = FindStartBib(course, bib);
    if (pos > 0) {
        Walk walk;
        for (int i = pos + 1; i <= t.StartCount; ++i) {
            if (notDone(startEntryBib(t.StartList[static_cast<size_t>(i)]), walk)) return i;
        }
        for (int i = 1; i <= pos - 1; ++i) {
            if (notDone(startEntryBib(t.StartList[static_cast<size_t>(i)]), walk)) return i;
        }
    }
    return n + 1;
}

int StartGate::NextToStart(Course course, int p) {
    RaceSettings& s = ranking_.settings();
    const size_t ci = static_cast<size_t>(courseIndex(course));
    CourseTables& t = ranking_.tables(course);
    // A reference into the settings, so each assignment below changes the saved position.
    std::int16_t& next = s.NextStartPos[ci];
    // Zero means the start order has not begun: the gate goes to the first entry without asking
    // who is done.
    if (next == 0) {
        next = 1;
        return 1;
    }
    const std::string upText = TrimStr(std::string(charColumns(t.NextUpText, 1, 4)));
    if (!upText.empty()) {
        const int bib = static_cast<int>(LeadingNumber(upText));
        int r = FindStartBib(course, bib);
        // He may belong to another category than the one loaded; its run list is then built and
        // searched again. If he is not found there either, 0 is returned.
        if (r < 1) {
            const int c = CategoryOfBib(s, bib);
            if (c > 0 && c != s.CurCat[ci]) {
                ranking_.BuildRunList(course, c, -1);
                r = FindStartBib(course, bib);
            }
        }
        // The saved position only moves forward here, and once past the list it stays there.
        if (next <= t.StartCount && r > next) next = static_cast<std::int16_t>(r);
        return r;
    }
    int from = 1;
    if (next <= t.StartCount && p >= 1 && p <= t.StartCount) {
        from = NextRacerUp(course, startEntryBib(t.StartList[static_cast<size_t>(p)]));
        if (from > t.StartCount) from = 1;
    }
    // With nobody next up the saved position goes past the list, so a later call that gets here
    // searches from the top instead of from the racer after p.
    next = static_cast<std::int16_t>(t.StartCount + 1);
    Walk walk;
    for (int i = from; i <= t.StartCount; ++i) {
        const int bib = startEntryBib(t.StartList[static_cast<size_t>(i)]);
        if (bib <= 0) return 1;
        // A racer on course may not have his finish flag yet, so he has to be ruled out
        // separately.
        if (notDone(bib, walk) && t.ONCOURSE(bib, OnCourseOp::Check) == 0) return i;
    }
    return t.StartCount + 1;
}

std::string StartGate::UpcomingRacer(Course course, int p, int n, std::string* first) {
    return upcoming(course, p, n, first, {});
}

// The entry the gate needs: below 0 the ghost racer's, 0 the one at p, otherwise the n-th racer
// after p who can still start, wrapping round to p - 1. Bibs in ranSince count as still to start
// whatever their FinFlg says, but not while they are on course.
std::string StartGate::upcoming(Course course, int p, int n, std::string* first, const std::set<int>& ranSince) {
    CourseTables& t = ranking_.tables(course);
    if (n < 0) {
        // Written into slot 0 as well, so a gate position of 0 finds the ghost racer through the
        // branch below.
        t.StartList[0] = ghostStartEntry();
        return t.StartList[0];
    }
    if (n == 0) {
        if (p > t.StartCount || p < 0 || p >= static_cast<int>(t.StartList.size())) return {};
        return t.StartList[static_cast<size_t>(p)];
    }
    int found = 0;
    Walk walk;
    auto candidate = [&](int i) {
        const std::string& entry = t.StartList[static_cast<size_t>(i)];
        const int bib = startEntryBib(entry);
        if (!(bib > 0 && ranSince.contains(bib)) && !notDone(bib, walk)) return false;
        if (t.NumOnCourse() >= 1) {
            // His bib text against each on-course racer's, as bibText() gives it.
            const std::string_view key = TrimView(charColumns(entry, 1, 4));
            for (int sec = 0; sec <= t.IntCount; ++sec) {
                for (int k = 1; k <= t.OnCourseCount[static_cast<size_t>(sec)] && k <= t.MaxPerSection; ++k) {
                    const OnCourseEntry& e = t.CourseTable[static_cast<size_t>(sec)][static_cast<size_t>(k)];
                    if (!e.isFree() && TrimView(std::string_view(e.RacerText).substr(0, 4)) == key) return false;
                }
            }
        }
        // The first racer found is handed out even when the n-th never turns up: with one racer
        // left, next up is filled and on deck stays empty.
        if (++found == 1 && first) *first = entry;
        return found == n;
    };
    if (first) first->clear();
    // A start count beyond the list (a parallel round counted before its
    // start lists hold anybody) offers nobody past the list's end.
    const int last = std::min(t.StartCount, static_cast<int>(t.StartList.size()) - 1);
    for (int i = std::max(p + 1, 1); i <= last; ++i) {
        if (candidate(i)) return t.StartList[static_cast<size_t>(i)];
    }
    // The entry at p itself is never offered. A p past the list leaves the first loop empty, and
    // this one covers the whole list.
    for (int i = 1; i <= std::min(p - 1, last); ++i) {
        if (candidate(i)) return t.StartList[static_cast<size_t>(i)];
    }
    return {};
}

void StartGate::MovePast(Course course) {
    CourseTables& t = ranking_.tables(course);
    // NextToStart must come before ShowGate, which overwrites the next-up text it goes by.
    t.GatePos = NextToStart(course, t.GatePos);
    ShowGate(course);
}

void StartGate::ShowGate(Course course) {
    showGate(course, {});
}

void StartGate::showGate(Course course, const std::set<int>& ranSince) {
    CourseTables& t = ranking_.tables(course);
    // The racers next up and on deck come from one walk down the list.
    std::string nextUp;
    t.OnDeckText = upcoming(course, t.GatePos, 2, &nextUp, ranSince);
    t.NextUpText = std::move(nextUp);
    t.InGateText = upcoming(course, t.GatePos, 0, nullptr, ranSince);
}

void StartGate::ShowGateAsTheStartLeftIt(Course course, int starter, const std::set<int>& ranSince) {
    CourseTables& t = ranking_.tables(course);
    // A start moves the gate to the racer next up: the first still to start
    // after the starter. The race file keeps one start position for the
    // category, which the other course may have saved since.
    if (const int from = FindStartBib(course, starter); from >= 1) {
        const std::string due = upcoming(course, from, 1, nullptr, ranSince);
        // upcoming gives the entry's text, so its bib is looked up again for the position. With
        // nobody due the gate stays where it is and only its texts are made anew.
        const int at = due.empty() ? 0 : FindStartBib(course, startEntryBib(due));
        if (at >= 1 && at != t.GatePos) {
            t.GatePos = at;
            // The saved position follows the gate, or the next move would start from the other
            // course's place.
            ranking_.settings().NextStartPos[static_cast<size_t>(courseIndex(course))] = static_cast<std::int16_t>(at);
        }
    }
    showGate(course, ranSince);
}

int StartGate::BibAtStartPos(int category, int startPos) {
    RaceSettings& s = ranking_.settings();
    auto file = leaseRacerFile(s, false);
    if (!file) throw VexalError(errnum::FileNotFound, file.message(), "BibAtStartPos");
    BibListCursor walk = catBibWalk(s, category);
    for (int bib = NextCatBib(walk); bib != 0; bib = NextCatBib(walk)) {
        auto racer = file->GetRacerRec(bib);
        if (!racer) throw VexalError(errnum::InputPastEnd, racer.message(), "BibAtStartPos");
        // The first bib of the category with this Start1 wins; Start1 is read whatever the current
        // run.
        if (static_cast<int>(LeadingNumber(racer->Start1)) == startPos) return bib;
    }
    // Closed before the message, so the racer file is not held while it is shown.
    file->close();
    boxes_.ShowMsg(0, replacePlaceholder(boxes_.texts().ResText(1271), "XsssX", std::to_string(startPos)));
    return 0;
}

}  // namespace vexal
