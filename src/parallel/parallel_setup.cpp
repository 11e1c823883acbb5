// Defining the parallel races of a race file.

#include <algorithm>
#include <cmath>

#include "common/error_state.h"
#include "common/text_routines.h"
#include "parallel/bracket.h"
#include "parallel/parallel_races.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/pairing_file.h"
#include "racefiles/racer_file.h"

namespace vexal {

namespace {

constexpr std::size_t BibListMaxLen = 1254;
constexpr int kHighestBib = 999;

namespace tid {
constexpr int PadValue = 3112;
constexpr int RaceName = 3249;
constexpr int Penalty = 3255;
constexpr int PenaltyValue = 3256;
constexpr int Padded = 3257;
constexpr int PadSameAsStart = 3259;
constexpr int SameAsStart = 3260;
constexpr int Concurrent = 3261;
constexpr int BibForPosition = 3262;
constexpr int FirstRoundSize = 3263;
constexpr int InRaceNamed = 3266;
constexpr int AboveZero = 2202;
constexpr int TooManyRaces = 7820;
constexpr int BibOutOfRange = 7821;
}  // namespace tid

namespace msg {
constexpr int AtLeastTwo = 99;  // text 1299
constexpr int FourOrMore = 100;
constexpr int PowerOfTwo = 101;
constexpr int Duplicate = 109;
}  // namespace msg

void emptyCategory(CategorySettings& c) {
    c = CategorySettings{};
    c.CatBibPad = -1;
    c.CatForerunner = "N";
}

}  // namespace

int ParallelRaces::AskPadValue() {
    const std::string title = text(textid::QueryTitle);
    for (;;) {
        std::string answer;
        // Cancel leaves the question: the set-up that asked ends.
        if (boxes.InputQuery(text(tid::PadValue), "", 4.0, 3, 0, answer, title, text(textid::Okay)) == 0) return -1;
        if (TrimStr(answer).empty()) continue;
        const double v = LeadingNumber(TrimStr(answer));
        if (v >= 0) return static_cast<int>(std::lround(v));
    }
}

int ParallelRaces::AskFirstRoundSize(const std::string& raceName, const std::string& defaultAnswer) {
    const std::string prompt = replacePlaceholder(text(tid::InRaceNamed), "XnnnX", TrimStr(raceName)) + LineEnd +
                               LineEnd + text(tid::FirstRoundSize);
    for (;;) {
        std::string answer;
        if (boxes.InputQuery(prompt, defaultAnswer, 4.0, 3, 0, answer, text(textid::QueryTitle), text(textid::Okay)) ==
            0)
            return 0;
        if (TrimStr(answer).empty()) {
            boxes.ui().playSound("Ding");
            if (answer.empty()) continue;
        }
        const int v = static_cast<int>(std::lround(LeadingNumber(TrimStr(answer))));
        if (v == 2) {
            boxes.ShowMsg(msg::FourOrMore);
            continue;
        }
        for (int i = 2; i <= 9; ++i)
            if (v == 1 << i) return v;
        boxes.ShowMsg(msg::PowerOfTwo);
    }
}

namespace {
// The penalty value's entry field: up to 9999.99 seconds.
constexpr int kPenaltyFieldLength = 7;
}  // namespace

void ParallelRaces::AskParallelPenalty(const std::string& raceName, int& rule, double& time) {
    rule = 0;
    if (race.DualType < 2) return;
    const std::string title = text(textid::QueryTitle);
    const std::string head = replacePlaceholder(text(tid::InRaceNamed), "XnnnX", TrimStr(raceName)) + LineEnd + LineEnd;
    if (boxes.QueryButtons(head + replacePlaceholder(text(tid::Penalty), "XrrrX", "1"), title, yes()) != yes()) {
        rule = 1;
        time = 1800.0;
        return;
    }
    rule = 1;
    if (boxes.QueryButtons(head + replacePlaceholder(text(tid::Penalty), "XrrrX", "2"), title, no()) == yes()) rule = 2;
    for (;;) {
        std::string answer;
        // Room for four whole digits and two decimals: the 30 minutes a DNF
        // counts when no penalty is set (1800) must be typeable here too.
        boxes.InputQuery(text(tid::PenaltyValue), "", 5.0, kPenaltyFieldLength, 2, answer, title, text(textid::Okay));
        if (TrimStr(answer).empty()) continue;
        const double v = SafeVal(TrimStr(answer));
        if (v >= 0) {
            time = v;
            return;
        }
    }
}

// One definition of the parallel races, step by step, and what the steps
// share.
struct ParallelRaces::SetupRun {
    // How the bibs of a race entered in the category form came back.
    enum class RaceBibs { Split, TooLarge, Cancelled };

