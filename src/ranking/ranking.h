#pragma once
// The ranking of a race while it is timed: per course the current category's
// start list and finish rank table, the best-times and top-ranked lists, and
// on the Blue (or only) course the section rank tables, the category counters
// and the running-rank table of the board. Everything here is derived from the
// race and racer files: a run-list build (BuildRunList) loads a category from
// them, and the finish, correction and edit routines keep it current one
// racer at a time between builds.
//
// A Ranking works on the race settings it is given (the open race), the two
// courses' tables and a view of the timing screen and live link.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/boxes.h"
#include "common/clock.h"
#include "racefiles/held_files.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "racefiles/racer_rec.h"
#include "ranking/course_tables.h"
#include "ranking/course_view.h"
#include "ranking/finish_ranks.h"
#include "ranking/section_ranks.h"

namespace vexal {

// Counters of the Blue course's current category, sent in the live heartbeat.
struct CategoryCounters {
    int StartedCount = 0;   // started: a result, or any status but DNS
    int FinishedCount = 0;  // finished: a result and no status
    int StatusCount = 0;    // a status other than HND
    int EntryCount = 0;     // no status; in run 1 also a status other than HND
};

// The finish key text of a racer (columns 39-47 of his run line): his Total
// read as seconds (either stored form: seconds text or minutes text) written
// as a seconds text with the race's decimals; the no-value key "9ssss.00" of
// his run-1 start position when he has no total or a status other than HND.
// Both courses key so: a finish or an edited time ranks the racer by his
// result with the race's decimals, and a table keyed to hundredths would
// rank a later 61.238 ahead of a 61.236 keyed 61.24.
std::string finishKeyText(const RacerRec& racer, int keepDecimals);

// The 68-character run line: bib field, blank, name, run-1 start field, key.
std::string runListLine(const RacerRec& racer, const std::string& keyText);

// Where a run line's sort key (columns 39-47) and start position (36-38)
// lie in its bytes.
struct RunLineCut {
    std::size_t keyAt = 0, keyLength = 0, tieAt = 0, tieLength = 0;
    static RunLineCut of(std::string_view line);
};

// The 35-character start entry: bib field, blank, name.
std::string startEntry(const RacerRec& racer);

class Ranking {
public:
    Ranking(RaceSettings& race, Boxes& boxes, const Clock& clock, CourseTables& blue, CourseTables& red,
            CourseView& view);

    RaceSettings& settings() { return s_; }
    Boxes& boxes() { return boxes_; }
    CourseView& view() { return view_; }
    CourseTables& tables(Course c) { return *tables_[static_cast<size_t>(courseIndex(c))]; }
    FinishRankTable& finishRanks(Course c) { return rcr_[static_cast<size_t>(courseIndex(c))]; }
    SectionRankTables& sectionRanks() { return sect_; }
    BestTimes& bestLists(Course c) { return s_.best(c); }
    CategoryCounters& counters() { return counters_; }
    RunningRankTable& RankTable() { return rankTable_; }
    // The Red course's run lines of its last build (the Blue ones are discarded).
    const std::vector<std::string>& RunLinesR() const { return runLinesR_; }

    // Width of displayed bibs: the racer-load layout's bib width (3 when
    // the layout has none).
    int BibWidth() const { return s_.RacerLoadCols.BibLen > 0 ? s_.RacerLoadCols.BibLen : 3; }

    // --- Run-list build ---
    // Makes category c the course's current category: saves the previous one,
    // loads c with its lists, reads its racers in bib-list order and rebuilds
    // the start list, the finish rank table, the top-ranked texts, and on the
    // Blue course the counters, the section ranks and the live roster.
    // Category 0 only clears the course's current category. liveFlag not 0
    // also refreshes the category's live standings (Blue).
    void BuildRunList(Course course, int c, int liveFlag = -1);

    // Saves the course's header.
    void saveHeader(Course course);

    // --- Finish ranks ---
    // Moves the racer to his row for a new result (time 0: no result).
    void FinishRank(Course course, int bib, double time, const std::string& status = {});
    // The board's running rank (see RunningRankTable).
    std::string RunningRank(const std::string& startText, const std::string& keyText, const std::string& timeText,
                            int noRank) {
        return rankTable_.RunningRank(startText, keyText, timeText, noRank);
    }

    // --- Section ranks (Blue course) ---
    // Puts the racer's new value (0 = none) into one rank column. A racer of
    // another category is ranked in his own category, which is made current
    // for the call and the previous one current again afterwards. A racer
    // with a status (other than the hand-time mark HND) in the current run,
    // or a run-1 status in run 2, is left where he is.
    void IntRank(int column, int bib, double value);
    // Takes the racer's values away at a station and every station after it.
    void RankFromStation(int bib, int station);
    bool ChannelInUse(int column) const { return sect_.ChannelInUse(column); }
    // Adds the racer (whose record is given) as row n of every built column.
    // flag not 0: in run 1 his start position there is n.
    void SectionRanks(int n, int bib, int flag, const RacerRec& racer);
    int FindBibRow(int column, int startPos) const { return sect_.FindBibRow(column, startPos); }

    // --- Stored edited times ---
    // Files a racer's new result on the course: best-times list (run time),
    // top-ranked list (result time), the race file, the finish rank table and
    // (Blue) the finish column and the live feed. resultTime 0 does nothing.
    // On the Blue course bibText comes back as the bib number without blanks.
    void StoreEditedTime(Course course, double runTime, double resultTime, int startPos, std::string& bibText,
                         const std::string& nameText);

