#include "timing/run_log_facts.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "common/cp1252.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "courses/pulse_routines.h"
#include "devices/timer_lines.h"
#include "racefiles/race_file.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"
#include "reports/timing_log.h"

namespace vexal {

namespace {

constexpr int TxtFalseFinish = logtext::FalseFinish;
constexpr int TxtFalseStart = logtext::FalseStart;
constexpr int TxtAssigned = 3164;  // "Racer XbbbX Assigned previous start"
constexpr int TxtRunOne = 3170;    // "XbbbX -- Run 1 Time: XtttX"
constexpr int TxtRunTwo = 3171;    // "Run 2 Time: XtttX"
constexpr int TxtSameFinish = logtext::SameFinish;
constexpr int TxtStartWord = 5051;         // "Strt"
constexpr int TxtIntermediateWord = 5054;  // "Int", before the point's number
constexpr int TxtFinishWord = 5056;        // "Fini"
constexpr int TxtHeats[] = {7666, 7667, 7668};   // a heat decided after a DNS
constexpr int TxtGhostGate[] = {7669, 7673};      // the ghost racer put in a gate, taken out of it
constexpr int TxtRacerInGate = 7674;              // "XcccX: racer XbbbX put in the gate"
constexpr int TxtDueDnf = 7675;                   // "XcccX: racer XbbbX DNF due - ..."
constexpr int TxtTypedTime[] = {7690, 7691};      // a start or finish typed in the racer editor
constexpr int TxtCourseOrder = 7692;              // "XcccX: on course in the order the operator left - XoooX"
constexpr std::size_t kNewestKept = 4;

// The room of the next line among the newest kept: the oldest one's once
// they are four, at the end.
std::string& newestRoom(RunLogFacts& f) {
    if (f.newest.size() < kNewestKept) return f.newest.emplace_back();
    f.newest.push_back(std::move(f.newest.front()));
    f.newest.pop_front();
    return f.newest.back();
}

bool inBibRange(int bib) {
    return bib >= 1 && bib <= kMaxBib;
}

// The bib of a run-1 line ("XbbbX -- Run 1 Time: XtttX"), none for any
// other line.
std::optional<int> runOneBib(const Texts& texts, const std::string& line) {
    const std::vector<LoggedRun> runs = readLoggedRuns(texts, {line});
    if (runs.size() != 1) return std::nullopt;
    return runs.front().bib;
}

}  // namespace

int bibOfLogText(const std::string& line, const std::string& pattern) {
    const std::size_t at = pattern.find("XbbbX");
    if (at == std::string::npos) return -1;
    const std::string before = TrimStr(pattern.substr(0, at)), after = TrimStr(pattern.substr(at + 5));
    const std::string l = TrimStr(line);
    if (l.size() <= before.size() + after.size() || l.rfind(before, 0) != 0 ||
        l.compare(l.size() - after.size(), after.size(), after) != 0)
        return -1;
    const std::string bib = TrimStr(l.substr(before.size(), l.size() - before.size() - after.size()));
    if (bib.empty() || bib.size() > 3 ||
        !std::all_of(bib.begin(), bib.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(bib);
}

std::vector<int> bibsOfLogText(const std::string& line, const std::string& pattern) {
    // The text's words between its placeholders.
    std::vector<std::string> words;
    const std::string p = TrimStr(pattern);
    std::size_t from = 0;
    for (;;) {
        std::size_t at = p.find('X', from);
        while (at != std::string::npos &&
               !(at + 4 < p.size() && p[at + 4] == 'X' && std::islower(static_cast<unsigned char>(p[at + 1])) &&
                 std::islower(static_cast<unsigned char>(p[at + 2])) &&
                 std::islower(static_cast<unsigned char>(p[at + 3]))))
            at = p.find('X', at + 1);
        words.push_back(TrimStr(p.substr(from, at == std::string::npos ? std::string::npos : at - from)));
        if (at == std::string::npos) break;
        from = at + 5;
    }
    if (words.size() < 2) return {};
    const std::string l = TrimStr(line);
    std::size_t pos = 0;
    auto blanks = [&] {
        while (pos < l.size() && l[pos] == ' ') ++pos;
    };
    std::vector<int> bibs;
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (l.compare(pos, words[w].size(), words[w]) != 0) return {};
        pos += words[w].size();
        blanks();
        if (w + 1 == words.size()) break;
        std::size_t digits = 0;
        while (pos + digits < l.size() && std::isdigit(static_cast<unsigned char>(l[pos + digits]))) ++digits;
        if (digits < 1 || digits > 3) return {};
        bibs.push_back(std::stoi(l.substr(pos, digits)));
        pos += digits;
        blanks();
    }
    if (pos != l.size()) return {};
    return bibs;
}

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

namespace {

// The longest of the words a text holds between its placeholders ("XbbbX",
// "X###X"), without the blanks around it: a line of the text holds it.
std::string longestWord(const std::string& text) {
    std::string longest, word;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool placeholder = i + 4 < text.size() && text[i] == 'X' && text[i + 4] == 'X' &&
                                 std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                             text.begin() + static_cast<std::ptrdiff_t>(i) + 4, [](char c) {
                                                 return std::islower(static_cast<unsigned char>(c)) || c == '#';
                                             });
        if (i == text.size() || placeholder) {
            if (TrimStr(word).size() > longest.size()) longest = TrimStr(word);
            word.clear();
            i += placeholder ? 4 : 0;
            continue;
        }
        word += text[i];
    }
    return longest;
}

// The texts of the lines the facts are read from.
constexpr int kFactTexts[] = {
    TxtFalseFinish, TxtFalseStart, TxtAssigned, TxtSameFinish,
    TxtRunOne,      TxtHeats[0],     TxtHeats[1],     TxtHeats[2],     TxtGhostGate[0], TxtGhostGate[1],
    TxtRacerInGate, TxtDueDnf,       TxtTypedTime[0], TxtTypedTime[1], TxtCourseOrder,
};

}  // namespace