    SetupRun(ParallelRaces& parallel, int& races)
        : parallel(parallel),
          race(parallel.race),
          boxes(parallel.boxes),
          forms(parallel.forms),
          races(races),
          title(parallel.text(textid::QueryTitle)),
          okay(parallel.text(textid::Okay)),
          entryRound(parallel.race.ParRound) {}

    ParallelRaces& parallel;
    RaceSettings& race;
    Boxes& boxes;
    ParallelForms& forms;
    // The races to define; one more for every race too large to split.
    int& races;
    const std::string title;
    const std::string okay;
    // The round the races start with: -1 or 1 bibs entered in the category
    // form, 0 a first round of a size seeded into a bracket.
    const int entryRound;
    // The races defined so far, for the race list.
    std::vector<RaceListEntry> listed;
    // The first-round size given for the race before, offered for the next.
    std::string previousSize;

    // Two empty categories for each race to define, every category stored.
    void emptyRaceCategories() {
        race.NumCats = static_cast<std::int16_t>(2 * races);
        race.Cats.assign(static_cast<std::size_t>(race.NumCats) + 1, CategorySettings{});
        for (int category = 1; category <= race.NumCats; ++category) {
            emptyCategory(race.cat(category));
            race.CurCat[0] = static_cast<std::int16_t>(category);
            race.Run2Invert = 0;
            race.Run2IncludeDnx = 0;
            parallel.saveHeader();
        }
        race.CurCat = {0, 0};
        parallel.saveHeader();
    }

    // The race list of the races defined so far.
    void writeSetupRaceList() {
        if (FileStatus st = writeRaceList(raceListPath(race.RaceFilePath), listed); !st)
            throw VexalError(errnum::PathFileAccess, st.message(), "SetupParallelRace");
    }

    // A cancelled set-up keeps the races defined so far in the race list: -1.
    int cancelSetup() {
        writeSetupRaceList();
        return -1;
    }

    // The race's name; false when the operator cancelled.
    bool askRaceName(std::string& name) {
        for (;;) {
            std::string answer;
            if (boxes.InputQuery(parallel.text(tid::RaceName), "", 1.0, 45, 0, answer, title, okay) == 0) return false;
            if (TrimStr(answer).empty()) {
                boxes.ui().playSound("Notify");
                continue;
            }
            name = answer;
            return true;
        }
    }

    // The race's bibs through the category form, split into its two
    // categories.
    RaceBibs enterRaceBibs(const RaceListEntry& entry) {
        const int blue = entry.blueCat, red = entry.redCat;
        for (;;) {
            forms.showCategoryEntry(blue, TrimStr(entry.name));
            std::vector<int> bibs;
            BibListCursor walk(race.cat(blue).CatBibList);
            for (int bib = walk.next(); bib != 0; bib = walk.next()) bibs.push_back(bib);
            // Nothing entered at all: the operator left the form, which
            // would otherwise come back without end.
            if (bibs.empty()) return RaceBibs::Cancelled;
            int low = 0, high = 0;
            CatBibRange(race, blue, low, high);
            if (low == high) {
                boxes.ShowMsg(msg::AtLeastTwo);
                continue;
            }
            forms.askCategoryParms(blue);
            if (!splitIntoPairs(bibs, blue, red)) return RaceBibs::TooLarge;
            return RaceBibs::Split;
        }
    }

