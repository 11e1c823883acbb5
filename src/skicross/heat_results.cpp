/*
 * Takes the results of one heat, checks them, and moves racers forward through the ladder's four
 * rounds. SetHeatPosition fills a HeatEntry in memory; the LadderRounds methods work on the
 * records in the ladder file. ProcessRound checks the heats of the round, clears the later ones
 * and then passes the heats in pairs to ProcessHeatPair, which sorts each heat, writes its slot
 * keys and composes the next heat. The finish order is later sorted by those keys. A write that
 * fails midway leaves the earlier writes in the file.
 */
#include "skicross/heat_results.h"

#include <algorithm>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "common/texts.h"

namespace vexal {

namespace {

namespace tid {
constexpr int PositionTaken = 7023;
constexpr int ChooseClosestFirst = 7026;
constexpr int ClosestAssigned = 7027;
constexpr int ClosestAtLargest = 7118;
constexpr int ForceReentry = 7043;
constexpr int ProcessAgain = 7044;
constexpr int AreYouSure = 7045;
}  // namespace tid

// readHeat takes this many records whatever racersPerHeat says; the processing methods refuse
// ladders with any other heat size.
constexpr int kProcessedRows = 4;

bool emptySlot(const LadderRecord& r) {
    return TrimStr(r.Bib).empty();
}

int placeOf(const LadderRecord& r) {
    const std::string t = TrimStr(r.Place);
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    return std::stoi(t);
}

// The digit starts the slot keys, and a smaller one means a later round, so sorting by key puts
// racers who got further first. Heats 13-14 give "2", 15-16 give "1".
std::string heatSetDigit(int topHeat) {
    if (topHeat <= 8) return "8";
    if (topHeat <= 12) return "4";
    if (topHeat <= 14) return "2";
    return "1";
}

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Racers carried on as DNS finish behind every placed racer, when the
// heat's first record has no status.
void placeCarriedDns(std::vector<LadderRecord>& rows) {
    // Counting down from 8 gives the first carried racer " 8" and the second " 7". sortByPlace
    // compares places as text, so they need the same width as the other places.
    int counter = 8;
    const bool firstWithoutStatus = TrimStr(rows[0].Stat).empty();
    for (LadderRecord& r : rows)
        if (TrimStr(r.Rank) == "??" && firstWithoutStatus) r.Place = rightIn(std::to_string(counter--), 2);
}

// In finishing order; empty slots last.
void sortByPlace(std::vector<LadderRecord>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const LadderRecord& a, const LadderRecord& b) {
        if (emptySlot(a) != emptySlot(b)) return emptySlot(b);
        return a.Place < b.Place;
    });
}

// A new heat in start order: racers without a status by qualification rank
// (racers carried on as DNS after them), then DNF, DNS, DSQ; colours 1-4.
void composeHeat(std::vector<LadderRecord>& rows, bool carryStatuses) {
    std::stable_sort(rows.begin(), rows.end(), [](const LadderRecord& a, const LadderRecord& b) {
        if (emptySlot(a) != emptySlot(b)) return emptySlot(b);
        if (a.Stat != b.Stat) return a.Stat < b.Stat;
        return a.Rank < b.Rank;
    });
    for (std::size_t k = 0; k < rows.size(); ++k) {
        LadderRecord& r = rows[k];
        if (emptySlot(r)) continue;
        r.Colour = std::to_string(k + 1);
        r.Place = "0";
        if (!carryStatuses) continue;
        if (r.Stat == "DNS") r.Rank = "??";
        if (r.Stat == "DNF") r.Stat.clear();
    }
}

// Returns the largest position of that kind and counts those above 0. The row being entered is
// included, so its own earlier result counts too.
int countStatus(const HeatEntry& heat, const std::string& kind, int& count) {
    int largest = 0;
    count = 0;
    for (int r = 1; r <= heat.racers && r < static_cast<int>(heat.status.size()); ++r) {
        if (upperAscii(TrimStr(heat.status[static_cast<std::size_t>(r)])) != upperAscii(TrimStr(kind))) continue;
        const int p = heat.positions[static_cast<std::size_t>(r)];
        largest = std::max(largest, p);
        if (p > 0) ++count;
    }
    return largest;
}

void okay(Boxes& boxes, const std::string& message) {
    boxes.ButtonBox(message, boxes.texts().ResText(textid::MessageTitle), {}, boxes.texts().ResText(textid::Okay));
}

}  // namespace

std::vector<int> roundHeats(int round) {
    switch (round) {
        case 1:
            return {1, 2, 3, 4, 5, 6, 7, 8};
        case 2:
            return {9, 10, 11, 12};
        case 3:
            return {13, 14};
        case 4:
            return {15, 16};
        default:
            return {};
    }
}

