#pragma once
// Where any of a few words stands in a long run of bytes, and which of them
// a line holds: the timing log's reader looks for the words of the lines it
// takes facts from, and most of a long log (prints and notes) holds none.
//
// The search looks at the three bytes (the gram) at every stride-th byte: a
// word of stride + 2 bytes or more holds one such gram at one of its first
// stride places, and the gram leads to the word. Plain C++, the same on
// every processor.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexal {

class WordSearch {
public:
    // Up to kMostWords words (word i: bit i), each of two bytes or more.
    static constexpr std::size_t kMostWords = 31;
    explicit WordSearch(std::vector<std::string> words = {});

    const std::vector<std::string>& words() const { return words_; }
    // Where the first word that begins at byte `from` or later begins; npos
    // when none does.
    std::size_t first(std::string_view bytes, std::size_t from) const { return find(bytes, from, nullptr); }
    // The bits of the words the bytes hold: none for most lines.
    std::uint32_t wordsIn(std::string_view bytes) const {
        std::uint32_t all = 0;
        find(bytes, 0, &all);
        return all;
    }

    // The first word's place from `from` on; with all, the bits of every
    // word that begins there or later too.
    std::size_t find(std::string_view bytes, std::size_t from, std::uint32_t* all) const;

private:
    // Builds the tables of the grams for words of `shortest` bytes or more.
    void index(std::size_t shortest);
    // The first look from byte i on (i, i + stride, ...) whose gram is a
    // word's, as far as its key tells; one past the last look when none is.
    std::size_t nextGram(std::string_view bytes, std::size_t i) const;
    std::size_t keyAt(std::string_view bytes, std::size_t at) const;

    std::vector<std::string> words_;

    static constexpr std::size_t kMaxStride = 8;
    static constexpr std::uint32_t kKeyFactor = 0x9E3779B1u;
    std::size_t gram_ = 3, stride_ = 1;
    std::uint32_t gramMask_ = 0xFFFFFF;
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
    std::vector<WordsOfGram> gramsInWords_;
    // By the key of a gram: 1 + its place in gramsInWords_, 0 for a gram at
    // none of the words' first places (or for none of the grams whose key
    // it shares).
    std::vector<std::uint8_t> gramIndex_ = std::vector<std::uint8_t>(1 << 16);

};

}  // namespace vexal
