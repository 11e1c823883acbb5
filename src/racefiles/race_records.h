#pragma once
// The three record types of the race file (1280-byte records, numbered from 1):
// record 1 the RaceHeader, record 3c-1 the CategoryRec of category c, records
// 3c and 3c+1 its BestTimesRec of the Blue and the Red course. A race of n
// categories takes 1280 + 3840n bytes. Only record 1 carries a version:
// kRaceFileVersion in its last four bytes, the tag of the last released
// layout (race_layouts.h).
//
// Record values hold the fields as stored (texts full width, trailing spaces
// included) plus the record's bytes as last read, so spare and filler bytes go
// back to the file unchanged.

#include <array>
#include <cstdint>
#include <string>

#include "racefiles/record_codec.h"

namespace vexal {

inline constexpr int kRaceRecordSize = 1280;
inline constexpr const char* kRaceFileVersion = "V010";
// Record numbers are 16-bit: 3c + 1 must stay below 32768.
inline constexpr int kMaxRaceCategories = 10922;

inline int categoryRecNo(int cat) {
    return 3 * cat - 1;
}
inline int bestTimesRecNo(int cat, int course) {
    return 3 * cat + course;
}  // course 0 Blue, 1 Red

// Where channel and time of day stand in one timer line. A field number counts
// separated fields (lines with a field separator); start and length count
// columns. FracLen is the timer's number of decimals.
struct TimerLineLayout {
    std::int16_t FilterField = 0;
    std::int16_t FilterStart = 0;  // 0 = no filter
    std::int16_t FilterLen = 0;
    std::string FilterText = rec::blanks(2);
    std::int16_t ChanField = 0;
    std::int16_t ChanStart = 0;
    std::int16_t ChanLen = 0;
    std::int16_t TodField = 0;
    std::int16_t HourField = 0;
    std::int16_t HourStart = 0;
    std::int16_t HourLen = 0;
    std::int16_t MinField = 0;
    std::int16_t MinStart = 0;
    std::int16_t MinLen = 0;
    std::int16_t SecField = 0;
    std::int16_t SecStart = 0;
    std::int16_t SecLen = 0;
    std::int16_t FracField = 0;
    std::int16_t FracStart = 0;
    std::int16_t FracLen = 0;

    bool operator==(const TimerLineLayout&) const = default;
};

// Settings of one scoreboard (the first board DspBoard, the second MtxBoard).
// Settings and CourseBoards are derived on every load and save of the race
// settings; MenuId is never stored. How often each field letter stands in
// Template is counted from the template whenever a board line is built.
struct BoardCfg {
    std::string Model = rec::blanks(5);  // "RTNM ", "HL970", "NONE " ...
    std::string Link = rec::blanks(5);   // "RS232" or "TCPIP"
    std::string IpAddress;               // up to 15
    std::string IpPort;                  // up to 5
    std::string Baud;                    // up to 5
    std::string Parity = rec::blanks(1);
    std::string DataBits = rec::blanks(1);
    std::string StopBits = rec::blanks(1);
    std::string ComPort = rec::blanks(5);
    std::string Settings;                 // "COM1: 9600,N,8,1"
    std::string Option = rec::blanks(2);  // "NO" by default
    std::int16_t Width = 0;               // characters the board expects, 0 = board off
    std::string Template = rec::blanks(80);
    std::array<std::string, 13> Codes{};     // Codes[1..12]; entry 0 unused
    int CourseBoards = 0;                    // 0, 1 or 2
    std::array<std::string, 3> BoardAddr{};  // BoardAddr[1] Blue, [2] Red; entry 0 unused
    int MenuId = 0;
    bool operator==(const BoardCfg&) const = default;
};

// Columns of a fixed-column racer text file. Only the five starts and
// NameLen are stored in the race file.
struct RacerLoadCols {
    std::int16_t NameStart = 0;
    std::int16_t NameLen = 0;
    std::int16_t BibStart = 0;
    std::int16_t BibLen = 0;
    std::int16_t FourthStart = 0;
    std::int16_t FourthLen = 0;
    std::int16_t ClubStart = 0;
    std::int16_t ClubLen = 0;

