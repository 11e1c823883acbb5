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
    if (text.size() < 3 || text.front() != '(' || text.back() != ')') return -1;
    int k = 0;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        k = k * 10 + (text[i] - '0');
    }
    return k;
}

FieldPath pathOf(std::string_view field) {
    FieldPath p{{}, -1, field, -1};
    const std::size_t dot = field.find(").");
    if (dot != std::string_view::npos) {
        const std::size_t open = field.find('(');
        const int k = open < dot ? bracketed(field.substr(open, dot + 1 - open)) : -1;
        if (k < 0) return p;
        p = {field.substr(0, open), k, field.substr(dot + 2), -1};
    }
    const std::size_t open = p.name.find('(');
    if (open != std::string_view::npos) {
        const int k = bracketed(p.name.substr(open));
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
        if (s.group == p.group && s.groupIndex == p.groupIndex && s.name == p.name && s.nameIndex == p.nameIndex) {
            if (s.kind != kind)
                throw std::logic_error("The field " + std::string(field) + " of the " + layoutName(*layout_) +
                                       " layout is not held as the upgrade reads it.");
            return s;
        }
    }
    throw std::logic_error("The " + layoutName(*layout_) + " layout has no field " + std::string(field) + ".");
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

}  // namespace vexal::layout