    // --- Racer fields ---
    // The displayed bib of a racer (bib less his category's pad, right-aligned
    // in BibWidth characters); his category comes back in category.
    std::string RowBibText(const std::string& bibText, int& category);
    // One field of a racer's record by keyword ("BIB", "E1SEC", "T3SPD" ...);
    // an unknown keyword tells the operator and gives "".
    std::string RacerField(int bib, const std::string& keyword);
    // Asks which result fields (1..14) the export writes, in which order;
    // "" when the operator cancels.
    std::string AskOutputFields();

    // --- Racer file access ---
    // Reads one racer; a failure throws VexalError (the caller's error box).
    RacerRec readRacer(int bib) const;
    // The racer handed to `use` without a copy of his record; throws as readRacer.
    void withRacer(int bib, const std::function<void(const RacerRec&)>& use) const;
    void writeRacer(int bib, const RacerRec& racer) const;

    // Sets which rank columns are in use from the race's channel codes.
    void refreshChannels();

    // A new race or timing session: both courses' start lists (four blank
    // entries, nobody in the gate), the Red run lines, the finish and section
    // rank tables, the board's running-rank table and the counters start
    // empty; nothing of an earlier race can rank with this one.
    void resetTables();

private:
    // What a run-list build takes from one racer: the bytes of his record
    // as the racer file held them at the last build that read him, and what
    // the build works out of them, so the next build decodes and works out
    // again only the racers whose record changed since. The record itself is
    // decoded only when a build needs it (recordOf), into one record shared
    // by all.
    struct BuildRacer {
        std::array<std::uint8_t, RacerRec::kSize> bytes{};
        bool held = false;        // bytes stand for the record in the file
        bool blank = false;       // the file ends before his record: the blank record
        std::uint64_t build = 0;  // the build that last read him
        std::uint64_t stamp = 0;  // names the record held (a new one for every other record)
        // Names what a roster line of the run (rosterRun2: run 2) reads of
        // the record: a new one when that changes, or in another run (0: none).
        std::uint64_t rosterStamp = 0;
        bool rosterRun2 = false;
        std::int16_t finFlg = 0;  // his FinFlg
        // Worked out from the record for the run and decimals in `context`;
        // the run line, the entry, their keys, start1, the total and the
        // counters for those in `lineContext` (they read Start1, Bib, Name,
        // Total and Stat1 only).
        int context = -1, lineContext = -1;
        std::string runLine;  // the run line; the start entry its first entryBytes bytes
        std::size_t entryBytes = 0;
        FinishRankTable::LineKeys lineKeys;  // what the finish rank table reads from runLine
        RunLineCut lineCut;
        int start1 = 0, start2 = 0, rankStart = 0;
        bool ranked = false;  // a status leaves him where he is
        bool started = false, finished = false, statusCounted = false, entryCounted = false;
        bool hasTotal = false;
        double totalSecs = 0;
        std::array<double, kRankColumns> value{};  // in the columns of valueColumns (bits), 0 in the others
        std::uint32_t valueColumns = 0;
        std::string_view entry() const { return std::string_view(runLine).substr(0, entryBytes); }
    };
    // A build racer handed to the view: his record made when it asks.
    struct HeldBuildRacer;

    // The steps of BuildRunList and what they share (ranking.cpp).
    struct RunListBuild;
    // Saves the course's previous category and loads c with empty best lists
    // (and empty counters on the Blue course).
    void loadBuildCategory(Course course, int c);
    // Brings the build records of the bibs up to what the racer file holds,
    // reading each run of consecutive bibs in one go. False when the file
    // could not be read so: the build then reads racer by racer, as before.
    bool readBuildRacers(RacerFileLease& file, const std::vector<int>& bibs);
    void workOut(BuildRacer& r);
    // The record a build racer holds, decoded (valid until the next call).
    const RacerRec& recordOf(const BuildRacer& r);
    // Adds him as row n of every built column, as SectionRanks does.
    void sectionRow(int n, int bib, int flag, const BuildRacer& r);
    SectionRankTables::BuildRow buildRow(int bib, int flag, int n, const BuildRacer& r) const;

    void intRankRecord(int column, int bib, double value, const RacerRec& racer);
    void loadHeader(Course course, int c);

    RaceSettings& s_;
    std::array<CourseTables*, 2> tables_;
    Boxes& boxes_;
    CourseView& view_;
    const Clock& clock_;
    std::array<FinishRankTable, 2> rcr_;
    SectionRankTables sect_;
    CategoryCounters counters_;
    RunningRankTable rankTable_;
    std::vector<std::string> runLinesR_;
    std::string lastOutputFields_;
    std::vector<BuildRacer> buildRacers_;         // by bib
    std::unique_ptr<std::uint8_t[]> readBuffer_;  // the records a build reads in one go
    // The record last decoded for a build racer, with his stamp (0: none).
    RacerRec decoded_;
    std::uint64_t decodedStamp_ = 0;
    // A build's run lines with their keys and cuts, kept for the next build.
    std::vector<std::string> buildLines_;
    std::vector<FinishRankTable::LineKeys> buildLineKeys_;
    std::vector<RunLineCut> buildLineCuts_;
    std::uint64_t builds_ = 0;
    std::uint32_t buildColumns_ = 0;  // the rank columns in use in this build (bits)
};

}  // namespace vexal
