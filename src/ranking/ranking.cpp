#include "ranking/ranking.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "common/error_state.h"
#include "common/pass_journal.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_file.h"
#include "racefiles/record_codec.h"
#include "ranking/best_lists.h"
#include "ranking/result_sort.h"
#include "ranking/run2_order.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

constexpr int kMaxRacers = 999;
constexpr int kRunLineWidth = 68;

int intOf(const std::string& text) {
    return static_cast<int>(LeadingNumber(TrimView(text)));
}

// The key text of a start position: "9", its last four digits, ".00".
std::string noValueKeyText(int startPos) {
    std::string digits = "0000" + std::to_string(std::abs(startPos));
    return "9" + digits.substr(digits.size() - 4) + ".00";
}

bool isStatus(std::string_view status) {
    return !status.empty() && status != "HND";
}

}  // namespace

RunLineCut RunLineCut::of(std::string_view line) {
    RunLineCut c;
    const std::string_view key = charColumns(line, 39, 9), tie = charColumns(line, 36, 3);
    c.keyAt = key.empty() ? line.size() : static_cast<size_t>(key.data() - line.data());
    c.keyLength = key.size();
    c.tieAt = tie.empty() ? line.size() : static_cast<size_t>(tie.data() - line.data());
    c.tieLength = tie.size();
    return c;
}

namespace {

// Sorts run lines 1..n as SORTRSLT(lines, n, 39, 9, 36, 3, "A") does: the
// key ascending, among equal keys the larger start position first. Each
// line's columns are cut once; lines equal in both, which that sort leaves
// in an order of its own, go to it. The keys of each line (keys[i] of line
// i) travel with their lines; false when that sort took the lines and the
// keys no longer stand by them.
bool sortRunLines(std::vector<std::string>& lines, int n, std::vector<FinishRankTable::LineKeys>& keysOfLines,
                  const std::vector<RunLineCut>& cuts) {
    n = std::min(n, static_cast<int>(lines.size()) - 1);
    if (n < 2) return true;
    struct Key {
        std::string_view key, tie;
        int line;
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<size_t>(n));
    const bool cut = cuts.size() == lines.size();
    for (int i = 1; i <= n; ++i) {
        const std::string_view l = lines[static_cast<size_t>(i)];
        if (cut) {
            const RunLineCut& c = cuts[static_cast<size_t>(i)];
            keys.push_back({l.substr(c.keyAt, c.keyLength), l.substr(c.tieAt, c.tieLength), i});
        } else {
            keys.push_back({charColumns(l, 39, 9), charColumns(l, 36, 3), i});
        }
    }
    // Keys of at most 9 bytes and start fields of at most 7 are compared as
    // numbers: their bytes big-endian, zero-padded, then their lengths, which
    // orders them as the texts compare.
    struct Packed {
        std::uint64_t keyHigh, keyLow, tie;
        int index;  // into keys
    };
    std::vector<Packed> packed;
    packed.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key& k = keys[i];
        if (k.key.size() > 9 || k.tie.size() > 7) {
            packed.clear();
            break;
        }
        std::uint64_t high = 0, low = 0, tie = 0;
        for (size_t b = 0; b < 8; ++b)
            high = high << 8 | (b < k.key.size() ? static_cast<unsigned char>(k.key[b]) : 0u);
        low = (k.key.size() > 8 ? static_cast<unsigned char>(k.key[8]) : 0u) << 8 | k.key.size();
        for (size_t b = 0; b < 7; ++b) tie = tie << 8 | (b < k.tie.size() ? static_cast<unsigned char>(k.tie[b]) : 0u);
        tie = tie << 8 | k.tie.size();
        packed.push_back({high, low, tie, static_cast<int>(i)});
    }
    if (packed.size() == keys.size()) {
        std::sort(packed.begin(), packed.end(), [](const Packed& a, const Packed& b) {
            if (a.keyHigh != b.keyHigh) return a.keyHigh < b.keyHigh;
            if (a.keyLow != b.keyLow) return a.keyLow < b.keyLow;
            return a.tie > b.tie;
        });
        std::vector<Key> ordered;
        ordered.reserve(keys.size());
        for (const Packed& p : packed) ordered.push_back(keys[static_cast<size_t>(p.index)]);
        keys = std::move(ordered);
    } else {
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            const int c = a.key.compare(b.key);
            if (c != 0) return c < 0;
            return a.tie > b.tie;
        });
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].key == keys[i - 1].key && keys[i].tie == keys[i - 1].tie) {
            SORTRSLT(lines, n, 39, 9, 36, 3, "A");
            return false;
        }
    }
    std::vector<std::string> sorted;
    sorted.reserve(lines.size());
    sorted.push_back(std::move(lines[0]));
    for (const Key& k : keys) sorted.push_back(std::move(lines[static_cast<size_t>(k.line)]));
    for (size_t i = static_cast<size_t>(n) + 1; i < lines.size(); ++i) sorted.push_back(std::move(lines[i]));
    lines = std::move(sorted);
    if (keysOfLines.size() == lines.size()) {
        std::vector<FinishRankTable::LineKeys> moved;
        moved.reserve(keysOfLines.size());
        moved.push_back(keysOfLines[0]);
        for (const Key& k : keys) moved.push_back(keysOfLines[static_cast<size_t>(k.line)]);
        for (size_t i = static_cast<size_t>(n) + 1; i < keysOfLines.size(); ++i) moved.push_back(keysOfLines[i]);
        keysOfLines = std::move(moved);
    }
    return true;
}

}  // namespace

std::string finishKeyText(const RacerRec& racer, int keepDecimals) {
    const std::string status = TrimStr(racer.Stat1);
    const std::string total = TrimStr(racer.Total);
    // A run-1 total is stored as a minutes text ("1:23.45"), later totals as
    // seconds texts: TimeToSecs reads both.
    const double t = total.empty() ? 0.0 : TimeToSecs(total);
    if (!isStatus(status) && t != 0.0) return secondsText(t, keepDecimals);
    return noValueKeyText(intOf(racer.Start1));
}