    bool operator==(const RacerLoadCols&) const = default;
};

// The sixteen channel codes in the order the race file keeps them.
enum ChannelCode : int {
    kChanStart = 0,
    kChanStart2,
    kChanInt1,
    kChanInt2,
    kChanInt3,
    kChanInt4,
    kChanInt5,
    kChanSpd0,
    kChanSpd1,
    kChanSpd2,
    kChanSpd3,
    kChanSpd4,
    kChanSpd5,
    kChanSpd6,
    kChanFinish,
    kChanFinish2,
    kChannelCodeCount
};

// The header fields that the race settings share with record 1, under the
// same names. LiveLinkOn differs in type (a stored Integer, a Boolean setting)
// and lives in each of the two.
struct RaceHeaderFields {
    std::string TimerModel = rec::blanks(5);  // "NONE " when none
    std::int16_t TimerMenuId = 0;
    std::string TimerLink = rec::blanks(5);
    std::string TimerIP;
    std::string TimerPort;
    std::string TimerBaud;
    std::string TimerParity = rec::blanks(1);
    std::string TimerDataBits = rec::blanks(1);
    std::string TimerStopBits = rec::blanks(1);
    std::string TimerComPort = rec::blanks(5);
    TimerLineLayout TimerLayout;
    std::int16_t TimerFieldSep = 0;
    std::int16_t TimerEol = 0;
    std::int16_t TimerLineLen = 0;
    double StartDelay = 0;
    double FinishDelay = 0;
    std::int16_t RaceType = 0;  // 0 not set, 1 individual, 2 with intermediates/traps, 3 parallel
    std::int16_t DualType = 0;  // 0 none, 1 side by side, 2 round robin, 3 qualification then round robin
    double StartInterval = 0;
    double MaxOnCourse = 0;
    double MinOnCourse = 0;
    std::int16_t CatsCreated = 0;
    std::int16_t NumCats = 0;
    std::int16_t CurRun = 0;
    std::array<std::int16_t, 2> CurCat{};  // [0] Blue, [1] Red; 0 = none
    std::int16_t TwoCourseRace = 0;
    double SyncOffset = 0;  // the timer's time of day of the synchronisation pulse
    double SyncStamp = 0;   // PC clock (s since midnight) when it was taken; 0 = never
    std::int16_t IntCount = 0;
    std::array<double, 7> TrapDistance{};
    std::array<std::string, kChannelCodeCount> ChannelCodes{};  // 3 characters each
    vexal::RacerLoadCols RacerLoadCols;
    BoardCfg DspBoard;
    std::string StartTrigger = rec::blanks(1);  // "Y", "S" or "T"
    std::int16_t ParRound = 0;
    std::int16_t MaxParRound = 0;
    std::int16_t StartKind = 0;  // 0 individual, 1 wave, 2 mass start
    BoardCfg MtxBoard;
    std::string LivePcAddress;
    std::string ParmsConfirmed = rec::blanks(1);
    std::string ParaEvent = rec::blanks(1);
    std::string Discipline = rec::blanks(2);
    std::string RunsInRace = rec::blanks(1);

    bool operator==(const RaceHeaderFields&) const = default;
};

// Record 1 of the race file.
struct RaceHeader : RaceHeaderFields {
    std::int16_t LiveLinkOn = 0;                      // 504
    std::string Spare445 = rec::blanks(8);            // 445: not interpreted
    std::string Spare453 = rec::blanks(2);            // 453: not interpreted
    std::string Version = kRaceFileVersion;           // 1276
    std::array<std::uint8_t, kRaceRecordSize> raw{};  // bytes as last read (filler kept)

    RaceHeader();  // a blank header: texts blank, numbers 0, raw all spaces
};

// Record 3c-1: category c's own settings, and five single race settings for
// run 2 and parallel races that go with whichever category is saved.
struct CategoryRec {
    std::int16_t CatRacers = 0;
    std::int16_t CatBibPad = 0;
    std::string CatBibList = rec::blanks(1254);
    double CatPenaltyTime = 0;
    std::int16_t CatPenaltyRuns = 0;
    std::int16_t Run2Invert = 0;
    std::int16_t Run2Reverse = 0;
    std::int16_t Run2ByFinish = 0;
    std::int16_t PairRacers = 0;
    std::int16_t Run2IncludeDnx = 0;
    std::array<std::uint8_t, kRaceRecordSize> raw{};

