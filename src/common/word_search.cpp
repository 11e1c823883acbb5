#include "common/word_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

#if defined(__GNUC__) && defined(__x86_64__)
#define VEXAL_WIDE_WORDS 1
#include <immintrin.h>
#endif

namespace vexal {

namespace {

#ifdef VEXAL_WIDE_WORDS
// Where the wide look ended: the byte its blocks ended at, or whether take
// asked it to stop.
struct WideEnd {
    std::size_t at = 0;
    bool stopped = false;
};

// The buckets whose words have, at the k-th byte, the low half and the
// high half of the byte each of the 32 places has there (the tables of the
// k-th byte in both 128-bit halves of low and high).
__attribute__((target("avx2"), always_inline)) inline __m256i bucketsOfByte(const char* b, __m256i low, __m256i high) {
    const __m256i halves = _mm256_set1_epi8(0x0F);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    return _mm256_and_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(v, halves)),
                            _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), halves)));
}

__attribute__((target("avx2"), always_inline)) inline __m256i bothHalves(const std::array<std::uint8_t, 16>& t) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data())));
}

// From byte `at` on, 32 places at a time while 34 bytes are left (each
// place's first three bytes are loaded): the buckets of each place whose
// three bytes have the halves of a bucket's words there go to take(place,
// buckets), which says whether to stop.
template <class Take>
__attribute__((target("avx2"))) WideEnd wideBlocks(std::string_view bytes, std::size_t at,
                                                   const std::array<std::array<std::uint8_t, 16>, 3>& low,
                                                   const std::array<std::array<std::uint8_t, 16>, 3>& high,
                                                   Take&& take) {
    const char* b = bytes.data();
    const __m256i none = _mm256_setzero_si256();
    const __m256i low0 = bothHalves(low[0]), high0 = bothHalves(high[0]);
    const __m256i low1 = bothHalves(low[1]), high1 = bothHalves(high[1]);
    const __m256i low2 = bothHalves(low[2]), high2 = bothHalves(high[2]);
    const auto bucketsAt = [&](std::size_t from) __attribute__((target("avx2"))) {
        return _mm256_and_si256(
            _mm256_and_si256(bucketsOfByte(b + from, low0, high0), bucketsOfByte(b + from + 1, low1, high1)),
            bucketsOfByte(b + from + 2, low2, high2));
    };
    alignas(32) std::uint8_t placeBuckets[32];
    const auto takePlaces = [&](std::size_t from, __m256i buckets) __attribute__((target("avx2"))) {
        auto places = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(buckets, none)));
        if (places == 0) return false;
        _mm256_store_si256(reinterpret_cast<__m256i*>(placeBuckets), buckets);
        for (; places != 0; places &= places - 1) {
            const auto i = static_cast<std::size_t>(std::countr_zero(places));
            if (take(from + i, placeBuckets[i])) return true;
        }
        return false;
    };
    // Two blocks at a time: most hold no place of a bucket.
    for (; at + 66 <= bytes.size(); at += 64) {
        const __m256i first = bucketsAt(at), second = bucketsAt(at + 32);
        if (_mm256_testz_si256(_mm256_or_si256(first, second), _mm256_or_si256(first, second))) continue;
        if (takePlaces(at, first) || takePlaces(at + 32, second)) return {at, true};
    }
    for (; at + 34 <= bytes.size(); at += 32)
        if (takePlaces(at, bucketsAt(at))) return {at, true};
    return {at, false};
}
#endif

}  // namespace

WordSearch::WordSearch(std::vector<std::string> words) : words_(std::move(words)) {
    if (words_.size() > kMostWords) throw std::length_error("a word search holds at most 31 words");
    std::size_t shortest = kMaxStride + gram_;
    for (const std::string& word : words_) {
        if (word.size() < 2) throw std::invalid_argument("a word searched for holds two bytes or more");
        shortest = std::min(shortest, word.size());
    }
    indexSampled(shortest);
    indexWide();
    wide_ = wideWayHere();
}

