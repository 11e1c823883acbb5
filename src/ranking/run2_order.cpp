/*
 * Takes a race from run 1 to run 2 and builds each category's start list there. Run2Order backs up
 * every category's settings, asks its questions, saves the answers category by category and, once
 * confirmed, has Run2Prep clear the racers' timing points; a cancel writes the backup back.
 * Run2StartList later turns a category's racers into fixed-width lines, orders them by the saved
 * settings and fills the course's tables. The Run2Setup methods share one RaceSettings object
 * holding one category's choices at a time, so changes must be saved before the next load.
 */
#include "ranking/run2_order.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <locale>
#include <sstream>
#include <system_error>

#include "common/error_state.h"
#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/time_routines.h"
#include "common/written_names.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_file.h"
#include "racefiles/race_records.h"
#include "racefiles/racer_file.h"
#include "racefiles/record_io.h"
#include "ranking/best_lists.h"
#include "ranking/ranking.h"
#include "ranking/result_sort.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

// The run-2 backup holds one line of nine numbers for each category a race
// can have. A larger file is no backup and is never read whole.
constexpr std::uint64_t kMaxRun2BackupBytes = static_cast<std::uint64_t>(kMaxRaceCategories) * 256;

constexpr int kZoneWidth = 14;
// Columns 36 to 38 hold the run-1 start position and 39 to 47 the run-1 time, the ranges the sorts
// compare; columns 60 to 68 are left for the entry number.
constexpr int kRun2LineWidth = 68;
// Where a run-2 line keeps its racer's entry of the build (never compared).
constexpr int kEntryColumn = 60;
constexpr int kRun2MaxRacers = 999;
// The number questions give this value for Cancel. It must be tested before an answer is clamped
// or narrowed, or a cancel would pass as a number.
constexpr int kCancelledNumber = 32767;
// Red lines keep the sorting time as the Red course writes it.
constexpr const char* kStatusSortTimeRed = "3600.00";

namespace tid {
constexpr int InvertDual = 2159;
constexpr int RacerNamed = 2144;
constexpr int BackupLacksCategory = 7301;
constexpr int AllFinish = 3133;
constexpr int SameN = 3134;
constexpr int AllStart = 3135;
constexpr int CatFinish = 3136;
constexpr int InvertAgain = 3137;
constexpr int InvertAll = 3139;
constexpr int InvertCat = 3140;
constexpr int NForAll = 3141;
constexpr int NForCat = 3142;
constexpr int PlanFinish = 3143;
constexpr int PlanInverted = 3145;
constexpr int PlanStart = 3146;
constexpr int SetupCorrect = 3147;
constexpr int LastChance = 3148;
constexpr int Include = 3317;
constexpr int CategoryHeader = 5035;
}  // namespace tid

int intOf(std::string_view text) {
    return static_cast<int>(LeadingNumber(TrimStr(text)));
}

std::string numberText16(int value) {
    return std::to_string(value);
}

// The shortest decimal text that reads back as the same double, with a point.
std::string shortestText(double value) {
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
    // the error code needs no test. to_chars also ignores the locale, which keeps the point a
    // point.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Turns a failed file status into an exception, so that the steps after a bad write, such as
// saving the header, do not run.
void throwIf(const FileStatus& st, const std::string& source) {
    if (!st) throw VexalError(errnum::DeviceIo, st.message(), source);
}

bool beginsWithD(const std::string& status) {
    return !status.empty() && status.front() == 'D';
}

// The run-1 sorting time in a run-2 line. A racer out of run 1 (a "D"
// status) or without a run-1 time has none: he sorts as one hour, behind
// every racer with a time, never as the fastest.
std::string run1SortTime(const RacerRec& r, bool blue) {
    const std::string stat1 = TrimStr(r.Stat1);
    const std::string e1 = TrimStr(r.E1Sec);
    const bool hasTime = !beginsWithD(stat1) && IsNumText(e1, false, false);
    // Blue rewrites the time with STRNUM, Red passes the stored text on. The status times differ
    // too, "03600.00" for Blue and "3600.00" for Red; since the sort compares text, the two forms
    // must not be mixed in one list.
    if (blue) return hasTime ? STRNUM(SafeVal(e1), 5, 2) : std::string(kStatusSortTime);
    return hasTime ? r.E1Sec : fitText(kStatusSortTimeRed, 9);
}

}  // namespace