bool IsRoundComplete(int round, const HeatFlags& entered) {
    for (int h : roundHeats(round))
        if (!entered[static_cast<std::size_t>(h)]) return false;
    return true;
}

int ReverseFinishPos(int index) {
    // Index 1 gives 6, 2 gives 5 and 6 gives 1; anything outside 1-6 gives 0.
    return index >= 1 && index <= 6 ? 7 - index : 0;
}

bool HeatEntry::allPlaced(const std::vector<bool>& rowHasRacer) const {
    for (int r = 1; r <= racers && r < static_cast<int>(rowHasRacer.size()); ++r)
        if (rowHasRacer[static_cast<std::size_t>(r)] && positions[static_cast<std::size_t>(r)] < 1) return false;
    return true;
}

bool SetHeatPosition(Boxes& boxes, HeatEntry& heat, int row, const std::string& kind, int& position, bool closest) {
    Texts& texts = boxes.texts();
    if (kind == "DNF" || kind == "DSQ") {
        int count = 0;
        const int largest = countStatus(heat, kind, count);
        if (closest) {
            if (count > 0) {
                okay(boxes, texts.ResText(tid::ClosestAssigned));
                return false;
            }
        } else {
            if (largest == 0) {
                okay(boxes, texts.ResText(tid::ChooseClosestFirst));
                return false;
            }
            // Example with four racers: after a DNF at 3 the next DNF gets 4; one more would need
            // 5 and is refused.
            if (largest + 1 > heat.racers) {
                okay(boxes, texts.ResText(tid::ClosestAtLargest));
                return false;
            }
            position = largest + 1;
        }
    }
    // The row itself is left out, so giving it the same position again is allowed. The heat is
    // changed only after all tests have passed.
    for (int r = 1; r <= heat.racers; ++r) {
        if (r != row && heat.positions[static_cast<std::size_t>(r)] == position) {
            okay(boxes, replacePlaceholder(texts.ResText(tid::PositionTaken), "XpppX", std::to_string(position)));
            return false;
        }
    }
    heat.positions[static_cast<std::size_t>(row)] = position;
    heat.status[static_cast<std::size_t>(row)] = kind == "POS" ? std::string() : kind;
    return true;
}

bool ConfirmReprocessRound(Boxes& boxes, const HeatFlags& entered, int round, bool& complete) {
    Texts& texts = boxes.texts();
    const std::string no = texts.ResText(textid::No);
    std::string prompt;
    // A later round raises the questions when all its heats are entered; round 4 has none after it
    // and passes at once.
    for (int later = round + 1; later <= 4; ++later) {
        if (!IsRoundComplete(later, entered)) continue;
        prompt += texts.ResText(tid::ForceReentry) + "\r\n\r\n" + texts.ResText(tid::ProcessAgain);
        if (boxes.QueryButtons(prompt, texts.ResText(textid::MessageTitle), no) == no) return false;
        if (boxes.QueryButtons(texts.ResText(tid::AreYouSure), texts.ResText(textid::ErrorTitle), no) == no)
            return false;
        complete = false;
    }
    return true;
}

// The members are set in declaration order, and each needs the one before: the field size is read
// through path, as ladderPath has been moved from by then.
LadderRounds::LadderRounds(std::string ladderPath)
    : path(std::move(ladderPath)), fieldSize(ladderFieldSize(path)), racersPerHeat(RacersPerHeat(fieldSize)) {}

FileResult<std::vector<LadderRecord>> LadderRounds::readHeat(int heat) const {
    std::vector<LadderRecord> rows;
    for (int p = 1; p <= kProcessedRows; ++p) {
        auto r = ReadLadderRecord(path, heat, p);
        if (!r) return r.status();
        rows.push_back(*r);
    }
    return rows;
}

FileStatus LadderRounds::writeHeat(int heat, const std::vector<LadderRecord>& rows) const {
    for (std::size_t p = 0; p < rows.size(); ++p)
        if (FileStatus st = WriteLadderRecord(path, heat, static_cast<int>(p) + 1, rows[p]); !st) return st;
    return {};
}

FileStatus LadderRounds::checkPlaced(int heat) const {
    auto rows = readHeat(heat);
    if (!rows) return rows.status();
    // The rows are a copy, and the places set here are not written. They let carried racers, whose
    // stored place may still be "0", pass the test.
    placeCarriedDns(*rows);
    for (const LadderRecord& r : *rows)
        if (!emptySlot(r) && placeOf(r) < 1)
            return FileStatus::failure("Heat " + std::to_string(heat) + " cannot be processed: Bib " + TrimStr(r.Bib) +
                                       " has no finishing position. Enter a position for every racer of the heat.");
    return {};
}

