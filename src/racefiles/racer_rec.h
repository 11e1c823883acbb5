#pragma once
// The record of one racer in the racer file: 909 bytes, record number = bib,
// "V003" in its last four bytes. Texts hold exactly their field's width in
// characters (UTF-8 in memory); a time of day of -1.0 means no time.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "racefiles/record_codec.h"

namespace vexal {

// One timing point of a run: 0 the push-start trap, 1..5 the intermediates
// with their traps, 6 the finish trap. 40 bytes in the file.
struct TimingPoint {
    double IntTod = -1.0;                  // 0: time of day at the point
    std::string IntSec = rec::blanks(9);   // 8: elapsed run time at the point
    std::string IntDif = rec::blanks(9);   // 17: time since the previous point
    double TrapTod = -1.0;                 // 26: time of day of the speed-trap pulse
    std::string TrapSpd = rec::blanks(6);  // 34: speed at the trap

    bool operator==(const TimingPoint&) const = default;
};

// The values of both runs together at one timing point. 18 bytes.
struct SumPoint {
    std::string SumSec = rec::blanks(9);  // 5 integer digits, 2 decimals during run 2
    std::string SumDif = rec::blanks(9);  // 4 integer digits, 2 decimals during run 2

    bool operator==(const SumPoint&) const = default;
};

// A default-constructed RacerRec is the blank record of a new race.
struct RacerRec {
    static constexpr int kSize = 909;
    static constexpr const char* kVersion = "V003";
    static constexpr const char* kNeutralFactor = "01.0000000";

    std::string Start1 = rec::blanks(3);      // 0
    std::string Start2 = rec::blanks(3);      // 3
    std::string Cat = rec::blanks(3);         // 6: category number as text
    std::string Bib = rec::blanks(4);         // 9
    std::string Name = rec::blanks(30);       // 13
    std::string Card = rec::blanks(7);        // 43
    std::string NatClb = rec::blanks(5);      // 50
    std::string Club = rec::blanks(5);        // 55
    std::string Birth = rec::blanks(4);       // 60
    std::string CatText = rec::blanks(3);     // 64
    std::string ParaClass = rec::blanks(10);  // 67
    std::string Factor = kNeutralFactor;      // 77
    double S1Tod = -1.0;                      // 87
    double F1Tod = -1.0;                      // 95
    std::string E1Sec = rec::blanks(9);       // 103
    std::string H1Calc = rec::blanks(1);      // 112
    std::string H1STod = rec::blanks(12);     // 113
    std::string H1FTod = rec::blanks(12);     // 125
    double S2Tod = -1.0;                      // 137
    double F2Tod = -1.0;                      // 145
    std::string E2Sec = rec::blanks(9);       // 153
    std::string H2Calc = rec::blanks(1);      // 162
    std::string H2STod = rec::blanks(12);     // 163
    std::string H2FTod = rec::blanks(12);     // 175
    std::string Total = rec::blanks(9);       // 187
    std::string TotalKey = rec::blanks(9);    // 196
    std::array<TimingPoint, 7> Sect{};        // 205 + 40k
    std::array<SumPoint, 7> SumSect{};        // 485 + 18k
    std::array<TimingPoint, 7> Run1Sect{};    // 611 + 40k
    std::string Stat1 = rec::blanks(3);       // 891
    std::string Stat2 = rec::blanks(3);       // 894
    std::string Edit1 = rec::blanks(1);       // 897
    std::string Edit2 = rec::blanks(1);       // 898
    std::int16_t FinFlg = 0;                  // 899
    std::int16_t FinPos = 1000;               // 901
    // 903: the run whose start the record holds was taken back by the
    // operator as a false start (1 or 2; 0 none). Files of older builds hold
    // 0 here. A run continued after the program stopped reads it, so that
    // the racer stands in the gate again and is never put back on course
    // with his false start's time.
    std::int16_t FalseStartRun = 0;
    std::string Version = kVersion;  // 905

