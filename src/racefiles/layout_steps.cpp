/*
 * Gives access to the fields of a record by name and checks what an upgrade step's make has set. A
 * name is cut into its path, the path is looked up in the layout's list of spots, and the place
 * found there serves both the bytes and the flags in set_. Writes through the setters and setBlank
 * raise a flag; reads, and bytes copied in through bytes(), do not. expectSetAsNamed compares
 * these flags with the step's names once make has run, so the order copy, make, check matters.
 */
#include "racefiles/layout_steps.h"

#include <stdexcept>

namespace vexal::layout {

namespace {

// A field's name cut into its group, the point in the group, its own name
// and its index: "Sect(1).IntSec" -> Sect, 1, IntSec, -1; "BestTime(11)" ->
// -, -1, BestTime, 11; "TotalKey" -> -, -1, TotalKey, -1.
struct FieldPath {
    std::string_view group;
    int groupIndex = -1;
    std::string_view name;
    int nameIndex = -1;
};

// The number between the brackets of "(k)", else -1.
int bracketed(std::string_view text) {
    // Three characters is the least that "(k)" can have. The -1 given for anything else is also
    // what a spot holds for "no index".
    if (text.size() < 3 || text.front() != '(' || text.back() != ')') return -1;
    int k = 0;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        // "(11)" gives 1, then 1 * 10 + 1 = 11.
        k = k * 10 + (text[i] - '0');
    }
    return k;
}

FieldPath pathOf(std::string_view field) {
    FieldPath p{{}, -1, field, -1};
    // In "Sect(1).IntSec" the ")." is found at 6 and the "(" at 4, so "(1)" is read as the point
    // and the name starts at 8.
    const std::size_t dot = field.find(").");
    if (dot != std::string_view::npos) {
        const std::size_t open = field.find('(');
        const int k = open < dot ? bracketed(field.substr(open, dot + 1 - open)) : -1;
        // Without a readable point the whole text stays the name, with no group and no index.
        if (k < 0) return p;
        p = {field.substr(0, open), k, field.substr(dot + 2), -1};
    }
    const std::size_t open = p.name.find('(');
    if (open != std::string_view::npos) {
        const int k = bracketed(p.name.substr(open));
        // Brackets that hold no number stay part of the name.
        if (k >= 0) {
            p.nameIndex = k;
            p.name = p.name.substr(0, open);
        }
    }
    return p;
}

std::string layoutName(const ReleasedLayout& l) {
    return l.tag.empty() ? std::string("first") : "\"" + std::string(l.tag) + "\"";
}

// The blank value of a field: texts spaces, Doubles -1 (for a racer, no
// time of day), Integers 0.
void putBlank(std::uint8_t* bytes, const Spot& s) {
    if (s.kind == FieldKind::Double)
        rec::putDouble(bytes, s.offset, -1.0);
    else if (s.kind == FieldKind::Int16)
        rec::putInt16(bytes, s.offset, 0);
    else
        std::memset(bytes + s.offset, ' ', static_cast<std::size_t>(s.width));
}

}  // namespace

// Puts together what pathOf takes apart; an index below 0 is left out, brackets and all.
std::string fieldName(const Spot& s) {
    std::string name;
    if (!s.group.empty())
        name = std::string(s.group) + (s.groupIndex >= 0 ? "(" + std::to_string(s.groupIndex) + ")" : "") + ".";
    name += std::string(s.name);
    if (s.nameIndex >= 0) name += "(" + std::to_string(s.nameIndex) + ")";
    return name;
}

// The tag goes in last because blanking covers its field too. Four bytes are copied whatever the
// tag's length, so a layout with a tag place needs a tag of at least four. Blanking here raises no
// flag in set_. The layout is kept by pointer and must outlive the record.
LaidOutRecord::LaidOutRecord(const ReleasedLayout& layout)
    : layout_(&layout), bytes_(static_cast<std::size_t>(layout.size), ' '), set_(layout.spots.count(), false) {
    for (std::size_t i = 0; i < layout.spots.count(); ++i) putBlank(bytes_.data(), layout.spots[i]);
    if (layout.tagAt >= 0) std::memcpy(bytes_.data() + layout.tagAt, layout.tag.data(), 4);
}

