/*
 * Finds words by sampling short grams at a fixed stride and comparing whole words only where a
 * sample may belong to one. The constructor builds the tables; find then takes candidates from
 * nextGram, filters them by a neighbouring byte and confirms them. Building and searching must use
 * the same gram length, mask and key factor. Searches leave the tables unchanged.
 */
#include "common/word_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace vexal {

WordSearch::WordSearch(std::vector<std::string> words) : words_(std::move(words)) {
    if (words_.size() > kMostWords) throw std::length_error("a word search holds at most 31 words");
    // Starting at 11 is enough, since words of ten bytes already allow the full stride of 8; an
    // empty list also gets a valid stride.
    std::size_t shortest = kMaxStride + gram_;
    for (const std::string& word : words_) {
        if (word.size() < 2) throw std::invalid_argument("a word searched for holds two bytes or more");
        shortest = std::min(shortest, word.size());
    }
    index(shortest);
}

void WordSearch::index(std::size_t shortest) {
    // Each gram at one of a word's first stride places.
    gram_ = std::min<std::size_t>(3, shortest);
    gramMask_ = gram_ == 3 ? 0xFFFFFF : 0xFFFF;
    // Keeps a whole gram at each of a word's first stride places. A shortest word of 5 bytes gives
    // stride 3: "start" at byte 2 is met by the look at byte 3 as "tar".
    stride_ = std::min(kMaxStride, shortest - gram_ + 1);
    for (std::size_t w = 0; w < words_.size(); ++w) {
        const std::string& word = words_[w];
        for (std::size_t at = 0; at < stride_; ++at) {
            // A byte can hold the index: 31 words with 8 places each make at most 248 entries,
            // leaving 0 for no gram.
            std::uint8_t& index = gramIndex_[keyAt(word, at)];
            if (index == 0) {
                gramsInWords_.emplace_back();
                index = static_cast<std::uint8_t>(gramsInWords_.size());
            }
            WordsOfGram& grams = gramsInWords_[index - 1];
            grams.words.push_back({w, at});
            if (at + gram_ < word.size())
                grams.after.set(static_cast<unsigned char>(word[at + gram_]));
            else if (at > 0)
                grams.before.set(static_cast<unsigned char>(word[at - 1]));
            else
                grams.alone = true;
        }
    }
}

std::size_t WordSearch::keyAt(std::string_view bytes, std::size_t at) const {
    std::uint32_t v = 0;
    // The four-byte load matches the loop below only in little-endian order, and needs four
    // readable bytes even though the mask drops the surplus.
    if (std::endian::native == std::endian::little && at + 4 <= bytes.size()) {
        std::memcpy(&v, bytes.data() + at, 4);
    } else {
        for (std::size_t k = 0; k < gram_; ++k)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
    }
    return ((v & gramMask_) * kKeyFactor) >> 16;
}

std::size_t WordSearch::nextGram(std::string_view bytes, std::size_t i) const {
    // Most of the bytes pass here: four looks at a time, each a load of
    // four bytes, their gram's key and a byte of the index.
    const std::size_t s = stride_;
    const std::uint32_t mask = gramMask_;
    const std::uint8_t* index = gramIndex_.data();
    const char* b = bytes.data();
    const auto look = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, b + at, 4);
        return index[((v & mask) * kKeyFactor) >> 16];
    };
    // A hit only ends this loop with i still at the first of the four looks; the loop below finds
    // which one it was and also covers the tail.
    if (std::endian::native == std::endian::little)
        for (; i + 3 * s + 4 <= bytes.size(); i += 4 * s)
            if ((look(i) | look(i + s) | look(i + 2 * s) | look(i + 3 * s)) != 0) break;
    for (; i + gram_ <= bytes.size(); i += s)
        if (gramIndex_[keyAt(bytes, i)] != 0) return i;
    return i;
}

std::size_t WordSearch::find(std::string_view bytes, std::size_t from, std::uint32_t* all) const {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = nextGram(bytes, from); i + gram_ <= bytes.size(); i = nextGram(bytes, i + stride_)) {
        const WordsOfGram& grams = gramsInWords_[gramIndex_[keyAt(bytes, i)] - 1];
        if (!grams.alone &&
            !(i + gram_ < bytes.size() && grams.after[static_cast<unsigned char>(bytes[i + gram_])]) &&
            !(i > from && grams.before[static_cast<unsigned char>(bytes[i - 1])]))
            continue;
        // A word found here begins within the stride before i: any word
        // beginning before it would have been found at an earlier look.
        std::size_t first = std::string_view::npos;
        for (const GramInWord& in : grams.words) {
            if (in.at > i - from) continue;
            const std::size_t begin = i - in.at;
            const std::string& word = words_[in.word];
            // Different grams can share a key, so the whole word is compared. A word cut off by
            // the end of bytes compares unequal.
            if ((begin < first || all) && bytes.compare(begin, word.size(), word) == 0) {
                first = std::min(first, begin);
                if (all) *all |= std::uint32_t{1} << in.word;
            }
        }
        if (first != std::string_view::npos && !all) return first;
        found = std::min(found, first);
    }
    return found;
}

}  // namespace vexal