RunLogReader::RunLogReader(const Texts& texts, const RaceSettings& race)
    : texts_(texts), race_(race), path_(race.RaceFilePath) {
    auto p = std::make_shared<Patterns>();
    p->falseFinish = texts.ResText(TxtFalseFinish);
    p->falseStart = texts.ResText(TxtFalseStart);
    p->assigned = texts.ResText(TxtAssigned);
    p->sameFinish = texts.ResText(TxtSameFinish);
    const std::string runTwo = texts.ResText(TxtRunTwo);
    p->runTwo = TrimStr(runTwo.substr(0, runTwo.find("XtttX")));
    p->startMark = " " + texts.ResText(TxtStartWord) + " ";
    p->twoCourses = race.DualType > 0;
    p->oneWand = p->twoCourses && isSingleTriggerRace(race);
    p->blueChannel = TrimStr(race.ChannelCodes[kChanStart]);
    p->redChannel = TrimStr(race.ChannelCodes[kChanStart2]);
    p->startChannels = !isSingleTriggerRace(race) && !p->blueChannel.empty() && !p->redChannel.empty() &&
                       p->blueChannel != p->redChannel;
    p->run = race.CurRun;
    p->intCount = std::min<int>(race.IntCount, 5);
    for (int id : kFactTexts) p->textWord[id] = p->addAnchor(longestWord(texts.ResText(id)));
    // The timing points' words as a pulse's line has them: the start's, the
    // intermediates' (each its word and number), the finish's.
    for (int point = 0; point <= 6; ++point) {
        const std::string word = point == 0   ? texts.ResText(TxtStartWord)
                                 : point == 6 ? texts.ResText(TxtFinishWord)
                                              : texts.ResText(TxtIntermediateWord) + std::to_string(point);
        p->pointWord[static_cast<std::size_t>(point)] = p->addAnchor(" " + word + " ");
    }
    static_assert((std::size(kFactTexts) + 7) * Patterns::kMaxStride < 256, "a gram's index is one byte");
    static_assert(std::size(kFactTexts) + 7 <= 32, "a word is a bit of 32");
    p->indexAnchors();
    patterns_ = std::move(p);
}

