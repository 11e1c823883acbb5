#pragma once
// The record of one racer in the racer file: record number = bib, kVersion
// in its version field. Its layout is written once, in describeRacerRec
// below: the field table, the codec, the record's size and the version's
// place are all made from it. It must be the last released layout
// (racer_layouts.h), under its tag: a changed record takes a new tag. Texts
// hold exactly their field's width in characters (UTF-8 in memory); a time of
// day of -1.0 means no time.

#include <algorithm>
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
    double IntTod = -1.0;                  // time of day at the point
    std::string IntSec = rec::blanks(9);   // elapsed run time at the point
    std::string IntDif = rec::blanks(9);   // time since the previous point
    double TrapTod = -1.0;                 // time of day of the speed-trap pulse
    std::string TrapSpd = rec::blanks(6);  // speed at the trap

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
    // The record's bytes in the file and where its version tag stands: both
    // from the layout (below).
    static const int kSize;
    static const int kVersionAt;
    static constexpr const char* kVersion = "V003";
    static constexpr const char* kNeutralFactor = "01.0000000";

    std::string Start1 = rec::blanks(3);
    std::string Start2 = rec::blanks(3);
    std::string Cat = rec::blanks(3);  // category number as text
    std::string Bib = rec::blanks(4);
    std::string Name = rec::blanks(30);
    std::string Card = rec::blanks(7);
    std::string NatClb = rec::blanks(5);
    std::string Club = rec::blanks(5);
    std::string Birth = rec::blanks(4);
    std::string CatText = rec::blanks(3);
    std::string ParaClass = rec::blanks(10);
    std::string Factor = kNeutralFactor;
    double S1Tod = -1.0;
    double F1Tod = -1.0;
    std::string E1Sec = rec::blanks(9);
    std::string H1Calc = rec::blanks(1);
    std::string H1STod = rec::blanks(12);
    std::string H1FTod = rec::blanks(12);
    double S2Tod = -1.0;
    double F2Tod = -1.0;
    std::string E2Sec = rec::blanks(9);
    std::string H2Calc = rec::blanks(1);
    std::string H2STod = rec::blanks(12);
    std::string H2FTod = rec::blanks(12);
    std::string Total = rec::blanks(9);
    std::string TotalKey = rec::blanks(9);
    std::array<TimingPoint, 7> Sect{};
    std::array<SumPoint, 7> SumSect{};
    std::array<TimingPoint, 7> Run1Sect{};
    std::string Stat1 = rec::blanks(3);
    std::string Stat2 = rec::blanks(3);
    std::string Edit1 = rec::blanks(1);
    std::string Edit2 = rec::blanks(1);
    std::int16_t FinFlg = 0;
    std::int16_t FinPos = 1000;
    // The run whose start the record holds was taken back by the operator as
    // a false start (1 or 2; 0 none). Files of older builds hold 0 here. A
    // run continued after the program stopped reads it, so that the racer
    // stands in the gate again and is never put back on course with his
    // false start's time.
    std::int16_t FalseStartRun = 0;
    std::string Version = kVersion;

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

