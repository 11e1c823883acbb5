// The round robin started from the results of a qualification race.

#include <algorithm>
#include <cstdio>
#include <set>

#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "common/written_names.h"
#include "parallel/bracket.h"
#include "parallel/parallel_races.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_file.h"
#include "racefiles/record_io.h"
#include "ranking/result_sort.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

namespace tid {
constexpr int Confirm = 3282;
constexpr int SameLayout = 6603;
constexpr int EnterOrStandard = 6604;
constexpr int EnterLayout = 6605;
constexpr int StandardLayout = 6606;
constexpr int AllRaces = 6607;
}  // namespace tid

namespace msg {
constexpr int NoRaces = 107;     // text 1307
constexpr int NeedRacers = 108;  // text 1308
}  // namespace msg

// A qualifier line: bib (1-4), start position (36-38), and three sort keys of
// ten characters: total (39), run 1 (49), run 2 (59). A key is a class digit
// (0 timed, 1 no time, 2 ghost) then the seconds with three decimals, so
// every key compares in number order and ghosts come last.
constexpr int kTotalKey = 39;
constexpr int kRun1Key = 49;
constexpr int kRun2Key = 59;
// One class digit plus the nine characters of the seconds. The last key starts at column 59, so a
// line ends at 59 + 10 - 1 = 68, which is kLineWidth.
constexpr int kKeyWidth = 10;
constexpr int kLineWidth = 68;

// The zero padding makes text order equal number order: class 0 and 83.45 seconds give
// "000083.450". The clamp keeps the seconds at nine characters, since a longer number would push
// the key past its ten columns.
std::string timeKey(int cls, double secs) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d%09.3f", cls, std::clamp(secs, 0.0, 99999.999));
    return buf;
}

// Text that is no time, and a time of zero or less, both give "100000.000". That sorts after every
// timed racer and before every ghost, whose key begins with 2.
std::string keyOf(const std::string& timeText) {
    const std::string t = TrimStr(timeText);
    if (!isTimeText(t)) return timeKey(1, 0);
    const double secs = TimeToSecs(t);
    return secs > 0 ? timeKey(0, secs) : timeKey(1, 0);
}

std::string qualifierLine(int bib, const std::string& start, const std::string& total, const std::string& run1,
                          const std::string& run2) {
    std::string line(static_cast<std::size_t>(kLineWidth), ' ');
    // The bib is right-aligned in four columns, so 12 becomes "  12". The min() keeps the unsigned
    // subtraction from wrapping when the number has more than four digits.
    line = PutField(
        line, std::string(4 - std::min<std::size_t>(4, std::to_string(bib).size()), ' ') + std::to_string(bib), 1, 4);
    line = PutField(line, start, 36, 3);
    line = PutField(line, total, kTotalKey, kKeyWidth);
    line = PutField(line, run1, kRun1Key, kKeyWidth);
    line = PutField(line, run2, kRun2Key, kKeyWidth);
    return line;
}

// Reads back the bib that qualifierLine wrote in columns 1-4, which are offsets 0-3 here. A
// ghost's line gives 0.
int lineBib(const std::string& line) {
    return static_cast<int>(LeadingNumber(TrimStr(line.substr(0, 4))));
}

// Places count + 1 .. target get ghosts, the last place the slowest.
void FillGhostRacers(std::vector<std::string>& list, int target) {
    // With 6 racers and a target of 8, place 7 gets a total of 3598 and runs of 1799, and place 8
    // gets 3600 and 1800. A list already at or over the target is left as it is, with no racer cut
    // off.
    const int count = static_cast<int>(list.size());
    for (int p = count + 1; p <= target; ++p) {
        const int below = target - p;
        list.push_back(qualifierLine(0, "", timeKey(2, 3600.0 - 2 * below), timeKey(2, 1800.0 - below),
                                     timeKey(2, 1800.0 - below)));
    }
}

// From position `from` on, the first racer not yet taken (then taken); a
// ghost (bib 0) when every racer from there on is taken.
int NextUnusedRacer(std::set<int>& used, const std::vector<std::string>& list, int from) {
    // A wanted racer who is already taken is passed over for the next slower one. A position below
    // 1 counts as 1, and one past the end of the list gives 0.
    for (int i = std::max(from, 1); i <= static_cast<int>(list.size()); ++i) {
        const int bib = lineBib(list[static_cast<std::size_t>(i - 1)]);
        if (bib <= 0) return 0;  // ghosts stand last: no racer after them
        if (used.insert(bib).second) return bib;
    }
    return 0;
}