std::string startEntry(const RacerRec& racer) {
    return fitText(racer.Bib, 4) + " " + fitText(racer.Name, 30);
}

std::string runListLine(const RacerRec& racer, const std::string& keyText) {
    return fitText(startEntry(racer) + startField(racer.Start1) + keyText, kRunLineWidth);
}

Ranking::Ranking(RaceSettings& race, Boxes& boxes, const Clock& clock, CourseTables& blue, CourseTables& red,
                 CourseView& view)
    : s_(race), tables_{&blue, &red}, boxes_(boxes), view_(view), clock_(clock) {
    refreshChannels();
}

void Ranking::resetTables() {
    for (Course c : {Course::Blue, Course::Red}) {
        CourseTables& t = tables(c);
        t.StartList.assign(5, StartEntry(kRacerTextWidth, ' '));
        t.StartCount = 0;
        t.GatePos = 0;
        t.InGateText.clear();
        t.NextUpText.clear();
        t.OnDeckText.clear();
        finishRanks(c) = FinishRankTable{};
    }
    runLinesR_.clear();
    const auto inUse = sect_.columnInUse;
    sect_ = SectionRankTables{};
    sect_.columnInUse = inUse;
    rankTable_.clear();
    counters_ = CategoryCounters{};
}

void Ranking::refreshChannels() {
    for (int c = 0; c < kRankColumns; ++c) {
        const std::string channel = channelForColumn(c);
        bool inUse = false;
        if (!channel.empty()) {
            static const char* names[kChannelCodeCount] = {"START", "START2", "INT1",   "INT2",   "INT3", "INT4",
                                                           "INT5",  "SPD0",   "SPD1",   "SPD2",   "SPD3", "SPD4",
                                                           "SPD5",  "SPD6",   "FINISH", "FINISH2"};
            for (int k = 0; k < kChannelCodeCount; ++k) {
                if (channel == names[k]) inUse = !TrimStr(s_.ChannelCodes[static_cast<size_t>(k)]).empty();
            }
        }
        sect_.columnInUse[static_cast<size_t>(c)] = inUse;
    }
}

RacerRec Ranking::readRacer(int bib) const {
    auto r = ReadRacerRec(s_, bib);
    if (!r) throw VexalError(errnum::FileNotFound, r.message(), "ReadRacerRec");
    return std::move(r.value());
}

void Ranking::withRacer(int bib, const std::function<void(const RacerRec&)>& use) const {
    const FileStatus st = ReadRacerWith(s_, bib, use);
    if (!st) throw VexalError(errnum::FileNotFound, st.message(), "ReadRacerRec");
}

void Ranking::writeRacer(int bib, const RacerRec& racer) const {
    auto st = WriteRacerRec(s_, bib, racer);
    if (!st) throw VexalError(errnum::DeviceIo, st.message(), "WriteRacerRec");
}

void Ranking::saveHeader(Course course) {
    auto st = SaveRaceHdr(s_, course);
    if (!st) throw VexalError(errnum::DeviceIo, st.message(), "SaveRaceHdr");
}

void Ranking::loadHeader(Course course, int c) {
    const double pcSecs = static_cast<double>(clock_.now().msOfDay()) / 1000.0;
    auto r = LoadRaceHdr(s_, c, course, pcSecs);
    if (!r) throw VexalError(errnum::FileNotFound, r.message(), "LoadRaceHdr");
    refreshChannels();
}

namespace {

// Records read at a time: the buffer they go through stays small.
constexpr int kReadChunk = 64;
// Whether two racer records hold the same bytes in every field the run
// line, the start entry and the counters are worked out from.
bool sameLineFields(const std::uint8_t* a, const std::uint8_t* b) {
    static const RacerFieldSet fields(racerfield::RunLine);
    return fields.sameBytes(a, b);
}

// Whether two racer records hold the same bytes in every field a roster
// line of the run reads.
bool sameRosterFields(const std::uint8_t* a, const std::uint8_t* b, bool run2) {
    static const RacerFieldSet run1Fields(racerfield::RosterRun1), run2Fields(racerfield::RosterRun2);
    return (run2 ? run2Fields : run1Fields).sameBytes(a, b);
}

// A stamp no record held before had, in any build of any ranking.
std::uint64_t newRecordStamp() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

// The one blank record of a racer the file does not hold yet.
static const RacerRec& blankRacer() {
    static const RacerRec blank;
    return blank;
}

const RacerRec& Ranking::recordOf(const BuildRacer& r) {
    if (r.blank) return blankRacer();
    if (decodedStamp_ != r.stamp) {
        decodedStamp_ = 0;
        RacerFile::racerFromBytes(r.bytes.data(), decoded_);
        decodedStamp_ = r.stamp;
    }
    return decoded_;
}

struct Ranking::HeldBuildRacer final : HeldRacerRec {
    HeldBuildRacer(Ranking& ranking, const BuildRacer& racer) : ranking_(ranking), racer_(racer) {
        stamp = racer.rosterStamp;
    }
    const RacerRec& record() const override { return ranking_.recordOf(racer_); }

private:
    Ranking& ranking_;
    const BuildRacer& racer_;
};

namespace {

// The start list of a build: it holds entries 0..filled-1 whichever way the
// build ends.
struct StartListFill {
    std::vector<StartEntry>& list;
    size_t filled = 1;
    bool done = false;
    ~StartListFill() {
        if (!done) list.resize(filled);
    }
    void finish() {
        list.resize(filled);
        done = true;
    }
    void add(std::string_view entry) {
        if (filled < list.size())
            list[filled].assign(entry);
        else
            list.emplace_back(entry);
        ++filled;
    }
};

// What a racer's run-1 status and total count for in a build: the
// category's counters and his top-ranked time.
struct RunFacts {
    bool hasTotal = false;
    double totalSecs = 0.0;
    bool started = false, finished = false, statusCounted = false, entryCounted = false;
};

// From the racer's trimmed run-1 status and his total in seconds (0: none).
RunFacts runFactsOf(std::string_view status, double totalValue, int run) {
    RunFacts f;
    f.hasTotal = totalValue != 0.0;
    f.totalSecs = f.hasTotal ? totalValue : 0.0;
    f.started = (status.empty() && f.hasTotal) || (!status.empty() && upperAscii(std::string(status)) != "DNS");
    f.finished = status.empty() && f.hasTotal;
    f.statusCounted = isStatus(status);
    f.entryCounted = status.empty() || (run == 1 && status != "HND");
    return f;
}

RunFacts runFactsOf(const RacerRec& racer, int run) {
    const std::string total = TrimStr(racer.Total);
    return runFactsOf(TrimView(racer.Stat1), total.empty() ? 0.0 : TimeToSecs(total), run);
}

}  // namespace

// One run-list build of a course's category, step by step, and what the
// steps share. The run lines, their keys and cuts go into the vectors of the
// last build, and the entries into the start list's own texts: a line or an
// entry written over one of the same length takes no new memory.
struct Ranking::RunListBuild {
    RunListBuild(Ranking& ranking, Course course, int category)
        : ranking(ranking),
          course(course),
          courseSlot(static_cast<size_t>(courseIndex(course))),
          blue(course == Course::Blue),
          category(category),
          tables(ranking.tables(course)),
          lists(ranking.s_.best(course)),
          singleTrigger(isSingleTriggerRace(ranking.s_)),
          lines(ranking.buildLines_),
          lineKeys(ranking.buildLineKeys_),
          lineCuts(ranking.buildLineCuts_),
          startList{ranking.tables(course).StartList} {}