    CategoryRec();  // blank: numbers 0, texts and spare blank
};

// Records 3c (Blue) and 3c+1 (Red): the category's best and top-ranked times
// on one course. Index 1..15; entry 0 unused. An empty slot holds 99999.999
// with bib 0. The "bibs" are run-1 start positions.
struct BestTimesRec {
    static constexpr double kEmptyTime = 99999.999;
    std::int16_t NextStartPos = 0;
    std::array<double, 16> BestTime{};
    std::array<std::int16_t, 16> BestBib{};
    std::array<double, 16> TopTime{};
    std::array<std::int16_t, 16> TopBib{};
    std::string BestTimesText = rec::blanks(12);
    std::string CatCodex = rec::blanks(10);
    std::string CatForerunner = rec::blanks(1);
    std::array<std::uint8_t, kRaceRecordSize> raw{};

    BestTimesRec();  // blank: every slot empty, texts and spare blank
};

// The layouts of the category and best-time records, each written once:
// their field tables, their codecs and the check of their released layouts
// (race_record_layouts.h) are all made from them (see record_codec.h).
template <class D>
constexpr void describeCategoryRec(D& d) {
    using C = CategoryRec;
    d.int16("CatRacers", 0, &C::CatRacers);
    d.int16("CatBibPad", 2, &C::CatBibPad);
    d.text("CatBibList", 4, 1254, &C::CatBibList);
    d.dbl("CatPenaltyTime", 1258, &C::CatPenaltyTime);
    d.int16("CatPenaltyRuns", 1266, &C::CatPenaltyRuns);
    d.int16("Run2Invert", 1268, &C::Run2Invert);
    d.int16("Run2Reverse", 1270, &C::Run2Reverse);
    d.int16("Run2ByFinish", 1272, &C::Run2ByFinish);
    d.int16("PairRacers", 1274, &C::PairRacers);
    d.int16("Run2IncludeDnx", 1276, &C::Run2IncludeDnx);
}

// The 90 bytes from 302 hold fifteen spare texts of six that no step reads;
// they go back to the file as they were read.
template <class D>
constexpr void describeBestTimesRec(D& d) {
    using B = BestTimesRec;
    d.int16("NextStartPos", 0, &B::NextStartPos);
    for (int k = 1; k <= 15; ++k) {
        const auto i = static_cast<std::size_t>(k);
        d.dbl(
            FieldName("BestTime", k), 2 + 10 * (k - 1), [i](auto& b) -> auto& { return b.BestTime[i]; });
        d.int16(
            FieldName("BestBib", k), 10 + 10 * (k - 1), [i](auto& b) -> auto& { return b.BestBib[i]; });
    }
    for (int k = 1; k <= 15; ++k) {
        const auto i = static_cast<std::size_t>(k);
        d.dbl(
            FieldName("TopTime", k), 152 + 10 * (k - 1), [i](auto& b) -> auto& { return b.TopTime[i]; });
        d.int16(
            FieldName("TopBib", k), 160 + 10 * (k - 1), [i](auto& b) -> auto& { return b.TopBib[i]; });
    }
    d.text("BestTimesText", 392, 12, &B::BestTimesText);
    d.text("CatCodex", 404, 10, &B::CatCodex);
    d.text("CatForerunner", 414, 1, &B::CatForerunner);
}

const FieldTable<RaceHeader>& raceHeaderFields();

// Adds the header's fields from the timer's serial settings to the racer
// load columns (TimerBaud .. RacerLoadCols.ClubStart), a block laid out alike
// in every version of the race file; at is TimerBaud's offset.
void addTimerToLoadColumnFields(FieldTable<RaceHeader>& t, int at);
const FieldTable<CategoryRec>& categoryRecFields();
const FieldTable<BestTimesRec>& bestTimesRecFields();

// Codecs: exactly kRaceRecordSize bytes each. Decoding keeps the bytes in raw;
// encoding writes the fields over raw.
RaceHeader decodeRaceHeader(const std::uint8_t* bytes);
void encodeRaceHeader(const RaceHeader& hdr, std::uint8_t* bytes);
CategoryRec decodeCategoryRec(const std::uint8_t* bytes);
void encodeCategoryRec(const CategoryRec& cat, std::uint8_t* bytes);
BestTimesRec decodeBestTimesRec(const std::uint8_t* bytes);
void encodeBestTimesRec(const BestTimesRec& best, std::uint8_t* bytes);

}  // namespace vexal