std::vector<std::string> sortedBy(std::vector<std::string> list, int keyColumn) {
    // SORTRSLT is given the lines from index 1 on, so an empty line stands at index 0 for the sort
    // and is removed afterwards. The list comes in by value, which lets the caller sort the same
    // lines by several keys.
    std::vector<std::string> lines(1);
    lines.insert(lines.end(), list.begin(), list.end());
    if (!list.empty()) SORTRSLT(lines, static_cast<int>(list.size()), keyColumn, kKeyWidth, 36, 3, "A");
    lines.erase(lines.begin());
    return lines;
}

// A racer with both statuses empty qualifies even without a total and is then ranked by a class 1
// key. "HND" in run 1 needs a positive total and a second status that is empty or also "HND".
// Otherwise the second status must be "HND", again with a positive total.
bool qualifies(const RacerRec& racer) {
    const std::string s1 = TrimStr(racer.Stat1), s2 = TrimStr(racer.Stat2);
    // The total as a time: after run 1 it is kept as minutes and seconds,
    // so a total under a minute begins with "0:".
    const std::string total = TrimStr(racer.Total);
    const bool timed = isTimeText(total) && toUnits(TimeToSecs(total)) > 0;
    if (s1.empty() && s2.empty()) return true;
    if (s1 == "HND") return (s2.empty() || s2 == "HND") && timed;
    return s2 == "HND" && timed;
}

}  // namespace

bool ParallelRaces::StartRoundRobin() {
    // An operator who leaves the round robin after its qualifiers are kept
    // beside the race keeps them: the pass ends with what the step did.
    return wholeStep("StartRoundRobin", [&] { return startRoundRobin(); });
}

