#pragma once
// The settings of the open race, held in memory while the program runs and
// moved to and from the race file by LoadRaceHdr and SaveRaceHdr. One object
// per open race; nothing here is global.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "racefiles/held_files.h"
#include "racefiles/race_records.h"

namespace vexal {

// The two courses of a parallel race; an individual race has only Blue.
enum class Course : int { Blue = 0, Red = 1 };
inline int courseIndex(Course c) {
    return static_cast<int>(c);
}

// Width of a blank best-time or top-ranked display text.
inline constexpr int BestTextWidth = 48;

// One course's best-time and top-ranked tables of the current category.
// Entries 1..15; entry 0 unused. The bibs hold run-1 start positions.
struct BestTimes {
    std::array<double, 16> BestTime{};
    std::array<std::int16_t, 16> BestBib{};
    std::array<double, 16> TopTime{};
    std::array<std::int16_t, 16> TopBib{};
    std::array<std::string, 16> BestText{};

    BestTimes() { reset(); }
    // Every time 99999.999, every bib 0, every text 48 blanks.
    void reset();
    bool operator==(const BestTimes&) const = default;
};

// One category's own settings (the per-category tables, by category number).
struct CategorySettings {
    std::int16_t CatRacers = 0;
    std::int16_t CatBibPad = 0;  // added to the category's bibs; -1 while not yet entered
    std::int16_t CatPenaltyRuns = 0;
    double CatPenaltyTime = 0;
    std::string CatBibList;     // trimmed; blank = category not defined
    std::string CatCodex;       // trimmed; "NONE" = none
    std::string CatForerunner;  // "Y" forerunners, "N" racers

    bool operator==(const CategorySettings&) const = default;
};

// The last record of each kind read from or written to the race file:
// their spare and filler bytes go back into the next record written of that
// kind. Only the race file's own code reads and writes them.
class RaceRecordBuffers {
public:
    // CatsCreated as the race file held it when last read or written.
    std::int16_t storedCatsCreated() const { return header_.CatsCreated; }

private:
    friend struct RaceRecordBufferAccess;
    RaceHeader header_;
    CategoryRec category_;
    BestTimesRec bestTimes_;
};

struct RaceSettings : RaceHeaderFields {
    // Path of the race file ("...cfg"); empty = no race open.
    std::string RaceFilePath;

    bool LiveLinkOn = false;

    // Derived on every load and save, never stored.
    std::string TimerCommSettings;  // "COM1: 9600,N,8,1"
    int KeepDecimals = 2;           // decimals kept in run times (load only): 2, or 3 with trigger "T"/"S"

    // Per-category tables, indexed by category number 1..; entry 0 unused.
    // Their upper bound (size() - 1) may exceed NumCats.
    std::vector<CategorySettings> Cats = std::vector<CategorySettings>(1);
    int catTableBound() const { return static_cast<int>(Cats.size()) - 1; }
    // The settings of category c; throws std::out_of_range outside 1..bound.
    CategorySettings& cat(int c);
    const CategorySettings& cat(int c) const;

    // Single settings for run 2 and parallel races, from the category last loaded.
    std::int16_t Run2Invert = 0;
    std::int16_t Run2Reverse = 0;
    std::int16_t Run2ByFinish = 0;
    std::int16_t PairRacers = 0;
    std::int16_t Run2IncludeDnx = 0;

    // Per course: where the search for the next racer to start begins, and the
    // best-time tables of the course's current category.
    std::array<std::int16_t, 2> NextStartPos{};
    std::array<BestTimes, 2> Best{};
    std::string BestTimesText = rec::blanks(12);

    BestTimes& best(Course c) { return Best[static_cast<std::size_t>(courseIndex(c))]; }
    const BestTimes& best(Course c) const { return Best[static_cast<std::size_t>(courseIndex(c))]; }

    // Parallel races: the partner last set by PutPair, and the races counted
    // in the race list by the last ChooseRace.
    int PairedBib = 0;
    int ParRaceCount = 0;

    // The records the race file last read or wrote.
    RaceRecordBuffers recordBuffers;

    // Not a setting: the race's files held open while this race is open.
    mutable HeldRaceFiles heldFiles;
};

// Rebuilds the derived settings: TimerCommSettings, both boards' Settings
// and CourseBoards.
void refreshDerivedSettings(RaceSettings& s);
// One board's settings text and course boards rebuilt from the
// fields they follow from, as loading and saving the race do.
void refreshDerivedFields(BoardCfg& board);

// A section point between start and finish has a timer code (the first
// speed trap, an intermediate or the last speed trap): the race holds
// section data.
bool AnyIntermediateUsed(const RaceSettings& race);

// Joined serial settings text: trimmed port, ": ", baud, ",", parity, ",", data bits, ",", stop bits.
std::string joinSerialSettings(const std::string& comPort, const std::string& baud, const std::string& parity,
                               const std::string& dataBits, const std::string& stopBits);

}  // namespace vexal
