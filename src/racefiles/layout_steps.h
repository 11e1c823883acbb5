#pragma once
// What the released layouts of the program's records share, whichever file
// holds them (the racer record, the race file's category and best-time
// records): a layout as a list of named fields, a record of a layout reached
// by field name, and the upgrade step from one layout to the next.
//
// A step copies every field the two layouts hold alike (same name, width
// and kind) as it stands, and names every other field, each a field of the
// record itself ("TotalKey", "BestTime(11)") or a whole group ("SumSect"):
//   made       the parts the later layout has and the earlier one does not
//              hold alike; the step's `make` sets them;
//   madeAgain  parts both hold alike whose earlier values are not taken:
//              set by `make`, like the made ones;
//   dropped    parts of the earlier layout the later one does not have.
// The checks below let the compiler hold each step to that. What `make`
// sets is known only when it runs: runStep holds it to setting every field
// the step names, each with a value or with setBlank where the earlier
// record has nothing for it, and no field it copies. A named field left as
// the blank record has it would lose the racer's value unseen, and the
// generated upgrade tests, which skip the named fields, would not see it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "racefiles/record_codec.h"

namespace vexal::layout {

// One field of a layout: its part of the record ("Sect", 3) or none, its
// name and index ("BestTime", 11) or none, where it stands and what it holds.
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
        for (std::size_t i = 0; i < count_; ++i)
            end = end > spots_[i].offset + spots_[i].width ? end : spots_[i].offset + spots_[i].width;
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
    // Whether the fields, in whatever order, stand within `recordSize` bytes
    // and no two share a byte.
    constexpr bool apartWithin(int recordSize) const {
        for (std::size_t i = 0; i < count_; ++i) {
            const Spot& a = spots_[i];
            if (a.offset < 0 || a.width <= 0 || a.offset + a.width > recordSize) return false;
            for (std::size_t j = i + 1; j < count_; ++j)
                if (a.offset < spots_[j].offset + spots_[j].width && spots_[j].offset < a.offset + a.width)
                    return false;
        }
        return count_ > 0 && !overflow_;
    }
    // Whether the fields, in their order, stand one after another within
    // `recordSize` bytes, filler allowed between them.
    constexpr bool inOrderWithin(int recordSize) const {
        int at = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            if (spots_[i].offset < at) return false;
            at = spots_[i].offset + spots_[i].width;
        }
        return count_ > 0 && !overflow_ && at <= recordSize;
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

// The field's whole name, as a record's field table names it:
// "Sect(3).IntSec", "DspBoard.Codes(1)", "BestTime(11)", "TotalKey".
std::string fieldName(const Spot& s);

// A released layout: its tag ("" for the racer file's first version, which
// had none), its fields, its record's size and where its tag stands (-1:
// nowhere).
struct ReleasedLayout {
    std::string_view tag;
    Spots spots;
    int size = 0;
    int tagAt = -1;
};

// The layout `describe` names under its tag, its record ending with its last
// field, its tag where its field "Version" stands (-1 when it has none).
template <class Describe>
constexpr ReleasedLayout releasedLayout(std::string_view tag, Describe describe) {
    ReleasedLayout l;
    l.tag = tag;
    describe(l.spots);
    l.size = l.spots.size();
    if (const Spot* v = l.spots.find("Version")) l.tagAt = v->offset;
    return l;
}

// One record in a released layout, its fields reached by name: a field of
// the record itself ("TotalKey", "BestTime(11)") or of a group of points
// ("Sect(1).IntSec"). A name the layout does not hold throws
// std::logic_error naming it and the layout.
class LaidOutRecord {
public:
    // The blank record of the layout: texts and filler spaces, Doubles -1
    // (for a racer, no time of day), Integers 0; its tag written.
    explicit LaidOutRecord(const ReleasedLayout& layout);
    // The record held in `bytes` (layout.size of them).
    LaidOutRecord(const ReleasedLayout& layout, const std::uint8_t* bytes);