std::shared_ptr<const RunLogFacts> RunLogReader::facts() {
    readOn();
    if (!now_) {
        // The lines still waiting are taken as the log's last.
        RunLogFacts f = settled_;
        f.whole = !failed_;
        const std::size_t first = waitingFirst_, second = (waitingFirst_ + 1) % waiting_.size();
        if (waitingCount_ == 2) {
            take(f, waiting_[first], waitingWords_[first], &waiting_[second], nullptr);
            take(f, waiting_[second], waitingWords_[second], nullptr, nullptr);
        } else if (waitingCount_ == 1) {
            take(f, waiting_[first], waitingWords_[first], nullptr, nullptr);
        }
        f.ending = readEndingPasses(texts_, race_, f);
        now_ = std::make_shared<const RunLogFacts>(std::move(f));
    }
    return now_;
}

std::optional<PutInGate> racerPutInGate(const Texts& texts, const RaceSettings& race, Course course) {
    RunLogReader reader(texts, race);
    return reader.facts()->run.newestPut[static_cast<std::size_t>(courseIndex(course))];
}

void RunLogReader::readOn() {
    std::uint64_t size = 0;
    std::string why;
    bool grew = false;
    const auto take = [this, &grew](std::string_view lines) {
        grew = true;
        takeLines(lines);
    };
    // A log that cannot be read gives the facts of what was read of it.
    if (!readLogLinesFrom(path_, offset_, take, &size, &why)) failed_ = true;
    if (size < offset_) {
        // The log was made anew: it is read from its beginning.
        offset_ = 0;
        settled_ = RunLogFacts{};
        waitingCount_ = 0;
        blanks_ = 0;
        grew = true;
        if (!readLogLinesFrom(path_, offset_, take, &size, &why)) failed_ = true;
    }
    if (grew || failed_) now_.reset();
}

void RunLogReader::takeLines(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        // The lines before the first that holds a word are taken at once.
        std::size_t line = at;
        if (plainRunsTaken()) {
            const std::size_t word = patterns_->firstWord(bytes, at);
            if (word != std::string_view::npos) {
                const std::size_t before = bytes.substr(at, word - at).rfind("\r\n");
                line = before == std::string_view::npos ? at : at + before + 2;
            } else {
                line = bytes.size();
            }
            if (line > at) pushPlain(bytes.substr(at, line - at));
            if (line == bytes.size()) break;
        }
        const std::size_t end = lineEndAt(bytes, line);
        const std::string_view text = bytes.substr(line, end - line);
        push(text, patterns_->wordsIn(text));
        at = end + 2;
    }
}

bool RunLogReader::plainRunsTaken() const {
    // A line of a pulse the wand started the Blue course with answers the
    // start, whatever words it holds: while a start waits for its answer
    // (or a line waiting may make one wait), every line is looked at.
    if (!patterns_->oneWand) return true;
    for (std::size_t k = 0; k < waitingCount_; ++k)
        if (waitingWords_[(waitingFirst_ + k) % waiting_.size()] != 0) return false;
    return settled_.wandLengths.empty();
}

// Lines holding none of the words, blank ones as empty lines: how many,
// and the only ones that count, the first two (the lines before them take
// them as the lines after) and the last six (the newest four taken and the
// two left waiting).
struct RunLogReader::PlainRun {
    static constexpr std::size_t kLast = kNewestKept + 2;
    std::uint64_t count = 0;
    std::array<std::string_view, 2> first;
    std::array<std::string_view, kLast> last;  // line i at i % kLast

    void add(std::string_view line) {
        if (count < first.size()) first[count] = line;
        last[count % kLast] = line;
        ++count;
    }
    void addEmpty(std::uint64_t n) {
        for (; n > 0 && count < first.size(); --n) add({});
        if (n > kLast) {
            count += n - kLast;
            n = kLast;
        }
        for (; n > 0; --n) add({});
    }
    // Line i: one of the first two or the last six.
    std::string_view at(std::uint64_t i) const { return i < first.size() ? first[i] : last[i % kLast]; }
};