    Ranking& ranking;
    const Course course;
    const size_t courseSlot;
    const bool blue;
    const int category;
    CourseTables& tables;
    BestTimes& lists;
    const bool singleTrigger;
    std::vector<std::string>& lines;
    size_t linesFilled = 1;
    std::vector<FinishRankTable::LineKeys>& lineKeys;
    std::vector<RunLineCut>& lineCuts;
    StartListFill startList;
    std::optional<RacerFileLease> file;
    // The category's bibs in list order, at most 999 (tooMany: more were listed).
    std::vector<int> bibs;
    bool tooMany = false;
    // Every racer was read ahead into his build record.
    bool readAhead = false;
    // The section ranks of racers read ahead are built once all are known.
    std::vector<SectionRankTables::BuildRow> sectionRows;
    std::vector<const BuildRacer*> sectionRacers;
    int racersBuilt = 0;

    // Empties the run lines and the start list down to their blank row 0.
    void startBuild() {
        if (lines.empty()) lines.emplace_back();
        lines[0].assign(kRunLineWidth, ' ');
        lineKeys.assign(1, FinishRankTable::LineKeys{});
        lineKeys.reserve(kMaxRacers + 1);
        lineCuts.assign(1, RunLineCut{});
        lineCuts.reserve(kMaxRacers + 1);
        if (tables.StartList.empty()) tables.StartList.emplace_back();
        tables.StartList[0].assign(kRacerTextWidth, ' ');
        tables.StartList.reserve(kMaxRacers + 1);
    }

    // Takes the racer file and the category's bibs, read ahead when it can.
    void readCategoryBibs() {
        auto lease = leaseRacerFile(ranking.s_, false);
        if (!lease) throw VexalError(errnum::FileNotFound, lease.message(), "BuildRunList");
        file.emplace(std::move(lease.value()));

        // A bib past the 999th is only told.
        bibs.reserve(kMaxRacers);
        BibListCursor walk = catBibWalk(ranking.s_, category);
        for (int bib = NextCatBib(walk); bib != 0; bib = NextCatBib(walk)) {
            if (static_cast<int>(bibs.size()) + 1 > kMaxRacers) {
                tooMany = true;
                break;
            }
            bibs.push_back(bib);
        }
        readAhead = ranking.readBuildRacers(*file, bibs);
        if (readAhead && blue) {
            sectionRows.reserve(bibs.size());
            sectionRacers.reserve(bibs.size());
        }
    }

    // One racer of the category into the build: his roster row and section
    // ranks (Blue), his start entry, the counters (Blue), his run line, his
    // top-ranked text and, in run 2 of a single-trigger race, his run-2
    // start position.
    void addRacerToRun(int bib) {
        BuildRacer* held = nullptr;
        std::optional<RacerRec> read;
        if (readAhead) {
            held = &ranking.buildRacers_[static_cast<size_t>(bib)];
            ranking.workOut(*held);
        } else {
            auto got = file->GetRacerRec(bib);
            if (!got) throw VexalError(errnum::InputPastEnd, got.message(), "BuildRunList");
            read.emplace(std::move(got.value()));
        }
        // A racer read ahead is decoded only for what needs his whole record.
        const RacerRec* racer = held ? nullptr : &*read;
        ++racersBuilt;
        if (blue) addRosterRow(bib, held, racer);
        if (held)
            startList.add(held->entry());
        else
            startList.add(startEntry(*racer));

        const RunFacts facts = held ? RunFacts{held->hasTotal, held->totalSecs,     held->started,
                                               held->finished, held->statusCounted, held->entryCounted}
                                    : runFactsOf(*racer, ranking.s_.CurRun);
        if (blue) {
            if (facts.started) ++ranking.counters_.StartedCount;
            if (facts.finished) ++ranking.counters_.FinishedCount;
            if (facts.statusCounted) ++ranking.counters_.StatusCount;
            if (facts.entryCounted) ++ranking.counters_.EntryCount;
        }
        addRunLine(held, racer);
        fileTopRankedText(held, racer, facts.totalSecs);
        if (ranking.s_.CurRun == 2 && singleTrigger) writeRun2Start(bib, held, racer);
    }

    // His roster row, and his section ranks (read ahead: kept for one sort).
    void addRosterRow(int bib, BuildRacer* held, const RacerRec* racer) {
        if (held) {
            sectionRows.push_back(ranking.buildRow(bib, 0, racersBuilt, *held));
            sectionRacers.push_back(held);
            ranking.view_.AddHeldRosterLine(racersBuilt, bib, category, HeldBuildRacer(ranking, *held));
        } else {
            ranking.SectionRanks(racersBuilt, bib, 0, *racer);
            ranking.view_.AddRosterLine(racersBuilt, bib, category, *racer);
        }
    }