// ---- The CAT file ----

std::string catFilePath(const std::string& raceFilePath) {
    return raceSiblingPath(raceFilePath, std::string(written::Run2OrderBackup.ext));
}

std::string catFileLine(const Run2Backup& b) {
    const std::string items[9] = {
        numberText16(b.category),   numberText16(b.nextStartBlue), numberText16(b.nextStartRed),
        numberText16(b.reverse),    numberText16(b.inverted),      numberText16(b.byFinish),
        numberText16(b.includeDnx), shortestText(b.penaltyTime),   numberText16(b.penaltyRuns)};
    std::string line;
    for (int k = 0; k < 9; ++k) {
        std::string item = items[k];
        if (item.front() != '-') item = " " + item;
        item += " ";
        line += item;
        if (k < 8) {
            // The next item begins at the next print zone.
            const std::size_t zoneEnd = (line.size() + kZoneWidth - 1) / kZoneWidth * kZoneWidth;
            // Category 3 gives " 3 ", 3 characters, so zoneEnd is (3 + 13) / 14 * 14 = 14 and 11
            // blanks follow. An item that ends exactly on a zone gets none; its own trailing blank
            // still parts it from the next.
            line.append(zoneEnd - line.size(), ' ');
        }
    }
    return line + LineEnd;
}

// b is written only after all nine words have passed, so a false result leaves the caller's values
// alone. Words after the ninth are not looked at.
bool readCatFileLine(const std::string& line, Run2Backup& b) {
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    long items[9] = {};
    double penalty = 0;
    for (int k = 0; k < 9; ++k) {
        std::string word;
        if (!(in >> word)) return false;
        const char* first = word.data();
        const char* last = word.data() + word.size();
        std::from_chars_result r{};
        if (k == 7) {
            r = std::from_chars(first, last, penalty);
        } else {
            r = std::from_chars(first, last, items[k]);
            // Checked before the narrowing to 16 bits below: 32768 makes the line unreadable
            // instead of turning into another number.
            if (r.ec == std::errc() && (items[k] < -32768 || items[k] > 32767)) return false;
        }
        // from_chars stops at the first character it cannot use, so the end test is what refuses a
        // word such as "12x".
        if (r.ec != std::errc() || r.ptr != last) return false;
    }
    auto i16 = [](long v) { return static_cast<std::int16_t>(v); };
    b = Run2Backup{static_cast<int>(items[0]),
                   i16(items[1]),
                   i16(items[2]),
                   i16(items[3]),
                   i16(items[4]),
                   i16(items[5]),
                   i16(items[6]),
                   penalty,
                   i16(items[8])};
    return true;
}

// ---- Racer records for run 2 ----

void Run2Prep(const RaceSettings& s, int category) {
    auto file = leaseRacerFile(s, false);
    if (!file) throw VexalError(errnum::FileNotFound, file.message(), "Run2Prep");
    const int records = file->recordCount();
    BibListCursor walk = catBibWalk(s, category);
    for (int bib = NextCatBib(walk); bib != 0; bib = NextCatBib(walk)) {
        // A bib beyond the end of the file has no racer to make ready.
        if (bib > records) continue;
        auto got = file->GetRacerRec(bib);
        if (!got) throw VexalError(errnum::InputPastEnd, got.message(), "Run2Prep");
        RacerRec r = std::move(got.value());
        // The copy must come before the fill. A second Run2Prep on the same category would copy
        // the emptied points over those of run 1, so it may run only once per change to run 2.
        r.Run1Sect = r.Sect;
        r.Sect.fill(TimingPoint{});
        throwIf(file->PutRacerRec(bib, r), "Run2Prep");
    }
    throwIf(file->closeChecked(), "Run2Prep");
}

// ---- The run-2 start list ----