FileStatus LadderRounds::ProcessRound(int round) {
    if (racersPerHeat != 4)
        return FileStatus::failure("A ladder of " + std::to_string(fieldSize) +
                                   " racers (six racers a heat) cannot be processed by this program.");
    const std::vector<int> heats = roundHeats(round);
    if (heats.empty()) return FileStatus::failure("There is no round " + std::to_string(round) + ".");
    // All heats are tested before the first write, so a round refused here leaves the file as it
    // was.
    for (int h : heats)
        if (FileStatus st = checkPlaced(h); !st) return st;
    static const int firstLater[] = {0, 9, 13, 15};
    // Clearing must come before the pairs, which write their racers into the heats cleared here.
    if (round <= 3)
        if (FileStatus st = ClearHeatsFrom(firstLater[round]); !st) return st;
    for (std::size_t k = 0; k + 1 < heats.size(); k += 2) {
        const int top = heats[k];
        // Integer division pairs the heats: tops 1, 3, 5, 7 go to 9, 10, 11, 12, and tops 9 and 11
        // go to 13 and 14. The finals need no target, as ProcessHeatPair returns before using it.
        const int target = round == 1 ? 9 + top / 2 : round == 2 ? 13 + (top - 9) / 2 : round == 3 ? 16 : 0;
        if (FileStatus st = ProcessHeatPair(top, heats[k + 1], target); !st) return st;
    }
    return {};
}

FileStatus LadderRounds::ProcessHeatPair(int top, int bottom, int target) {
    if (racersPerHeat != 4)
        return FileStatus::failure("A ladder of " + std::to_string(fieldSize) +
                                   " racers (six racers a heat) cannot be processed by this program.");
    for (int h : {top, bottom})
        if (FileStatus st = checkPlaced(h); !st) return st;
    const std::string d = heatSetDigit(top);
    const bool finals = d == "1";

    auto processed = [&](int heat, bool isTop) -> FileResult<std::vector<LadderRecord>> {
        auto rows = readHeat(heat);
        if (!rows) return rows.status();
        placeCarriedDns(*rows);
        sortByPlace(*rows);
        for (int p = 1; p <= kProcessedRows; ++p) {
            LadderRecord& r = (*rows)[static_cast<std::size_t>(p - 1)];
            if (emptySlot(r)) continue;
            const std::string pos = std::to_string(p);
            if (finals) {
                // The top heat of the finals is 15, the small final. Its key "2_XX_1" sorts behind
                // "1_16_4", so its winner follows the fourth of the final.
                r.HeatSlot = (isTop ? "2_15_" : "1_16_") + pos;
                r.NextSlot = isTop ? "2_XX_" + pos : r.HeatSlot;
            } else {
                r.HeatSlot = d + "_" + twoDigits(heat) + "_" + pos;
                // Example for heat 5: second place gets "8_05_2" and goes on, third gets "8_XX_3"
                // and is out. A semi-final's third gets "2_XX_3" but still starts in the small
                // final.
                r.NextSlot = p <= 2 ? r.HeatSlot : d + "_XX_" + pos;
            }
        }
        if (FileStatus st = writeHeat(heat, *rows); !st) return st;
        return rows;
    };
    auto topRows = processed(top, true);
    if (!topRows) return topRows.status();
    auto bottomRows = processed(bottom, false);
    if (!bottomRows) return bottomRows.status();
    if (finals) return {};

    // Both heats are in finishing order by now, so entries 0 and 1 are the first two of each.
    std::vector<LadderRecord> next = {(*topRows)[0], (*topRows)[1], (*bottomRows)[0], (*bottomRows)[1]};
    composeHeat(next, true);
    if (FileStatus st = writeHeat(top == 13 ? 16 : target, next); !st) return st;
    if (top == 13) {
        std::vector<LadderRecord> small = {(*topRows)[2], (*topRows)[3], (*bottomRows)[2], (*bottomRows)[3]};
        composeHeat(small, false);
        if (FileStatus st = writeHeat(15, small); !st) return st;
    }
    return {};
}

FileStatus LadderRounds::ClearHeatsFrom(int first) {
    for (int h = 1; h <= kLadderHeats; ++h)
        for (int p = 1; p <= racersPerHeat; ++p) {
            auto r = ReadLadderRecord(path, h, p);
            if (!r) return r.status();
            LadderRecord rec = h >= first ? LadderRecord{} : *r;
            // The overall places were worked out from all heats together, so they no longer hold
            // in the kept heats either.
            rec.FinalPlace.clear();
            if (FileStatus st = WriteLadderRecord(path, h, p, rec); !st) return st;
        }
    return {};
}

FileResult<bool> LadderRounds::IsLadderComplete() const {
    for (int h : {16, 15})
        for (int p = 1; p <= racersPerHeat; ++p) {
            auto r = ReadLadderRecord(path, h, p);
            if (!r) return r.status();
            if (r->Rank.find("??") == std::string::npos && TrimStr(r->FinalPlace).empty()) return false;
        }
    return true;
}

}  // namespace vexal