// Returns true only when the whole pass has run. A false means that the operator left at one of
// the questions or that there are no races, and a failed file write or seeding throws. This method
// rewrites no racer record until the layout has been processed.
bool ParallelRaces::startRoundRobin() {
    const std::string title = text(textid::QueryTitle);
    if (boxes.QueryButtons(text(tid::Confirm), title, no(), yes()) != yes()) return false;
    const std::vector<RaceListEntry> races = readRaces();
    race.ParRaceCount = static_cast<int>(races.size());
    if (races.empty()) {
        boxes.ShowMsg(msg::NoRaces);
        return false;
    }

    // The qualification race's lists, kept beside the race.
    std::string qfy;
    // Each race gives two entries, Blue then Red, and a category outside the table still gives an
    // empty one. The lists must be written out here because seeding replaces CatBibList further
    // down.
    for (const RaceListEntry& e : races)
        for (int c : {e.blueCat, e.redCat})
            qfy += (c >= 1 && c <= race.catTableBound() ? race.cat(c).CatBibList : std::string()) + LineEnd;
    if (FileStatus st = fileio::replaceFile(raceSiblingPath(race.RaceFilePath, std::string(written::Qualifiers.ext)),
                                            std::vector<std::uint8_t>(qfy.begin(), qfy.end()));
        !st)
        throw VexalError(errnum::PathFileAccess, st.message(), "StartRoundRobin");

    if (TrimStr(race.StartTrigger) == "Y") {
        loadCategory(0);
        const std::int16_t round = race.ParRound;
        // Kept so that both start channels can be put back if the timer form is left without being
        // confirmed.
        const std::string start = race.ChannelCodes[kChanStart];
        const std::string start2 = race.ChannelCodes[kChanStart2];
        // A race in rounds is started on both courses at once.
        race.ParRound = 32;
        const bool configured = forms.configTimer();
        // Restored before either way out, so the temporary 32 is not what saveHeader stores below.
        race.ParRound = round;
        if (!configured) {
            race.ChannelCodes[kChanStart] = start;
            race.ChannelCodes[kChanStart2] = start2;
            return false;
        }
        saveHeader();
    }

    const int layoutButton =
        boxes.ButtonBox(text(tid::SameLayout) + LineEnd + LineEnd + text(tid::EnterOrStandard) + LineEnd, title,
                        text(tid::StandardLayout), text(tid::EnterLayout));
    if (layoutButton == 0) return false;
    int nr = 0;
    while ((nr = AskFirstRoundSize(text(tid::AllRaces), "")) == 0) boxes.ShowMsg(msg::NeedRacers);

    RRLayout layout(boxes, hooks);
    // Load clears CancelPending and hidden, so it has to run before the form is shown. It leaves
    // NR and FISLayout alone, and those are set next because Activate reads them when the form
    // opens.
    layout.Load();
    layout.NR = nr;
    layout.FISLayout = layoutButton == 1;
    layoutView.showLayout(layout);
    if (layout.CancelPending || !layout.hidden) return false;
    std::vector<RoundRobinCell> cells;
    // The cells are read once, and the same layout then serves each race in the loop below.
    for (int p = 1; p <= nr; ++p) cells.push_back(layout.cell(p));

    // Shared by all the races, so a bib placed in one race is not placed again in a later one.
    std::set<int> used;
    for (const RaceListEntry& e : races) {
        const int blue = e.blueCat, red = e.redCat;
        // A race needs a valid category on both courses. One without is passed over before any
        // penalty question is asked.
        if (blue < 1 || red < 1 || blue > race.catTableBound() || red > race.catTableBound()) continue;
        int rule = 0;
        double penalty = 0.0;
        AskParallelPenalty(e.name, rule, penalty);

        std::vector<std::string> all, byCourse[2];
        for (int k = 0; k < 2; ++k) {
            const int c = k == 0 ? blue : red;
            BibListCursor walk(race.cat(c).CatBibList);
            // The walk ends at the category's racer count or at the first bib of 0, whichever
            // comes first.
            for (int n = 0, bib = walk.next(); n < race.cat(c).CatRacers && bib != 0; ++n, bib = walk.next()) {
                const RacerRec racer = readRacer(bib);
                if (!qualifies(racer)) continue;
                const std::string line = qualifierLine(bib, startField(racer.Start1), keyOf(racer.Total),
                                                       keyOf(racer.E1Sec), keyOf(racer.E2Sec));
                all.push_back(line);
                byCourse[k].push_back(line);
            }
        }
        // For 16 places the combined list is filled up to 16 lines and each course list up to 9.
        FillGhostRacers(all, nr);
        for (auto& l : byCourse) FillGhostRacers(l, nr / 2 + 1);
        // [time: 0 total, 1 run 1, 2 run 2][course: 0 both, 1 Blue, 2 Red]
        std::vector<std::string> lists[3][3];
        const int keys[3] = {kTotalKey, kRun1Key, kRun2Key};
        for (int t = 0; t < 3; ++t) {
            lists[t][0] = sortedBy(all, keys[t]);
            lists[t][1] = sortedBy(byCourse[0], keys[t]);
            lists[t][2] = sortedBy(byCourse[1], keys[t]);
        }

        std::vector<int> places(static_cast<std::size_t>(nr), 0);
        // Places are filled in rising order, so a lower place has first pick. If place 1 took the
        // fastest racer overall and that racer also leads the Blue list, a place asking for
        // position 1 on Blue gets the second Blue racer.
        for (int p = 1; p <= nr; ++p) {
            const RoundRobinCell& cell = cells[static_cast<std::size_t>(p - 1)];
            // The total goes before run 1, and run 1 before run 2, when a row marks more than one
            // time. A row that marks none leaves its place at 0.
            const int t = cell.total ? 0 : cell.run1 ? 1 : cell.run2 ? 2 : -1;
            if (t < 0) continue;
            const bool flags[3] = {cell.both, cell.blue, cell.red};
            for (int k = 0; k < 3; ++k)
                if (flags[k]) places[static_cast<std::size_t>(p - 1)] = NextUnusedRacer(used, lists[t][k], cell.finPos);
        }

        for (int p = 1; p <= nr; ++p) {
            const int bib = places[static_cast<std::size_t>(p - 1)];
            // A ghost's place has no racer record to clear.
            if (bib <= 0) continue;
            RacerRec racer = readRacer(bib);
            clearForNewRound(racer);
            racer.FinPos = 1000;
            writeRacer(bib, racer);
        }
        race.PairedBib = 0;
        auto seeded = SeedBracket(race, places);
        if (!seeded) throw VexalError(errnum::PathFileAccess, seeded.message(), "StartRoundRobin");

        // The lists are replaced only after seeding has succeeded, and each course then counts
        // half the places: 8 for a round robin of 16.
        race.cat(blue).CatBibList = seeded->blue;
        race.cat(red).CatBibList = seeded->red;
        for (int c : {blue, red}) {
            race.cat(c).CatPenaltyRuns = static_cast<std::int16_t>(rule);
            race.cat(c).CatPenaltyTime = penalty;
            race.cat(c).CatRacers = static_cast<std::int16_t>(nr / 2);
        }
        race.ParRound = race.MaxParRound = race.PairRacers = static_cast<std::int16_t>(nr);
        race.Run2Invert = race.Run2Reverse = race.Run2ByFinish = race.Run2IncludeDnx = 0;
        race.NextStartPos = {0, 0};
        race.CurRun = 0;
        // The header is saved once with each category standing first. With Blue 1 and Red 2,
        // CurCat is {1, 2}, then {2, 1}, and finally {0, 0} in the save after the loop.
        for (int c : {blue, red}) {
            race.CurCat = {static_cast<std::int16_t>(c), static_cast<std::int16_t>(c == blue ? red : blue)};
            saveHeader();
        }
        race.CurCat = {0, 0};
        saveHeader();
    }

    // Set once more outside the loop, so the header carries the new round even if the loop passed
    // over every race.
    race.ParRound = race.MaxParRound = static_cast<std::int16_t>(nr);
    saveHeader();
    runLines.clearRunLines();
    return true;
}

}  // namespace vexal