void WordSearch::indexSampled(std::size_t shortest) {
    // Each gram at one of a word's first stride places.
    gram_ = std::min<std::size_t>(3, shortest);
    gramMask_ = gram_ == 3 ? 0xFFFFFF : 0xFFFF;
    stride_ = std::min(kMaxStride, shortest - gram_ + 1);
    for (std::size_t w = 0; w < words_.size(); ++w) {
        const std::string& word = words_[w];
        for (std::size_t at = 0; at < stride_; ++at) {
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

void WordSearch::indexWide() {
    // Words of one first byte share a bucket, which keeps
    // that byte exact for it (the blank before a timing point's word, say);
    // the smallest buckets share one while there are more than eight.
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t w = 0; w < words_.size(); ++w) {
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&](const auto& g) { return words_[g.front()][0] == words_[w][0]; });
        if (same == groups.end()) same = groups.insert(groups.end(), std::vector<std::size_t>());
        same->push_back(w);
    }
    while (groups.size() > kBuckets) {
        std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
        auto& smaller = groups[groups.size() - 2];
        smaller.insert(smaller.end(), groups.back().begin(), groups.back().end());
        groups.pop_back();
    }
    for (std::size_t b = 0; b < groups.size(); ++b) {
        const auto bucket = static_cast<std::uint8_t>(1u << b);
        buckets_[b] = groups[b];
        for (const std::size_t w : groups[b])
            for (std::size_t k = 0; k < gram_; ++k) {
                const auto c = static_cast<unsigned char>(words_[w][k]);
                low_[k][c & 0x0F] |= bucket;
                high_[k][c >> 4] |= bucket;
            }
    }
    for (std::size_t k = gram_; k < 3; ++k) {
        low_[k].fill(0xFF);
        high_[k].fill(0xFF);
    }
}

bool WordSearch::wideWayHere() {
#ifdef VEXAL_WIDE_WORDS
    static const bool here = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return here;
#else
    return false;
#endif
}

std::size_t WordSearch::keyAt(std::string_view bytes, std::size_t at) const {
    std::uint32_t v = 0;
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
    if (std::endian::native == std::endian::little)
        for (; i + 3 * s + 4 <= bytes.size(); i += 4 * s)
            if ((look(i) | look(i + s) | look(i + 2 * s) | look(i + 3 * s)) != 0) break;
    for (; i + gram_ <= bytes.size(); i += s)
        if (gramIndex_[keyAt(bytes, i)] != 0) return i;
    return i;
}

std::size_t WordSearch::findSampled(std::string_view bytes, std::size_t from, std::uint32_t* all) const {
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

bool WordSearch::wordAt(std::string_view bytes, std::size_t at, std::uint8_t buckets, std::uint32_t* all,
                        std::size_t& first) const {
    bool found = false;
    for (; buckets != 0; buckets &= static_cast<std::uint8_t>(buckets - 1)) {
        for (const std::size_t w : buckets_[static_cast<std::size_t>(std::countr_zero(buckets))]) {
            const std::string& word = words_[w];
            if (bytes.compare(at, word.size(), word) != 0) continue;
            found = true;
            first = std::min(first, at);
            if (!all) return true;
            *all |= std::uint32_t{1} << w;
        }
    }
    return found;
}

std::size_t WordSearch::findWide(std::string_view bytes, std::size_t from, std::uint32_t* all) const {
    std::size_t first = std::string_view::npos;
    std::size_t tail = from;
#ifdef VEXAL_WIDE_WORDS
    if (wideWayHere()) {
        const WideEnd end = wideBlocks(bytes, from, low_, high_, [&](std::size_t at, std::uint8_t buckets) {
            return wordAt(bytes, at, buckets, all, first) && !all;
        });
        if (end.stopped) return first;
        tail = end.at;
    }
#endif
    return std::min(first, findSampled(bytes, tail, all));
}

}  // namespace vexal
