// The next elimination round, built from the heat results of the current one.

#include <algorithm>

#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "parallel/bracket.h"
#include "parallel/parallel_races.h"

namespace vexal {

namespace {

namespace tid {
constexpr int LosersRace = 3279;
constexpr int Tied = 3281;
}  // namespace tid

// Seconds that a racer without a valid result counts in a heat.
constexpr double kNotClassified = 1800.0;

// Each category's own settings that a round does not change.
struct KeptCategory {
    // Compared with the size of the new round: a match on the Blue category can hold the race
    // back, a match on the Red one gives the advancing racers new start positions.
    std::int16_t PairRacers = 0;
    std::int16_t Run2Invert = 0;
    std::int16_t Run2Reverse = 0;
    std::int16_t Run2ByFinish = 0;
    std::int16_t Run2IncludeDnx = 0;
};

}  // namespace

// Gives the seconds by which a heat is compared, where the lower value wins. The fixed values keep
// their order: a valid time is at most 1800, no valid result is 1800, and a ghost is 1802.
double ParallelRaces::heatValue(int bib) {
    // A ghost never wins against a real racer.
    if (bib <= 0) return kNotClassified + 2;
    const RacerRec racer = readRacer(bib);
    const std::string total = TrimStr(racer.Total);
    // A D status in either run outweighs whatever total the record still holds.
    if (beginsWithD(racer.Stat1) || beginsWithD(racer.Stat2) || !isTimeText(total)) return kNotClassified;
    // The cap keeps a very slow time from ranking behind a racer without a result: 31 minutes,
    // 1860 seconds, counts as 1800.
    return std::min(TimeToSecs(total), kNotClassified);
}

// True when the Blue racer wins the heat.
bool ParallelRaces::decideHeat(int blueBib, int redBib) {
    // A ghost is a bye: the real racer goes on without racing.
    if (blueBib <= 0 || redBib <= 0) return redBib <= 0;
    // Both bibs are real from here on, and two ghosts have already gone to Blue, so the ghost
    // value of heatValue does not come into play in this comparison.
    const double a = heatValue(blueBib);
    double b = heatValue(redBib);
    // Neither has a valid time: the Blue racer goes on.
    if (sameTime(a, kNotClassified) && sameTime(b, kNotClassified)) b = kNotClassified + 1;
    const int order = compareTimes(a, b);
    if (order != 0) return order < 0;
    std::string prompt = replacePlaceholder(text(tid::Tied), "XbbbX", std::to_string(blueBib));
    prompt = replacePlaceholder(prompt, "XbbbX", std::to_string(blueBib));
    prompt = replacePlaceholder(prompt, "XnnnX", std::to_string(redBib));
    // Only a tie between valid results gets this far. Yes sends the Blue racer on, any other
    // answer the Red one.
    return boxes.QueryButtons(prompt, text(textid::QueryTitle), yes()) == yes();
}

void ParallelRaces::BuildNextRound() {
    wholeStep("BuildNextRound", [&] { buildNextRound(); });
}

// Halves the bracket: the winners of heats 1 and 2 meet in the new heat 1, those of 3 and 4 in the
// new heat 2, and so on. Decisions are collected in cleared and changed while the racer records
// still hold the old results and start positions; only then are the records, the category lists
// and the header rewritten.
void ParallelRaces::buildNextRound() {
    const std::vector<RaceListEntry> races = readRaces();

    // Every category's stored settings, kept for the save at the end.
    loadCategory(0);
    const int numCats = race.NumCats;
    // Indexed by category number, so entry 0 stays unused.
    std::vector<KeptCategory> kept(static_cast<std::size_t>(numCats) + 1);
    for (int c = 1; c <= numCats; ++c) {
        loadCategory(c);
        // These fields of race hold one category at a time, and the next load replaces them, hence
        // the copy.
        kept[static_cast<std::size_t>(c)] = {race.PairRacers, race.Run2Invert, race.Run2Reverse, race.Run2ByFinish,
                                             race.Run2IncludeDnx};
    }
    loadCategory(0);
    const int round = race.ParRound;
    // Serves both as the number of heats just raced and as the number of racers in the new round:
    // 8 racers make 4 heats and leave 4 racers.
    const int h = round / 2;
    auto keptOf = [&](int c) -> const KeptCategory& {
        static const KeptCategory none;
        return c >= 1 && c <= numCats ? kept[static_cast<std::size_t>(c)] : none;
    };

    // First every decision (the operator's questions included), then the writes.
    struct Advancing {
        int bib;
        // 0 leaves the Start1 of the record as it is.
        int position;
    };
    std::vector<Advancing> cleared;
    struct NewLists {
        int blue, red;
        std::vector<int> blueBibs, redBibs;
    };
    std::vector<NewLists> changed;
    race.ParRaceCount = static_cast<int>(races.size());
    for (const RaceListEntry& e : races) {
        const int b = e.blueCat, r = e.redCat;
        if (b < 1 || b > numCats || r < 1 || r > numCats) continue;
        if (h < race.MaxParRound && h == keptOf(b).PairRacers) continue;  // smaller race: waits for a later round
        // Both lists together must hold exactly the current round, such as 4 and 4 for a round of
        // 8. A race that does not match keeps its lists and its racers' records unchanged.
        if (race.cat(b).CatRacers + race.cat(r).CatRacers != round) continue;
        const std::vector<int> blueBibs = heatBibs(race.cat(b).CatBibList, h);
        const std::vector<int> redBibs = heatBibs(race.cat(r).CatBibList, h);
        NewLists lists{b, r, {}, {}};
        int countBlue = 0, countRed = 0;
        const bool setStart = keptOf(r).PairRacers == h;
        // Each new heat calls this once with either counter, so the two stay level and both
        // opponents get the number of their new heat as start position. Ghosts are counted too,
        // which keeps the numbers in step with the lists, but they have no record to clear.
        auto advance = [&](int bib, int& count) {
            ++count;
            if (bib > 0) cleared.push_back({bib, setStart ? count : 0});
        };
        // Takes two neighbouring heats at a time: with h = 4, k = 1 reads heats 1 and 2 and k = 3
        // reads heats 3 and 4. The bound k + 1 <= h keeps index k inside the h entries from
        // heatBibs.
        for (int k = 1; k + 1 <= h; k += 2) {
            const int x1 = blueBibs[static_cast<std::size_t>(k - 1)], y1 = redBibs[static_cast<std::size_t>(k - 1)];
            const int x2 = blueBibs[static_cast<std::size_t>(k)], y2 = redBibs[static_cast<std::size_t>(k)];
            const bool blue1 = decideHeat(x1, y1);
            const int w1 = blue1 ? x1 : y1, l1 = blue1 ? y1 : x1;
            const bool blue2 = decideHeat(x2, y2);
            const int w2 = blue2 ? x2 : y2, l2 = blue2 ? y2 : x2;
            // Two heats were the semi-finals, the one point where the losers may race each other
            // as well. Their heat is added before the winners' and so becomes heat 1, with the
            // final as heat 2.
            if (h == 2) {
                boxes.FlashMsg(-1, false, " " + TrimStr(e.name) + " ", 0, 0, "L");
                const std::string answer =
                    boxes.QueryButtons(replacePlaceholder(text(tid::LosersRace), "XnnnX", TrimStr(e.name)),
                                       text(textid::QueryTitle), yes());
                if (answer == yes()) {
                    auto startOf = [&](int bib) {
                        return bib > 0 ? static_cast<int>(LeadingNumber(TrimStr(readRacer(bib).Start1))) : 0;
                    };
                    // Unlike the winners, the losers are placed by start position: the higher
                    // Start1 goes to Blue, so 4 against 1 puts the racer from position 4 there. A
                    // ghost counts as 0, and equal values leave l1 on Blue.
                    const bool l1Blue = startOf(l1) >= startOf(l2);
                    lists.blueBibs.push_back(l1Blue ? l1 : l2);
                    lists.redBibs.push_back(l1Blue ? l2 : l1);
                    advance(l1, countBlue);
                    advance(l2, countRed);
                }
                boxes.HideFlashMsg();
            }
            // Same colour rule as in SeedBracket: winners 12 and 31 put 31 on Blue whichever heat
            // each came from, and a ghost falls to Red against a real racer.
            lists.blueBibs.push_back(std::max(w1, w2));
            lists.redBibs.push_back(std::min(w1, w2));
            advance(w1, countBlue);
            advance(w2, countRed);
        }
        changed.push_back(std::move(lists));
    }

    // The racers who go on start the new round from nothing.
    for (const Advancing& a : cleared) {
        RacerRec racer = readRacer(a.bib);
        if (a.position > 0) racer.Start1 = rightAligned(a.position, 3);
        clearForNewRound(racer);
        writeRacer(a.bib, racer);
    }
    race.PairedBib = 0;
    for (const NewLists& l : changed) {
        race.cat(l.blue).CatBibList = joinBibs(l.blueBibs);
        race.cat(l.red).CatBibList = joinBibs(l.redBibs);
        // Ghosts are included in the count. After a round of 8 each list has 2 entries, and their
        // sum of 4 is what the check against ParRound looks for next time.
        race.cat(l.blue).CatRacers = static_cast<std::int16_t>(l.blueBibs.size());
        race.cat(l.red).CatRacers = static_cast<std::int16_t>(l.redBibs.size());
    }
    race.CurRun = 0;
    race.NextStartPos = {0, 0};
    race.best(Course::Blue).reset();
    race.best(Course::Red).reset();
    for (int c = 1; c <= numCats; ++c) {
        race.CurCat[0] = static_cast<std::int16_t>(c);
        // Puts the category's own values back before its save; otherwise every category would be
        // saved with the values left in race by the last load.
        const KeptCategory& k = kept[static_cast<std::size_t>(c)];
        race.PairRacers = k.PairRacers;
        race.Run2Invert = k.Run2Invert;
        race.Run2Reverse = k.Run2Reverse;
        race.Run2ByFinish = k.Run2ByFinish;
        race.Run2IncludeDnx = k.Run2IncludeDnx;
        saveHeader();
    }
    race.CurCat = {0, 0};
    // Set after the category loop, so only this last save carries the new round size.
    race.ParRound = static_cast<std::int16_t>(h);
    saveHeader();
}

}  // namespace vexal
