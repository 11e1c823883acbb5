#include "timing/run_log_facts.h"

#include <algorithm>
#include <cctype>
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
constexpr int TxtRunTwo = 3171;    // "Run 2 Time: XtttX"
constexpr int TxtSameFinish = logtext::SameFinish;
constexpr int TxtStartWord = 5051;  // "Strt"
constexpr std::size_t kNewestKept = 4;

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
    // Words of which every line a fact is read from holds one: the longest
    // word of each such line's text, and the words of the timing points a
    // pulse's line ends with. Most of a long log is prints and notes that
    // hold none; they name no racer and are passed over at the cost of a
    // look at every stride-th pair of characters: a word of stride + 1
    // characters or more that a line holds covers one such pair, at one of
    // its first stride places, and the pair leads to the word.
    std::vector<std::string> anchors;
    std::size_t stride = 1;
    // A word holding a pair at a place, and the character after the pair
    // in it (the word's first character when the pair ends it: a line
    // holding the word holds that too).
    struct PairInWord {
        std::size_t word = 0, at = 0;
        std::size_t third = 0;
        char thirdByte = 0;
    };
    std::vector<std::vector<PairInWord>> pairsInWords;
    // By a pair of characters: 1 + its place in pairsInWords, 0 for a pair
    // at none of the words' first places.
    std::vector<std::uint8_t> pairIndex = std::vector<std::uint8_t>(1 << 16);
    static constexpr std::size_t kMaxStride = 8;

    void addAnchor(std::string word) {
        if (word.size() < 2 || std::find(anchors.begin(), anchors.end(), word) != anchors.end()) return;
        anchors.push_back(std::move(word));
    }
    // Once every word is added.
    void indexAnchors() {
        stride = kMaxStride;
        for (const std::string& word : anchors) stride = std::min(stride, word.size() - 1);
        for (std::size_t w = 0; w < anchors.size(); ++w) {
            for (std::size_t at = 0; at < stride; ++at) {
                std::uint8_t& index = pairIndex[pairOf(anchors[w], at)];
                if (index == 0) {
                    pairsInWords.emplace_back();
                    index = static_cast<std::uint8_t>(pairsInWords.size());
                }
                const bool inside = at + 2 < anchors[w].size();
                pairsInWords[index - 1].push_back(
                    {w, at, inside ? at + 2 : 0, anchors[w][inside ? at + 2 : 0]});
            }
        }
    }
    static std::size_t pairOf(std::string_view text, std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(text[at])) << 8 |
               static_cast<unsigned char>(text[at + 1]);
    }
    // Whether the line holds none of the words.
    bool plain(std::string_view line) const {
        for (std::size_t i = 0; i + 1 < line.size(); i += stride) {
            const std::uint8_t index = pairIndex[pairOf(line, i)];
            if (index == 0) continue;
            for (const PairInWord& in : pairsInWords[index - 1]) {
                if (in.at > i) continue;
                const std::size_t from = i - in.at;
                const std::string& word = anchors[in.word];
                if (from + word.size() <= line.size() && line[from + in.third] == in.thirdByte &&
                    line.compare(from, word.size(), word) == 0)
                    return false;
            }
        }
        return true;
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
    3170,                                              // a racer's run 1
    7666,           7667,          7668,               // a heat decided after a DNS
    7669,           7673,          7674,               // the ghost racer and a racer in or out of a gate
    7675,           7690,          7691,        7692,  // a DNF due, a typed time, the operator's order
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
    for (int id : kFactTexts) p->addAnchor(longestWord(texts.ResText(id)));
    p->addAnchor(" " + texts.ResText(TxtStartWord) + " ");
    p->addAnchor(" " + texts.ResText(5054));  // an intermediate's, before its number
    p->addAnchor(" " + texts.ResText(5056) + " ");
    static_assert((std::size(kFactTexts) + 3) * Patterns::kMaxStride < 256, "a pair's index is one byte");
    p->indexAnchors();
    patterns_ = std::move(p);
}