    bool operator==(const RacerRec&) const = default;
};

// The run's start of day written into the record (run 1 or 2): a start
// taken now, so a start of that run taken back as false before is gone.
void setRunStart(RacerRec& racer, int run, double timeOfDay);
// The record's start of the run was taken back as a false start (the racer
// stands in the gate again, his false start's time kept so that the same
// start can still take him back) and no later start replaced it.
bool startTakenBack(const RacerRec& racer, int run);

// Every timing-point value of the racer reset for a new run: times of day -1,
// texts blank; in run 1 also his run-1 copy and the two-run texts (in run 2
// those stay). The record is not read or written.
void ClearPointTimes(RacerRec& racer, int curRun);

// What reads a field of the racer record besides the file itself: the
// bits of FieldDef::uses in the racer record's field table. Whatever keeps an
// output made from a record keys on the fields of that output's use, taken
// from the table: a field added to the table with its uses reaches every
// output that reads it.
namespace racerfield {
// The run line, start entry and counters a run-list build works out.
inline constexpr unsigned RunLine = 1;
// A live-link roster line in run 1, and in run 2.
inline constexpr unsigned RosterRun1 = 2;
inline constexpr unsigned RosterRun2 = 4;
}  // namespace racerfield

// The field table of the current record.
const FieldTable<RacerRec>& racerRecFields();
// The field of that name in it; throws std::logic_error when there is none.
const FieldDef<RacerRec>& racerRecField(std::string_view name);

// A racer's FinFlg read from his record's bytes, without decoding him.
std::int16_t finFlgOfRecord(const std::uint8_t* bytes);

// The fields of the current record that one use (racerfield bits) reads,
// from the table.
class RacerFieldSet {
public:
    // Throws std::logic_error when a field of the use is not a text of the
    // record itself (sameTexts and keepTexts only read those).
    explicit RacerFieldSet(unsigned use);
    // Whether two records' bytes are alike in every field of the set.
    bool sameBytes(const std::uint8_t* a, const std::uint8_t* b) const;
    // Whether the record's texts of the set are those keepTexts kept.
    bool sameTexts(const RacerRec& racer, const std::vector<std::string>& kept) const;
    void keepTexts(const RacerRec& racer, std::vector<std::string>& kept) const;

private:
    std::vector<std::pair<int, int>> spans_;  // [from, to) in the record's bytes, neighbours joined
    std::vector<std::string RacerRec::*> texts_;
};

// Adds the run-time fields S1Tod .. Total, a block laid out alike in every
// version of the racer file; at is S1Tod's offset.
void addRunTimeFields(FieldTable<RacerRec>& t, int at);

// Adds the five fields of timing point k of Sect (of Run1Sect when run1),
// the point standing at base.
void addTimingPointFields(FieldTable<RacerRec>& t, const std::string& group, int k, int base, bool run1);

// Codec of the current record: exactly RacerRec::kSize bytes. Made from the
// same layout as racerRecFields(), with the members reached directly instead
// of through the table's accessors.
RacerRec decodeRacerRec(const std::uint8_t* bytes);
// The same into a racer value already there (every field is set, reusing
// the room its texts have).
void decodeRacerRec(const std::uint8_t* bytes, RacerRec& into);
void encodeRacerRec(const RacerRec& racer, std::uint8_t* bytes);
// into = from, quicker: a text of its field's width is copied into the room
// the same field of `into` already has (a racer read into the same value
// pulse after pulse allocates nothing).
void copyRacerRec(const RacerRec& from, RacerRec& into);

// Sets a Factor that is not a plain number (blank, a comma, two points, a
// letter, a minus sign after the first character) to "01.0000000"; a number,
// spaces around it included, stays as it is.
void normaliseFactor(RacerRec& racer);
// Whether a Factor is a number that normaliseFactor keeps.
bool factorIsNumber(std::string_view factor);

}  // namespace vexal