void RunLogReader::pushPlain(std::string_view bytes) {
    // Back from the end: the blank lines the piece ends with (lines only
    // once a line follows them, see push), and the six lines before them.
    std::array<std::string_view, PlainRun::kLast> last;
    std::size_t lastCount = 0;
    std::uint64_t trailing = 0;
    std::size_t end = bytes.size();  // the lines before it are not looked at yet
    while (end > 0 && lastCount < last.size()) {
        const std::size_t cr = end - 2;
        const std::size_t before = bytes.substr(0, cr).rfind("\r\n");
        end = before == std::string_view::npos ? 0 : before + 2;
        const std::string_view line = bytes.substr(end, cr - end);
        const bool blank = TrimView(line).empty();
        if (blank && lastCount == 0) {
            ++trailing;
        } else {
            last[lastCount++] = blank ? std::string_view() : line;
        }
    }
    if (lastCount == 0) {
        blanks_ += trailing;
        return;
    }
    PlainRun run;
    run.addEmpty(blanks_);
    // Of the lines before those, the first two are looked at and the rest
    // counted.
    std::size_t at = 0;
    for (; at < end && run.count < run.first.size();) {
        const std::size_t cr = lineEndAt(bytes, at);
        const std::string_view line = bytes.substr(at, cr - at);
        run.add(TrimView(line).empty() ? std::string_view() : line);
        at = cr + 2;
    }
    run.count += logLineCount(bytes.substr(at, end - at));
    while (lastCount > 0) run.add(last[--lastCount]);
    blanks_ = trailing;
    pushPlainRun(run);
}

void RunLogReader::pushPlainRun(const PlainRun& run) {
    if (run.count <= run.first.size() + run.last.size()) {
        for (std::uint64_t i = 0; i < run.count; ++i) pushWaiting(run.at(i), 0);
        return;
    }
    // The first two take the lines waiting and wait in their place; of the
    // lines taken after them only the newest four are kept.
    pushWaiting(run.at(0), 0);
    pushWaiting(run.at(1), 0);
    settled_.lines += run.count - 2;
    for (std::uint64_t i = run.count - run.last.size(); i < run.count - 2; ++i)
        cp1252ToUtf8(run.at(i), newestRoom(settled_));
    waitingFirst_ = 0;
    for (std::size_t k = 0; k < 2; ++k) {
        cp1252ToUtf8(run.at(run.count - 2 + k), waiting_[k]);
        waitingWords_[k] = 0;
    }
}

void RunLogReader::push(std::string_view bytes, std::uint32_t words) {
    // Blank lines are taken only once a line follows them: the log's lines
    // end with its last line that is not blank.
    if (TrimView(bytes).empty()) {
        ++blanks_;
        return;
    }
    if (blanks_ > 0 && plainRunsTaken()) {
        PlainRun run;
        run.addEmpty(blanks_);
        pushPlainRun(run);
    } else {
        for (; blanks_ > 0; --blanks_) pushWaiting({}, 0);
    }
    blanks_ = 0;
    pushWaiting(bytes, words);
}

void RunLogReader::pushWaiting(std::string_view bytes, std::uint32_t words) {
    const std::size_t rooms = waiting_.size();
    const std::size_t room = (waitingFirst_ + waitingCount_) % rooms;
    cp1252ToUtf8(bytes, waiting_[room]);
    waitingWords_[room] = words;
    if (++waitingCount_ < rooms) return;
    take(settled_, waiting_[waitingFirst_], waitingWords_[waitingFirst_], &waiting_[(waitingFirst_ + 1) % rooms],
         &waiting_[(waitingFirst_ + 2) % rooms]);
    waitingFirst_ = (waitingFirst_ + 1) % rooms;
    --waitingCount_;
}

void RunLogReader::take(RunLogFacts& f, const std::string& line, std::uint32_t words, const std::string* next,
                        const std::string* afterNext) const {
    const std::uint64_t at = f.lines;
    takeWhole(f, line, next, words);
    if (words == 0) return;
    takeRun(f.run, at, line, words, next, afterNext);
    // In run 2 the run's lines begin after the newest racer's run of run 1
    // alone (a run-1 line with no run-2 line below it).
    if (patterns_->run == 2 && (words & patterns_->wordOf(TxtRunOne)) && runOneBib(texts_, line) &&
        !(next && TrimStr(*next).rfind(patterns_->runTwo, 0) == 0))
        f.run = RunFacts{};
}

