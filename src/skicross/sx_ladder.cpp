#include "skicross/sx_ladder.h"

#include <algorithm>
#include <vector>

#include "common/text_routines.h"

namespace vexal {

void SXHeat::clearItem(int index) {
    if (index < 1 || index > 4) return;
    slots_[static_cast<std::size_t>(index)] = SXHeatSlot{};
}

void SXHeat::Clear() {
    for (int k = 1; k <= 4; ++k) clearItem(k);
}

bool SXHeat::IsEmpty() const {
    for (int k = 1; k <= 4; ++k)
        if (!slots_[static_cast<std::size_t>(k)].name.empty()) return false;
    return true;
}

void SXHeat::AddRacer(int position, const std::string& name, const std::string& bib, const std::string& stat,
                      const std::string& rank, const std::string& div, const std::string& nat, int place) {
    if (position < 1 || position > 4) return;
    SXHeatSlot& s = slots_[static_cast<std::size_t>(position)];
    s.name = name;
    s.bib = bib;
    s.stat = stat;
    s.rank = rank;
    s.div = div;
    s.nat = nat;
    s.place = place > 4 ? place - 4 : place;
    AssignColours();
}

void SXHeat::AssignColours() {
    // Ranks compare as right-aligned texts: an empty rank first, "??" last.
    TextTable t(3, 4);
    for (int k = 1; k <= 4; ++k) {
        std::string r = "  " + slots_[static_cast<std::size_t>(k)].rank;
        t.at(1, k) = "   ";
        t.at(2, k) = r.substr(r.size() - 2);
        t.at(3, k) = std::to_string(k);
    }
    SortByColumns(t, "2-A");
    for (int row = 1; row <= 4; ++row) slots_[static_cast<std::size_t>(std::stoi(t.at(3, row)))].colour = row;
}

int SXHeat::SlotOfPosition(int p) const {
    for (int k = 1; k <= 4; ++k)
        if (slots_[static_cast<std::size_t>(k)].colour == p) return k;
    return 1;
}

std::string SXHeat::returnracerrank(int p) const {
    const std::string& r = at(p).rank;
    return r == "??" ? " " : r;
}

std::string SXHeat::returnracerplace(int p) const {
    const SXHeatSlot& s = at(p);
    if (s.rank != "??" && s.place != 0) return s.stat.empty() ? std::to_string(s.place) : s.stat;
    return s.stat.empty() ? " " : s.stat;
}

std::string SXHeat::returnFinishBib(int place) const {
    for (int k = 1; k <= 4; ++k)
        if (slots_[static_cast<std::size_t>(k)].place == place) return slots_[static_cast<std::size_t>(k)].bib;
    return {};
}

std::string SXHeat::returnFinishName(int place) const {
    for (int k = 1; k <= 4; ++k)
        if (slots_[static_cast<std::size_t>(k)].place == place) return slots_[static_cast<std::size_t>(k)].name;
    return {};
}

std::string SXHeat::returnFinishPlace(int place) const {
    for (int k = 1; k <= 4; ++k) {
        const SXHeatSlot& s = slots_[static_cast<std::size_t>(k)];
        if (s.place != place) continue;
        if (s.rank != "??") return std::to_string(place + (heat_ == 15 ? 4 : 0));
        if (!s.stat.empty()) return s.stat;
    }
    return {};
}

void SXHeat::MoveEmptyToBottom() {
    if (IsEmpty()) return;
    int p = 1;
    for (int round = 0; round < 4; ++round) {
        const int k = SlotOfPosition(p);
        SXHeatSlot& s = slots_[static_cast<std::size_t>(k)];
        if (s.stat.empty() && !s.name.empty()) {
            ++p;
            continue;
        }
        s.colour = 5;
        s.rank = "????";
        for (int q = p + 1; q <= 4; ++q) slots_[static_cast<std::size_t>(SlotOfPosition(q))].colour = q - 1;
        s.colour = 4;
    }
}

SXLadder::SXLadder() {
    for (int n = 1; n <= 16; ++n) {
        heats_[static_cast<std::size_t>(n)].SetHeatNumber(n);
        heats_[static_cast<std::size_t>(n)].SetHeatSet(n <= 8 ? 8 : n <= 12 ? 4 : n <= 14 ? 2 : 1);
    }
}

SXHeat* SXLadder::heat(int n) {
    return n >= 1 && n <= 16 ? &heats_[static_cast<std::size_t>(n)] : nullptr;
}

const SXHeat* SXLadder::heat(int n) const {
    return n >= 1 && n <= 16 ? &heats_[static_cast<std::size_t>(n)] : nullptr;
}

void SXLadder::AddRacer(const std::string& slotId, const std::string& name, const std::string& bib,
                        const std::string& stat, const std::string& rank, const std::string& div,
                        const std::string& nat, int place) {
    std::string rest = slotId;
    const int set = static_cast<int>(LeadingNumber(NextToken(rest, "_")));
    const int h = static_cast<int>(LeadingNumber(NextToken(rest, "_")));
    const int position = static_cast<int>(LeadingNumber(rest));
    int target = 0;
    if (set == 8 && h >= 1 && h <= 8) target = h;
    if (set == 4 && h >= 9 && h <= 12) target = h;
    if (set == 2 && h >= 13 && h <= 14) target = h;
    if (set == 1) target = h == 15 ? 15 : 16;
    if (target) AddracerNum(target, position, name, bib, stat, rank, div, nat, place);
}

void SXLadder::AddracerNum(int h, int position, const std::string& name, const std::string& bib,
                           const std::string& stat, const std::string& rank, const std::string& div,
                           const std::string& nat, int place) {
    if (SXHeat* x = heat(h)) x->AddRacer(position, name, bib, stat, rank, div, nat, place);
}

void SXLadder::ClearHeats() {
    for (int n = 1; n <= 16; ++n) heats_[static_cast<std::size_t>(n)].Clear();
}

void SXLadder::MoveEmptyToBottomAll() {
    for (int n = 1; n <= 16; ++n) heats_[static_cast<std::size_t>(n)].MoveEmptyToBottom();
}

}  // namespace vexal