void Run2StartList(Ranking& ranking, Course course, int c) {
    RaceSettings& s = ranking.settings();
    Boxes& boxes = ranking.boxes();
    CourseView& view = ranking.view();
    const bool blue = course == Course::Blue;
    const std::size_t ci = static_cast<std::size_t>(courseIndex(course));
    CourseTables& t = ranking.tables(course);
    const std::string source = blue ? "Run2StartList" : "Run2StartListR";

    // Blue empties the running-rank table even when the race is still in run 1; the return below
    // leaves the other tables as they were.
    if (blue) ranking.RankTable().clear();
    if (s.CurRun < 2) return;

    // A category outside the table gets capacity 0, so its first bib, if the walk finds one, ends
    // the walk with a message. Otherwise CatRacers sets the limit, held between 0 and 999.
    const int capacity = (c >= 1 && c <= s.catTableBound()) ? std::clamp<int>(s.cat(c).CatRacers, 0, kRun2MaxRacers) : 0;
    std::vector<std::string> lines(1, std::string(kRun2LineWidth, ' '));
    lines.reserve(static_cast<std::size_t>(capacity) + 1);
    int n = 0;

    auto file = leaseRacerFile(s, false);
    if (!file) throw VexalError(errnum::FileNotFound, file.message(), source);
    // The listed racers as read, with the record each came from; each line
    // carries its racer's entry here in columns the ordering never reads.
    struct Listed {
        int bib;
        RacerRec racer;
    };
    std::vector<Listed> listed;
    // With CurRun 2 this gives 1, so a FinFlg of 1 or more admits a racer to the choice below.
    const std::int16_t doneWithRun1 = static_cast<std::int16_t>(s.CurRun - 1);
    int place = 0;
    BibListCursor walk = catBibWalk(s, c);
    for (int bib = NextCatBib(walk); bib != 0; bib = NextCatBib(walk)) {
        // Counts each bib of the walk, also racers who end up off the list, since it stands in for
        // a missing run-1 start position.
        ++place;
        auto got = file->GetRacerRec(bib);
        if (!got) throw VexalError(errnum::InputPastEnd, got.message(), source);
        RacerRec r = std::move(got.value());
        if (TrimStr(r.Bib).empty()) {
            // A racer never loaded still gets his bib, a name and his place.
            r.Bib = rightText(std::to_string(bib), 4);
            if (TrimStr(r.Name).empty())
                r.Name = fitText(
                    replacePlaceholder(boxes.texts().ResText(tid::RacerNamed), "XbbbX", " " + std::to_string(bib)), 30);
            if (TrimStr(r.Start1).empty()) r.Start1 = rightText(std::to_string(place), 3);
            throwIf(file->PutRacerRec(bib, r), source);
        }
        // Tested before it is known whether this racer takes part: with a capacity of 3 and 3
        // lines made, the next bib ends the walk either way. The lines made so far are kept and
        // still ordered.
        if (n + 1 > capacity) {
            if (blue)
                boxes.ShowMsg(0, "OUTSIDE BOUNDS OF BIB ARRAY");
            else
                boxes.ShowMsg(19);
            break;
        }
        if (r.FinFlg >= doneWithRun1) {
            const std::string stat1 = TrimStr(r.Stat1);
            bool takesPart;
            if (blue) {
                // Picks the racers whose run-1 status still lets them start and who therefore get
                // the one-hour time in their record: DNF and DSQ when DualType is above 0, any
                // status but HND when DualType is 0 and Run2IncludeDnx is 1.
                const bool sortTime = !stat1.empty() && ((s.DualType > 0 && (stat1 == "DNF" || stat1 == "DSQ")) ||
                                                         (s.DualType == 0 && s.Run2IncludeDnx == 1 && stat1 != "HND"));
                if (sortTime) {
                    r.E1Sec = fitText(kStatusSortTime, 9);
                    throwIf(file->PutRacerRec(bib, r), source);
                }
                std::string e1 = TrimStr(r.E1Sec);
                // Put through the same formatting as the sorting time, because the next test
                // compares text with kStatusSortTime and not numbers.
                if (IsNumText(e1, false, false)) e1 = TrimStr(STRNUM(SafeVal(e1), 5, 2));
                const bool candidate =
                    stat1.empty() || e1 == kStatusSortTime || stat1 == "HND" || s.Run2IncludeDnx == 1;
                const bool outInRun2 = !TrimStr(r.Stat2).empty() || !TrimStr(r.E2Sec).empty();
                // With Run2IncludeDnx 0, a DNF racer in a dual race is a candidate through his
                // one-hour time. Once he has a run-2 time or status, the next build of the list
                // drops him.
                takesPart = candidate && !(s.Run2IncludeDnx == 0 && beginsWithD(stat1) && outInRun2);
            } else {
                if (s.DualType > 0 && (stat1 == "DNF" || stat1 == "DSQ")) {
                    r.E1Sec = fitText(kStatusSortTimeRed, 9);
                    throwIf(file->PutRacerRec(bib, r), source);
                }
                // Red does not consult Run2IncludeDnx: a racer is let in by HND, by the one-hour
                // time, or by having no status.
                takesPart = stat1 == "HND" || TrimStr(r.E1Sec) == kStatusSortTimeRed || stat1.empty();
            }
            if (takesPart) {
                ++n;
                // The size before the push below is the index this racer is about to get, so the
                // two steps must stay together.
                const std::string entry = std::to_string(listed.size());
                lines.push_back(
                    fitText(startEntry(r) + startField(r.Start1) + run1SortTime(r, blue), kEntryColumn - 1) +
                    fitText(entry, kRun2LineWidth - kEntryColumn + 1));
                listed.push_back({bib, r});
            }
        } else if (!blue) {
            continue;
        }
        // Blue hands over each racer who reaches this point, including those not done with run 1
        // or not taking part. E1Sec may already be the one-hour time written above.
        if (blue) ranking.RunningRank(r.Start1, r.Bib, r.E1Sec, -1);
    }
    if (blue) ranking.counters().EntryCount = n;
    // The entry number travels inside the line, so a line still finds its racer after sorting and
    // reversing. The reference stays valid because listed no longer grows.
    auto entryOf = [&](const std::string& line) -> Listed& {
        return listed[static_cast<std::size_t>(intOf(charColumns(line, kEntryColumn, kRun2LineWidth)))];
    };

    FinishRankTable& ranks = ranking.finishRanks(course);
    BestTimes& lists = s.best(course);
    if (n == 0) {
        // An empty category keeps two blank rows, index 0 and row 1, while the counts say 0.
        t.StartCount = 0;
        t.StartList.assign(2, StartEntry(kRacerTextWidth, ' '));
        ranks.RCRBIB.assign(2, 0);
        ranks.RCRSTART.assign(2, 0);
        ranks.RCRTME.assign(2, 0);
        ranks.count = 0;
        ranks.rowsRewritten();
        if (blue) ranking.sectionRanks().count = 0;
    } else {
        // Ordered only where the two courses are not run as round robins.
        if (s.DualType <= 1) {
            // By finish, the fastest run-1 time comes first, and of two equal times the later
            // start position: starters 4 and 12 with the same time are listed 12, 4. Otherwise the
            // run-1 start position alone decides, turned round when Run2Invert is set.
            if (s.Run2ByFinish != 0)
                SORTRSLT(lines, n, 39, 9, 36, 3, "A");
            else
                SORTSTR(lines, n, 36, 3, s.Run2Invert != 0 ? "D" : "A");
        }

        // Everyone starts without a run-2 result; those who have one already
        // (the category loaded again during run 2) are ranked by their total.
        std::vector<FinishRankTable::LineKeys> keys(static_cast<std::size_t>(n) + 1);
        for (int d = 1; d <= n; ++d) {
            const std::string& line = lines[static_cast<std::size_t>(d)];
            FinishRankTable::LineKeys& k = keys[static_cast<std::size_t>(d)];
            k.bib = intOf(charColumns(line, 1, 4));
            k.start = intOf(charColumns(line, 36, 3));
            k.key = noValueKey(k.start);
        }
        // Each racer first enters with a key made from his start position alone. The loop below
        // then ranks by total, so the rebuild has to come before it.
        ranks.rebuildFromKeys(keys, n);
        for (int d = 1; d <= n; ++d) {
            const std::string& line = lines[static_cast<std::size_t>(d)];
            const RacerRec& r = entryOf(line).racer;
            const int bib = intOf(charColumns(line, 1, 4));
            double total = 0;
            if (!TrimStr(r.E2Sec).empty()) {
                const std::string totalText = TrimStr(r.Total);
                total = totalText.empty() ? 0.0 : TimeToSecs(totalText);
                if (blue) ranking.RunningRank(r.Start1, r.Bib, r.TotalKey, -1);
            }
            // The bib was read back from text, so it is held to the table's range before it
            // reaches rank().
            if (bib >= 1 && bib < FinishRankTable::kBibs) ranks.rank(bib, total, intOf(r.Start1));
        }

        // The fastest Run2Reverse start in reverse order.
        const int reverse = std::min<int>(s.Run2Reverse, n);
        if (reverse > 1) std::reverse(lines.begin() + 1, lines.begin() + 1 + reverse);

        t.StartCount = n;
        // Racers fill rows 1 to n; rows 0 and n + 1 stay blank.
        t.StartList.assign(static_cast<std::size_t>(n) + 2, StartEntry(kRacerTextWidth, ' '));
        CategoryCounters& counts = ranking.counters();
        for (int m = 1; m <= n; ++m) {
            Listed& entry = entryOf(lines[static_cast<std::size_t>(m)]);
            const int bib = entry.bib;
            RacerRec& r = entry.racer;
            t.StartList[static_cast<std::size_t>(m)] = startEntry(r);
            const int start1 = intOf(r.Start1);
            for (std::size_t i = 1; i <= kBestListSize; ++i) {
                // TopBib is matched with the run-1 start position here, not with the bib, and only
                // for a racer whose FinFlg equals the current run.
                if (lists.TopBib[i] == start1 && s.CurRun == r.FinFlg) {
                    const std::string total = TrimStr(r.Total);
                    lists.BestText[i] = topRankedText(r.Bib, r.Name, total.empty() ? 0.0 : TimeToSecs(total));
                }
            }
            // His run-2 start position; a record that holds it already is
            // not written again (a list built again writes nothing).
            const std::string start2 = rightText(std::to_string(m), 3);
            const bool moved = r.Start2 != start2;
            r.Start2 = start2;
            const std::string stat2 = TrimStr(r.Stat2);
            if (blue) {
                // A time without a status counts as started and finished. DNF adds to StatusCount
                // and StartedCount, DNS to StatusCount only, HND to StartedCount only. The counts
                // are added to, not set.
                if (stat2.empty() && !TrimStr(r.E2Sec).empty()) {
                    ++counts.StartedCount;
                    ++counts.FinishedCount;
                }
                if (!stat2.empty()) {
                    if (stat2 != "HND") ++counts.StatusCount;
                    if (upperAscii(stat2) != "DNS") ++counts.StartedCount;
                }
            }
            if (moved) throwIf(file->PutRacerRec(bib, r), source);
            if (blue) {
                ranking.SectionRanks(m, bib, 0, r);
                view.AddRosterLine(m, bib, c, r);
            }
        }
    }
    // Closed before the header is saved: when the file fails, the throw leaves CurCat and the
    // header as they were.
    throwIf(file->closeChecked(), source);

    s.CurCat[ci] = static_cast<std::int16_t>(c);
    ranking.saveHeader(course);

    // Red, and Blue in a race with DualType other than 0, show the course headers. A single-course
    // race writes its category header only while timing is active.
    if (!blue || s.DualType != 0) {
        view.ShowCourseHeaders("1", "1");
    } else if (view.timingActive()) {
        view.writeCategoryHeaders(
            fillPlaceholders(boxes.texts().ResText(tid::CategoryHeader),
                             {{"XcccX", std::to_string(s.CurCat[0])}, {"XrrrX", std::to_string(s.CurRun)}}));
    }
    if (blue) view.UpdateStandings(c, 0);
}