void RunLogReader::takeWand(RunLogFacts& f, const std::string& line) const {
    // A line of a pulse the wand started the Blue course with answers
    // that start: its line begins with the pulse's.
    for (auto len = f.wandLengths.begin(); len != f.wandLengths.end();) {
        const auto size = len->first;
        ++len;
        if (size > line.size()) break;
        const auto pending = f.wandPending.find(std::string_view(line).substr(0, size));
        if (pending == f.wandPending.end()) continue;
        for (int bib : pending->second) {
            f.wandAnswered[bib] = true;
            f.wandPrefix.erase(bib);
        }
        f.wandPending.erase(pending);
        if (--f.wandLengths[size] == 0) f.wandLengths.erase(size);
    }
    const std::string& mark = patterns_->startMark;
    if (line.size() > mark.size() + 4 && line.compare(line.size() - 4 - mark.size(), mark.size(), mark) == 0) {
        const std::string field = line.substr(line.size() - 4);
        const std::string bibText = TrimStr(field);
        const bool digits = !bibText.empty() &&
                            std::all_of(bibText.begin(), bibText.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits && bibText.size() <= 3 && rightText(bibText, 4) == field) {
            const int bib = bibText == "000" ? 0 : std::stoi(bibText);
            if (bibText == "000" || std::to_string(bib) == bibText) {
                const std::string prefix = line.substr(0, line.size() - 4 - mark.size());
                // Only his newest start waits for its answer.
                if (const auto old = f.wandPrefix.find(bib); old != f.wandPrefix.end()) {
                    const auto it = f.wandPending.find(old->second);
                    auto& bibs = it->second;
                    bibs.erase(std::remove(bibs.begin(), bibs.end(), bib), bibs.end());
                    if (bibs.empty()) {
                        const std::size_t size = it->first.size();
                        f.wandPending.erase(it);
                        if (--f.wandLengths[size] == 0) f.wandLengths.erase(size);
                    }
                    f.wandPrefix.erase(old);
                }
                f.wandAnswered[bib] = false;
                f.wandPrefix[bib] = prefix;
                auto& bibs = f.wandPending[prefix];
                if (bibs.empty()) ++f.wandLengths[prefix.size()];
                bibs.push_back(bib);
            }
        }
    }
}

std::vector<LoggedRun> RunLogFacts::newestRuns() const {
    std::vector<const RunAt*> byLine;
    for (const auto& [bib, at] : newestRun) byLine.push_back(&at);
    std::sort(byLine.begin(), byLine.end(), [](const RunAt* a, const RunAt* b) { return a->at < b->at; });
    std::vector<LoggedRun> runs;
    for (const RunAt* at : byLine) runs.push_back(at->run);
    return runs;
}

void RunLogReader::takeWhole(RunLogFacts& f, const std::string& line, const std::string* next,
                             std::uint32_t words) const {
    const Patterns& p = *patterns_;
    if ((words & p.wordOf(TxtAssigned)) && f.lines >= 2 && bibOfLogText(line, p.assigned) >= 0)
        f.sameStart = std::array<std::string, 2>{*f.fromEnd(2), line};
    if (const int b = (words & p.wordOf(TxtFalseStart)) ? bibOfLogText(line, p.falseStart) : -1; b >= 0)
        f.newestFalseStart = b;
    if ((words & p.wordOf(TxtRunOne)) && runOneBib(texts_, line)) {
        const std::vector<LoggedRun> runs =
            readLoggedRuns(texts_, next ? std::vector<std::string>{line, *next} : std::vector<std::string>{line});
        if (runs.front().run == p.run) f.newestRun[runs.front().bib] = RunLogFacts::RunAt{f.lines, runs.front()};
    }
    if (p.oneWand) takeWand(f, line);
    newestRoom(f).assign(line);
    ++f.lines;
}

}  // namespace vexal

