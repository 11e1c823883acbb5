/*
 * Builds the first round of a knock-out race and converts heats to and from comma-separated bib
 * lists. SeedBracket takes the slot order from seedOrder, stores each real racer's start position
 * in his record through rightAligned, and returns the two lists made by joinBibs. heatBibs goes
 * the other way and turns a stored list back into one bib per heat. The two lists of a round are
 * tied together only by place, so an entry dropped from one would shift every later heat.
 */
#include "parallel/bracket.h"

#include <cmath>

#include "racefiles/cat_bibs.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"

namespace vexal {

// A number wider than the field comes back whole, not cut: with width 3, 7 gets two blanks in
// front and 1234 stays as it is.
std::string rightAligned(int value, int width) {
    std::string t = std::to_string(value);
    if (static_cast<int>(t.size()) < width) t.insert(0, static_cast<std::size_t>(width) - t.size(), ' ');
    return t;
}

int BracketRounds(int n) {
    if (n < 2) return 0;
    return static_cast<int>(std::lround(std::log2(static_cast<double>(n))));
}

// For 8 the slots grow from 1,2 to 1,4,3,2 and then to 1,8,5,4,3,6,7,2. Positions 1 and 2 end up
// in opposite halves, so they can meet only in the final.
std::vector<int> seedOrder(int n) {
    if (n < 2) return std::vector<int>(static_cast<std::size_t>(std::max(n, 0)), 1);
    // a[1..n]; a[0] unused. Each round doubles the bracket: every slot pair
    // of the smaller bracket spreads into two heats of the larger one.
    std::vector<int> a(static_cast<std::size_t>(n) + 1, 0);
    a[1] = 1;
    a[2] = 2;
    const int rounds = BracketRounds(n);
    for (int i = 2; i <= rounds; ++i) {
        const int m = 1 << i;
        // BracketRounds rounds to the nearest whole number, so 6 gives 3 rounds and m would reach
        // 8, past the end of a.
        if (m > n) break;
        // Runs downwards because source and target share one array: going up, j = 4 would
        // overwrite a[4] before j = 8 had copied it to a[8].
        for (int j = m; j >= 4; j -= 4) {
            a[static_cast<std::size_t>(j)] = a[static_cast<std::size_t>(j / 2)];
            a[static_cast<std::size_t>(j - 3)] = a[static_cast<std::size_t>(j / 2 - 1)];
        }
        // Fills the free slot of each heat with the opponent: with m = 8, position 3 in slot 5
        // puts 9 - 3 = 6 in slot 6.
        for (int j = m; j >= 4; j -= 4) {
            a[static_cast<std::size_t>(j - 1)] = m + 1 - a[static_cast<std::size_t>(j)];
            a[static_cast<std::size_t>(j - 2)] = m + 1 - a[static_cast<std::size_t>(j - 3)];
        }
    }
    return std::vector<int>(a.begin() + 1, a.end());
}

FileResult<BracketLists> SeedBracket(const RaceSettings& s, const std::vector<int>& startBibs) {
    const int n = static_cast<int>(startBibs.size());
    // The seed order fills only brackets of a power of two; any other count
    // would leave slots without a start position. Refused before any racer
    // record is touched.
    if (n < 2 || n > kMaxBracket || (n & (n - 1)) != 0)
        return FileResult<BracketLists>::failure("A bracket is seeded from 2, 4, 8 .. 512 start positions, not " +
                                                 std::to_string(n));
    const std::vector<int> order = seedOrder(n);
    std::vector<int> blue, red;
    for (int j = 1; 2 * j <= n; ++j) {
        const int s1 = order[static_cast<std::size_t>(2 * j - 2)];
        const int s2 = order[static_cast<std::size_t>(2 * j - 1)];
        const int b1 = startBibs[static_cast<std::size_t>(s1 - 1)];
        const int b2 = startBibs[static_cast<std::size_t>(s2 - 1)];
        for (auto [bib, pos] : {std::pair{b1, s1}, std::pair{b2, s2}}) {
            if (bib < 1) continue;  // a ghost has no record
            auto racer = ReadRacerRec(s, bib);
            if (!racer) return racer.status();
            racer->Start1 = rightAligned(pos, 3);
            if (auto st = WriteRacerRec(s, bib, *racer); !st) return st;
        }
        // The colour follows the bib, not the seed: start bibs 31,12,25,0 make the heats 31-0 and
        // 25-12, so Blue is 31,25 and Red is 0,12.
        blue.push_back(b1 >= b2 ? b1 : b2);
        red.push_back(b1 >= b2 ? b2 : b1);
    }
    return BracketLists{joinBibs(blue), joinBibs(red)};
}

std::vector<int> heatBibs(const std::string& bibList, int count) {
    std::vector<int> bibs;
    std::size_t pos = 0;
    while (pos <= bibList.size() && static_cast<int>(bibs.size()) < count) {
        std::size_t comma = bibList.find(',', pos);
        std::string item = bibList.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? bibList.size() + 1 : comma + 1;
        // A blank item takes no place in the list, unlike an item reading 0.
        if (item.find_first_not_of(' ') == std::string::npos) continue;
        // The search begins after the first non-blank character, so a leading minus sign is not
        // taken for the dash of a range.
        const std::size_t dash = item.find('-', item.find_first_not_of(' ') + 1);
        if (dash == std::string::npos) {
            bibs.push_back(static_cast<int>(std::max(0L, leadingBibValue(item))));
            continue;
        }
        const long from = leadingBibValue(item.substr(0, dash));
        const long to = leadingBibValue(item.substr(dash + 1));
        // A range whose end lies below its start adds nothing, and a long one stops at count.
        for (long b = from; b <= to && static_cast<int>(bibs.size()) < count; ++b) bibs.push_back(static_cast<int>(b));
    }
    // With count 6 the list 5,0,8-10 becomes 5,0,8,9,10,0.
    bibs.resize(static_cast<std::size_t>(std::max(count, 0)), 0);
    return bibs;
}

std::string joinBibs(const std::vector<int>& bibs) {
    std::string t;
    for (int b : bibs) {
        if (!t.empty()) t += ',';
        t += std::to_string(b);
    }
    return t;
}

}  // namespace vexal