// ---- The run-2 questions ----

Run2Setup::Run2Setup(RaceSettings& race_, Boxes& boxes_, const Clock& clock_, Run2SetupHooks& hooks_)
    : race(race_), boxes(boxes_), clock(clock_), hooks(hooks_) {}

std::string Run2Setup::text(int id) const {
    return boxes.texts().ResText(id);
}

void Run2Setup::load(int category) {
    boxes.runGuarded(
        [&] {
            // The time of day in seconds with its fraction: 45296500 ms becomes 45296.5.
            const double pc = static_cast<double>(clock.now().msOfDay()) / 1000.0;
            auto loaded = LoadRaceHdr(race, category, Course::Blue, pc);
            if (!loaded) throw VexalError(errnum::PathFileAccess, loaded.message(), "Run2Order");
        },
        "Run2Order");
}

void Run2Setup::save() {
    boxes.runGuarded([&] { throwIf(SaveRaceHdr(race, Course::Blue), "Run2Order"); }, "Run2Order");
}

int Run2Setup::askNumber(int defaultValue, const std::string& prompt) {
    return boxes.AskSmallNumber(defaultValue, prompt);
}

// The answer is the caption of the button pressed, which is why Run2Order compares it with the
// Yes, No and Cancel texts and not with a number.
std::string Run2Setup::ask(const std::string& prompt, const std::string& first, const std::string& second,
                           const std::string& title) {
    return boxes.QueryButtons(prompt, title.empty() ? text(textid::QueryTitle) : title, first, second);
}