    // Pairs the bibs in entry order: the higher of each pair on Blue, the
    // lower on Red, start positions in entry order; a lone last racer on Red
    // without one. False, with no list stored, when a list would be too long.
    bool splitIntoPairs(const std::vector<int>& bibs, int blue, int red) {
        std::vector<int> blueBibs, redBibs;
        for (std::size_t k = 0; k < bibs.size(); k += 2) {
            if (k + 1 >= bibs.size()) {
                redBibs.push_back(bibs[k]);  // a lone last racer has no partner and no position
                // He too must fit the list, or he would be cut off it when stored.
                if (joinBibs(redBibs).size() > BibListMaxLen) return false;
                break;
            }
            const int first = bibs[k], second = bibs[k + 1];
            const int lower = std::min(first, second), higher = std::max(first, second);
            blueBibs.push_back(higher);
            redBibs.push_back(lower);
            if (joinBibs(blueBibs).size() > BibListMaxLen || joinBibs(redBibs).size() > BibListMaxLen) return false;
            for (auto [bib, pos] :
                 {std::pair{lower, static_cast<int>(k) + 1}, std::pair{higher, static_cast<int>(k) + 2}}) {
                RacerRec racer = parallel.readRacer(bib);
                racer.Start1 = rightAligned(pos, 3);
                parallel.writeRacer(bib, racer);
            }
        }
        race.cat(blue).CatBibList = joinBibs(blueBibs);
        race.cat(red).CatBibList = joinBibs(redBibs);
        race.cat(blue).CatRacers = race.cat(red).CatRacers = 0;
        race.cat(red).CatBibPad = race.cat(blue).CatBibPad;
        return true;
    }

    // A race too large to split is told and entered again, with room for one
    // race more; false when the race list holds no more.
    bool makeRoomForTooLargeRace(int blue) {
        for (const char* message : {"RACE TO LARGE TO SPLIT", "MAKE TWO SMALLER RACES", "RE-ENTER FIRST RACE"})
            boxes.ShowMsg(0, message);
        ++races;
        if (races > kMaxParallelRaces) {
            boxes.ShowMsg(
                0, replacePlaceholder(parallel.text(tid::TooManyRaces), "XnnnX", std::to_string(kMaxParallelRaces)));
            return false;
        }
        race.NumCats = static_cast<std::int16_t>(2 * races);
        const std::size_t before = race.Cats.size();
        race.Cats.resize(static_cast<std::size_t>(race.NumCats) + 1);
        for (std::size_t category = before; category < race.Cats.size(); ++category) emptyCategory(race.Cats[category]);
        race.cat(blue).CatBibList.clear();
        return true;
    }

    // A first round: its size, pad and start bibs seeded into the bracket;
    // false when the operator cancelled.
    bool defineFirstRound(const RaceListEntry& entry) {
        const int roundSize = parallel.AskFirstRoundSize(entry.name, previousSize);
        if (roundSize == 0) return false;
        previousSize = std::to_string(roundSize);
        const std::string padAnswer =
            boxes.QueryButtons(parallel.text(tid::Padded), title, parallel.no(), parallel.yes());
        if (padAnswer == parallel.cancel()) return false;
        const int pad = padAnswer == parallel.yes() ? parallel.AskPadValue() : 0;
        if (pad < 0) return false;
        std::vector<int> startBibs(static_cast<std::size_t>(roundSize), 0);
        if (!askStartBibs(roundSize, pad, startBibs)) return false;
        auto lists = SeedBracket(race, startBibs);
        if (!lists) throw VexalError(errnum::PathFileAccess, lists.message(), "SetupParallelRace");
        const int blue = entry.blueCat, red = entry.redCat;
        race.cat(blue).CatBibList = lists->blue;
        race.cat(red).CatBibList = lists->red;
        race.cat(blue).CatRacers = race.cat(red).CatRacers = 0;
        race.cat(blue).CatBibPad = race.cat(red).CatBibPad = static_cast<std::int16_t>(pad);
        forms.viewCategoryBibs();
        listed.push_back(entry);
        forms.askCategoryParms(blue);
        return true;
    }

