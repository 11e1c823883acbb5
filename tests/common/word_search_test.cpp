// The search for a few words in a long run of bytes (a look at every
// stride-th byte), held against a plain search: the first word from a byte
// on, and every word a line holds, for words at the first and last bytes,
// across a stride and the last bytes, overlapping, cut short, and of bytes
// above 127.

#include "common/word_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vexal::test {
namespace {

// The plain search: every place from `from` on, every word.
std::size_t plainFirst(const std::vector<std::string>& words, std::string_view bytes, std::size_t from,
                       std::uint32_t* all) {
    std::size_t first = std::string_view::npos;
    for (std::size_t at = from; at < bytes.size(); ++at)
        for (std::size_t w = 0; w < words.size(); ++w)
            if (bytes.compare(at, words[w].size(), words[w]) == 0) {
                first = std::min(first, at);
                if (all) *all |= std::uint32_t{1} << w;
            }
    return first;
}

// The search the reader uses, against the plain search.
void expectAsPlain(const WordSearch& search, std::string_view bytes, std::size_t from, const std::string& what) {
    std::uint32_t plainAll = 0;
    const std::size_t plain = plainFirst(search.words(), bytes, from, &plainAll);
    EXPECT_EQ(search.find(bytes, from, nullptr), plain) << what;
    EXPECT_EQ(search.first(bytes, from), plain) << what;
    std::uint32_t all = 0;
    EXPECT_EQ(search.find(bytes, from, &all), plain) << "all: " << what;
    EXPECT_EQ(all, plainAll) << what;
    if (from == 0) {
        EXPECT_EQ(search.wordsIn(bytes), plainAll) << what;
    }
}

// The log's kind of words: a timing point's word between blanks (the
// shortest, six bytes) and the longest word of a fact's text; many share
// their first bytes.
const std::vector<std::string> kLogWords = {
    " Strt ", " Fini ", " Int1 ", " Int2 ", " Int3 ", "put in the gate", "-- Run 1 Time:", "False Finish",
    "Assigned previous start", "DNS reversed - back in his gate", "the ghost racer taken out", "given the start",
    "races the ghost racer", "gets a bye at", "Now Back in Start", "on course in the order the operator left -",
};
// Words of two and three bytes, and of bytes above 127 (Windows-1252).
const std::vector<std::string> kShortWords = {"ab", "xyz", "M\xFCller", "\xE9t\xE9", "\r\n"};

TEST(WordSearch, FindsTheWordsWhereverTheyStand) {
    const WordSearch log(kLogWords), shorts(kShortWords);
    const std::string filler(100, '.');
    const struct {
        const char* what;
        const WordSearch& search;
        std::string bytes;
        std::size_t from;
    } cases[] = {
        {"nothing", log, "", 0},
        {"no word", log, filler, 0},
        {"a word first", log, " Strt 12" + filler, 0},
        {"a word last", log, filler + " Fini ", 0},
        {"a word cut short by the end", log, filler + " Fin", 0},
        {"a word across byte 32", log, filler.substr(0, 29) + " Int1 " + filler, 0},
        {"a word beginning at byte 32", log, filler.substr(0, 32) + " Int2 " + filler, 0},
        {"a word in the last 34 bytes", log, filler + "x put in the gate" + filler.substr(0, 10), 0},
        {"a word just before the last 34 bytes", log, filler + " Int3 " + filler.substr(0, 34), 0},
        {"a word beginning before from", log, filler.substr(0, 40) + " Strt " + filler, 41},
        {"a word beginning at from", log, filler.substr(0, 40) + " Strt " + filler, 40},
        {"two words, the second first", log, filler + "-- Run 1 Time: 55.37 Strt " + filler, 0},
        {"a word inside a longer one's beginning", log, "False Finis" + filler + "False Finish", 0},
        {"words overlapping", log, filler + " Strt Fini Int1 " + filler, 0},
        {"many words of one first byte", log,
         " Strt  Strt " + filler + "Assigned previous start" + filler + "False Finish", 5},
        {"a word of two bytes first and last", shorts, "ab" + filler + "ab", 0},
        {"a word of two bytes across byte 32", shorts, filler.substr(0, 31) + "ab" + filler, 0},
        {"a word of three", shorts, filler + "xyz" + filler, 0},
        {"bytes above 127", shorts, filler + "M\xFCller \xE9t\xE9" + filler, 0},
        {"a line end", shorts, filler.substr(0, 63) + "\r\n" + filler, 0},
        // " Cd" has a byte of one or another timing point's word at each
        // of its three places.
        {"bytes of the words' bytes that are no word", log, filler + " Cd" + filler + " Strt", 0},
        {"words of first bytes many share", log, filler + "Now Back in Start" + filler + "on course in the order the operator left - 5", 0},
    };
    for (const auto& c : cases) expectAsPlain(c.search, c.bytes, c.from, c.what);
}

TEST(WordSearch, FindsWhatThePlainSearchFindsInRandomLines) {
    std::mt19937 random(20261217);
    for (const auto* words : {&kLogWords, &kShortWords}) {
        const WordSearch search(*words);
        // The words' own bytes, blanks and line ends: grams of the words
        // stand everywhere, whole words seldom.
        std::string alphabet = " \r\n.\xE9";
        for (const std::string& w : *words) alphabet += w;
        for (int round = 0; round < 3000; ++round) {
            std::string bytes;
            const std::size_t length = random() % 200;
            for (std::size_t i = 0; i < length; ++i) bytes += alphabet[random() % alphabet.size()];
            for (unsigned planted = random() % 4; planted > 0 && !bytes.empty(); --planted) {
                const std::string& w = (*words)[random() % words->size()];
                bytes.insert(random() % bytes.size(), w);
            }
            const std::size_t from = bytes.empty() ? 0 : random() % (bytes.size() + 1);
            expectAsPlain(search, bytes, from, "round " + std::to_string(round));
            if (HasFailure()) return;
        }
    }
}

TEST(WordSearch, RefusesWhatItCannotSearchFor) {
    EXPECT_THROW(WordSearch(std::vector<std::string>(WordSearch::kMostWords + 1, "word")), std::length_error);
    EXPECT_THROW(WordSearch({"word", "a"}), std::invalid_argument);
    EXPECT_EQ(WordSearch().first("anything", 0), std::string_view::npos);
}

}  // namespace
}  // namespace vexal::test