std::string Run2Setup::planLine(int category) const {
    const std::string cat = std::to_string(category);
    std::string line;
    // Run2ByFinish decides first; Run2Invert is looked at only when it is 0, so an old invert
    // setting does not show in a plan by finish.
    if (race.Run2ByFinish != 0)
        line = fillPlaceholders(text(tid::PlanFinish), {{"XnnX", cat}, {"XrrX", std::to_string(race.Run2Reverse)}});
    else
        line = replacePlaceholder(text(race.Run2Invert == 0 ? tid::PlanStart : tid::PlanInverted), "XnnX", cat);
    if (race.Run2IncludeDnx == 1) line += " including 'RUN 1' (DNSs, DNFs, NPS and DSQs)";
    return line;
}

// Collects all lines in memory before the file is replaced, so a load that throws leaves the file
// untouched. Loading each category in turn leaves the last one in race, and the caller must load
// its own again.
void Run2Setup::writeBackup() {
    std::string bytes;
    for (int c = 1; c <= race.NumCats; ++c) {
        load(c);
        const CategorySettings& cs = race.cat(c);
        bytes +=
            catFileLine(Run2Backup{c, race.NextStartPos[0], race.NextStartPos[1], race.Run2Reverse, race.Run2Invert,
                                   race.Run2ByFinish, race.Run2IncludeDnx, cs.CatPenaltyTime, cs.CatPenaltyRuns});
    }
    const std::string path = catFilePath(race.RaceFilePath);
    const auto st = fileio::replaceFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (!st)
        throw VexalError(errnum::PathFileAccess, "The run-2 backup \"" + path + "\" cannot be written. " + st.message(),
                         "Run2Order");
}