namespace vexal {

namespace {

// Whether the line is the row of dots a same start logs below its false start.
bool dotsLine(const std::string* line) {
    return line && TrimStr(*line) == std::string(35, '.');
}

void forgetBackFromFinish(RunFacts& r, int bib) {
    auto& back = r.backFromFinish;
    back.erase(std::remove_if(back.begin(), back.end(), [&](const BackFromFinish& b) { return b.bib == bib; }),
               back.end());
}

}  // namespace

// One line of the run as each fact reads it: what it says, read once. A
// text is read only from a line holding its word.
struct RunLogReader::Line {
    std::uint64_t at = 0;
    const std::string& text;
    std::uint32_t words = 0;
    const std::string* next;
    const std::string* afterNext;
    std::array<std::optional<int>, 7> points;  // the bib given each timing point's pulse
    std::optional<int> runOne;
    int falseStart = -1, falseFinish = -1;
    std::vector<int> sameFinish;
    std::optional<RacerInGateLine> put;
    std::optional<DnsHeatLine> heat;
    std::optional<GhostGateLine> ghost;
    std::optional<CourseOrderLine> order;
    std::optional<TypedTimeLine> typed;
    std::optional<DueDnfLine> due;

    const std::optional<int>& started() const { return points[0]; }
    const std::optional<int>& finished() const { return points[6]; }
};

void RunLogReader::takeRun(RunFacts& r, std::uint64_t at, const std::string& line, std::uint32_t words,
                           const std::string* next, const std::string* afterNext) const {
    const Patterns& p = *patterns_;
    const auto holds = [&](int textId) { return (words & p.wordOf(textId)) != 0; };
    Line l{.at = at, .text = line, .words = words, .next = next, .afterNext = afterNext};
    for (std::size_t point = 0; point < l.points.size(); ++point)
        if (words & p.pointWord[point]) l.points[point] = pulseLogBib(texts_, line, static_cast<int>(point));
    if (holds(TxtRunOne)) l.runOne = runOneBib(texts_, line);
    if (holds(TxtFalseStart)) l.falseStart = bibOfLogText(line, p.falseStart);
    if (holds(TxtFalseFinish)) l.falseFinish = bibOfLogText(line, p.falseFinish);
    if (holds(TxtSameFinish)) l.sameFinish = bibsOfLogText(line, p.sameFinish);
    if (holds(TxtRacerInGate)) l.put = readRacerInGateLogLine(texts_, line);
    if (holds(TxtHeats[0]) || holds(TxtHeats[1]) || holds(TxtHeats[2])) l.heat = readDnsHeatLine(texts_, line);
    if (holds(TxtGhostGate[0]) || holds(TxtGhostGate[1])) l.ghost = readGhostGateLogLine(texts_, line);
    if (holds(TxtCourseOrder)) l.order = readCourseOrderLogLine(texts_, line);
    if (holds(TxtTypedTime[0]) || holds(TxtTypedTime[1])) l.typed = readTypedTimeLogLine(texts_, line);
    if (p.oneWand && holds(TxtDueDnf)) l.due = readDueDnfLogLine(texts_, line);
    if (p.twoCourses) takeGhost(r, l);
    takePuts(r, l);
    takeFalseStart(r, l);
    takeStart(r, l);
    takeBackFromFinish(r, l);
    takeOrder(r, l);
    takeHeat(r, l);
    if (p.oneWand) takeDue(r, l);
    takeTyped(r, l);
}

void RunLogReader::takePuts(RunFacts& r, const Line& l) const {
    // The racers put in a gate, and whether each started since.
    if (l.started()) {
        for (std::size_t k = 0; k < 2; ++k) {
            if (const auto it = r.puts[k].find(*l.started()); it != r.puts[k].end()) it->second.startedSince = true;
            if (r.newestPut[k] && r.newestPut[k]->bib == *l.started()) r.newestPut[k]->startedSince = true;
        }
    }
    if (!l.put) return;
    PutInGate in;
    in.bib = l.put->bib;
    if (const auto before = r.newestStart.find(l.put->bib); before != r.newestStart.end())
        in.startBefore = TimeToSecs(PulseTimeOfDay(race_, before->second.line));
    const auto k = static_cast<std::size_t>(courseIndex(l.put->course));
    r.waitingIn[l.put->bib] = l.put->course;
    r.puts[k][l.put->bib] = in;
    r.newestPut[k] = in;
}

void RunLogReader::takeFalseStart(RunFacts& r, const Line& l) const {
    // The false starts, each with the start line it took back; a same
    // start's (its row of dots, then the racer assigned the start) is none.
    const bool sameStart = dotsLine(l.next) && l.afterNext && bibOfLogText(*l.afterNext, patterns_->assigned) >= 0;
    if (l.falseStart < 0 || l.falseStart > kMaxBib || sameStart) return;
    LoggedFalseStart fs;
    fs.bib = l.falseStart;
    if (l.falseStart == 0) fs.ghostCourse = r.ghostCourse;
    fs.at = l.at;
    if (const auto before = r.newestStart.find(l.falseStart); before != r.newestStart.end()) {
        fs.startAt = before->second.at;
        fs.startLine = before->second.line;
    }
    r.falseStarts.push_back(std::move(fs));
}

void RunLogReader::takeStart(RunFacts& r, const Line& l) const {
    // Each racer's newest start, and the course its channel names.
    const Patterns& p = *patterns_;
    if (l.finished()) r.waitingIn.erase(*l.finished());
    if (!l.started() || *l.started() < 0 || *l.started() > kMaxBib) return;
    RunFacts::StartLine& start = r.newestStart[*l.started()];
    start = RunFacts::StartLine{l.at, l.text, std::nullopt};
    if (const auto waiting = r.waitingIn.find(*l.started()); waiting != r.waitingIn.end()) {
        start.putBefore = waiting->second;
        r.waitingIn.erase(waiting);
    }
    if (!p.startChannels || !inBibRange(*l.started())) return;
    const std::string channel = TrimStr(PulseChannel(race_, l.text));
    if (channel == p.blueChannel) {
        r.startChannel[*l.started()] = Course::Blue;
    } else if (channel == p.redChannel) {
        r.startChannel[*l.started()] = Course::Red;
    }
}

void RunLogReader::takeBackFromFinish(RunFacts& r, const Line& l) const {
    // The racers back on course from the finish, each with his run's row.
    if (inBibRange(l.falseFinish)) {
        forgetBackFromFinish(r, l.falseFinish);
        r.backFromFinish.push_back({l.falseFinish, r.runShown[l.falseFinish] == "DNF"});
    } else if (l.sameFinish.size() == 2 && inBibRange(l.sameFinish[0])) {
        forgetBackFromFinish(r, l.sameFinish[0]);
        r.backFromFinish.push_back({l.sameFinish[0], r.runShown[l.sameFinish[0]] == "DNF", l.sameFinish[1]});
    } else if (l.runOne) {
        // In run 2 the racer's run is the line below his run-1 line.
        std::optional<std::string> shown;
        if (patterns_->run != 2) {
            shown = readLoggedRuns(texts_, {l.text}).front().shown;
        } else if (l.next) {
            const std::vector<LoggedRun> both = readLoggedRuns(texts_, {l.text, *l.next});
            if (both.size() == 1 && both.front().run == 2) shown = both.front().shown;
        }
        if (shown) {
            r.runShown[*l.runOne] = TrimStr(*shown);
            forgetBackFromFinish(r, *l.runOne);
        }
    } else {
        // Started again (after his false start) or sent back to the gate.
        if (l.started() && *l.started() >= 1) forgetBackFromFinish(r, *l.started());
        if (l.falseStart >= 1) forgetBackFromFinish(r, l.falseStart);
    }
}

void RunLogReader::takeOrder(RunFacts& r, const Line& l) const {
    // The order the operator's newest move left each course in, and who
    // was named since.
    if (l.order) {
        const auto k = static_cast<std::size_t>(courseIndex(l.order->course));
        r.order[k] = l.order;
        r.namedSinceOrder[k].clear();
        return;
    }
    std::vector<int> named;
    for (const std::optional<int>& b : l.points)
        if (b) named.push_back(*b);
    if (l.put) named.push_back(l.put->bib);
    if (l.falseFinish >= 1) named.push_back(l.falseFinish);
    if (!l.sameFinish.empty()) named.push_back(l.sameFinish[0]);
    for (std::size_t k = 0; k < 2; ++k)
        if (r.order[k]) r.namedSinceOrder[k].insert(named.begin(), named.end());
}

void RunLogReader::takeHeat(RunFacts& r, const Line& l) const {
    // The heats decided after a DNS; the newest of a racer or the ghost
    // racer put in a course's gate and a heat of it.
    if (l.heat) {
        r.heats.push_back(*l.heat);
        r.reversedDns[static_cast<std::size_t>(courseIndex(l.heat->course))] =
            l.heat->reverse ? l.heat : std::optional<DnsHeatLine>{};
        if (!l.heat->reverse && !l.heat->bye) r.ghostCourse = l.heat->course;
    }
    if (l.put) r.reversedDns[static_cast<std::size_t>(courseIndex(l.put->course))].reset();
    if (l.ghost) {
        r.reversedDns[static_cast<std::size_t>(courseIndex(l.ghost->course))].reset();
        if (l.ghost->inGate) r.ghostCourse = l.ghost->course;
    }
}

void RunLogReader::takeDue(RunFacts& r, const Line& l) const {
    // The DNFs left due and not given since.
    if (l.due && l.due->bib >= 1) {
        r.dues.push_back({*l.due, TrimStr(l.text)});
    } else if (l.finished() || l.runOne) {
        std::erase_if(r.dues, [&](const DueDnf& d) { return d.racer.bib == l.finished() || d.racer.bib == l.runOne; });
    }
}

void RunLogReader::takeTyped(RunFacts& r, const Line& l) const {
    // The newest time typed in the racer editor, and whether a pass took it.
    if (l.typed) {
        r.typed = l.typed;
        r.typedTaken = false;
    } else if (r.typed && (r.typed->finish ? l.finished() : l.started()) == r.typed->bib) {
        r.typedTaken = true;
    }
}

void RunLogReader::takeGhost(RunFacts& r, const Line& l) const {
    // The operator's ghost command, and a heat decided after a DNS, put the
    // ghost racer into a gate; the log's line says so. A reversed DNS puts
    // no ghost racer in a gate; a bye takes him out of the heat. He leaves
    // the gate by a start of his own and comes back to it by his false
    // start; no record holds either.
    if (l.heat && !l.heat->reverse) {
        r.ghost.reset();
        if (l.heat->bye) return;
        r.ghost = GhostFacts{};
        r.ghost->course = l.heat->course;
        r.ghost->heat = l.heat;
        r.ghost->heatAt = l.at;
        return;
    }
    const auto& gateLine = l.ghost;
    if (gateLine && gateLine->inGate) {
        r.ghost = GhostFacts{};
        r.ghost->course = gateLine->course;
        return;
    }
    if (!r.ghost) return;
    GhostFacts& g = *r.ghost;
    if (l.started() == 0) {
        // His start is among the course's; on course, he goes back among
        // the racers there, in the order they reached his section.
        g.startLine = l.text;
        g.onCourse = true;
        g.section = 0;
        g.arrivalLine = l.text;
    } else if (l.falseStart == 0) {
        g.startLine.reset();
        g.outOfGate = false;
    } else if (gateLine && !gateLine->inGate && gateLine->course == g.course && !g.startLine) {
        // His DNS while he stood in the gate.
        g.outOfGate = true;
    } else if (!g.startLine || !g.onCourse) {
        return;
    } else if (l.finished() == 0 || ((l.words & patterns_->wordOf(TxtRunOne)) && [&] {
                   const std::vector<LoggedRun> runs = readLoggedRuns(texts_, {TrimStr(l.text)});
                   return runs.size() == 1 && runs.front().bib == 0;
               }())) {
        // On course he passes the timing points and leaves by his finish or
        // his DNF (its run lines, with bib "000").
        g.onCourse = false;
    } else {
        for (int n = 1; n <= patterns_->intCount; ++n)
            if (l.points[static_cast<std::size_t>(n)] == 0) {
                g.section = n;
                g.arrivalLine = l.text;
            }
    }
}

}  // namespace vexal
