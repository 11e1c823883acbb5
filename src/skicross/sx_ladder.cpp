/*
 * Holds a ski cross ladder of 16 heats and turns it into a printable page. Racers arrive through
 * AddRacer or, from a ladder file, through LoadLadderFile, and land in stored slots 1-4 of a heat;
 * AssignColours then gives each slot a display position by rank. The returnracer methods look a
 * racer up by that position, the returnFinish methods by place. The ladder has to be filled before
 * templateName, which judges the rounds by the heats that hold racers, and before
 * FillLadderTemplate, which gathers the values for the page's placeholders and puts them in.
 */
#include "skicross/sx_ladder.h"

#include <map>
#include <sstream>
#include <vector>

#include "common/text_routines.h"
#include "skicross/ladder_file.h"

namespace vexal {

namespace {

// Right-aligns a short text when the caller puts two blanks before it: "  5" gives " 5" and "  12"
// gives "12".
std::string lastTwo(const std::string& s) {
    return s.size() <= 2 ? s : s.substr(s.size() - 2);
}

// The page's placeholders ("{Racer1_16_1}", "{HDR1}") by name, each with
// the text that takes its place.
using Placeholders = std::map<std::string, std::string>;

// Every placeholder of the page replaced in one pass from its start to its
// end: a value put in is never looked at again, so a racer named like a
// placeholder keeps his own name. A name in braces that is no placeholder
// stays as it is.
std::string fillPlaceholders(const std::string& page, const Placeholders& values) {
    std::string out;
    out.reserve(page.size());
    std::size_t at = 0;
    while (at < page.size()) {
        const std::size_t open = page.find('{', at);
        // Without a further "{", or a "}" behind it, no placeholder can follow; the append after
        // the loop copies the rest from at.
        if (open == std::string::npos) break;
        const std::size_t close = page.find('}', open + 1);
        if (close == std::string::npos) break;
        // The next "{" before the "}" may open the placeholder itself.
        const std::size_t inner = page.find('{', open + 1);
        // In "{a{HDR1}" the first brace is plain text: "{a" is copied and the search starts again
        // at the second brace.
        if (inner != std::string::npos && inner < close) {
            out.append(page, at, inner - at);
            at = inner;
            continue;
        }
        out.append(page, at, open - at);
        const auto found = values.find(page.substr(open, close + 1 - open));
        if (found != values.end())
            out += found->second;
        else
            out.append(page, open, close + 1 - open);
        at = close + 1;
    }
    out.append(page, at, std::string::npos);
    return out;
}

}  // namespace

std::string htmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string ColourName(int colour) {
    switch (colour) {
        case 1:
            return "Red";
        case 2:
            return "Green";
        case 3:
            return "Blue";
        case 4:
            return "Yellow";
        default:
            // Covers position 0, which the slots of an unfilled heat hold; its colour goes blank
            // on the page.
            return {};
    }
}

// ---- SXHeat ----

void SXHeat::Clear() {
    // The heat's numbers and set stay. With the positions back at 0, SlotOfPosition falls back to
    // slot 1 until the next AddRacer.
    for (int i = 1; i <= 4; ++i) clearItem(i);
}

// The other slots keep their display positions, so the one freed here stays vacant until
// AssignColours runs again.
void SXHeat::clearItem(int slot) {
    if (slot < 1 || slot > 4) return;
    slots_[static_cast<size_t>(slot)] = SXHeatSlot{};
}

// Goes by names alone: a slot with a bib but no name counts as empty.
bool SXHeat::IsEmpty() const {
    for (int i = 1; i <= 4; ++i)
        if (!slots_[static_cast<size_t>(i)].name.empty()) return false;
    return true;
}

void SXHeat::AddRacer(int position, const std::string& name, const std::string& bib, const std::string& stat,
                      const std::string& rank, const std::string& div, const std::string& nat, int place) {
    if (position < 1 || position > 4) return;
    SXHeatSlot& s = slots_[static_cast<size_t>(position)];
    s.name = name;
    s.bib = bib;
    s.stat = stat;
    s.rank = rank;
    s.div = div;
    s.nat = nat;
    s.place = place > 4 ? place - 4 : place;
    // Positions are given out afresh after each racer, so MoveEmptyToBottom belongs after the last
    // AddRacer.
    AssignColours();
}

// Sorts a small table in which the third column carries the slot number along, so row r afterwards
// names the slot for position r. Empty slots take part, so positions 1-4 are each given once.
void SXHeat::AssignColours() {
    TextTable t(3, 4);
    for (int i = 1; i <= 4; ++i) {
        t.at(1, i) = "   ";
        // Two characters wide, because as text " 9" comes before "12" but "9" after it.
        t.at(2, i) = lastTwo("  " + slots_[static_cast<size_t>(i)].rank);
        t.at(3, i) = std::to_string(i);
    }
    SortByColumns(t, "2-A");
    for (int r = 1; r <= 4; ++r) slots_[static_cast<size_t>(std::stoi(t.at(3, r)))].colour = r;
}

int SXHeat::SlotOfPosition(int position) const {
    for (int i = 1; i <= 4; ++i)
        if (slots_[static_cast<size_t>(i)].colour == position) return i;
    return 1;
}

std::string SXHeat::returnracerrank(int position) const {
    const std::string& r = at(position).rank;
    return r == "??" ? " " : r;
}

std::string SXHeat::returnracerplace(int position) const {
    const SXHeatSlot& s = at(position);
    if (s.rank != "??" && s.place != 0) return s.stat.empty() ? std::to_string(s.place) : s.stat;
    return s.stat.empty() ? " " : s.stat;
}

// When two slots share a place, the lower slot wins. Position 0 would match slots without a place,
// so ask from 1 up.
std::string SXHeat::returnFinishBib(int finishPosition) const {
    for (int i = 1; i <= 4; ++i)
        if (slots_[static_cast<size_t>(i)].place == finishPosition) return slots_[static_cast<size_t>(i)].bib;
    return {};
}

std::string SXHeat::returnFinishName(int finishPosition) const {
    for (int i = 1; i <= 4; ++i)
        if (slots_[static_cast<size_t>(i)].place == finishPosition) return slots_[static_cast<size_t>(i)].name;
    return {};
}

std::string SXHeat::returnFinishPlace(int finishPosition) const {
    for (int i = 1; i <= 4; ++i) {
        const SXHeatSlot& s = slots_[static_cast<size_t>(i)];
        if (s.rank != "??" && s.place == finishPosition) return std::to_string(s.place + (heatNumber_ == 15 ? 4 : 0));
        if (!s.stat.empty() && s.place == finishPosition) return s.stat;
    }
    return {};
}

// Looks at four positions in turn. p stands still when a slot is sent down, because the next one
// has moved up into p, and the racers kept stay in order. With just the second empty, the third
// and fourth become 2 and 3 and the empty slot 4.
void SXHeat::MoveEmptyToBottom() {
    if (IsEmpty()) return;
    int p = 1;
    for (int n = 0; n < 4; ++n) {
        SXHeatSlot& s = slots_[static_cast<size_t>(SlotOfPosition(p))];
        if (s.stat.empty() && !s.name.empty()) {
            ++p;
            continue;
        }
        // Position 5 parks the slot outside 1-4 while those behind it move up by one.
        s.colour = 5;
        s.rank = "????";
        for (int q = p + 1; q <= 4; ++q) slots_[static_cast<size_t>(SlotOfPosition(q))].colour = q - 1;
        s.colour = 4;
    }
}

// ---- SXLadder ----

SXLadder::SXLadder() {
    for (int h = 1; h <= 16; ++h) {
        SXHeat& x = heats_[static_cast<size_t>(h)];
        x.SetHeatNumber(h);
        x.SetHeatSet(h <= 8 ? 8 : h <= 12 ? 4 : h <= 14 ? 2 : 1);
    }
}

SXHeat* SXLadder::heat(int number) {
    if (number < 1 || number > 16) return nullptr;
    return &heats_[static_cast<size_t>(number)];
}

void SXLadder::AddRacer(const std::string& slotId, const std::string& name, const std::string& bib,
                        const std::string& stat, const std::string& rank, const std::string& div,
                        const std::string& nat, int place) {
    // "4_10_2" splits into set 4, heat 10 and slot 2, the slot being what the two NextToken calls
    // leave behind.
    std::string rest = slotId;
    const int set = ladderNumber(NextToken(rest, "_"));
    const int h = ladderNumber(NextToken(rest, "_"));
    const int position = ladderNumber(rest);
    // The heat must lie in the set the id names: "8_09_1" names no heat.
    int target = 0;
    if ((set == 8 && h >= 1 && h <= 8) || (set == 4 && h >= 9 && h <= 12) || (set == 2 && h >= 13 && h <= 14))
        target = h;
    else if (set == 1)
        target = h == 15 ? 15 : 16;
    // In set 1 the number 15 names heat 15 and any other number goes to heat 16.
    if (target == 0) return;
    AddracerNum(target, position, name, bib, stat, rank, div, nat, place);
}

void SXLadder::AddracerNum(int h, int position, const std::string& name, const std::string& bib,
                           const std::string& stat, const std::string& rank, const std::string& div,
                           const std::string& nat, int place) {
    if (SXHeat* x = heat(h)) x->AddRacer(position, name, bib, stat, rank, div, nat, place);
}

void SXLadder::ClearHeats() {
    for (int h = 1; h <= 16; ++h) heats_[static_cast<size_t>(h)].Clear();
}

void SXLadder::MoveEmptyToBottomAll() {
    for (int h = 1; h <= 16; ++h) heats_[static_cast<size_t>(h)].MoveEmptyToBottom();
}

namespace {

// The first-round rank of a bib (heats 1-8), "" when it has none.
std::string FirstRoundRank(const std::string& fileName, const std::string& bib) {
    for (int h = 1; h <= 8; ++h) {
        for (int p = 1; p <= 6; ++p) {
            LadderRecord r;
            ReadLadderRecord(fileName, h, p, r);
            const std::string b = TrimStr(stripNul(r.Bib));
            const std::string rank = TrimStr(stripNul(r.Rank));
            if (!b.empty() && b == TrimStr(bib) && IsNumText(rank, false, false) && ladderNumber(rank) > 0)
                return r.Rank;
        }
    }
    return {};
}

bool hasNul(const std::string& s) {
    return s.find('\0') != std::string::npos;
}

}  // namespace

// Nothing is cleared first: a slot skipped by the checks below keeps its old racer, so ClearHeats
// belongs before a reload.
void SXLadder::LoadLadderFile(const std::string& fileName) {
    for (int h = 1; h <= 16; ++h) {
        for (int p = 1; p <= 4; ++p) {
            LadderRecord r;
            ReadLadderRecord(fileName, h, p, r);
            std::string rank = r.Rank;
            if (r.Stat == "DNS" && !TrimStr(r.Bib).empty() && TrimStr(r.Rank) == "??")
                rank = FirstRoundRank(fileName, r.Bib);
            std::string name, nation, division;
            const int bib = ladderNumber(stripNul(r.Bib));
            // Racer details are filed by bib; a bib outside 1-99 goes in nameless, so its slot
            // counts as empty.
            if (bib >= 1 && bib <= 99) {
                LadderRecord info;
                ReadLadderRecord(fileName, LadderInfoHeat, bib, info);
                name = stripNul(info.Name);
                nation = stripNul(info.Nation);
                division = stripNul(info.Division);
            }
            if (hasNul(r.Bib) || hasNul(r.Place) || hasNul(r.Stat) || hasNul(r.Rank)) continue;
            if (r.Place.empty() || r.Place == "  ") continue;
            if (TrimStr(r.Bib).empty() || TrimStr(rank).empty()) continue;
            AddracerNum(h, p, name, TrimStr(r.Bib), r.Stat, TrimStr(r.Rank), division, nation, ladderNumber(r.Place));
        }
    }
}

void SXLadder::ReadPrintTexts(const std::string& fileName) {
    auto text = [&](int line) {
        LadderRecord r;
        ReadLadderRecord(fileName, LadderTextHeat, line, r);
        return r.Text;
    };
    for (int i = 1; i <= 5; ++i) HeaderTexts[static_cast<size_t>(i)] = TrimStr(stripNul(text(i)));
    for (int i = 1; i <= 3; ++i) FooterTexts[static_cast<size_t>(i)] = TrimStr(stripNul(text(5 + i)));
    VersionText1 = TrimStr(stripNul(text(9)));
    VersionText2 = TrimStr(stripNul(text(10)));
    auto firstNumber = [&](int line) {
        std::string t = text(line);
        for (char& c : t)
            if (c == '\0') c = ' ';
        return TrimStr(t).empty() ? 0 : ladderNumber(t);
    };
    const std::pair<int, int> sets[] = {{1, 8}, {9, 12}, {13, 14}};
    for (int k = 0; k < 3; ++k) {
        const int n = firstNumber(211 - 200 + k);
        if (n == 0) continue;
        for (int h = sets[k].first; h <= sets[k].second; ++h)
            heats_[static_cast<size_t>(h)].SetDisplayNumber(n + h - sets[k].first);
    }
    if (const int n = firstNumber(14); n != 0) {
        heats_[15].SetDisplayNumber(n);
        heats_[16].SetDisplayNumber(n + 1);
    }
}

std::string SXLadder::templateName() {
    // Heat 1 and heat 9 stand for their whole rounds; racers in 9 but none in 1 give the 16-4
    // page.
    Has8HeatRound = !heats_[1].IsEmpty();
    Has4HeatRound = !heats_[9].IsEmpty();
    return Has8HeatRound ? "32-4.html" : Has4HeatRound ? "16-4.html" : "8-4.html";
}

std::string SXLadder::FillLadderTemplate(std::string html, const std::string& cssLocation) const {
    Placeholders values;
    // The first value given a name holds.
    auto put = [&values](const std::string& name, const std::string& value) { values.emplace(name, value); };
    put("{CSSFILELOCATION}", htmlEscape(cssLocation));
    for (int i = 1; i <= 5; ++i)
        put("{HDR" + std::to_string(i) + "}", htmlEscape(HeaderTexts[static_cast<size_t>(i)]));
    for (int i = 1; i <= 3; ++i)
        put("{FT" + std::to_string(i) + "}", htmlEscape(FooterTexts[static_cast<size_t>(i)]));
    put("{VERSION}", htmlEscape(VersionText1));
    put("{VERSION2}", htmlEscape(VersionText2));

    for (int h = 1; h <= 16; ++h) {
        const SXHeat& x = heats_[static_cast<size_t>(h)];
        const std::string set = std::to_string(x.GetHeatSet());
        for (int p = 1; p <= 4; ++p) {
            // Heat 3, position 2 gives "8_03_2}", completed below to names such as "{Rank8_03_2}".
            const std::string id = set + "_" + twoDigits(h) + "_" + std::to_string(p) + "}";
            put("{Rank" + id, htmlEscape(x.returnracerrank(p)));
            put("{BIB" + id, htmlEscape(x.returnracerbib(p)));
            put("{Racer" + id, htmlEscape(x.returnracername(p)));
            put("{Nat" + id, htmlEscape(x.returnracernat(p)));
            put("{Place" + id, htmlEscape(x.returnracerplace(p)));
            put("{Colour" + id, ColourName(x.returnracercolour(p)));
        }
        put("{HEAT" + std::to_string(h) + "}", std::to_string(x.getDisplayNumber()));
        if (h <= 14) {
            const std::string tail = set + "_" + twoDigits(h) + "}";
            put("{FinishBib1_" + tail, htmlEscape(x.returnFinishBib(1)));
            put("{FinishBib2_" + tail, htmlEscape(x.returnFinishBib(2)));
        } else {
            const std::string t = h == 15 ? "1_15" : "1_16";
            // Heat 15's places come out as 5-8. The names here spell "FinishBIB", those above
            // "FinishBib", and the lookup minds the case.
            for (int k = 1; k <= 4; ++k) {
                const std::string kk = std::to_string(k) + "_" + t + "}";
                put("{FinishBIB" + kk, htmlEscape(x.returnFinishBib(k)));
                put("{FinishName" + kk, htmlEscape(x.returnFinishName(k)));
                put("{FinishRank" + kk, htmlEscape(x.returnFinishPlace(k)));
            }
        }
    }
    return fillPlaceholders(html, values);
}

}  // namespace vexal
