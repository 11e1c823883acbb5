/*
 * Moves racers through a 16-heat knockout ladder stored in a file and works out the final order.
 * ProcessHeatPair takes two finished heats, sorts them by place, writes them back with slot keys
 * and seeds the following heat or, after heats 13 and 14, the two finals. BuildFinishOrder later
 * sorts on those keys to number the racers, so both must agree on the key format. Heats are
 * written one slot at a time, and a failed write leaves the earlier ones standing.
 */
#include "skicross/ladder_rules.h"

#include <vector>

#include "common/path_routines.h"
#include "skicross/ladder_file.h"

namespace vexal {

namespace {

// Marks rows whose slot has no key yet. "?" follows the digits in ASCII, so an ascending text sort
// puts such rows behind the real keys, and the numbering loops skip them.
constexpr const char* NoKey = "????????";

LadderRecord readSlot(const std::string& file, int heat, int position) {
    LadderRecord rec;
    ReadLadderRecord(file, heat, position, rec);
    for (std::string* f : {&rec.Rank, &rec.Bib, &rec.Place, &rec.Stat, &rec.Colour, &rec.FinalPlace, &rec.StartSlot,
                           &rec.HeatSlot, &rec.NextSlot})
        *f = stripNul(*f);
    return rec;
}

// Nine slot fields as table columns 1..9.
void putRow(TextTable& t, int row, const LadderRecord& r) {
    t.at(1, row) = r.Rank;
    t.at(2, row) = r.Bib;
    t.at(3, row) = r.Place;
    t.at(4, row) = r.Stat;
    t.at(5, row) = r.Colour;
    t.at(6, row) = r.FinalPlace;
    t.at(7, row) = r.StartSlot;
    t.at(8, row) = r.HeatSlot;
    t.at(9, row) = r.NextSlot;
}

// Mirror of putRow: the column numbers must match in both. Fields outside the nine keep their
// defaults.
LadderRecord rowRecord(const TextTable& t, int row) {
    LadderRecord r;
    r.Rank = t.at(1, row);
    r.Bib = t.at(2, row);
    r.Place = t.at(3, row);
    r.Stat = t.at(4, row);
    r.Colour = t.at(5, row);
    r.FinalPlace = t.at(6, row);
    r.StartSlot = t.at(7, row);
    r.HeatSlot = t.at(8, row);
    r.NextSlot = t.at(9, row);
    return r;
}

TextTable readHeat(const std::string& file, int heat) {
    TextTable t(9, 4);
    for (int p = 1; p <= 4; ++p) putRow(t, p, readSlot(file, heat, p));
    return t;
}

FileStatus writeHeat(const std::string& file, int heat, const TextTable& t) {
    for (int p = 1; p <= 4; ++p)
        if (FileStatus st = WriteLadderRecord(file, heat, p, rowRecord(t, p)); !st) return st;
    return {};
}

// Racers who went on as DNS finish behind every placed racer, as long as the
// heat's first record has no status.
void placeCarriedDns(TextTable& t) {
    int counter = 8;
    const bool firstWithoutStatus = TrimStr(t.at(4, 1)).empty();
    for (int r = 1; r <= 4; ++r) {
        if (TrimStr(t.at(1, r)) == "??" && firstWithoutStatus) {
            t.at(3, r) = rightAligned(std::to_string(counter), 2);
            --counter;
        }
    }
}

void composeOrder(TextTable& t, bool nextRound) {
    SortByColumns(t, "4-A,1-A");
    for (int r = 1; r <= 4; ++r) {
        t.at(5, r) = std::to_string(r);
        t.at(3, r) = "0";
        if (!nextRound) continue;
        const std::string stat = TrimStr(t.at(4, r));
        if (stat == "DNS") t.at(1, r) = "??";
        if (stat == "DNF") t.at(4, r).clear();
    }
}

}  // namespace

std::pair<int, int> roundHeats(int round) {
    switch (round) {
        case 1:
            return {1, 8};
        case 2:
            return {9, 12};
        case 3:
            return {13, 14};
        case 4:
            return {15, 16};
        default:
            // An empty range: loops from first to last do not run, so IsRoundComplete returns true
            // for an unknown round.
            return {0, -1};
    }
}

int roundOfHeat(int heat) {
    if (heat <= 8) return 1;
    if (heat <= 12) return 2;
    if (heat <= 14) return 3;
    return 4;
}

bool IsRoundComplete(int round, const std::array<bool, 17>& entered) {
    const auto [first, last] = roundHeats(round);
    for (int h = first; h <= last; ++h)
        if (!entered[static_cast<size_t>(h)]) return false;
    return true;
}

int heatWithUnplacedRacer(const std::string& ladderFile, int first, int last) {
    for (int h = first; h <= last; ++h) {
        for (int p = 1; p <= 4; ++p) {
            const LadderRecord r = readSlot(ladderFile, h, p);
            if (TrimStr(r.Bib).empty() || TrimStr(r.Rank) == "??") continue;
            if (ladderNumber(r.Place) <= 0) return h;
        }
    }
    return 0;
}

// Expects an odd top heat: 1 to 7, 9 or 11, 13, or 15 for the finals; the key's first part follows
// from it as "8", "4", "2" or "1". target matters for the first two rounds only, since heat 13
// feeds heats 15 and 16 and the finals seed nothing.
FileStatus ProcessHeatPair(const std::string& ladderFile, int top, int bottom, int target) {
    std::string d;
    if (top <= 7)
        d = "8";
    else if (top <= 11)
        d = "4";
    else if (top == 13)
        d = "2";
    else
        d = "1";
    const bool finals = d == "1";

    TextTable next(9, 4), small(9, 4);
    // Top heat (the small final in the finals pair).
    TextTable t = readHeat(ladderFile, top);
    placeCarriedDns(t);
    SortByColumns(t, "3-A");
    for (int p = 1; p <= 4; ++p) {
        const std::string pos = std::to_string(p);
        if (finals) {
            t.at(8, p) = "2_15_" + pos;
            t.at(9, p) = "2_XX_" + pos;
        } else {
            t.at(8, p) = d + "_" + twoDigits(top) + "_" + pos;
            // The first two keep a key of their own heat, the others get one shared by the round:
            // heat 11 yields "4_11_1", "4_11_2", "4_XX_3" and "4_XX_4". "X" sorts after the
            // digits, so racers who went out gather behind those who went on.
            t.at(9, p) = p <= 2 ? t.at(8, p) : d + "_XX_" + pos;
        }
    }
    if (FileStatus st = writeHeat(ladderFile, top, t); !st) return st;
    if (!finals) {
        for (int c = 1; c <= 9; ++c) {
            next.at(c, 1) = t.at(c, 1);
            next.at(c, 2) = t.at(c, 2);
            small.at(c, 1) = t.at(c, 3);
            small.at(c, 2) = t.at(c, 4);
        }
    }

    // Bottom heat (the final in the finals pair).
    TextTable b = readHeat(ladderFile, bottom);
    placeCarriedDns(b);
    SortByColumns(b, "3-A");
    for (int p = 1; p <= 4; ++p) {
        const std::string pos = std::to_string(p);
        if (finals) {
            b.at(8, p) = "1_16_" + pos;
            b.at(9, p) = b.at(8, p);
        } else {
            b.at(8, p) = d + "_" + twoDigits(bottom) + "_" + pos;
            b.at(9, p) = p <= 2 ? b.at(8, p) : d + "_XX_" + pos;
        }
    }
    if (FileStatus st = writeHeat(ladderFile, bottom, b); !st) return st;
    if (finals) return {};

    for (int c = 1; c <= 9; ++c) {
        next.at(c, 3) = b.at(c, 1);
        next.at(c, 4) = b.at(c, 2);
        small.at(c, 3) = b.at(c, 3);
        small.at(c, 4) = b.at(c, 4);
    }
    composeOrder(next, true);
    if (top != 13) return writeHeat(ladderFile, target, next);
    // The first two of heats 13 and 14 meet in heat 16, the others in heat 15, where a DNS keeps
    // his rank and a DNF his status.
    if (FileStatus st = writeHeat(ladderFile, 16, next); !st) return st;
    composeOrder(small, false);
    return writeHeat(ladderFile, 15, small);
}

// Final places depend on the whole ladder, so they are cleared in all 16 heats, while the slots
// from first on are blanked completely.
FileStatus ClearHeatsFrom(const std::string& ladderFile, int first, int racersPerHeat) {
    for (int h = 1; h <= 16; ++h) {
        for (int p = 1; p <= racersPerHeat; ++p) {
            LadderRecord r;
            ReadLadderRecord(ladderFile, h, p, r);
            r.FinalPlace.clear();
            if (FileStatus st = WriteLadderRecord(ladderFile, h, p, r); !st) return st;
        }
    }
    for (int h = first; h <= 16; ++h)
        for (int p = 1; p <= racersPerHeat; ++p)
            if (FileStatus st = WriteLadderRecord(ladderFile, h, p, LadderRecord{}); !st) return st;
    return {};
}

bool IsLadderComplete(const std::string& ladderFile, int racersPerHeat) {
    for (int h : {16, 15}) {
        for (int p = 1; p <= racersPerHeat; ++p) {
            const LadderRecord r = readSlot(ladderFile, h, p);
            if (r.Rank.find("??") == std::string::npos && TrimStr(r.FinalPlace).empty()) return false;
        }
    }
    return true;
}

// ---- Finish order ----

bool FindRacerSlot(const std::string& ladderFile, const std::string& rank, const std::string& bib, int& heat,
                   int& position) {
    // Searching from heat 16 back to heat 1 finds the racer's latest slot with this rank and bib.
    // heat and position stay untouched when nothing matches.
    const std::string wantRank = TrimStr(rank), wantBib = TrimStr(bib);
    for (int h = 16; h >= 1; --h) {
        for (int p = 4; p >= 1; --p) {
            const LadderRecord r = readSlot(ladderFile, h, p);
            if (TrimStr(r.Rank) == wantRank && TrimStr(r.Bib) == wantBib) {
                heat = h;
                position = p;
                return true;
            }
        }
    }
    return false;
}

std::string RankOfSeedSlot(const std::string& ladderFile, const std::string& slotId) {
    const int fieldSize = ladderFieldSizeOf(ladderFile);
    std::vector<std::string> slots;
    std::string drive, folder;
    const std::string base = TextBeforeDot(SplitPath(ladderFile, drive, folder));
    SeedLadderSlots(slots, fieldSize, base.size() >= 3 ? base.substr(base.size() - 3) : base);
    // The index in slots is the seed rank, so the search starts at 1 and entry 0 is unused.
    for (size_t r = 1; r < slots.size(); ++r)
        if (slots[r] == slotId) return std::to_string(r);
    return {};
}

FileStatus BuildFinishOrder(const std::string& ladderFile, FinishOrderTable& table) {
    table = TextTable(9, 32);
    int row = 0;
    const int rph = 4;
    for (int h = 1; h <= 16; ++h) {
        // Sorting puts those who went on first, and the next round overwrites them from row 1.
        // Without a DNS, the 16 who went on from heats 1 to 8 stand in rows 1 to 16 and heats 9 to
        // 12 replace them; those who went out stay below.
        if (h == 9 || h == 13 || h == 15) {
            SortByColumns(table, "9-A,1-A");
            row = 0;
        }
        for (int p = 1; p <= rph; ++p) {
            const LadderRecord r = readSlot(ladderFile, h, p);
            if (row >= 32) break;
            ++row;
            putRow(table, row, r);
            if (TrimStr(r.Rank).empty()) table.at(1, row) = "??";
            if (TrimStr(r.NextSlot).empty()) table.at(9, row) = NoKey;
            const bool dns = TrimStr(r.Stat) == "DNS";
            const bool carried = TrimStr(r.Rank) == "??";
            if (h <= 8) {
                // "ZZ" sorts behind "XX", so a DNS racer comes last in his round.
                if (dns) table.at(9, row) = "8_ZZ_4";
            } else if (h <= 14) {
                if (dns) {
                    table.at(9, row) = h <= 12 ? "4_ZZ_4" : "2_ZZ_4";
                    if (carried) {
                        // A racer carried on as DNS already has a row from an earlier round, so
                        // this second one is dropped and its row number used again.
                        for (int c = 1; c <= 9; ++c) table.at(c, row).clear();
                        --row;
                    }
                }
            } else if (dns) {
                table.at(9, row) = h == 15 ? "2_ZZ_4" : "1_ZZ_4";
                if (carried) table.at(1, row) = RankOfSeedSlot(ladderFile, r.StartSlot);
            }
        }
    }
    SortByColumns(table, "9-A,1-A");

    int placeCounter = 0;
    for (int i = 1; i <= 32; ++i) {
        if (table.at(9, i) == NoKey || table.at(9, i).empty()) continue;
        table.at(6, i) = "   ";
        if (!TrimStr(table.at(2, i)).empty()) {
            ++placeCounter;
            table.at(6, i) = rightAligned(std::to_string(placeCounter), 3);
        }
        int h = 0, p = 0;
        if (!FindRacerSlot(ladderFile, table.at(1, i), table.at(2, i), h, p)) continue;
        LadderRecord slot = readSlot(ladderFile, h, p);
        std::string value = TrimStr(slot.Place);
        if (value == "0") {
            const std::string fp = slot.FinalPlace;
            value = fp.size() <= 2 ? fp : fp.substr(fp.size() - 2);
        }
        if (!TrimStr(value).empty()) {
            // Undoes the offset from placeCarriedDns: " 8" becomes " 4". Values up to 4 are left
            // alone, so a place already lowered and written back is not lowered again by another
            // run.
            if (!TrimStr(slot.Bib).empty() && ladderNumber(value) > 4) {
                value = rightAligned(std::to_string(ladderNumber(value) - 4), 2);
                table.at(3, i) = value;
            }
            if (ladderNumber(table.at(3, i)) > 4 && !TrimStr(table.at(2, i)).empty())
                table.at(3, i) = rightAligned(std::to_string(ladderNumber(table.at(3, i)) - 4), 2);
        }
        slot.Place = value;
        slot.FinalPlace = table.at(6, i);
        if (FileStatus st = WriteLadderRecord(ladderFile, h, p, slot); !st) return st;
    }
    // Slots without a bib take the places after the last racer, provided their rank and empty bib
    // are found in the file.
    for (int i = 1; i <= 32; ++i) {
        if (table.at(9, i) == NoKey || table.at(9, i).empty() || !TrimStr(table.at(2, i)).empty()) continue;
        int h = 0, p = 0;
        if (!FindRacerSlot(ladderFile, table.at(1, i), table.at(2, i), h, p)) continue;
        ++placeCounter;
        table.at(6, i) = rightAligned(std::to_string(placeCounter), 3);
        LadderRecord slot = readSlot(ladderFile, h, p);
        slot.FinalPlace = table.at(6, i);
        if (FileStatus st = WriteLadderRecord(ladderFile, h, p, slot); !st) return st;
    }
    // Right alignment to three characters makes a text sort numeric: "  9" comes before " 10".
    SortByColumns(table, "6-A");
    return {};
}

// infoBib stays 0 unless the bib is a number from 1 to 99; such a row can still be listed, but
// finishOrderLines then leaves name and nation blank.
bool finishOrderRowListed(const FinishOrderTable& table, int row, int& infoBib) {
    infoBib = 0;
    if (TrimStr(table.at(6, row)).empty()) return false;
    const std::string rank = TrimStr(table.at(1, row));
    const std::string bib = TrimStr(table.at(2, row));
    // An empty slot took a place to close the count: it is no racer.
    if (rank.empty() || (!IsNumText(rank, false, false) && bib.empty())) return false;
    // Every reader and writer keys a racer's name and nation by his bib.
    if (IsNumText(bib, false, false) && ladderNumber(bib) >= 1 && ladderNumber(bib) <= 99) infoBib = ladderNumber(bib);
    return true;
}

std::string finishOrderLines(const std::string& ladderFile, const FinishOrderTable& table) {
    std::string out;
    for (int i = 1; i <= table.lastRow(); ++i) {
        int infoBib = 0;
        if (!finishOrderRowListed(table, i, infoBib)) continue;
        LadderRecord info;
        if (infoBib > 0) ReadLadderRecord(ladderFile, LadderInfoHeat, infoBib, info);
        const std::string bib = TrimStr(table.at(2, i));
        const std::string nation = stripNul(info.Nation);
        // The line has 50 fixed columns: bib 1 to 3, nation 5 to 9, division 11 to 13, name 15 to
        // 47 and place 49 to 50, with a blank between fields.
        std::string line(50, ' ');
        line = PutField(line, rightAligned(bib, 3), 1, 3);
        line = PutField(line, nation.substr(0, nation.find('/')), 5, 5);
        line = PutField(line, stripNul(info.Division), 11, 3);
        line = PutField(line, stripNul(info.Name), 15, 33);
        line = PutField(line, rightAligned(table.at(6, i), 2), 49, 2);
        out += line + "\r\n";
    }
    return out;
}

}  // namespace vexal