    const ReleasedLayout& layout() const { return *layout_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

    std::string text(std::string_view field) const;
    void setText(std::string_view field, std::string_view utf8);  // fitted to the field's width
    double dbl(std::string_view field) const;
    void setDbl(std::string_view field, double value);
    std::int16_t int16(std::string_view field) const;
    void setInt16(std::string_view field, std::int16_t value);
    // Every field of the part, as a step names it ("SumSect", "Card",
    // "BestTime(11)"), takes its blank value: the earlier record has nothing
    // for it. Throws std::logic_error when the layout has no such part.
    void setBlank(std::string_view part);

    // Whether a set... call has written the field at place i of the layout.
    bool wasSet(std::size_t i) const { return set_[i]; }
    // Throws std::logic_error naming the first field, but the tag, that was
    // set and is not named, or is named and was not set; named[i]: whether
    // the step names the field at place i.
    void expectSetAsNamed(const std::vector<bool>& named, std::string_view stepTo) const;

private:
    std::size_t at(std::string_view field, FieldKind kind) const;
    const Spot& spot(std::string_view field, FieldKind kind);
    const ReleasedLayout* layout_;
    std::vector<std::uint8_t> bytes_;
    std::vector<bool> set_;
};

// What a step that only adds fields names besides them: nothing made again,
// nothing dropped.
struct AddingStep {
    static constexpr std::array<std::string_view, 0> madeAgain{};
    static constexpr std::array<std::string_view, 0> dropped{};
};

// ---- What the compiler checks of a step ----

// The part of the record a step's name stands for: the group, or the field
// of the record itself.
constexpr std::string_view partOf(const Spot& s) {
    return s.group.empty() ? s.name : s.group;
}
constexpr bool isTag(const Spot& s) {
    return s.group.empty() && s.name == "Version";
}
// Whether the name n, as a step names a part, stands for the field s: its
// part, or its own name and index ("BestTime(11)").
constexpr bool names(std::string_view n, const Spot& s) {
    if (n == partOf(s)) return true;
    if (!s.group.empty() || s.nameIndex < 0 || n.size() < s.name.size() + 3) return false;
    if (n.substr(0, s.name.size()) != s.name || n[s.name.size()] != '(' || n.back() != ')') return false;
    int k = 0;
    for (std::size_t i = s.name.size() + 1; i + 1 < n.size(); ++i) {
        if (n[i] < '0' || n[i] > '9') return false;
        k = k * 10 + (n[i] - '0');
    }
    return k == s.nameIndex;
}
template <class Names>
constexpr bool namesPart(const Names& list, const Spot& s) {
    for (std::string_view n : list)
        if (names(n, s)) return true;
    return false;
}
constexpr bool sameField(const Spot& a, const Spot& b) {
    return a.group == b.group && a.groupIndex == b.groupIndex && a.name == b.name && a.nameIndex == b.nameIndex;
}
// Where `in` holds the field s alike (same name, width and kind); -1 when nowhere.
constexpr int alikeAt(const Spots& in, const Spot& s) {
    for (std::size_t i = 0; i < in.count(); ++i)
        if (sameField(in[i], s) && in[i].width == s.width && in[i].kind == s.kind) return static_cast<int>(i);
    return -1;
}
constexpr bool holdsField(const Spots& in, const Spot& s) {
    for (std::size_t i = 0; i < in.count(); ++i)
        if (sameField(in[i], s)) return true;
    return false;
}

// Every field of the later layout is copied, made or made again.
template <class Step>
constexpr bool stepMakesEveryNewField(const Spots& from, const Spots& to) {
    for (std::size_t i = 0; i < to.count(); ++i)
        if (!isTag(to[i]) && alikeAt(from, to[i]) < 0 && !namesPart(Step::made, to[i]) &&
            !namesPart(Step::madeAgain, to[i]))
            return false;
    return true;
}
// `made` names only parts of the later layout that the earlier one does not
// wholly hold alike, `madeAgain` only parts it does.
template <class Step>
constexpr bool stepNamesItsPartsRightly(const Spots& from, const Spots& to) {
    auto check = [&](std::string_view part, bool again) {
        bool there = false, allAlike = true;
        for (std::size_t i = 0; i < to.count(); ++i) {
            if (!names(part, to[i]) || isTag(to[i])) continue;
            there = true;
            allAlike = allAlike && alikeAt(from, to[i]) >= 0;
        }
        return there && allAlike == again;
    };
    for (std::string_view n : Step::made)
        if (!check(n, false)) return false;
    for (std::string_view n : Step::madeAgain)
        if (!check(n, true) || namesPart(Step::made, Spot{{}, -1, n})) return false;
    return true;
}
// Every part of the earlier layout the later one lacks is named dropped, and
// nothing else is.
template <class Step>
constexpr bool stepDropsOnlyWhatIsGone(const Spots& from, const Spots& to) {
    for (std::size_t i = 0; i < from.count(); ++i)
        if (!isTag(from[i]) && holdsField(to, from[i]) == namesPart(Step::dropped, from[i])) return false;
    for (std::string_view n : Step::dropped) {
        bool there = false;
        for (std::size_t i = 0; i < from.count(); ++i) there = there || names(n, from[i]);
        if (!there) return false;
    }
    return true;
}

// All three, each failing the build with what the step must name. From and
// To: the two layouts' fields.
template <class Step, const Spots& From, const Spots& To>
constexpr bool checkStepNames() {
    static_assert(stepMakesEveryNewField<Step>(From, To),
                  "The upgrade step to this layout leaves a field of it neither copied nor made: name the new or "
                  "changed field (or its group) in the step's made and set it in its make");
    static_assert(stepNamesItsPartsRightly<Step>(From, To),
                  "The upgrade step to this layout names among made a part the layout before holds alike (it is "
                  "copied as it stands: name it in madeAgain only if the earlier values must not be kept), or among "
                  "madeAgain a part that is new or changed, or a part the layout does not have");
    static_assert(stepDropsOnlyWhatIsGone<Step>(From, To),
                  "The upgrade step to this layout loses a field of the layout before it: a field the later layout "
                  "no longer has is named in the step's dropped, and only such a field");
    return true;
}

// Whether the step copies the field t of the later layout as the earlier
// one holds it (not made, not made again, held alike).
template <class Step>
constexpr bool stepCopies(const Spots& from, const Spot& t) {
    return !isTag(t) && !namesPart(Step::made, t) && !namesPart(Step::madeAgain, t) && alikeAt(from, t) >= 0;
}

// The step from `from` to `to`: the later record blank, every field the step
// copies copied as it stands, then the step's make(from, to, context...),
// which must set every field the step names and only those (else
// std::logic_error naming the field, before any file is written).
template <class Step, class... Context>
LaidOutRecord runStep(const ReleasedLayout& toLayout, const LaidOutRecord& from, Context&... context) {
    struct Copy {
        int from = 0;
        int to = 0;
        int width = 0;
    };
    static const std::vector<Copy> copies = [&] {
        const Spots& f = from.layout().spots;
        const Spots& t = toLayout.spots;
        std::vector<Copy> list;
        for (std::size_t i = 0; i < t.count(); ++i) {
            if (!stepCopies<Step>(f, t[i])) continue;
            list.push_back({f[static_cast<std::size_t>(alikeAt(f, t[i]))].offset, t[i].offset, t[i].width});
        }
        return list;
    }();
    static const std::vector<bool> named = [&] {
        const Spots& t = toLayout.spots;
        std::vector<bool> list(t.count());
        for (std::size_t i = 0; i < t.count(); ++i)
            list[i] = !isTag(t[i]) && (namesPart(Step::made, t[i]) || namesPart(Step::madeAgain, t[i]));
        return list;
    }();
    LaidOutRecord to(toLayout);
    for (const Copy& c : copies)
        std::memcpy(to.bytes().data() + c.to, from.bytes().data() + c.from, static_cast<std::size_t>(c.width));
    Step::make(from, to, context...);
    to.expectSetAsNamed(named, from.layout().tag);
    return to;
}

}  // namespace vexal::layout