    // His run line, with its rank keys and cut.
    void addRunLine(const BuildRacer* held, const RacerRec* racer) {
        if (linesFilled == lines.size()) lines.emplace_back();
        std::string& line = lines[linesFilled++];
        if (held)
            line.assign(held->runLine);
        else
            line = runListLine(*racer, finishKeyText(*racer, ranking.s_.KeepDecimals));
        lineKeys.push_back(held ? held->lineKeys : FinishRankTable::keysOfRunLine(line));
        lineCuts.push_back(held ? held->lineCut : RunLineCut::of(line));
    }

    // His name on his rows of the best-times list, with his total.
    void fileTopRankedText(const BuildRacer* held, const RacerRec* racer, double totalSecs) {
        const int start1 = held ? held->start1 : intOf(racer->Start1);
        const int finFlg = held ? held->finFlg : racer->FinFlg;
        for (size_t i = 1; i <= kBestListSize; ++i) {
            if (lists.TopBib[i] == start1 && finFlg == ranking.s_.CurRun) {
                const RacerRec& whole = held ? ranking.recordOf(*held) : *racer;
                lists.BestText[i] = topRankedText(whole.Bib, whole.Name, totalSecs);
            }
        }
    }

    // His run-2 start position, his run-1 one, written to the racer file.
    void writeRun2Start(int bib, BuildRacer* held, const RacerRec* racer) {
        RacerRec changed = held ? ranking.recordOf(*held) : *racer;
        changed.Start2 = startField(changed.Start1);
        // The file now holds another record: the next build reads it again.
        if (held) held->held = false;
        auto st = file->PutRacerRec(bib, changed);
        if (!st) throw VexalError(errnum::DeviceIo, st.message(), "BuildRunList");
    }

    // The lists closed at the racers built, the section ranks sorted, the
    // racer file given back and the category stored as the course's current.
    void endBuild() {
        startList.finish();
        lines.resize(linesFilled);
        if (!sectionRacers.empty() && !ranking.sect_.buildSorted(sectionRows)) {
            for (size_t i = 0; i < sectionRacers.size(); ++i)
                ranking.sectionRow(static_cast<int>(i) + 1, sectionRows[i].bib, 0, *sectionRacers[i]);
        }
        if (tooMany) ranking.boxes_.ShowMsg(19);
        file->close();

        tables.StartCount = racersBuilt;
        ranking.s_.CurCat[courseSlot] = static_cast<std::int16_t>(category);
        if (category >= 1 && category <= ranking.s_.catTableBound())
            ranking.s_.cat(category).CatRacers = static_cast<std::int16_t>(racersBuilt);
        ranking.saveHeader(course);
    }

    // The finish rank table from the run lines.
    void rankRunLines() {
        FinishRankTable& table = ranking.rcr_[courseSlot];
        const bool keysKept = racersBuilt <= 0 || sortRunLines(lines, racersBuilt, lineKeys, lineCuts);
        if (keysKept && lineKeys.size() == lines.size())
            table.rebuildFromKeys(lineKeys, racersBuilt);
        else
            table.rebuildFromRunLines(lines, racersBuilt);
        if (blue) ranking.sect_.count = racersBuilt;
    }

    // Run 2 in reverse: the start list turned over and, on the Blue course,
    // the section ranks and the roster built again in the new order.
    void invertStartList() {
        std::reverse(tables.StartList.begin() + 1, tables.StartList.end());
        if (!blue) return;
        // The racers as the file holds them now: their build records when this
        // build read them all and wrote nothing over them.
        std::vector<int> order(static_cast<size_t>(racersBuilt) + 1, 0);
        bool known = readAhead;
        for (int d = 1; d <= racersBuilt; ++d) {
            const int bib = intOf(std::string(charColumns(tables.StartList[static_cast<size_t>(d)], 1, 4)));
            order[static_cast<size_t>(d)] = bib;
            known = known && bib >= 1 && static_cast<size_t>(bib) < ranking.buildRacers_.size() &&
                    ranking.buildRacers_[static_cast<size_t>(bib)].held &&
                    ranking.buildRacers_[static_cast<size_t>(bib)].build == ranking.builds_;
        }
        if (known) {
            std::vector<SectionRankTables::BuildRow> rows;
            rows.reserve(static_cast<size_t>(racersBuilt));
            for (int d = 1; d <= racersBuilt; ++d) {
                const int bib = order[static_cast<size_t>(d)];
                rows.push_back(
                    ranking.buildRow(bib, ranking.s_.Run2Invert, d, ranking.buildRacers_[static_cast<size_t>(bib)]));
            }
            if (!ranking.sect_.buildSorted(rows)) {
                for (int d = 1; d <= racersBuilt; ++d) {
                    const int bib = order[static_cast<size_t>(d)];
                    ranking.sectionRow(d, bib, ranking.s_.Run2Invert, ranking.buildRacers_[static_cast<size_t>(bib)]);
                }
            }
            for (int d = 1; d <= racersBuilt; ++d) {
                const int bib = order[static_cast<size_t>(d)];
                ranking.view_.AddHeldRosterLine(
                    d, bib, category, HeldBuildRacer(ranking, ranking.buildRacers_[static_cast<size_t>(bib)]));
            }
        } else {
            for (int d = 1; d <= racersBuilt; ++d) {
                const int bib = order[static_cast<size_t>(d)];
                const RacerRec racer = ranking.readRacer(bib);
                ranking.SectionRanks(d, bib, ranking.s_.Run2Invert, racer);
                ranking.view_.AddRosterLine(d, bib, category, racer);
            }
        }
        ranking.sect_.count = racersBuilt;
    }

