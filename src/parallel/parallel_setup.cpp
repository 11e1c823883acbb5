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

// What the steps of defining the parallel races share.
struct ParallelRaces::SetupRun {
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
};

// How the bibs of a race entered in the category form came back.
enum class ParallelRaces::RaceBibs { Split, TooLarge, Cancelled };

int ParallelRaces::SetupParallelRace(int& races) {
    if (races <= 0) return -1;
    if (races > kMaxParallelRaces) {
        boxes.ShowMsg(0, replacePlaceholder(text(tid::TooManyRaces), "XnnnX", std::to_string(kMaxParallelRaces)));
        return -1;
    }
    SetupRun run{races, text(textid::QueryTitle), text(textid::Okay), race.ParRound, {}, {}};
    emptyRaceCategories(races);

    for (int r = 1; r <= races;) {
        std::string name;
        if (!askRaceName(run, name)) return cancelSetup(run);
        const RaceListEntry entry{r, name, 2 * r - 1, 2 * r};
        if (run.entryRound == -1 || run.entryRound == 1) {
            const RaceBibs bibs = enterRaceBibs(entry);
            if (bibs == RaceBibs::Cancelled) return cancelSetup(run);
            if (bibs == RaceBibs::TooLarge) {
                if (!makeRoomForTooLargeRace(run, entry.blueCat)) return cancelSetup(run);
                continue;  // the same race again, from its name
            }
            forms.viewCategoryBibs();
            run.listed.push_back(entry);
            ++r;
            continue;
        }
        if (run.entryRound == 0 && !defineFirstRound(run, entry)) return cancelSetup(run);
        ++r;
    }

    if (!storeRaceList(run)) return -1;
    nameRacersOfRaces();
    askRacePenalties(run);
    race.CurCat = {0, 0};
    saveHeader();
    return 0;
}

void ParallelRaces::emptyRaceCategories(int races) {
    race.NumCats = static_cast<std::int16_t>(2 * races);
    race.Cats.assign(static_cast<std::size_t>(race.NumCats) + 1, CategorySettings{});
    for (int c = 1; c <= race.NumCats; ++c) {
        emptyCategory(race.cat(c));
        race.CurCat[0] = static_cast<std::int16_t>(c);
        race.Run2Invert = 0;
        race.Run2IncludeDnx = 0;
        saveHeader();
    }
    race.CurCat = {0, 0};
    saveHeader();
}

void ParallelRaces::writeSetupRaceList(const SetupRun& run) {
    if (FileStatus st = writeRaceList(raceListPath(race.RaceFilePath), run.listed); !st)
        throw VexalError(errnum::PathFileAccess, st.message(), "SetupParallelRace");
}

int ParallelRaces::cancelSetup(const SetupRun& run) {
    writeSetupRaceList(run);
    return -1;
}

bool ParallelRaces::askRaceName(const SetupRun& run, std::string& name) {
    for (;;) {
        std::string answer;
        if (boxes.InputQuery(text(tid::RaceName), "", 1.0, 45, 0, answer, run.title, run.okay) == 0) return false;
        if (TrimStr(answer).empty()) {
            boxes.ui().playSound("Notify");
            continue;
        }
        name = answer;
        return true;
    }
}

