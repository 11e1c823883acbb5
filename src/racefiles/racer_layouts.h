#pragma once
// Every layout of the racer record a release of the program has written,
// each kept as its own table under its version tag, frozen: the racer files
// of earlier releases are read by these tables, and the current record
// (describeRacerRec, racer_rec.h) must be field for field the released
// layout of its own tag. The compiler checks both below, so a field added to
// or moved in the current record does not build until the record has a new
// tag, its layout is added here as a released table, and the racer file
// upgrade converts the previous one.
//
// A released table is never edited: racer files of its layout exist on the
// race sites' disks. The files under tests/fixtures/todays_files were
// written by the program in today's layout; every build opens, times and
// upgrades them.

#include <array>
#include <cstddef>
#include <string_view>

#include "racefiles/racer_rec.h"
#include "racefiles/record_codec.h"

namespace vexal::racerlayout {

// One field of a layout: its part of the record ("Sect", 3) or none, its
// name, where it stands and what it holds.
struct Spot {
    std::string_view group;
    int groupIndex = -1;
    std::string_view name;
    int nameIndex = -1;
    int offset = 0;
    int width = 0;
    FieldKind kind = FieldKind::Text;
    constexpr bool operator==(const Spot&) const = default;
};

// The fields a layout function names, in its order.
class Spots {
public:
    static constexpr std::size_t kMost = 160;

    constexpr void group(const char* g = nullptr, int k = -1) {
        group_ = g ? std::string_view(g) : std::string_view();
        groupIndex_ = g ? k : -1;
    }
    template <class... Rest>
    constexpr void text(FieldName n, int offset, int width, Rest&&...) {
        add(n, offset, width, FieldKind::Text);
    }
    template <class... Rest>
    constexpr void dbl(FieldName n, int offset, Rest&&...) {
        add(n, offset, 8, FieldKind::Double);
    }
    template <class... Rest>
    constexpr void int16(FieldName n, int offset, Rest&&...) {
        add(n, offset, 2, FieldKind::Int16);
    }

    constexpr std::size_t count() const { return count_; }
    constexpr const Spot& operator[](std::size_t i) const { return spots_[i]; }
    constexpr bool overflowed() const { return overflow_; }
    constexpr bool operator==(const Spots& o) const {
        if (count_ != o.count_ || overflow_ || o.overflow_) return false;
        for (std::size_t i = 0; i < count_; ++i)
            if (!(spots_[i] == o.spots_[i])) return false;
        return true;
    }
    // The field of that name among the record's own fields (no part); null when none.
    constexpr const Spot* find(std::string_view name) const {
        for (std::size_t i = 0; i < count_; ++i)
            if (spots_[i].group.empty() && spots_[i].name == name) return &spots_[i];
        return nullptr;
    }
    // The end of the last field: the record's size.
    constexpr int size() const {
        int end = 0;
        for (std::size_t i = 0; i < count_; ++i) end = end > spots_[i].offset + spots_[i].width ? end : spots_[i].offset + spots_[i].width;
        return end;
    }
    // Whether the fields, in their order, follow one another from byte 0
    // without a gap or an overlap.
    constexpr bool tiles() const {
        int at = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            if (spots_[i].offset != at) return false;
            at += spots_[i].width;
        }
        return count_ > 0 && !overflow_;
    }

private:
    constexpr void add(FieldName n, int offset, int width, FieldKind kind) {
        if (count_ == kMost) {
            overflow_ = true;
            return;
        }
        spots_[count_++] = Spot{group_, groupIndex_, std::string_view(n.name), n.index, offset, width, kind};
    }
    std::array<Spot, kMost> spots_{};
    std::size_t count_ = 0;
    std::string_view group_;
    int groupIndex_ = -1;
    bool overflow_ = false;
};