    // The course headers, the live category and standings; the Red course
    // keeps its run lines.
    void showBuiltCategory(int liveFlag) {
        if (!blue) {
            ranking.view_.ShowCourseHeaders("1", "1");
            // The lines the Red course kept before go back to the build.
            ranking.runLinesR_.swap(lines);
            return;
        }
        if (ranking.view_.timerLinkOpen()) {
            if (ranking.s_.DualType != 0) {
                ranking.view_.ShowCourseHeaders("1", "1");
            } else {
                if (ranking.view_.timingActive()) {
                    const std::string header = fillPlaceholders(ranking.boxes_.texts().ResText(5035),
                                                                {{"XcccX", std::to_string(ranking.s_.CurCat[0])},
                                                                 {"XrrrX", std::to_string(ranking.s_.CurRun)}});
                    ranking.view_.writeCategoryHeaders(header);
                }
                ranking.view_.SetLiveCategory(liveFlag);
            }
        }
        if (liveFlag != 0) ranking.view_.UpdateStandings(category, 0);
    }
};

void Ranking::BuildRunList(Course course, int c, int liveFlag) {
    // What the build writes (the course's header, run-2 start positions) is
    // one pass: whole on the race's files, or absent after a failure.
    guarded::Pass pass;
    auto endPass = [&] {
        if (const guarded::PassEnd ended = pass.end(); !ended)
            throw VexalError(errnum::DeviceIo, ended.error, "BuildRunList");
    };
    if (c == 0) {
        s_.CurCat[static_cast<size_t>(courseIndex(course))] = 0;
        saveHeader(course);
        endPass();
        return;
    }
    loadBuildCategory(course, c);
    if (TrimStr(s_.StartTrigger) == "Y" && s_.CurRun == 2) {
        // Run 2 of a race with separate starts is built from run 1.
        Run2StartList(*this, course, c);
        endPass();
        return;
    }

    RunListBuild build(*this, course, c);
    build.startBuild();
    build.readCategoryBibs();
    for (const int bib : build.bibs) build.addRacerToRun(bib);
    build.endBuild();
    build.rankRunLines();
    if (s_.Run2Invert > 0) build.invertStartList();
    endPass();
    build.showBuiltCategory(liveFlag);
}

void Ranking::loadBuildCategory(Course course, int c) {
    // Keep what the previous category's lists hold before loading the next.
    if (s_.DualType == 0) saveHeader(course);
    s_.best(course).reset();
    loadHeader(course, c);
    if (course == Course::Blue) counters_ = CategoryCounters{};
}

bool Ranking::readBuildRacers(RacerFileLease& file, const std::vector<int>& bibs) {
    ++builds_;
    buildColumns_ = 0;
    for (int column = 2; column <= kFinishColumn; ++column)
        if (ChannelInUse(column)) buildColumns_ |= 1u << column;
    if (bibs.empty()) return true;
    for (const int bib : bibs) {
        // Bibs beyond the racer tables are read one by one, as before.
        if (bib < 1 || bib > kMaxRacers) return false;
    }
    // The first build reads every racer the file holds and works them all
    // out: a later build of another category finds its racers ready.
    const bool first = buildRacers_.empty();
    std::vector<int> read(bibs);
    if (first) {
        const int held = std::min(kMaxRacers, file.recordCount());
        read.reserve(read.size() + static_cast<size_t>(std::max(held, 0)));
        for (int bib = 1; bib <= held; ++bib) read.push_back(bib);
    }
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    // Room for every bib at once: a later build of higher bibs adds records
    // without moving those held.
    buildRacers_.reserve(kMaxRacers + 1);
    if (buildRacers_.size() <= static_cast<size_t>(read.back()))
        buildRacers_.resize(static_cast<size_t>(read.back()) + 1);
    // One small buffer for every build, never zeroed: only the bytes read are used.
    constexpr size_t kRec = RacerRec::kSize;
    if (!readBuffer_) readBuffer_.reset(new std::uint8_t[kReadChunk * kRec]);
    for (size_t i = 0; i < read.size();) {
        // A run of consecutive bibs is one read (of at most kReadChunk records).
        size_t j = i + 1;
        while (j < read.size() && read[j] == read[j - 1] + 1 && j - i < static_cast<size_t>(kReadChunk)) ++j;
        const int firstBib = read[i];
        const int count = static_cast<int>(j - i);
        auto got = file.readRecords(firstBib, count, readBuffer_.get());
        if (!got) return false;
        for (int k = 0; k < count; ++k) {
            BuildRacer& r = buildRacers_[static_cast<size_t>(firstBib + k)];
            r.build = builds_;
            if (k >= *got) {
                // A record the file does not hold yet is a racer with no data.
                if (!(r.held && r.blank)) {
                    r.held = r.blank = true;
                    r.stamp = newRecordStamp();
                    r.rosterStamp = 0;
                    r.finFlg = blankRacer().FinFlg;
                    r.context = r.lineContext = -1;
                }
                continue;
            }
            const std::uint8_t* bytes = readBuffer_.get() + static_cast<size_t>(k) * kRec;
            const bool wasRead = r.held && !r.blank;
            if (wasRead && std::equal(bytes, bytes + kRec, r.bytes.begin())) continue;
            // A pulse changes only the fields of its timing point: the run
            // line and what goes with it stay while these are unchanged.
            if (!(wasRead && sameLineFields(bytes, r.bytes.data()))) r.lineContext = -1;
            if (!(wasRead && sameRosterFields(bytes, r.bytes.data(), r.rosterRun2))) r.rosterStamp = 0;
            std::copy(bytes, bytes + kRec, r.bytes.begin());
            r.held = true;
            r.blank = false;
            r.stamp = newRecordStamp();
            r.finFlg = finFlgOfRecord(bytes);
            r.context = -1;
        }
        i = j;
    }
    // A roster stamp stands for the fields a roster line of one run reads:
    // it is handed out in that run only.
    const bool run2 = s_.CurRun == 2;
    for (const int bib : bibs) {
        BuildRacer& r = buildRacers_[static_cast<size_t>(bib)];
        if (r.rosterStamp == 0 || r.rosterRun2 != run2) {
            r.rosterStamp = newRecordStamp();
            r.rosterRun2 = run2;
        }
    }
    if (first && read.size() > bibs.size()) {
        // The build itself works out its own racers, each when it takes him.
        std::vector<char> built(buildRacers_.size(), 0);
        for (const int bib : bibs) built[static_cast<size_t>(bib)] = 1;
        for (const int bib : read) {
            BuildRacer& r = buildRacers_[static_cast<size_t>(bib)];
            if (r.held && !built[static_cast<size_t>(bib)]) workOut(r);
        }
    }
    return true;
}

// A racer's value in one column of the section ranking: his time or speed
// there, or, without one or when out with a status, the key that ranks him
// below every racer who has one (timeKey and speedKey, with their values).
static double sectionValue(const RacerRec& racer, int column, bool run1, std::string_view status, double timeKeyValue,
                           double speedKeyValue) {
    const bool timeColumn = isTimeColumn(column);
    const size_t station = static_cast<size_t>(column <= 14 ? (column - 1) / 2 : 0);
    const bool out = !status.empty() && status != "HND";
    if (out) return timeColumn ? timeKeyValue : speedKeyValue;
    std::string_view text;
    if (column == kFinishColumn) {
        text = TrimView(racer.Total);
        if (!run1) {
            const std::string_view e2 = TrimView(racer.E2Sec);
            if (e2.empty() || fieldValue(e2) > 80000) text = e2;
        }
    } else if (timeColumn) {
        text = TrimView(racer.Sect[station].IntSec);
        if (!run1 && !text.empty() && fieldValue(text) <= 80000) text = TrimView(racer.SumSect[station].SumSec);
    } else {
        text = TrimView(racer.Sect[station].TrapSpd);
    }
    if (timeColumn) {
        if (text.empty()) return status.empty() ? timeKeyValue : 0.0;
        const double value = fieldSecs(text);
        return status.empty() && value == 0 ? timeKeyValue : value;
    }
    if (text.empty()) return status.empty() ? speedKeyValue : SafeVal(text);
    const double value = fieldValue(text);
    return status.empty() && value == 0 ? speedKeyValue : value;
}

// The value of noValueKeyText(startPos) read as a time: 90000 and the
// start position's last four digits.
static double noValueKeyValue(int startPos) {
    return 90000.0 + static_cast<double>(std::abs(startPos) % 10000);
}

void Ranking::workOut(BuildRacer& r) {
    const int context = s_.CurRun * 100 + s_.KeepDecimals;
    // The columns in use: the values of the others are never read.
    const std::uint32_t columns = buildColumns_;
    if (r.context == context && r.valueColumns == columns) return;
    const RacerRec& racer = recordOf(r);
    const std::string_view status1 = TrimView(racer.Stat1);
    if (r.lineContext != context) {
        const std::string_view total = TrimView(racer.Total);
        const std::optional<TimeUnits> totalUnits = total.empty() ? std::optional<TimeUnits>(0) : plainTimeUnits(total);
        // TimeToSecs of the total (blank: 0).
        const double totalValue = totalUnits ? fromUnits(*totalUnits) : TimeToSecs(total);
        const std::string_view start1Text = TrimView(racer.Start1);
        r.start1 = static_cast<int>(fieldNumber(start1Text));

        // The run line as runListLine writes it, the start entry its first 35
        // characters.
        std::string& line = r.runLine;
        line.clear();
        appendFitText(line, racer.Bib, 4);
        line += ' ';
        appendFitText(line, racer.Name, 30);
        const size_t entryBytes = line.size();
        appendRightText(line, start1Text, 3);
        const bool out1 = isStatus(status1);
        if (!out1 && totalValue != 0.0) {
            constexpr TimeUnits kExact = 1000000000000000;  // 10^15
            if (totalUnits && *totalUnits > -kExact && *totalUnits < kExact)
                line += fixedNumberText(*totalUnits, kUnitDecimals, 5, s_.KeepDecimals);
            else
                line += secondsText(totalValue, s_.KeepDecimals);
        } else {
            const int last4 = std::abs(r.start1) % 10000;
            line += '9';
            for (int div = 1000; div >= 1; div /= 10) line += static_cast<char>('0' + last4 / div % 10);
            line += ".00";
        }
        const bool ascii = rec::isAscii(line.data(), line.size());
        if (ascii) {
            if (line.size() > static_cast<size_t>(kRunLineWidth))
                line.resize(kRunLineWidth);
            else
                line.append(static_cast<size_t>(kRunLineWidth) - line.size(), ' ');
        } else {
            line = fitText(line, kRunLineWidth);
        }
        r.entryBytes = entryBytes;
        if (ascii) {
            // Bib in columns 1-4, start position in 36-38, key in 39-47.
            const std::string_view view = line;
            r.lineKeys.bib = static_cast<int>(fieldNumber(view.substr(0, 4)));
            r.lineKeys.start = static_cast<int>(fieldNumber(view.substr(35, 3)));
            r.lineKeys.key = fieldNumber(view.substr(38, 9));
            r.lineCut.keyAt = 38;
            r.lineCut.keyLength = 9;
            r.lineCut.tieAt = 35;
            r.lineCut.tieLength = 3;
        } else {
            r.lineKeys = FinishRankTable::keysOfRunLine(line);
            r.lineCut = RunLineCut::of(line);
        }

        const RunFacts facts = runFactsOf(status1, totalValue, s_.CurRun);
        r.hasTotal = facts.hasTotal;
        r.totalSecs = facts.totalSecs;
        r.started = facts.started;
        r.finished = facts.finished;
        r.statusCounted = facts.statusCounted;
        r.entryCounted = facts.entryCounted;
        r.lineContext = context;
    }
    r.start2 = static_cast<int>(fieldNumber(TrimView(racer.Start2)));

    // As intRankRecord and SectionRanks read him.
    const std::string_view status2 = TrimView(racer.Stat2);
    r.ranked = !r.statusCounted && !(s_.CurRun == 2 && isStatus(status2));
    r.rankStart = s_.CurRun == 1 ? r.start1 : r.start2;
    const bool run1 = s_.CurRun == 1;
    const std::string_view status = run1 ? status1 : status2;
    const double timeKeyValue = noValueKeyValue(run1 ? r.start1 : r.start2);
    const double speedKeyValue = -timeKeyValue;
    for (int column = 2; column <= kFinishColumn; ++column) {
        r.value[static_cast<size_t>(column)] =
            columns & (1u << column) ? sectionValue(racer, column, run1, status, timeKeyValue, speedKeyValue) : 0.0;
    }
    r.context = context;
    r.valueColumns = columns;
}

SectionRankTables::BuildRow Ranking::buildRow(int bib, int flag, int n, const BuildRacer& r) const {
    SectionRankTables::BuildRow row;
    row.bib = bib;
    row.rowStart = s_.CurRun == 2 ? r.start2 : (flag == 0 ? r.start1 : n);
    row.rankStart = r.rankStart;
    row.ranked = r.ranked;
    row.value = r.value.data();
    return row;
}

void Ranking::sectionRow(int n, int bib, int flag, const BuildRacer& r) {
    sect_.prepareRow(n);
    sect_.count = n;
    const int rowStart = s_.CurRun == 2 ? r.start2 : (flag == 0 ? r.start1 : n);
    for (int column = 2; column <= kFinishColumn; ++column) {
        if (!ChannelInUse(column)) continue;
        const double value = r.value[static_cast<size_t>(column)];
        sect_.setRow(column, n, bib, rowStart, value);
        if (r.ranked) sect_.rankValue(column, bib, value, r.rankStart);
    }
}

void Ranking::FinishRank(Course course, int bib, double time, const std::string& /*status*/) {
    // Only real racers hold rows (the ghost racer, bib 0, never does).
    if (bib < 1 || bib >= FinishRankTable::kBibs) return;
    int start = 0;
    withRacer(bib, [&](const RacerRec& racer) { start = intOf(racer.Start1); });
    rcr_[static_cast<size_t>(courseIndex(course))].rank(bib, time, start);
}

void Ranking::intRankRecord(int column, int bib, double value, const RacerRec& racer) {
    // A racer out of the run stays where he is; the hand-time mark keeps his time.
    if (isStatus(TrimView(racer.Stat1))) return;
    if (s_.CurRun == 2 && isStatus(TrimView(racer.Stat2))) return;
    const int start = intOf(s_.CurRun == 1 ? racer.Start1 : racer.Start2);
    sect_.rankValue(column, bib, value, start);
}

void Ranking::IntRank(int column, int bib, double value) {
    if (bib < 1 || bib >= SectionRankTables::kBibs) return;
    const int prev = s_.CurCat[0];
    // The live link's table knows a racer's category only while it runs; the
    // racer's own record always does.
    int cat = view_.liveCategoryOf(bib);
    bool ranked = false;
    withRacer(bib, [&](const RacerRec& racer) {
        if (cat == 0) cat = intOf(racer.Cat);
        if (cat == 0) cat = prev;
        if (cat != prev) return;
        intRankRecord(column, bib, value, racer);
        ranked = true;
    });
    if (ranked) return;
    const bool switched = cat != prev;
    if (switched) BuildRunList(Course::Blue, cat, 0);
    try {
        intRankRecord(column, bib, value, readRacer(bib));
    } catch (...) {
        if (switched) BuildRunList(Course::Blue, prev, 0);
        throw;
    }
    if (switched) BuildRunList(Course::Blue, prev, 0);
}

void Ranking::RankFromStation(int bib, int station) {
    const int first = firstColumnOfStation(station);
    if (first < 0) return;
    for (int column = first; column <= 14; ++column) {
        if (ChannelInUse(column)) IntRank(column, bib, 0.0);
    }
}

void Ranking::SectionRanks(int n, int bib, int flag, const RacerRec& racer) {
    sect_.prepareRow(n);
    sect_.count = n;
    const bool run1 = s_.CurRun == 1;
    const std::string status = TrimStr(run1 ? racer.Stat1 : racer.Stat2);
    const int start = intOf(run1 ? racer.Start1 : racer.Start2);
    const std::string timeKey = noValueKeyText(start);
    const double timeKeyValue = TimeToSecs(timeKey);
    const double speedKeyValue = SafeVal("-" + timeKey);

    for (int column = 2; column <= kFinishColumn; ++column) {
        if (!ChannelInUse(column)) continue;
        const double value = sectionValue(racer, column, run1, status, timeKeyValue, speedKeyValue);
        sect_.setRow(column, n, bib, s_.CurRun == 2 ? intOf(racer.Start2) : (flag == 0 ? intOf(racer.Start1) : n),
                     value);
        intRankRecord(column, bib, value, racer);
    }
}

void Ranking::StoreEditedTime(Course course, double runTime, double resultTime, int startPos, std::string& bibText,
                              const std::string& nameText) {
    if (!filesInBestLists(resultTime)) return;
    const bool blue = course == Course::Blue;
    const size_t ci = static_cast<size_t>(courseIndex(course));
    const int bib = intOf(bibText);
    const std::string source = blue ? "StoreEditedTime" : "StoreEditedTimeR";
    // Each step runs under the error box; an index outside a table skips the
    // step quietly and the filing goes on with the next.
    auto step = [&](const std::function<void()>& op) {
        if (blue) {
            boxes_.runGuarded(op, source, true);
        } else {
            op();
        }
    };

    int cat = 0;
    step([&] { withRacer(bib, [&](const RacerRec& racer) { cat = intOf(racer.Cat); }); });
    const int prev = s_.CurCat[ci];
    if (cat <= 0) cat = prev;
    const bool switched = cat != prev;
    if (switched) step([&] { BuildRunList(course, cat, -1); });

    step([&] { insertBest(s_.best(course), runTime, startPos); });
    // The text of the top list, made only for a time that takes an entry.
    const std::string text =
        topListPlace(s_.best(course), resultTime, startPos) != 0 ? topRankedText(bibText, nameText, resultTime) : "";
    step([&] { insertTop(s_.best(course), resultTime, startPos, text); });
    step([&] { saveHeader(course); });
    step([&] { FinishRank(course, bib, resultTime, ""); });
    if (blue) {
        step([&] { IntRank(kFinishColumn, bib, resultTime); });
        view_.setLiveChanged();
        bibText = std::to_string(bib);
        const CourseTables& t = tables(Course::Blue);
        const int section = std::clamp(static_cast<int>(s_.IntCount), 0, 5);
        step([&] { view_.LiveFalseStart(section, t.OnCourseCount[static_cast<size_t>(section)]); });
        view_.setLiveChanged();
    }
    if (switched) step([&] { BuildRunList(course, prev, -1); });
}

std::string Ranking::RowBibText(const std::string& bibText, int& category) {
    // The ghost racer (" 000") has no record and no category: his row shows 000.
    const int bib = intOf(bibText);
    if (bib < 1) {
        category = 0;
        const std::string ghost = "    000";
        return ghost.substr(ghost.size() -
                            static_cast<size_t>(std::clamp(BibWidth(), 0, static_cast<int>(ghost.size()))));
    }
    const FileStatus st = ReadRacerWith(s_, bib, [&](const RacerRec& r) { category = intOf(r.Cat); });
    if (!st) throw VexalError(errnum::FileNotFound, st.message(), "ReadRacerRec");
    int pad = 0;
    if (category >= 1 && category <= s_.catTableBound()) pad = std::max<int>(0, s_.cat(category).CatBibPad);
    const int shown = bib - pad;
    const std::string number = (shown >= 0 ? " " : "") + std::to_string(shown);
    const std::string padded = "    " + number;
    return padded.substr(padded.size() -
                         static_cast<size_t>(std::clamp(BibWidth(), 0, static_cast<int>(padded.size()))));
}

std::string Ranking::RacerField(int bib, const std::string& keyword) {
    const RacerRec r = readRacer(bib);
    const int frac = s_.TimerLayout.FracLen;
    if (keyword == "START1") return TrimStr(r.Start1);
    if (keyword == "START2") return TrimStr(r.Start2);
    if (keyword == "CAT") return TrimStr(r.Cat);
    if (keyword == "BIB") return TrimStr(r.Bib);
    if (keyword == "NAM") return TrimStr(r.Name);
    if (keyword == "NATCLB") return TrimStr(r.NatClb);
    if (keyword == "S1TOD") return SecsToTime(r.S1Tod, frac, 0);
    if (keyword == "F1TOD") return SecsToTime(r.F1Tod, frac, 0);
    if (keyword == "E1SEC") return TrimStr(r.E1Sec);
    if (keyword == "H1CALC") return TrimStr(r.H1Calc);
    if (keyword == "H1STOD") return TrimStr(r.H1STod);
    if (keyword == "H1FTOD") return TrimStr(r.H1FTod);
    if (keyword == "S2TOD") return numberText(r.S2Tod);
    if (keyword == "F2TOD") return numberText(r.F2Tod);
    if (keyword == "E2SEC") return TrimStr(r.E2Sec);
    if (keyword == "H2CALC") return TrimStr(r.H2Calc);
    if (keyword == "H2STOD") return TrimStr(r.H2STod);
    if (keyword == "H2FTOD") return TrimStr(r.H2FTod);
    if (keyword == "TOTAL") return TrimStr(r.Total);
    if (keyword == "STAT1") return TrimStr(r.Stat1);
    if (keyword == "STAT2") return TrimStr(r.Stat2);
    if (keyword == "EDIT1") return TrimStr(r.Edit1);
    if (keyword == "EDIT2") return TrimStr(r.Edit2);
    if (keyword == "FINFLG") return std::to_string(r.FinFlg);
    if (keyword == "FINPOS") return std::to_string(r.FinPos);
    // Timing-point keywords: "I" or "T", the point 0..6, then TOD/SEC/DIF/SPD.
    if (keyword.size() == 5 && (keyword[0] == 'I' || keyword[0] == 'T') && keyword[1] >= '0' && keyword[1] <= '6') {
        const TimingPoint& p = r.Sect[static_cast<size_t>(keyword[1] - '0')];
        const std::string what = keyword.substr(2);
        if (keyword[0] == 'I') {
            if (what == "TOD") return numberText(p.IntTod);
            if (what == "SEC") return TrimStr(p.IntSec);
            if (what == "DIF") return TrimStr(p.IntDif);
        } else {
            if (what == "TOD") return numberText(p.TrapTod);
            if (what == "SPD") return TrimStr(p.TrapSpd);
        }
    }
    Texts& texts = boxes_.texts();
    boxes_.ButtonBox(texts.ResText(1291), texts.ResText(textid::QueryTitle), texts.ResText(textid::Okay));
    return {};
}

std::string Ranking::AskOutputFields() {
    Texts& texts = boxes_.texts();
    const std::string lineEnd = "\r\n";
    std::string prompt = texts.ResText(2951) + lineEnd + lineEnd;
    for (int id = 2952; id <= 2965; ++id) prompt += texts.ResText(id) + lineEnd;
    prompt += lineEnd + texts.ResText(2966);

    std::string answer = lastOutputFields_;
    for (;;) {
        std::string typed = answer;
        const int button = boxes_.InputQuery(prompt, answer, 0, 40, 0, typed, texts.ResText(textid::QueryTitle),
                                             texts.ResText(textid::Okay));
        if (button == 0) return {};
        answer = typed;
        std::string rest = answer;
        bool valid = true;
        while (!rest.empty()) {
            const std::string item = NextToken(rest, ",");
            if (item.empty()) {
                boxes_.ShowMsg(39);
                valid = false;
                break;
            }
            const double number = LeadingNumber(item);
            if (number < 1 || number > 14) {
                boxes_.ShowMsg(0, replacePlaceholder(texts.ResText(2215), "XfffX", item));
                valid = false;
                break;
            }
        }
        if (valid) {
            lastOutputFields_ = answer;
            return answer;
        }
    }
}

}  // namespace vexal