LaidOutRecord::LaidOutRecord(const ReleasedLayout& layout, const std::uint8_t* bytes)
    : layout_(&layout), bytes_(bytes, bytes + layout.size), set_(layout.spots.count(), false) {}

// All four parts of the path must match, so "BestTime" does not find "BestTime(11)".
std::size_t LaidOutRecord::at(std::string_view field, FieldKind kind) const {
    const FieldPath p = pathOf(field);
    for (std::size_t i = 0; i < layout_->spots.count(); ++i) {
        const Spot& s = layout_->spots[i];
        if (s.group == p.group && s.groupIndex == p.groupIndex && s.name == p.name && s.nameIndex == p.nameIndex) {
            if (s.kind != kind)
                throw std::logic_error("The field " + std::string(field) + " of the " + layoutName(*layout_) +
                                       " layout is not held as the upgrade reads it.");
            return i;
        }
    }
    throw std::logic_error("The " + layoutName(*layout_) + " layout has no field " + std::string(field) + ".");
}

// The field about to be written, marked as set.
const Spot& LaidOutRecord::spot(std::string_view field, FieldKind kind) {
    // A name or kind that does not fit throws here, before any flag is raised or byte written.
    const std::size_t i = at(field, kind);
    set_[i] = true;
    return layout_->spots[i];
}

void LaidOutRecord::setBlank(std::string_view part) {
    bool there = false;
    for (std::size_t i = 0; i < layout_->spots.count(); ++i) {
        const Spot& s = layout_->spots[i];
        // The tag is passed over, so blanking cannot wipe it, and asking for "Version" alone ends
        // in the throw below.
        if (isTag(s) || !names(part, s)) continue;
        putBlank(bytes_.data(), s);
        set_[i] = there = true;
    }
    if (!there)
        throw std::logic_error("The " + layoutName(*layout_) + " layout has no part " + std::string(part) + ".");
}

void LaidOutRecord::expectSetAsNamed(const std::vector<bool>& named, std::string_view stepFrom) const {
    const std::string step = "The upgrade step from the " +
                             (stepFrom.empty() ? std::string("first") : "\"" + std::string(stepFrom) + "\"") +
                             " layout to the " + layoutName(*layout_) + " layout ";
    for (std::size_t i = 0; i < layout_->spots.count(); ++i) {
        const Spot& s = layout_->spots[i];
        // Named and set, or neither, is agreement. Fields the step copied were written through
        // bytes(), so they count as unset here.
        if (isTag(s) || named[i] == set_[i]) continue;
        if (named[i])
            throw std::logic_error(step + "names " + fieldName(s) +
                                   " among the fields it makes, and its make leaves it unset (a field made again "
                                   "would lose the earlier record's value unseen). Set it, or setBlank it where the "
                                   "earlier record has nothing for it.");
        throw std::logic_error(step + "sets " + fieldName(s) +
                               " without naming it: the step copies it as the earlier record holds it. Name it in "
                               "the step's madeAgain if its earlier value must not be kept.");
    }
}

std::string LaidOutRecord::text(std::string_view field) const {
    const std::size_t i = at(field, FieldKind::Text);
    const Spot& s = layout_->spots[i];
    return rec::getText(bytes_.data(), s.offset, s.width);
}
void LaidOutRecord::setText(std::string_view field, std::string_view utf8) {
    const Spot& s = spot(field, FieldKind::Text);
    rec::putText(bytes_.data(), s.offset, s.width, utf8);
}
double LaidOutRecord::dbl(std::string_view field) const {
    return rec::getDouble(bytes_.data(), layout_->spots[at(field, FieldKind::Double)].offset);
}
void LaidOutRecord::setDbl(std::string_view field, double value) {
    rec::putDouble(bytes_.data(), spot(field, FieldKind::Double).offset, value);
}
std::int16_t LaidOutRecord::int16(std::string_view field) const {
    return rec::getInt16(bytes_.data(), layout_->spots[at(field, FieldKind::Int16)].offset);
}
void LaidOutRecord::setInt16(std::string_view field, std::int16_t value) {
    rec::putInt16(bytes_.data(), spot(field, FieldKind::Int16).offset, value);
}

}  // namespace vexal::layout
