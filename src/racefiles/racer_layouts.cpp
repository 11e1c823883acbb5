#include "racefiles/racer_layouts.h"

#include <cstring>
#include <stdexcept>

#include "common/text_routines.h"
#include "common/time_units.h"

namespace vexal::racerlayout {

namespace {

// A field's name cut into its group, the point in the group and its own
// name: "Sect(1).IntSec" -> Sect, 1, IntSec; "TotalKey" -> -, -1, TotalKey.
struct FieldPath {
    std::string_view group;
    int groupIndex = -1;
    std::string_view name;
};

FieldPath pathOf(std::string_view field) {
    const std::size_t dot = field.find(").");
    const std::size_t open = field.find('(');
    if (dot == std::string_view::npos || open == std::string_view::npos || open > dot) return {{}, -1, field};
    int k = 0;
    for (std::size_t i = open + 1; i < dot; ++i) {
        if (field[i] < '0' || field[i] > '9') return {{}, -1, field};
        k = k * 10 + (field[i] - '0');
    }
    return {field.substr(0, open), k, field.substr(dot + 2)};
}

std::string layoutName(const ReleasedLayout& l) {
    return l.tag.empty() ? std::string("first") : "\"" + std::string(l.tag) + "\"";
}

}  // namespace

LaidOutRecord::LaidOutRecord(const ReleasedLayout& layout)
    : layout_(&layout), bytes_(static_cast<std::size_t>(layout.size), ' ') {
    for (std::size_t i = 0; i < layout.spots.count(); ++i) {
        const Spot& s = layout.spots[i];
        if (s.kind == FieldKind::Double) rec::putDouble(bytes_.data(), s.offset, -1.0);
        if (s.kind == FieldKind::Int16) rec::putInt16(bytes_.data(), s.offset, 0);
    }
    if (layout.tagAt >= 0) std::memcpy(bytes_.data() + layout.tagAt, layout.tag.data(), 4);
}

LaidOutRecord::LaidOutRecord(const ReleasedLayout& layout, const std::uint8_t* bytes)
    : layout_(&layout), bytes_(bytes, bytes + layout.size) {}

const Spot& LaidOutRecord::spot(std::string_view field, FieldKind kind) const {
    const FieldPath p = pathOf(field);
    for (std::size_t i = 0; i < layout_->spots.count(); ++i) {
        const Spot& s = layout_->spots[i];
        if (s.group == p.group && s.groupIndex == p.groupIndex && s.name == p.name && s.nameIndex < 0) {
            if (s.kind != kind)
                throw std::logic_error("The racer field " + std::string(field) + " of the " + layoutName(*layout_) +
                                       " layout is not held as the upgrade reads it.");
            return s;
        }
    }
    throw std::logic_error("The " + layoutName(*layout_) + " racer layout has no field " + std::string(field) + ".");
}

std::string LaidOutRecord::text(std::string_view field) const {
    const Spot& s = spot(field, FieldKind::Text);
    return rec::getText(bytes_.data(), s.offset, s.width);
}
void LaidOutRecord::setText(std::string_view field, std::string_view utf8) {
    const Spot& s = spot(field, FieldKind::Text);
    rec::putText(bytes_.data(), s.offset, s.width, utf8);
}
double LaidOutRecord::dbl(std::string_view field) const {
    return rec::getDouble(bytes_.data(), spot(field, FieldKind::Double).offset);
}
void LaidOutRecord::setDbl(std::string_view field, double value) {
    rec::putDouble(bytes_.data(), spot(field, FieldKind::Double).offset, value);
}
std::int16_t LaidOutRecord::int16(std::string_view field) const {
    return rec::getInt16(bytes_.data(), spot(field, FieldKind::Int16).offset);
}
void LaidOutRecord::setInt16(std::string_view field, std::int16_t value) {
    rec::putInt16(bytes_.data(), spot(field, FieldKind::Int16).offset, value);
}

namespace {

std::string pointField(const char* group, int k, const char* name) {
    return std::string(group) + "(" + std::to_string(k) + ")." + name;
}

// The points of both runs together, from a record's one block of points
// (those of the run being timed, or of run 1 when the record says so).
// Before and during run 1 they are the run-1 points themselves; during run 2
// the run-1 points were never kept, so only point 1 can be combined: the
// whole run-1 time plus the run-2 time there.
void pointsOfBothRuns(LaidOutRecord& r, const UpgradeRun& run) {
    if (run.pointsOfRunOne || run.curRun != 2) {
        for (int k = 0; k < 7; ++k) {
            r.setText(pointField("SumSect", k, "SumSec"), r.text(pointField("Sect", k, "IntSec")));
            r.setText(pointField("SumSect", k, "SumDif"), r.text(pointField("Sect", k, "IntDif")));
        }
        return;
    }
    const auto run1 = textUnits(r.text("E1Sec"));
    const auto at1 = textUnits(r.text(pointField("Sect", 1, "IntSec")));
    if (run1 && at1) r.setText(pointField("SumSect", 1, "SumSec"), STRNUM(fromUnits(*run1 + *at1), 5, 2));
}

}  // namespace

void RacerUpgradeStep<1>::make(const LaidOutRecord&, LaidOutRecord& to, UpgradeRun& run) {
    to.setText("Factor", RacerRec::kNeutralFactor);
    // The first version kept the points of run 1 only.
    run.pointsOfRunOne = true;
}

void RacerUpgradeStep<2>::make(const LaidOutRecord&, LaidOutRecord& to, UpgradeRun& run) {
    pointsOfBothRuns(to, run);
}

void RacerUpgradeStep<3>::make(const LaidOutRecord&, LaidOutRecord& to, UpgradeRun& run) {
    pointsOfBothRuns(to, run);
    to.setText("TotalKey", BetterRunTime(to.text("E1Sec"), to.text("E2Sec"), to.text("Stat1"), to.text("Stat2")));
}

namespace {

// The bytes a step copies as they stand: [from offset, to offset, width).
struct Copy {
    int from = 0;
    int to = 0;
    int width = 0;
};

template <std::size_t To>
std::vector<Copy> copiesOf() {
    const Spots& from = kReleasedLayouts[To - 1].spots;
    const Spots& to = kReleasedLayouts[To].spots;
    std::vector<Copy> copies;
    for (std::size_t i = 0; i < to.count(); ++i) {
        const Spot& t = to[i];
        if (!stepCopies<To>(t)) continue;
        const Spot& f = from[static_cast<std::size_t>(alikeAt(from, t))];
        copies.push_back({f.offset, t.offset, t.width});
    }
    return copies;
}

template <std::size_t To>
LaidOutRecord runStep(const LaidOutRecord& from, UpgradeRun& run) {
    static const std::vector<Copy> copies = copiesOf<To>();
    LaidOutRecord to(kReleasedLayouts[To]);
    for (const Copy& c : copies)
        std::memcpy(to.bytes().data() + c.to, from.bytes().data() + c.from, static_cast<std::size_t>(c.width));
    RacerUpgradeStep<To>::make(from, to, run);
    return to;
}

using StepRun = LaidOutRecord (*)(const LaidOutRecord&, UpgradeRun&);

template <std::size_t... To>
constexpr std::array<StepRun, sizeof...(To)> stepRuns(std::index_sequence<To...>) {
    return {&runStep<To + 1>...};
}
// kSteps[i] takes a record of the layout at i to the one at i + 1.
constexpr auto kSteps = stepRuns(std::make_index_sequence<kCurrentLayout>{});

}  // namespace

void upgradeRecord(std::size_t from, const std::uint8_t* bytes, int curRun, std::uint8_t* out) {
    if (from >= kReleasedLayouts.size())
        throw std::logic_error("No released racer layout stands at place " + std::to_string(from) + ".");
    UpgradeRun run;
    run.curRun = curRun;
    LaidOutRecord r(kReleasedLayouts[from], bytes);
    for (std::size_t i = from; i < kCurrentLayout; ++i) r = kSteps[i](r, run);
    std::memcpy(out, r.bytes().data(), r.bytes().size());
}

}  // namespace vexal::racerlayout
