/*
 * Turns a qualification rank into the id of its first-round slot by searching fixed seeding
 * tables. Both public functions share slotOf, which builds the id from the table's own shape; they
 * differ in how the table is picked, by the ending of the field text or by the number of heats.
 */
#include "skicross/ladder_seeding.h"

#include "common/text_routines.h"

namespace vexal {

namespace {

// Ranks in positions 1-4 of each heat of a first round.
using Table = std::vector<std::vector<int>>;
const Table kSerpentine8 = {{1, 16, 17, 32}, {8, 9, 24, 25},  {5, 12, 21, 28}, {4, 13, 20, 29},
                            {3, 14, 19, 30}, {6, 11, 22, 27}, {7, 10, 23, 26}, {2, 15, 18, 31}};
const Table kSerpentine4 = {{1, 8, 9, 16}, {4, 5, 12, 13}, {3, 6, 11, 14}, {2, 7, 10, 15}};
const Table kSerpentine2 = {{1, 4, 5, 8}, {2, 3, 6, 7}};
const Table kBuilt8 = {{1, 16, 17, 32}, {9, 25, 24, 8},  {5, 12, 21, 28}, {4, 13, 29, 20},
                       {14, 3, 19, 30}, {6, 22, 27, 11}, {7, 10, 23, 26}, {2, 18, 15, 31}};
const Table kBuilt4 = {{1, 8, 9, 16}, {4, 5, 12, 13}, {6, 11, 3, 14}, {10, 7, 2, 15}};

// The table's heat count is also the id's leading number: rank 5 in the eight-heat serpentine
// table sits at h 2, p 0 and gives "8_03_1". A rank the table lacks gives an empty string.
std::string slotOf(const Table& table, int rank) {
    const int heats = static_cast<int>(table.size());
    for (int h = 0; h < heats; ++h)
        for (int p = 0; p < 4; ++p)
            if (table[static_cast<std::size_t>(h)][static_cast<std::size_t>(p)] == rank)
                return std::to_string(heats) + "_" + (h + 1 < 10 ? "0" : "") + std::to_string(h + 1) + "_" +
                       std::to_string(p + 1);
    return {};
}

}  // namespace

void SeedLadderSlots(std::vector<std::string>& slots, int count, const std::string& fieldText) {
    if (count < 1) return;
    slots.assign(static_cast<std::size_t>(count) + 1, std::string());
    const std::string t = TrimStr(fieldText);
    const std::string tail = t.size() >= 2 ? t.substr(t.size() - 2) : t;
    const int n = static_cast<int>(LeadingNumber(TrimStr(tail)));
    // A field larger than count widens the list, so the rank loop below stays in range: count 8
    // with "16" ends with entries 1 to 16.
    if (static_cast<int>(slots.size()) - 1 < n) slots.resize(static_cast<std::size_t>(n) + 1);
    const Table* table = tail == "08"   ? &kSerpentine2
                         : tail == "16" ? &kSerpentine4
                         : tail == "32" ? &kSerpentine8
                                        : nullptr;
    if (table)
        for (int r = 1; r <= n; ++r) slots[static_cast<std::size_t>(r)] = slotOf(*table, r);
    // Runs only when count exceeds the field: count 20 with "16" marks ranks 17 to 20.
    for (int r = n + 1; r <= count; ++r) slots[static_cast<std::size_t>(r)] = "~~~~~~~~";
}

std::string LadderSeedTables(int rank, const std::string& firstRoundHeats) {
    const int heats = static_cast<int>(LeadingNumber(TrimStr(firstRoundHeats)));
    // The eight- and four-heat orders differ from the serpentine ones: rank 9 of eight heats is
    // "8_02_1" here, "8_02_2" there.
    const Table* table = heats == 8 ? &kBuilt8 : heats == 4 ? &kBuilt4 : heats == 2 ? &kSerpentine2 : nullptr;
    if (!table || rank < 1) return {};
    return slotOf(*table, rank);
}

}  // namespace vexal
