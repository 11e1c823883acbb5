#pragma once
// The texts and settings a run's log is read against, and the search for
// the words of the lines a fact is read from. Shared by the reader of the
// log and the fact routines of its lines; no other part includes it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/cp1252.h"
#include "common/text_routines.h"
#include "common/word_search.h"
#include "timing/run_log_facts.h"

namespace vexal {

// The texts of the lines a fact is read from.
inline constexpr int TxtFalseFinish = logtext::FalseFinish;
inline constexpr int TxtFalseStart = logtext::FalseStart;
inline constexpr int TxtAssigned = 3164;  // "Racer XbbbX Assigned previous start"
inline constexpr int TxtRunOne = 3170;    // "XbbbX -- Run 1 Time: XtttX"
inline constexpr int TxtRunTwo = 3171;    // "Run 2 Time: XtttX"
inline constexpr int TxtSameFinish = logtext::SameFinish;
inline constexpr int TxtStartWord = 5051;         // "Strt"
inline constexpr int TxtIntermediateWord = 5054;  // "Int", before the point's number
inline constexpr int TxtFinishWord = 5056;        // "Fini"
inline constexpr int TxtHeats[] = {7666, 7667, 7668};   // a heat decided after a DNS
inline constexpr int TxtGhostGate[] = {7669, 7673};      // the ghost racer put in a gate, taken out of it
inline constexpr int TxtRacerInGate = 7674;              // "XcccX: racer XbbbX put in the gate"
inline constexpr int TxtDueDnf = 7675;                   // "XcccX: racer XbbbX DNF due - ..."
inline constexpr int TxtTypedTime[] = {7690, 7691};      // a start or finish typed in the racer editor
inline constexpr int TxtCourseOrder = 7692;              // "XcccX: on course in the order the operator left - XoooX"

// The texts and settings every line is read against, looked up once.
struct RunLogReader::Patterns {
    std::string falseFinish, falseStart, assigned, sameFinish, runTwo;
    std::string blueChannel, redChannel;
    bool twoCourses = false, oneWand = false, startChannels = false;
    int run = 1, intCount = 0;
    // Words of which every line a fact is read from holds one, in the log's
    // Windows-1252 bytes: the longest word of each such line's text, and
    // the words of the timing points a pulse's line ends with. Most of a
    // long log is prints and notes that hold none; they name no racer and
    // are passed over, many lines at once.
    std::vector<std::string> anchors;
    WordSearch search;

    // By a fact's text, and by a timing point: the bit of its word among
    // the words (a line of it holds the word), every bit when it has none
    // looked for.
    std::map<int, std::uint32_t> textWord;
    std::array<std::uint32_t, 7> pointWord{};

    // A word of the texts (UTF-8): its bit. One with a character
    // Windows-1252 has none for is in no line of the log.
    std::uint32_t addAnchor(const std::string& word) {
        std::string bytes = singleByteText(word);
        if (bytes.size() < 2 || cp1252ToUtf8(bytes) != word) return ~std::uint32_t{0};
        auto at = std::find(anchors.begin(), anchors.end(), bytes);
        if (at == anchors.end()) at = anchors.insert(at, std::move(bytes));
        return std::uint32_t{1} << (at - anchors.begin());
    }
    std::uint32_t wordOf(int textId) const { return textWord.at(textId); }
    // Once every word is added.
    void indexAnchors() { search = WordSearch(anchors); }
    // Where the first of the words in the bytes from byte `from` on
    // begins; npos when they hold none.
    std::size_t firstWord(std::string_view bytes, std::size_t from) const { return search.first(bytes, from); }
    // The bits of the words a line (its bytes) holds: none for most lines.
    std::uint32_t wordsIn(std::string_view line) const { return search.wordsIn(line); }
};

}  // namespace vexal