void Run2Setup::restoreBackup(int blueBefore, int redBefore) {
    const std::string path = catFilePath(race.RaceFilePath);
    std::vector<std::string> lines;
    boxes.runGuarded(
        [&] {
            auto bytes = fileio::readWholeFile(path, kMaxRun2BackupBytes);
            if (!bytes)
                throw VexalError(errnum::FileNotFound,
                                 "The run-2 backup \"" + path + "\" cannot be read. " + bytes.message(), "Run2Order");
            std::istringstream in(std::string(bytes.value().begin(), bytes.value().end()));
            // Keeps the lines from doubling if this block is run again.
            lines.clear();
            // A carriage return left at the end of a line does no harm, as readCatFileLine splits
            // on white space.
            for (std::string l; std::getline(in, l);) lines.push_back(l);
        },
        "Run2Order");
    for (int c = 1; c <= race.NumCats; ++c) {
        load(c);
        Run2Backup b;
        // Line c - 1 belongs to category c because writeBackup wrote them in that order. Too few
        // lines and a malformed line both count as unread.
        const bool read =
            static_cast<std::size_t>(c) <= lines.size() && readCatFileLine(lines[static_cast<std::size_t>(c - 1)], b);
        // A category the backup cannot give back keeps what is stored now.
        if (read) {
            race.NextStartPos = {b.nextStartBlue, b.nextStartRed};
            race.Run2Reverse = b.reverse;
            race.Run2Invert = b.inverted;
            race.Run2ByFinish = b.byFinish;
            race.Run2IncludeDnx = b.includeDnx;
            race.cat(c).CatPenaltyTime = b.penaltyTime;
            race.cat(c).CatPenaltyRuns = b.penaltyRuns;
        } else {
            boxes.ShowMsg(
                0, replacePlaceholder(boxes.texts().ResText(tid::BackupLacksCategory), "XcccX", std::to_string(c)));
        }
        // Done for an unread category too, so that each one is saved as being in run 1.
        race.CurRun = 1;
        save();
    }
    // The loop left the last category loaded. The earlier one is loaded again, and both current
    // categories are set after that load so that the save stores them.
    load(blueBefore);
    race.CurCat = {static_cast<std::int16_t>(blueBefore), static_cast<std::int16_t>(redBefore)};
    save();
}

