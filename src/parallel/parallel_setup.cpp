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

int ParallelRaces::SetupParallelRace(int& races) {
    if (races <= 0) return -1;
    if (races > kMaxParallelRaces) {
        boxes.ShowMsg(0, replacePlaceholder(text(tid::TooManyRaces), "XnnnX", std::to_string(kMaxParallelRaces)));
        return -1;
    }
    const std::string title = text(textid::QueryTitle);
    const std::string okay = text(textid::Okay);
    const int entryRound = race.ParRound;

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

    std::vector<RaceListEntry> listed;
    auto writeList = [&] {
        if (FileStatus st = writeRaceList(raceListPath(race.RaceFilePath), listed); !st)
            throw VexalError(errnum::PathFileAccess, st.message(), "SetupParallelRace");
    };
    auto cancelled = [&] {
        writeList();
        return -1;
    };

    std::string previousSize;
    for (int r = 1; r <= races;) {
        std::string name;
        for (;;) {
            std::string answer;
            if (boxes.InputQuery(text(tid::RaceName), "", 1.0, 45, 0, answer, title, okay) == 0) return cancelled();
            if (TrimStr(answer).empty()) {
                boxes.ui().playSound("Notify");
                continue;
            }
            name = answer;
            break;
        }
        const int blue = 2 * r - 1;
        const int red = 2 * r;
        const RaceListEntry entry{r, name, blue, red};

        if (entryRound == -1 || entryRound == 1) {
            bool tooLarge = false;
            for (;;) {
                forms.showCategoryEntry(blue, TrimStr(name));
                std::vector<int> bibs;
                BibListCursor walk(race.cat(blue).CatBibList);
                for (int b = walk.next(); b != 0; b = walk.next()) bibs.push_back(b);
                // Nothing entered at all: the operator left the form, which
                // would otherwise come back without end.
                if (bibs.empty()) return cancelled();
                int low = 0, high = 0;
                CatBibRange(race, blue, low, high);
                if (low == high) {
                    boxes.ShowMsg(msg::AtLeastTwo);
                    continue;
                }
                forms.askCategoryParms(blue);
                std::vector<int> blueBibs, redBibs;
                for (std::size_t k = 0; k < bibs.size(); k += 2) {
                    if (k + 1 >= bibs.size()) {
                        redBibs.push_back(bibs[k]);  // a lone last racer has no partner and no position
                        // He too must fit the list, or he would be cut off it when stored.
                        tooLarge = joinBibs(redBibs).size() > BibListMaxLen;
                        break;
                    }
                    const int a = bibs[k];
                    const int b = bibs[k + 1];
                    const int lower = std::min(a, b), higher = std::max(a, b);
                    blueBibs.push_back(higher);
                    redBibs.push_back(lower);
                    if (joinBibs(blueBibs).size() > BibListMaxLen || joinBibs(redBibs).size() > BibListMaxLen) {
                        tooLarge = true;
                        break;
                    }
                    for (auto [bib, pos] :
                         {std::pair{lower, static_cast<int>(k) + 1}, std::pair{higher, static_cast<int>(k) + 2}}) {
                        RacerRec racer = readRacer(bib);
                        racer.Start1 = rightAligned(pos, 3);
                        writeRacer(bib, racer);
                    }
                }
                if (tooLarge) break;
                race.cat(blue).CatBibList = joinBibs(blueBibs);
                race.cat(red).CatBibList = joinBibs(redBibs);
                race.cat(blue).CatRacers = race.cat(red).CatRacers = 0;
                race.cat(red).CatBibPad = race.cat(blue).CatBibPad;
                break;
            }
            if (tooLarge) {
                for (const char* m : {"RACE TO LARGE TO SPLIT", "MAKE TWO SMALLER RACES", "RE-ENTER FIRST RACE"})
                    boxes.ShowMsg(0, m);
                ++races;
                if (races > kMaxParallelRaces) {
                    boxes.ShowMsg(
                        0, replacePlaceholder(text(tid::TooManyRaces), "XnnnX", std::to_string(kMaxParallelRaces)));
                    return cancelled();
                }
                race.NumCats = static_cast<std::int16_t>(2 * races);
                const std::size_t before = race.Cats.size();
                race.Cats.resize(static_cast<std::size_t>(race.NumCats) + 1);
                for (std::size_t c = before; c < race.Cats.size(); ++c) emptyCategory(race.Cats[c]);
                race.cat(blue).CatBibList.clear();
                continue;  // the same race again, from its name
            }
            forms.viewCategoryBibs();
            listed.push_back(entry);
            ++r;
            continue;
        }

        if (entryRound == 0) {
            const int n = AskFirstRoundSize(name, previousSize);
            if (n == 0) return cancelled();
            previousSize = std::to_string(n);
            const std::string padAnswer = boxes.QueryButtons(text(tid::Padded), title, no(), yes());
            if (padAnswer == cancel()) return cancelled();
            const int pad = padAnswer == yes() ? AskPadValue() : 0;
            if (pad < 0) return cancelled();
            const std::string same =
                boxes.QueryButtons(text(pad != 0 ? tid::PadSameAsStart : tid::SameAsStart), title, yes(), no());
            if (same == cancel()) return cancelled();
            std::vector<int> startBibs(static_cast<std::size_t>(n), 0);
            if (same == yes()) {
                for (int p = 1; p <= n; ++p) startBibs[static_cast<std::size_t>(p - 1)] = p + pad;
            } else {
                const std::string concurrent = boxes.QueryButtons(text(tid::Concurrent), title, yes(), no());
                if (concurrent == cancel()) return cancelled();
                std::vector<std::string> given;
                const int positions = concurrent == yes() ? 1 : n;
                for (int p = 1; p <= positions; ++p) {
                    for (;;) {
                        std::string answer;
                        const std::string prompt =
                            replacePlaceholder(text(tid::BibForPosition), "XpppX", std::to_string(p));
                        if (boxes.InputQuery(prompt, "", 4.0, 3, 0, answer, title, okay) == 0) return cancelled();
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
                            boxes.ShowMsg(
                                0, replacePlaceholder(text(tid::BibOutOfRange), "XbbbX", std::to_string(kHighestBib)));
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
            }
            auto lists = SeedBracket(race, startBibs);
            if (!lists) throw VexalError(errnum::PathFileAccess, lists.message(), "SetupParallelRace");
            race.cat(blue).CatBibList = lists->blue;
            race.cat(red).CatBibList = lists->red;
            race.cat(blue).CatRacers = race.cat(red).CatRacers = 0;
            race.cat(blue).CatBibPad = race.cat(red).CatBibPad = static_cast<std::int16_t>(pad);
            forms.viewCategoryBibs();
            listed.push_back(entry);
            forms.askCategoryParms(blue);
        }
        ++r;
    }

    bool anyBibs = false;
    for (int c = 1; c <= race.NumCats; ++c) anyBibs = anyBibs || !TrimStr(race.cat(c).CatBibList).empty();
    writeList();
    if (!anyBibs) {
        race.NumCats = 0;
        race.CatsCreated = 0;
        saveHeader();
        return -1;
    }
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

    if (race.ParRound >= 0 && race.NumCats > 0) {
        for (std::size_t n = 1; n <= listed.size(); ++n) {
            const int blue = static_cast<int>(2 * n - 1), red = static_cast<int>(2 * n);
            if (red > race.NumCats) break;
            const std::string name = TrimStr(listed[n - 1].name);
            race.PairRacers = static_cast<std::int16_t>(race.cat(blue).CatRacers + race.cat(red).CatRacers);
            if (entryRound == 0 && race.PairRacers > race.ParRound) {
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
    race.CurCat = {0, 0};
    saveHeader();
    return 0;
}

}  // namespace vexal
