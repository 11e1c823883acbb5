#pragma once
// The texts and settings a run's log is read against, and the search for
// the words of the lines a fact is read from. Shared by the reader of the
// log and the fact routines of its lines; no other part includes it.

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/cp1252.h"
#include "common/text_routines.h"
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
    std::string falseFinish, falseStart, assigned, sameFinish, runTwo, startMark;
    std::string blueChannel, redChannel;
    bool twoCourses = false, oneWand = false, startChannels = false;
    int run = 1, intCount = 0;
    // Words of which every line a fact is read from holds one, in the log's
    // Windows-1252 bytes: the longest word of each such line's text, and
    // the words of the timing points a pulse's line ends with. Most of a
    // long log is prints and notes that hold none; they name no racer and
    // are passed over, many lines at once, at the cost of a look at the
    // three bytes (the gram) at every stride-th byte: a word of stride + 2
    // bytes or more holds one such gram, at one of its first stride places,
    // and the gram leads to the word.
    std::vector<std::string> anchors;
    std::size_t gram = 3, stride = 1;
    std::uint32_t gramMask = 0xFFFFFF;
    // A word holding a gram at a place.
    struct GramInWord {
        std::size_t word = 0, at = 0;
    };
    // The words holding a gram at one of their first places, and the bytes
    // that stand beside it in them: the byte after the gram, or the byte
    // before it where the gram ends the word. A look whose gram has neither
    // beside it is passed over without a look at the words.
    struct WordsOfGram {
        std::vector<GramInWord> words;
        std::bitset<256> after, before;
        bool alone = false;  // a word that is the gram itself
    };
    std::vector<WordsOfGram> gramsInWords;
    // By the key of a gram: 1 + its place in gramsInWords, 0 for a gram at
    // none of the words' first places (or for none of the grams whose key
    // it shares).
    std::vector<std::uint8_t> gramIndex = std::vector<std::uint8_t>(1 << 16);
    static constexpr std::size_t kMaxStride = 8;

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
    void indexAnchors() {
        std::size_t shortest = kMaxStride + gram;
        for (const std::string& word : anchors) shortest = std::min(shortest, word.size());
        gram = std::min<std::size_t>(3, shortest);
        gramMask = gram == 3 ? 0xFFFFFF : 0xFFFF;
        stride = std::min(kMaxStride, shortest - gram + 1);
        for (std::size_t w = 0; w < anchors.size(); ++w) {
            const std::string& word = anchors[w];
            for (std::size_t at = 0; at < stride; ++at) {
                std::uint8_t& index = gramIndex[keyAt(word, at)];
                if (index == 0) {
                    gramsInWords.emplace_back();
                    index = static_cast<std::uint8_t>(gramsInWords.size());
                }
                WordsOfGram& grams = gramsInWords[index - 1];
                grams.words.push_back({w, at});
                if (at + gram < word.size())
                    grams.after.set(static_cast<unsigned char>(word[at + gram]));
                else if (at > 0)
                    grams.before.set(static_cast<unsigned char>(word[at - 1]));
                else
                    grams.alone = true;
            }
        }
    }
    // The first look from byte i on (i, i + stride, ...) whose gram is a
    // word's, as far as its key tells; one past the last look when none is.
    // Most of the bytes pass here: four looks at a time, each a load of
    // four bytes, their gram's key and a byte of the index.
    std::size_t nextGram(std::string_view bytes, std::size_t i) const {
        const std::size_t s = stride;
        const std::uint32_t mask = gramMask;
        const std::uint8_t* index = gramIndex.data();
        const char* b = bytes.data();
        const auto look = [&](std::size_t at) {
            std::uint32_t v;
            std::memcpy(&v, b + at, 4);
            return index[((v & mask) * kKeyFactor) >> 16];
        };
        if (std::endian::native == std::endian::little)
            for (; i + 3 * s + 4 <= bytes.size(); i += 4 * s)
                if ((look(i) | look(i + s) | look(i + 2 * s) | look(i + 3 * s)) != 0) break;
        for (; i + gram <= bytes.size(); i += s)
            if (gramIndex[keyAt(bytes, i)] != 0) return i;
        return i;
    }
    static constexpr std::uint32_t kKeyFactor = 0x9E3779B1u;
    // The key of the gram at a place of the bytes (at least gram bytes
    // before their end).
    std::size_t keyAt(std::string_view bytes, std::size_t at) const {
        std::uint32_t v = 0;
        if (std::endian::native == std::endian::little && at + 4 <= bytes.size()) {
            std::memcpy(&v, bytes.data() + at, 4);
        } else {
            for (std::size_t k = 0; k < gram; ++k)
                v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
        }
        return ((v & gramMask) * kKeyFactor) >> 16;
    }
    // Where the first of the words in the bytes from byte `from` on
    // begins; npos when they hold none.
    std::size_t firstWord(std::string_view bytes, std::size_t from) const {
        return findWords(bytes, from, nullptr);
    }
    // The bits of the words a line (its bytes) holds: none for most lines.
    std::uint32_t wordsIn(std::string_view line) const {
        std::uint32_t words = 0;
        findWords(line, 0, &words);
        return words;
    }
    // The first word's place; with all, their bits too, the bytes looked
    // at to their end.
    std::size_t findWords(std::string_view bytes, std::size_t from, std::uint32_t* all) const {
        for (std::size_t i = nextGram(bytes, from); i + gram <= bytes.size(); i = nextGram(bytes, i + stride)) {
            const WordsOfGram& grams = gramsInWords[gramIndex[keyAt(bytes, i)] - 1];
            if (!grams.alone &&
                !(i + gram < bytes.size() && grams.after[static_cast<unsigned char>(bytes[i + gram])]) &&
                !(i > from && grams.before[static_cast<unsigned char>(bytes[i - 1])]))
                continue;
            // A word found here begins within the stride before i: any word
            // beginning before it would have been found at an earlier look.
            std::size_t first = std::string_view::npos;
            for (const GramInWord& in : grams.words) {
                if (in.at > i - from) continue;
                const std::size_t begin = i - in.at;
                const std::string& word = anchors[in.word];
                if ((begin < first || all) && bytes.compare(begin, word.size(), word) == 0) {
                    first = std::min(first, begin);
                    if (all) *all |= std::uint32_t{1} << in.word;
                }
            }
            if (first != std::string_view::npos && !all) return first;
        }
        return std::string_view::npos;
    }
};

}  // namespace vexal
