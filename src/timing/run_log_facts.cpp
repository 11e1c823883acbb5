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
#include "timing/run_log_patterns.h"

namespace vexal {

namespace {

constexpr std::size_t kNewestKept = 4;

// The room of the next line among the newest kept: the oldest one's once
// they are four, at the end.
std::string& newestRoom(RunLogFacts& f) {
    if (f.newest.size() < kNewestKept) return f.newest.emplace_back();
    f.newest.push_back(std::move(f.newest.front()));
    f.newest.pop_front();
    return f.newest.back();
}

}  // namespace

std::optional<int> runOneBib(const Texts& texts, const std::string& line) {
    const std::vector<LoggedRun> runs = readLoggedRuns(texts, {line});
    if (runs.size() != 1) return std::nullopt;
    return runs.front().bib;
}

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
    static_assert(std::size(kFactTexts) + 7 <= WordSearch::kMostWords, "a word is a bit of the search's");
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
        std::size_t line = bytes.size();
        const std::size_t word = patterns_->firstWord(bytes, at);
        if (word != std::string_view::npos) {
            const std::size_t before = bytes.substr(at, word - at).rfind("\r\n");
            line = before == std::string_view::npos ? at : at + before + 2;
        }
        if (line > at) pushPlain(bytes.substr(at, line - at));
        if (line == bytes.size()) break;
        const std::size_t end = lineEndAt(bytes, line);
        const std::string_view text = bytes.substr(line, end - line);
        push(text, patterns_->wordsIn(text));
        at = end + 2;
    }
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
    if (blanks_ > 0) {
        PlainRun run;
        run.addEmpty(blanks_);
        pushPlainRun(run);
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
    if (const int b = (words & p.wordOf(TxtFalseStart)) ? bibOfLogText(line, p.falseStart) : -1; b >= 0)
        f.newestFalseStart = b;
    if ((words & p.wordOf(TxtRunOne)) && runOneBib(texts_, line)) {
        const std::vector<LoggedRun> runs =
            readLoggedRuns(texts_, next ? std::vector<std::string>{line, *next} : std::vector<std::string>{line});
        if (runs.front().run == p.run) f.newestRun[runs.front().bib] = RunLogFacts::RunAt{f.lines, runs.front()};
    }
    newestRoom(f).assign(line);
    ++f.lines;
}

}  // namespace vexal