    // The first round's bibs by start position; false when cancelled.
    bool askStartBibs(int roundSize, int pad, std::vector<int>& startBibs) {
        const std::string same = boxes.QueryButtons(parallel.text(pad != 0 ? tid::PadSameAsStart : tid::SameAsStart),
                                                    title, parallel.yes(), parallel.no());
        if (same == parallel.cancel()) return false;
        if (same == parallel.yes()) {
            for (int p = 1; p <= roundSize; ++p) startBibs[static_cast<std::size_t>(p - 1)] = p + pad;
            return true;
        }
        const std::string concurrent =
            boxes.QueryButtons(parallel.text(tid::Concurrent), title, parallel.yes(), parallel.no());
        if (concurrent == parallel.cancel()) return false;
        std::vector<std::string> given;
        const int positions = concurrent == parallel.yes() ? 1 : roundSize;
        for (int p = 1; p <= positions; ++p) {
            for (;;) {
                std::string answer;
                const std::string prompt =
                    replacePlaceholder(parallel.text(tid::BibForPosition), "XpppX", std::to_string(p));
                if (boxes.InputQuery(prompt, "", 4.0, 3, 0, answer, title, okay) == 0) return false;
                const int v = static_cast<int>(std::lround(LeadingNumber(TrimStr(answer))));
                if (v <= 0) {
                    boxes.ShowMsg(0, parallel.text(tid::AboveZero));
                    continue;
                }
                if (positions > 1 && std::find(given.begin(), given.end(), TrimStr(answer)) != given.end()) {
                    boxes.ShowMsg(msg::Duplicate);
                    continue;
                }
                const int last = positions > 1 ? v + pad : v + roundSize - 1 + pad;
                if (last > kHighestBib) {
                    boxes.ShowMsg(
                        0, replacePlaceholder(parallel.text(tid::BibOutOfRange), "XbbbX", std::to_string(kHighestBib)));
                    continue;
                }
                given.push_back(TrimStr(answer));
                if (positions > 1) {
                    startBibs[static_cast<std::size_t>(p - 1)] = v + pad;
                } else {
                    for (int q = 1; q <= roundSize; ++q) startBibs[static_cast<std::size_t>(q - 1)] = v + q - 1 + pad;
                }
                break;
            }
        }
        return true;
    }

    // Writes the race list; false, with no categories left, when no race got
    // a bib.
    bool storeRaceList() {
        bool anyBibs = false;
        for (int category = 1; category <= race.NumCats; ++category)
            anyBibs = anyBibs || !TrimStr(race.cat(category).CatBibList).empty();
        writeSetupRaceList();
        if (!anyBibs) {
            race.NumCats = 0;
            race.CatsCreated = 0;
            parallel.saveHeader();
        }
        return anyBibs;
    }