int Run2Setup::Run2Order() {
    Texts& texts = boxes.texts();
    const std::string yes = texts.ResText(textid::Yes);
    const std::string no = texts.ResText(textid::No);
    const std::string cancel = texts.ResText(textid::Cancel);
    // Noted before the first load, because the steps below go through all categories and a cancel
    // has to return to these two.
    const int blueBefore = race.CurCat[0];
    const int redBefore = race.CurCat[1];
    const std::string catPath = catFilePath(race.RaceFilePath);
    // Uses the error code form, so a file that is missing or cannot be removed does not stop the
    // caller.
    auto removeBackup = [&] {
        std::error_code ec;
        std::filesystem::remove(fileSystemPath(catPath), ec);
    };

    race.CurRun = 1;
    // Without a backup nothing may change: an ignored failure ends here.
    bool backedUp = false;
    boxes.runGuarded(
        [&] {
            writeBackup();
            backedUp = true;
        },
        "Run2Order");
    if (!backedUp) {
        removeBackup();
        return 1;
    }
    // writeBackup left the last category in race; the questions start from the one that was
    // current.
    load(blueBefore);

    // Every way out before the plan is confirmed puts the race back as it was:
    // the race stays in run 1, and a category left with its answers (an
    // inverted start order) would have run 1's start list turned round.
    auto endCancelled = [&] {
        restoreBackup(blueBefore, redBefore);
        removeBackup();
        return 1;
    };

    // Stays Defaults when StartTrigger is not "Y" or ParRound is not 0. Then no category is asked
    // for a number and Run2Reverse becomes 0.
    Mode mode = Mode::Defaults;
    bool allStart = false;
    int lastN = 0;
    if (TrimStr(race.StartTrigger) == "Y" && race.ParRound == 0) {
        const std::string allFinish = ask(text(tid::AllFinish), no, yes);
        if (allFinish == cancel) return endCancelled();
        if (allFinish == yes) {
            const std::string same = ask(text(tid::SameN), no, yes);
            if (same == cancel) return endCancelled();
            if (same == yes) {
                const int n = askNumber(30, text(tid::NForAll));
                if (n == kCancelledNumber) return endCancelled();
                lastN = n;
                mode = Mode::AllFinishSameN;
            } else {
                mode = Mode::AllFinishNPerCat;
            }
        } else {
            const std::string start = ask(text(tid::AllStart), yes, no);
            if (start == cancel) return endCancelled();
            mode = Mode::PerCategory;
            allStart = start == yes;
        }
    }

    const bool dual = race.DualType == 1 || race.DualType == 3;
    // These remember answers that hold for all categories, so each such question comes up once, at
    // the first category that needs it.
    bool invertAllAsked = false, invertAll = false;
    bool dualAsked = false, dualInvert = false;
    for (int c = 1; c <= race.NumCats; ++c) {
        load(c);
        const std::string cat = std::to_string(c);
        bool askInclude = true;
        bool askN = false;
        if (mode == Mode::PerCategory) {
            race.Run2ByFinish = 0;
            bool byFinish = false;
            if (!allStart) {
                const std::string a = ask(replacePlaceholder(text(tid::CatFinish), "XnnX", cat), no, yes);
                if (a == cancel) return endCancelled();
                byFinish = a == yes;
            }
            // By finish, 30 is only the number suggested by the question further down. The include
            // question is skipped here, so Run2IncludeDnx keeps its loaded value.
            if (byFinish) {
                race.Run2ByFinish = 1;
                race.Run2Reverse = 30;
                askInclude = false;
                askN = true;
            } else {
                // Asked once when all categories go by start order. A Yes inverts them all and
                // spares the question for each category; a No leads to that question every time.
                if (allStart && !invertAllAsked) {
                    const std::string a =
                        ask(text(tid::InvertAgain) + LineEnd + LineEnd + text(tid::InvertAll), yes, no);
                    if (a == cancel) return endCancelled();
                    invertAllAsked = true;
                    invertAll = a == yes;
                }
                race.Run2Reverse = 0;
                race.Run2ByFinish = 0;
                race.Run2Invert = invertAll ? 1 : 0;
                if (!invertAll) {
                    const std::string a = ask(text(tid::InvertAgain) + LineEnd + LineEnd +
                                                  replacePlaceholder(text(tid::InvertCat), "XnnX", cat),
                                              yes, no);
                    if (a == cancel) return endCancelled();
                    if (a == yes) race.Run2Invert = 1;
                }
            }
        } else {
            // Outside the per-category mode the order is by finish, except with DualType 1 or 3,
            // where it is by start position and one answer on inverting serves all categories.
            race.Run2ByFinish = 1;
            if (dual) {
                race.Run2ByFinish = 0;
                if (!dualAsked) {
                    const std::string a = ask(text(tid::InvertDual), yes, no, text(textid::MessageTitle));
                    if (a == cancel) return endCancelled();
                    dualAsked = true;
                    dualInvert = a == yes;
                }
                race.Run2Invert = dualInvert ? 1 : 0;
            }
            // In the mode with a number per category, lastN carries the previous answer forward as
            // the suggestion: category 1 is offered 0, and after an answer of 15 category 2 is
            // offered 15.
            race.Run2Reverse = static_cast<std::int16_t>(mode == Mode::Defaults ? 0 : lastN);
            askN = mode == Mode::AllFinishNPerCat;
        }
        if (askInclude) {
            race.Run2IncludeDnx = 0;
            const std::string a = ask(replacePlaceholder(text(tid::Include), "XcccX", " " + cat), yes, no);
            if (a == cancel) return endCancelled();
            if (a == yes) race.Run2IncludeDnx = 1;
        }
        if (askN) {
            const int n = askNumber(race.Run2Reverse, replacePlaceholder(text(tid::NForCat), "XnnX", cat));
            if (n == kCancelledNumber) return endCancelled();
            // Held to the range a list can have: 1200 becomes 999 and -5 becomes 0. The cancel
            // value was tested above, since the clamp would make it 999.
            race.Run2Reverse = static_cast<std::int16_t>(std::clamp(n, 0, 999));
            lastN = race.Run2Reverse;
        }
        save();
    }

    // With another ParRound the plan is neither shown nor confirmed, and the change to run 2
    // follows directly.
    if (race.ParRound == 0) {
        std::vector<std::string> plan;
        for (int c = 1; c <= race.NumCats; ++c) {
            load(c);
            plan.push_back(planLine(c));
        }
        hooks.showPlan(plan);
        const std::string title = text(textid::QueryTitle);
        // Only an answer equal to No rejects the plan, and the second question comes up only when
        // the first was not rejected. The plan is hidden before either outcome is acted on.
        std::string answer = boxes.QueryButtons(text(tid::SetupCorrect), title, no);
        if (answer != no) answer = boxes.QueryButtons(text(tid::LastChance), title, no);
        hooks.hidePlan();
        if (answer == no) return endCancelled();
    }

    // There is no cancelled way out after this point: Run2Prep changes racer records, which the
    // backup does not hold.
    hooks.resetLiveState();
    for (int c = 1; c <= race.NumCats; ++c) {
        load(c);
        // The run starts afresh: no gate position, empty best-time lists,
        // which go into both courses' records.
        race.NextStartPos = {0, 0};
        ResetBestTimes(race.best(Course::Blue));
        save();
        boxes.runGuarded([&] { Run2Prep(race, c); }, "Run2Prep");
    }
    // Set only after the loop has gone through all categories. CurCat of 0 on both courses means
    // that no category is current until one is loaded in run 2.
    race.CurRun = 2;
    race.CurCat = {0, 0};
    save();
    // Removed last, so the backup is still there if a step above throws.
    removeBackup();
    return 0;
}

}  // namespace vexal