// ---- The layout of the current record ----
// Every field once, with its offset, width and what reads it besides the
// file (racerfield bits): a describer D is handed each field in turn. The
// field table, the codec and the record's extent below are made from it.
namespace racerlayout {

using R = RacerRec;

// The five fields of timing point k of Sect (of Run1Sect when run1),
// standing at base.
template <class D>
constexpr void describeTimingPoint(D& d, const char* group, int k, int base, bool run1) {
    const auto i = static_cast<std::size_t>(k);
    const auto points = run1 ? &R::Run1Sect : &R::Sect;
    d.group(group, k);
    d.dbl("IntTod", base + 0, elementMember(points, i, &TimingPoint::IntTod));
    d.text("IntSec", base + 8, 9, elementMember(points, i, &TimingPoint::IntSec));
    d.text("IntDif", base + 17, 9, elementMember(points, i, &TimingPoint::IntDif));
    d.dbl("TrapTod", base + 26, elementMember(points, i, &TimingPoint::TrapTod));
    d.text("TrapSpd", base + 34, 6, elementMember(points, i, &TimingPoint::TrapSpd));
    d.group();
}

// S1Tod .. Total, a block laid out alike in every version of the racer file;
// at is S1Tod's offset.
template <class D>
constexpr void describeRunTimes(D& d, int at) {
    using namespace racerfield;
    d.dbl("S1Tod", at, &R::S1Tod);
    d.dbl("F1Tod", at + 8, &R::F1Tod);
    d.text("E1Sec", at + 16, 9, &R::E1Sec, RosterRun2);
    d.text("H1Calc", at + 25, 1, &R::H1Calc);
    d.text("H1STod", at + 26, 12, &R::H1STod);
    d.text("H1FTod", at + 38, 12, &R::H1FTod);
    d.dbl("S2Tod", at + 50, &R::S2Tod);
    d.dbl("F2Tod", at + 58, &R::F2Tod);
    d.text("E2Sec", at + 66, 9, &R::E2Sec, RosterRun2);
    d.text("H2Calc", at + 75, 1, &R::H2Calc);
    d.text("H2STod", at + 76, 12, &R::H2STod);
    d.text("H2FTod", at + 88, 12, &R::H2FTod);
    d.text("Total", at + 100, 9, &R::Total, RunLine | RosterRun2);
}

// The whole current record, with what reads each of its own texts besides
// the file (racerfield bits).
template <class D>
constexpr void describeRacerRec(D& d) {
    using namespace racerfield;
    d.text("Start1", 0, 3, &R::Start1, RunLine | RosterRun1);
    d.text("Start2", 3, 3, &R::Start2, RosterRun2);
    d.text("Cat", 6, 3, &R::Cat);
    d.text("Bib", 9, 4, &R::Bib, RunLine);
    d.text("Name", 13, 30, &R::Name, RunLine | RosterRun1 | RosterRun2);
    d.text("Card", 43, 7, &R::Card, RosterRun1 | RosterRun2);
    d.text("NatClb", 50, 5, &R::NatClb, RosterRun1 | RosterRun2);
    d.text("Club", 55, 5, &R::Club, RosterRun1 | RosterRun2);
    d.text("Birth", 60, 4, &R::Birth, RosterRun1 | RosterRun2);
    d.text("CatText", 64, 3, &R::CatText, RosterRun1 | RosterRun2);
    d.text("ParaClass", 67, 10, &R::ParaClass, RosterRun1 | RosterRun2);
    d.text("Factor", 77, 10, &R::Factor, RosterRun1 | RosterRun2);
    describeRunTimes(d, 87);
    d.text("TotalKey", 196, 9, &R::TotalKey);
    for (int k = 0; k < 7; ++k) describeTimingPoint(d, "Sect", k, 205 + 40 * k, false);
    for (int k = 0; k < 7; ++k) {
        const auto i = static_cast<std::size_t>(k);
        d.group("SumSect", k);
        d.text("SumSec", 485 + 18 * k, 9, elementMember(&R::SumSect, i, &SumPoint::SumSec));
        d.text("SumDif", 494 + 18 * k, 9, elementMember(&R::SumSect, i, &SumPoint::SumDif));
        d.group();
    }
    for (int k = 0; k < 7; ++k) describeTimingPoint(d, "Run1Sect", k, 611 + 40 * k, true);
    d.text("Stat1", 891, 3, &R::Stat1, RunLine | RosterRun2);
    d.text("Stat2", 894, 3, &R::Stat2, RosterRun2);
    d.text("Edit1", 897, 1, &R::Edit1);
    d.text("Edit2", 898, 1, &R::Edit2);
    d.int16("FinFlg", 899, &R::FinFlg);
    d.int16("FinPos", 901, &R::FinPos);
    d.int16("FalseStartRun", 903, &R::FalseStartRun);
    d.text("Version", 905, 4, &R::Version);
}

// Where the fields of the layout stand, worked out by the compiler: the end
// of the last field (the record's size), the offset of a named field, and
// whether the fields tile the record without a gap or an overlap.
struct Extent {
    int size = 0;
    int versionAt = -1;
    int factorAt = -1;
    bool tiles = false;
};

class ExtentDescriber {
public:
    constexpr void group(const char* = nullptr, int = -1) {}
    template <class Get>
    constexpr void text(FieldName n, int offset, int width, Get, unsigned = 0) {
        add(n, offset, width);
    }
    template <class Get>
    constexpr void dbl(FieldName n, int offset, Get) {
        add(n, offset, 8);
    }
    template <class Get>
    constexpr void int16(FieldName n, int offset, Get) {
        add(n, offset, 2);
    }
    constexpr Extent extent() {
        Extent e;
        e.versionAt = versionAt_;
        e.factorAt = factorAt_;
        std::sort(spans_.begin(), spans_.begin() + count_);
        int end = 0;
        bool tiles = count_ > 0;
        for (int i = 0; i < count_; ++i) {
            tiles = tiles && spans_[static_cast<std::size_t>(i)].first == end;
            end = std::max(end, spans_[static_cast<std::size_t>(i)].second);
        }
        e.size = end;
        e.tiles = tiles && !overflow_;
        return e;
    }

private:
    constexpr void add(FieldName n, int offset, int width) {
        if (count_ == static_cast<int>(spans_.size())) {
            overflow_ = true;
            return;
        }
        spans_[static_cast<std::size_t>(count_++)] = {offset, offset + width};
        const std::string_view name = n.name;
        if (name == "Version") versionAt_ = offset;
        if (name == "Factor") factorAt_ = offset;
    }
    std::array<std::pair<int, int>, 512> spans_{};
    int count_ = 0;
    int versionAt_ = -1;
    int factorAt_ = -1;
    bool overflow_ = false;
};

constexpr Extent extent() {
    ExtentDescriber d;
    describeRacerRec(d);
    return d.extent();
}

}  // namespace racerlayout

inline constexpr int RacerRec::kSize = racerlayout::extent().size;
inline constexpr int RacerRec::kVersionAt = racerlayout::extent().versionAt;
static_assert(racerlayout::extent().tiles, "The racer record's fields must follow one another without gap or overlap");
static_assert(RacerRec::kVersionAt >= 0 && RacerRec::kVersionAt + 4 <= RacerRec::kSize,
              "The racer record holds its four-character version tag");
static_assert(racerlayout::extent().factorAt >= 0, "The racer record holds a Factor");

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