// ---- The released layouts. Frozen: never edited, only added to. ----
namespace released {

// The run times S1Tod .. Total as every release laid them out, from at.
template <class D>
constexpr void runTimes(D& d, int at) {
    d.dbl("S1Tod", at);
    d.dbl("F1Tod", at + 8);
    d.text("E1Sec", at + 16, 9);
    d.text("H1Calc", at + 25, 1);
    d.text("H1STod", at + 26, 12);
    d.text("H1FTod", at + 38, 12);
    d.dbl("S2Tod", at + 50);
    d.dbl("F2Tod", at + 58);
    d.text("E2Sec", at + 66, 9);
    d.text("H2Calc", at + 75, 1);
    d.text("H2STod", at + 76, 12);
    d.text("H2FTod", at + 88, 12);
    d.text("Total", at + 100, 9);
}

// Seven timing points of 40 bytes from at, as every release laid them out.
template <class D>
constexpr void timingPoints(D& d, const char* group, int at) {
    for (int k = 0; k < 7; ++k) {
        const int base = at + 40 * k;
        d.group(group, k);
        d.dbl("IntTod", base);
        d.text("IntSec", base + 8, 9);
        d.text("IntDif", base + 17, 9);
        d.dbl("TrapTod", base + 26);
        d.text("TrapSpd", base + 34, 6);
        d.group();
    }
}

// Seven points of both runs together (18 bytes each) from at.
template <class D>
constexpr void sumPoints(D& d, int at) {
    for (int k = 0; k < 7; ++k) {
        d.group("SumSect", k);
        d.text("SumSec", at + 18 * k, 9);
        d.text("SumDif", at + 18 * k + 9, 9);
        d.group();
    }
}

// The racer's own texts Start1 .. Factor (87 bytes) of V001 and later.
template <class D>
constexpr void racerTexts(D& d) {
    d.text("Start1", 0, 3);
    d.text("Start2", 3, 3);
    d.text("Cat", 6, 3);
    d.text("Bib", 9, 4);
    d.text("Name", 13, 30);
    d.text("Card", 43, 7);
    d.text("NatClb", 50, 5);
    d.text("Club", 55, 5);
    d.text("Birth", 60, 4);
    d.text("CatText", 64, 3);
    d.text("ParaClass", 67, 10);
    d.text("Factor", 77, 10);
}

// The statuses, edit marks and finish values from at (12 bytes).
template <class D>
constexpr void statuses(D& d, int at) {
    d.text("Stat1", at, 3);
    d.text("Stat2", at + 3, 3);
    d.text("Edit1", at + 6, 1);
    d.text("Edit2", at + 7, 1);
    d.int16("FinFlg", at + 8);
    d.int16("FinPos", at + 10);
}

// The first version: 449 bytes, no version tag, no card, club, birth year,
// category text, class or factor.
template <class D>
constexpr void first(D& d) {
    d.text("Start1", 0, 3);
    d.text("Start2", 3, 3);
    d.text("Cat", 6, 3);
    d.text("Bib", 9, 4);
    d.text("Name", 13, 30);
    d.text("NatClb", 43, 5);
    runTimes(d, 48);
    timingPoints(d, "Sect", 157);
    statuses(d, 437);
}

// "V001": 492 bytes.
template <class D>
constexpr void v001(D& d) {
    racerTexts(d);
    runTimes(d, 87);
    timingPoints(d, "Sect", 196);
    statuses(d, 476);
    d.text("Version", 488, 4);
}

// "V002": 898 bytes; both runs' points and the run-1 points added.
template <class D>
constexpr void v002(D& d) {
    racerTexts(d);
    runTimes(d, 87);
    timingPoints(d, "Sect", 196);
    sumPoints(d, 476);
    timingPoints(d, "Run1Sect", 602);
    statuses(d, 882);
    d.text("Version", 894, 4);
}

// "V003": 909 bytes; the better run's key and the false start's run added.
template <class D>
constexpr void v003(D& d) {
    racerTexts(d);
    runTimes(d, 87);
    d.text("TotalKey", 196, 9);
    timingPoints(d, "Sect", 205);
    sumPoints(d, 485);
    timingPoints(d, "Run1Sect", 611);
    statuses(d, 891);
    d.int16("FalseStartRun", 903);
    d.text("Version", 905, 4);
}

}  // namespace released

// A released layout: its tag ("" for the first version, which had none),
// its fields, its size and where its tag stands (-1: nowhere).
struct ReleasedLayout {
    std::string_view tag;
    Spots spots;
    int size = 0;
    int tagAt = -1;
};

template <class Describe>
constexpr ReleasedLayout releasedLayout(std::string_view tag, Describe describe) {
    ReleasedLayout l;
    l.tag = tag;
    describe(l.spots);
    l.size = l.spots.size();
    if (const Spot* v = l.spots.find("Version")) l.tagAt = v->offset;
    return l;
}

// Newest first.
inline constexpr std::array kReleasedLayouts = {
    releasedLayout("V003", [](Spots& d) { released::v003(d); }),
    releasedLayout("V002", [](Spots& d) { released::v002(d); }),
    releasedLayout("V001", [](Spots& d) { released::v001(d); }),
    releasedLayout("", [](Spots& d) { released::first(d); }),
};

// Where kReleasedLayouts holds the layout of a tag; -1 when no release wrote it.
constexpr int releasedIndexOf(std::string_view tag) {
    for (std::size_t i = 0; i < kReleasedLayouts.size(); ++i)
        if (kReleasedLayouts[i].tag == tag) return static_cast<int>(i);
    return -1;
}
// The released layout of a tag that a release wrote.
constexpr const ReleasedLayout& releasedLayoutOf(std::string_view tag) {
    return kReleasedLayouts[static_cast<std::size_t>(releasedIndexOf(tag))];
}

// The fields of the current record as its layout names them.
constexpr Spots currentSpots() {
    Spots s;
    describeRacerRec(s);
    return s;
}

constexpr bool releasedLayoutsTile() {
    for (const ReleasedLayout& l : kReleasedLayouts)
        if (!l.spots.tiles() || (!l.tag.empty() && l.tagAt != l.size - 4)) return false;
    return true;
}

static_assert(releasedLayoutsTile(),
              "Every released racer layout fills its record without a gap or an overlap, its tag in its last four "
              "bytes");
static_assert(releasedIndexOf(RacerRec::kVersion) >= 0,
              "The racer record's version tag names no released layout: add the record's layout under its new tag "
              "to kReleasedLayouts (racer_layouts.h), keep the previous one, and convert it in UpgradeRacerFile");
static_assert(releasedIndexOf(RacerRec::kVersion) < 0 || currentSpots() == releasedLayoutOf(RacerRec::kVersion).spots,
              "The racer record's fields differ from the released layout of its version tag: racer files written "
              "before would no longer be read. Give the changed record a new version tag, add its layout to "
              "kReleasedLayouts (racer_layouts.h) beside the released ones, never editing those, and convert the "
              "previous version in UpgradeRacerFile");

}  // namespace vexal::racerlayout