std::shared_ptr<const RunLogFacts> RunLogReader::facts() {
    readOn();
    if (!now_) {
        // The lines still waiting are taken as the log's last.
        RunLogFacts f = settled_;
        f.whole = !failed_;
        const std::string& first = waiting_[waitingFirst_];
        const std::string& second = waiting_[(waitingFirst_ + 1) % waiting_.size()];
        if (waitingCount_ == 2) {
            take(f, first, &second, nullptr);
            take(f, second, nullptr, nullptr);
        } else if (waitingCount_ == 1) {
            take(f, first, nullptr, nullptr);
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
    const auto take = [this, &grew](std::string_view line) {
        grew = true;
        push(line);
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

void RunLogReader::push(std::string_view bytes) {
    // Blank lines are taken only once a line follows them: the log's lines
    // end with its last line that is not blank.
    if (TrimView(bytes).empty()) {
        ++blanks_;
        return;
    }
    for (; blanks_ > 0; --blanks_) pushWaiting({});
    pushWaiting(bytes);
}

void RunLogReader::pushWaiting(std::string_view bytes) {
    const std::size_t rooms = waiting_.size();
    cp1252ToUtf8(bytes, waiting_[(waitingFirst_ + waitingCount_) % rooms]);
    if (++waitingCount_ < rooms) return;
    take(settled_, waiting_[waitingFirst_], &waiting_[(waitingFirst_ + 1) % rooms],
         &waiting_[(waitingFirst_ + 2) % rooms]);
    waitingFirst_ = (waitingFirst_ + 1) % rooms;
    --waitingCount_;
}

void RunLogReader::take(RunLogFacts& f, const std::string& line, const std::string* next,
                        const std::string* afterNext) const {
    const std::uint64_t at = f.lines;
    const bool plain = patterns_->plain(line);
    takeWhole(f, line, next, plain);
    if (plain) return;
    takeRun(f.run, at, line, next, afterNext);
    // In run 2 the run's lines begin after the newest racer's run of run 1
    // alone (a run-1 line with no run-2 line below it).
    if (patterns_->run == 2 && runOneBib(texts_, line) && !(next && TrimStr(*next).rfind(patterns_->runTwo, 0) == 0))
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

void RunLogReader::takeWhole(RunLogFacts& f, const std::string& line, const std::string* next, bool plain) const {
    const Patterns& p = *patterns_;
    if (!plain && f.lines >= 2 && bibOfLogText(line, p.assigned) >= 0)
        f.sameStart = std::array<std::string, 2>{*f.fromEnd(2), line};
    if (const int b = plain ? -1 : bibOfLogText(line, p.falseStart); b >= 0) f.newestFalseStart = b;
    if (!plain && runOneBib(texts_, line)) {
        const std::vector<LoggedRun> runs =
            readLoggedRuns(texts_, next ? std::vector<std::string>{line, *next} : std::vector<std::string>{line});
        if (runs.front().run == p.run) f.newestRun[runs.front().bib] = RunLogFacts::RunAt{f.lines, runs.front()};
    }
    if (p.oneWand) takeWand(f, line);
    if (f.newest.size() == kNewestKept) {
        // The oldest kept line's room takes the new one.
        f.newest.push_back(std::move(f.newest.front().assign(line)));
        f.newest.pop_front();
    } else {
        f.newest.push_back(line);
    }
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

// One line of the run as each fact reads it: what it says, read once.
struct RunLogReader::Line {
    std::uint64_t at = 0;
    const std::string& text;
    const std::string* next;
    const std::string* afterNext;
    std::optional<int> started, finished, runOne;
    int falseStart = -1, falseFinish = -1;
    std::vector<int> sameFinish;
    std::optional<RacerInGateLine> put;
    std::optional<DnsHeatLine> heat;
    std::optional<GhostGateLine> ghost;
};

void RunLogReader::takeRun(RunFacts& r, std::uint64_t at, const std::string& line, const std::string* next,
                           const std::string* afterNext) const {
    const Patterns& p = *patterns_;
    const Line l{.at = at,
                 .text = line,
                 .next = next,
                 .afterNext = afterNext,
                 .started = pulseLogBib(texts_, line, 0),
                 .finished = pulseLogBib(texts_, line, 6),
                 .runOne = runOneBib(texts_, line),
                 .falseStart = bibOfLogText(line, p.falseStart),
                 .falseFinish = bibOfLogText(line, p.falseFinish),
                 .sameFinish = bibsOfLogText(line, p.sameFinish),
                 .put = readRacerInGateLogLine(texts_, line),
                 .heat = readDnsHeatLine(texts_, line),
                 .ghost = readGhostGateLogLine(texts_, line)};
    if (p.twoCourses) takeGhost(r, at, line);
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
    if (l.started) {
        for (std::size_t k = 0; k < 2; ++k) {
            if (const auto it = r.puts[k].find(*l.started); it != r.puts[k].end()) it->second.startedSince = true;
            if (r.newestPut[k] && r.newestPut[k]->bib == *l.started) r.newestPut[k]->startedSince = true;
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
    if (l.finished) r.waitingIn.erase(*l.finished);
    if (!l.started || *l.started < 0 || *l.started > kMaxBib) return;
    RunFacts::StartLine& start = r.newestStart[*l.started];
    start = RunFacts::StartLine{l.at, l.text, std::nullopt};
    if (const auto waiting = r.waitingIn.find(*l.started); waiting != r.waitingIn.end()) {
        start.putBefore = waiting->second;
        r.waitingIn.erase(waiting);
    }
    if (!p.startChannels || !inBibRange(*l.started)) return;
    const std::string channel = TrimStr(PulseChannel(race_, l.text));
    if (channel == p.blueChannel) {
        r.startChannel[*l.started] = Course::Blue;
    } else if (channel == p.redChannel) {
        r.startChannel[*l.started] = Course::Red;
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
        if (l.started && *l.started >= 1) forgetBackFromFinish(r, *l.started);
        if (l.falseStart >= 1) forgetBackFromFinish(r, l.falseStart);
    }
}

void RunLogReader::takeOrder(RunFacts& r, const Line& l) const {
    // The order the operator's newest move left each course in, and who
    // was named since.
    if (auto order = readCourseOrderLogLine(texts_, l.text)) {
        const auto k = static_cast<std::size_t>(courseIndex(order->course));
        r.order[k] = std::move(order);
        r.namedSinceOrder[k].clear();
        return;
    }
    std::vector<int> named;
    for (int point = 0; point <= 6; ++point)
        if (const std::optional<int> b = pulseLogBib(texts_, l.text, point)) named.push_back(*b);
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
    if (const auto due = readDueDnfLogLine(texts_, l.text); due && due->bib >= 1) {
        r.dues.push_back({*due, TrimStr(l.text)});
    } else if (l.finished || l.runOne) {
        std::erase_if(r.dues, [&](const DueDnf& d) { return d.racer.bib == l.finished || d.racer.bib == l.runOne; });
    }
}

void RunLogReader::takeTyped(RunFacts& r, const Line& l) const {
    // The newest time typed in the racer editor, and whether a pass took it.
    if (auto typed = readTypedTimeLogLine(texts_, l.text)) {
        r.typed = std::move(typed);
        r.typedTaken = false;
    } else if (r.typed && pulseLogBib(texts_, l.text, r.typed->finish ? 6 : 0) == r.typed->bib) {
        r.typedTaken = true;
    }
}

void RunLogReader::takeGhost(RunFacts& r, std::uint64_t at, const std::string& line) const {
    // The operator's ghost command, and a heat decided after a DNS, put the
    // ghost racer into a gate; the log's line says so. A reversed DNS puts
    // no ghost racer in a gate; a bye takes him out of the heat. He leaves
    // the gate by a start of his own and comes back to it by his false
    // start; no record holds either.
    if (const auto heat = readDnsHeatLine(texts_, line); heat && !heat->reverse) {
        r.ghost.reset();
        if (heat->bye) return;
        r.ghost = GhostFacts{};
        r.ghost->course = heat->course;
        r.ghost->heat = heat;
        r.ghost->heatAt = at;
        return;
    }
    const auto gateLine = readGhostGateLogLine(texts_, line);
    if (gateLine && gateLine->inGate) {
        r.ghost = GhostFacts{};
        r.ghost->course = gateLine->course;
        return;
    }
    if (!r.ghost) return;
    GhostFacts& g = *r.ghost;
    if (pulseLogBib(texts_, line, 0) == 0) {
        // His start is among the course's; on course, he goes back among
        // the racers there, in the order they reached his section.
        g.startLine = line;
        g.onCourse = true;
        g.section = 0;
        g.arrivalLine = line;
    } else if (bibOfLogText(TrimStr(line), patterns_->falseStart) == 0) {
        g.startLine.reset();
        g.outOfGate = false;
    } else if (gateLine && !gateLine->inGate && gateLine->course == g.course && !g.startLine) {
        // His DNS while he stood in the gate.
        g.outOfGate = true;
    } else if (!g.startLine || !g.onCourse) {
        return;
    } else if (pulseLogBib(texts_, line, 6) == 0 || [&] {
                   const std::vector<LoggedRun> runs = readLoggedRuns(texts_, {TrimStr(line)});
                   return runs.size() == 1 && runs.front().bib == 0;
               }()) {
        // On course he passes the timing points and leaves by his finish or
        // his DNF (its run lines, with bib "000").
        g.onCourse = false;
    } else {
        for (int n = 1; n <= patterns_->intCount; ++n)
            if (pulseLogBib(texts_, line, n) == 0) {
                g.section = n;
                g.arrivalLine = line;
            }
    }
}

}  // namespace vexal