    // A new pairing file, every racer of a race named after his bib in his
    // category, every category stored with its count.
    void nameRacersOfRaces() {
        race.PairedBib = 0;
        if (FileStatus st = createPairingFile(pairingFilePath(race.RaceFilePath)); !st)
            throw VexalError(errnum::PathFileAccess, st.message(), "SetupParallelRace");
        {
            auto file = leaseRacerFile(race, true);
            if (!file) throw VexalError(errnum::PathFileAccess, file.message(), "SetupParallelRace");
            for (int bib = 1; bib <= kHighestBib; ++bib) {
                const int category = CategoryOfBib(race, bib);
                if (category <= 0) continue;
                auto racer = file->GetRacerRec(bib);
                if (!racer) throw VexalError(errnum::PathFileAccess, racer.message(), "SetupParallelRace");
                race.cat(category).CatRacers++;
                racer->Cat = rightAligned(category, 3);
                racer->Bib = rightAligned(bib, 4);
                racer->Name = rec::fitText("Racer " + rightAligned(bib, 4), 30);
                if (FileStatus st = file->PutRacerRec(bib, *racer); !st)
                    throw VexalError(errnum::PathFileAccess, st.message(), "SetupParallelRace");
            }
            if (FileStatus st = file->closeChecked(); !st)
                throw VexalError(errnum::PathFileAccess, st.message(), "SetupParallelRace");
        }
        for (int category = 1; category <= race.NumCats; ++category) {
            race.CurCat[0] = static_cast<std::int16_t>(category);
            parallel.saveHeader();
        }
    }

    // Each race's penalty and, for a first round, the round its racers make.
    void askRacePenalties() {
        if (race.ParRound < 0 || race.NumCats <= 0) return;
        for (std::size_t raceNumber = 1; raceNumber <= listed.size(); ++raceNumber) {
            const int blue = static_cast<int>(2 * raceNumber - 1), red = static_cast<int>(2 * raceNumber);
            if (red > race.NumCats) break;
            const std::string name = TrimStr(listed[raceNumber - 1].name);
            race.PairRacers = static_cast<std::int16_t>(race.cat(blue).CatRacers + race.cat(red).CatRacers);
            if (entryRound == 0 && race.PairRacers > race.ParRound) {
                race.ParRound = race.PairRacers;
                if (race.ParRound > race.MaxParRound) race.MaxParRound = race.ParRound;
            }
            int rule = 0;
            double time = 0.0;
            if (race.DualType < 3) parallel.AskParallelPenalty(name, rule, time);
            for (int category : {blue, red}) {
                race.cat(category).CatPenaltyRuns = static_cast<std::int16_t>(rule);
                race.cat(category).CatPenaltyTime = time;
                race.CurCat[0] = static_cast<std::int16_t>(category);
                parallel.saveHeader();
            }
        }
    }
};

int ParallelRaces::SetupParallelRace(int& races) {
    // A set-up cancelled half-way keeps the races defined so far: the pass
    // ends with them.
    return wholeStep("SetupParallelRace", [&] { return setUpRaces(races); });
}

int ParallelRaces::setUpRaces(int& races) {
    if (races <= 0) return -1;
    if (races > kMaxParallelRaces) {
        boxes.ShowMsg(0, replacePlaceholder(text(tid::TooManyRaces), "XnnnX", std::to_string(kMaxParallelRaces)));
        return -1;
    }
    SetupRun run(*this, races);
    run.emptyRaceCategories();

    for (int raceNumber = 1; raceNumber <= races;) {
        std::string name;
        if (!run.askRaceName(name)) return run.cancelSetup();
        const RaceListEntry entry{raceNumber, name, 2 * raceNumber - 1, 2 * raceNumber};
        if (run.entryRound == -1 || run.entryRound == 1) {
            using RaceBibs = SetupRun::RaceBibs;
            const RaceBibs bibs = run.enterRaceBibs(entry);
            if (bibs == RaceBibs::Cancelled) return run.cancelSetup();
            if (bibs == RaceBibs::TooLarge) {
                if (!run.makeRoomForTooLargeRace(entry.blueCat)) return run.cancelSetup();
                continue;  // the same race again, from its name
            }
            forms.viewCategoryBibs();
            run.listed.push_back(entry);
            ++raceNumber;
            continue;
        }
        if (run.entryRound == 0 && !run.defineFirstRound(entry)) return run.cancelSetup();
        ++raceNumber;
    }

    if (!run.storeRaceList()) return -1;
    run.nameRacersOfRaces();
    run.askRacePenalties();
    race.CurCat = {0, 0};
    saveHeader();
    return 0;
}

}  // namespace vexal