ParallelRaces::RaceBibs ParallelRaces::enterRaceBibs(const RaceListEntry& entry) {
    const int blue = entry.blueCat, red = entry.redCat;
    for (;;) {
        forms.showCategoryEntry(blue, TrimStr(entry.name));
        std::vector<int> bibs;
        BibListCursor walk(race.cat(blue).CatBibList);
        for (int b = walk.next(); b != 0; b = walk.next()) bibs.push_back(b);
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

bool ParallelRaces::splitIntoPairs(const std::vector<int>& bibs, int blue, int red) {
    std::vector<int> blueBibs, redBibs;
    for (std::size_t k = 0; k < bibs.size(); k += 2) {
        if (k + 1 >= bibs.size()) {
            redBibs.push_back(bibs[k]);  // a lone last racer has no partner and no position
            // He too must fit the list, or he would be cut off it when stored.
            if (joinBibs(redBibs).size() > BibListMaxLen) return false;
            break;
        }
        const int a = bibs[k];
        const int b = bibs[k + 1];
        const int lower = std::min(a, b), higher = std::max(a, b);
        blueBibs.push_back(higher);
        redBibs.push_back(lower);
        if (joinBibs(blueBibs).size() > BibListMaxLen || joinBibs(redBibs).size() > BibListMaxLen) return false;
        for (auto [bib, pos] :
             {std::pair{lower, static_cast<int>(k) + 1}, std::pair{higher, static_cast<int>(k) + 2}}) {
            RacerRec racer = readRacer(bib);
            racer.Start1 = rightAligned(pos, 3);
            writeRacer(bib, racer);
        }
    }
    race.cat(blue).CatBibList = joinBibs(blueBibs);
    race.cat(red).CatBibList = joinBibs(redBibs);
    race.cat(blue).CatRacers = race.cat(red).CatRacers = 0;
    race.cat(red).CatBibPad = race.cat(blue).CatBibPad;
    return true;
}

bool ParallelRaces::makeRoomForTooLargeRace(SetupRun& run, int blue) {
    for (const char* m : {"RACE TO LARGE TO SPLIT", "MAKE TWO SMALLER RACES", "RE-ENTER FIRST RACE"})
        boxes.ShowMsg(0, m);
    ++run.races;
    if (run.races > kMaxParallelRaces) {
        boxes.ShowMsg(0, replacePlaceholder(text(tid::TooManyRaces), "XnnnX", std::to_string(kMaxParallelRaces)));
        return false;
    }
    race.NumCats = static_cast<std::int16_t>(2 * run.races);
    const std::size_t before = race.Cats.size();
    race.Cats.resize(static_cast<std::size_t>(race.NumCats) + 1);
    for (std::size_t c = before; c < race.Cats.size(); ++c) emptyCategory(race.Cats[c]);
    race.cat(blue).CatBibList.clear();
    return true;
}

bool ParallelRaces::defineFirstRound(SetupRun& run, const RaceListEntry& entry) {
    const int n = AskFirstRoundSize(entry.name, run.previousSize);
    if (n == 0) return false;
    run.previousSize = std::to_string(n);
    const std::string padAnswer = boxes.QueryButtons(text(tid::Padded), run.title, no(), yes());
    if (padAnswer == cancel()) return false;
    const int pad = padAnswer == yes() ? AskPadValue() : 0;
    if (pad < 0) return false;
    std::vector<int> startBibs(static_cast<std::size_t>(n), 0);
    if (!askStartBibs(run, n, pad, startBibs)) return false;
    auto lists = SeedBracket(race, startBibs);
    if (!lists) throw VexalError(errnum::PathFileAccess, lists.message(), "SetupParallelRace");
    const int blue = entry.blueCat, red = entry.redCat;
    race.cat(blue).CatBibList = lists->blue;
    race.cat(red).CatBibList = lists->red;
    race.cat(blue).CatRacers = race.cat(red).CatRacers = 0;
    race.cat(blue).CatBibPad = race.cat(red).CatBibPad = static_cast<std::int16_t>(pad);
    forms.viewCategoryBibs();
    run.listed.push_back(entry);
    forms.askCategoryParms(blue);
    return true;
}

bool ParallelRaces::askStartBibs(const SetupRun& run, int n, int pad, std::vector<int>& startBibs) {
    const std::string same =
        boxes.QueryButtons(text(pad != 0 ? tid::PadSameAsStart : tid::SameAsStart), run.title, yes(), no());
    if (same == cancel()) return false;
    if (same == yes()) {
        for (int p = 1; p <= n; ++p) startBibs[static_cast<std::size_t>(p - 1)] = p + pad;
        return true;
    }
    const std::string concurrent = boxes.QueryButtons(text(tid::Concurrent), run.title, yes(), no());
    if (concurrent == cancel()) return false;
    std::vector<std::string> given;
    const int positions = concurrent == yes() ? 1 : n;
    for (int p = 1; p <= positions; ++p) {
        for (;;) {
            std::string answer;
            const std::string prompt = replacePlaceholder(text(tid::BibForPosition), "XpppX", std::to_string(p));
            if (boxes.InputQuery(prompt, "", 4.0, 3, 0, answer, run.title, run.okay) == 0) return false;
            const int v = static_cast<int>(std::lround(LeadingNumber(TrimStr(answer))));
            if (v <= 0) {
                boxes.ShowMsg(0, text(tid::AboveZero));
                continue;
            }
            if (positions > 1 && std::find(given.begin(), given.end(), TrimStr(answer)) != given.end()) {
                boxes.ShowMsg(msg::Duplicate);
                continue;
            }
            const int last = positions > 1 ? v + pad : v + n - 1 + pad;
            if (last > kHighestBib) {
                boxes.ShowMsg(0, replacePlaceholder(text(tid::BibOutOfRange), "XbbbX", std::to_string(kHighestBib)));
                continue;
            }
            given.push_back(TrimStr(answer));
            if (positions > 1) {
                startBibs[static_cast<std::size_t>(p - 1)] = v + pad;
            } else {
                for (int q = 1; q <= n; ++q) startBibs[static_cast<std::size_t>(q - 1)] = v + q - 1 + pad;
            }
            break;
        }
    }
    return true;
}

bool ParallelRaces::storeRaceList(const SetupRun& run) {
    bool anyBibs = false;
    for (int c = 1; c <= race.NumCats; ++c) anyBibs = anyBibs || !TrimStr(race.cat(c).CatBibList).empty();
    writeSetupRaceList(run);
    if (!anyBibs) {
        race.NumCats = 0;
        race.CatsCreated = 0;
        saveHeader();
    }
    return anyBibs;
}

void ParallelRaces::nameRacersOfRaces() {
    race.PairedBib = 0;
    if (FileStatus st = createPairingFile(pairingFilePath(race.RaceFilePath)); !st)
        throw VexalError(errnum::PathFileAccess, st.message(), "SetupParallelRace");
    {
        auto file = leaseRacerFile(race, true);
        if (!file) throw VexalError(errnum::PathFileAccess, file.message(), "SetupParallelRace");
        for (int b = 1; b <= kHighestBib; ++b) {
            const int c = CategoryOfBib(race, b);
            if (c <= 0) continue;
            auto racer = file->GetRacerRec(b);
            if (!racer) throw VexalError(errnum::PathFileAccess, racer.message(), "SetupParallelRace");
            race.cat(c).CatRacers++;
            racer->Cat = rightAligned(c, 3);
            racer->Bib = rightAligned(b, 4);
            racer->Name = rec::fitText("Racer " + rightAligned(b, 4), 30);
            if (FileStatus st = file->PutRacerRec(b, *racer); !st)
                throw VexalError(errnum::PathFileAccess, st.message(), "SetupParallelRace");
        }
        if (FileStatus st = file->closeChecked(); !st)
            throw VexalError(errnum::PathFileAccess, st.message(), "SetupParallelRace");
    }
    for (int c = 1; c <= race.NumCats; ++c) {
        race.CurCat[0] = static_cast<std::int16_t>(c);
        saveHeader();
    }
}

void ParallelRaces::askRacePenalties(const SetupRun& run) {
    if (race.ParRound < 0 || race.NumCats <= 0) return;
    for (std::size_t n = 1; n <= run.listed.size(); ++n) {
        const int blue = static_cast<int>(2 * n - 1), red = static_cast<int>(2 * n);
        if (red > race.NumCats) break;
        const std::string name = TrimStr(run.listed[n - 1].name);
        race.PairRacers = static_cast<std::int16_t>(race.cat(blue).CatRacers + race.cat(red).CatRacers);
        if (run.entryRound == 0 && race.PairRacers > race.ParRound) {
            race.ParRound = race.PairRacers;
            if (race.ParRound > race.MaxParRound) race.MaxParRound = race.ParRound;
        }
        int rule = 0;
        double time = 0.0;
        if (race.DualType < 3) AskParallelPenalty(name, rule, time);
        for (int c : {blue, red}) {
            race.cat(c).CatPenaltyRuns = static_cast<std::int16_t>(rule);
            race.cat(c).CatPenaltyTime = time;
            race.CurCat[0] = static_cast<std::int16_t>(c);
            saveHeader();
        }
    }
}

}  // namespace vexal
