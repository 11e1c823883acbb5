/*
 * Works out the overall finish order of a ladder, stores the places in the ladder file and prints
 * the result. BuildFinishOrder loads the heats round by round into one table, lets the rows of
 * racers who went on be taken by their next heat, sorts by order key and then numbers the rows.
 * The report and the text both call BuildFinishOrder, so printing either one also rewrites ladder
 * records. Both fetch names by bib through racerInfo.
 */
#include "skicross/finish_order.h"

#include "common/cp1252.h"
#include "common/page_writer.h"
#include "common/path_routines.h"
#include "racefiles/race_file.h"
#include "racefiles/record_io.h"
#include "skicross/ladder_file.h"
#include "skicross/ladder_seeding.h"

namespace vexal {

namespace {

constexpr int kRows = 32;
// Stands in for an empty order key. In character order "?" comes after the digits, so such rows go
// behind keys that begin with a digit, and the numbering loops pass over them.
constexpr const char* kNoKey = "????????";

int number(const std::string& t) {
    return static_cast<int>(LeadingNumber(TrimStr(t)));
}

}  // namespace

std::string RankOfSeedSlot(const std::string& ladderPath, const std::string& slotId) {
    const int field = ladderFieldSize(ladderPath);
    std::string drive, folder;
    const std::string base = TextBeforeDot(SplitPath(ladderPath, drive, folder));
    std::vector<std::string> slots;
    SeedLadderSlots(slots, field, base.size() >= 3 ? base.substr(base.size() - 3) : base);
    // The index in slots is the rank itself, so the search starts at 1 and entry 0 is not looked
    // at.
    for (std::size_t r = 1; r < slots.size(); ++r)
        if (slots[r] == slotId) return std::to_string(r);
    return {};
}

FileResult<bool> FindRacerSlot(const std::string& ladderPath, const std::string& rank, const std::string& bib,
                               int& heat, int& position) {
    // A racer who advances is copied into later heats and so stands in several records; going
    // backwards makes the first match his latest. Without a match heat and position keep the
    // caller's values.
    for (int h = kLadderHeats; h >= 1; --h)
        for (int p = 4; p >= 1; --p) {
            auto r = ReadLadderRecord(ladderPath, h, p);
            if (!r) return r.status();
            if (TrimStr(r->Rank) == TrimStr(rank) && TrimStr(r->Bib) == TrimStr(bib)) {
                heat = h;
                position = p;
                return true;
            }
        }
    return false;
}

FileResult<TextTable> BuildFinishOrder(const std::string& path) {
    const int perHeat = RacersPerHeat(ladderFieldSize(path));
    TextTable t(9, kRows);
    int row = 0;
    auto sortByKey = [&] {
        SortByColumns(t, "9-A,1-A");
        row = 0;
    };
    for (int h = 1; h <= kLadderHeats; ++h) {
        // Each new round starts with a sort that brings the racers who went on to the top, and
        // filling restarts at row 1. With full heats, round one leaves 16 keys such as "8_01_1"
        // ahead of 16 such as "8_XX_3"; heats 9-12 then overwrite rows 1-16, and the racers who
        // are out keep theirs.
        if (h == 9 || h == 13 || h == 15) sortByKey();
        for (int p = 1; p <= perHeat; ++p) {
            auto rec = ReadLadderRecord(path, h, p);
            if (!rec) return rec.status();
            if (++row > kRows) return FileStatus::failure("The ladder holds more racers than its finish order.");
            const LadderRecord& r = *rec;
            const std::string rank = TrimStr(r.Rank).empty() ? "??" : r.Rank;
            const std::string cells[] = {rank,        r.Bib,      r.Place,
                                         r.Stat,      r.Colour,   r.FinalPlace,
                                         r.StartSlot, r.HeatSlot, r.NextSlot.empty() ? kNoKey : r.NextSlot};
            for (int c = 1; c <= 9; ++c) t.at(c, row) = cells[c - 1];
            // A racer carried on as DNS stands under his qualification rank.
            if (TrimStr(r.Rank) == "??") t.at(1, row) = RankOfSeedSlot(path, r.StartSlot);
            // A DNS ends the racer's ladder behind every placed racer of his
            // round; a racer who went on as DNS keeps his way on, so that his
            // next slot takes his row.
            const bool out = h >= 15 || r.NextSlot.find("_XX_") != std::string::npos;
            if (r.Stat != "DNS" || !out) continue;
            // "ZZ" sorts behind "XX" while the leading digit keeps the round: "4_ZZ_4" comes after
            // "4_XX_4" and before "8_XX_3".
            t.at(9, row) = h <= 8 ? "8_ZZ_4" : h <= 12 ? "4_ZZ_4" : h <= 15 ? "2_ZZ_4" : "1_ZZ_4";
        }
    }
    SortByColumns(t, "9-A,1-A");

    int place = 0;
    auto writePlace = [&](int r, const std::string& placeValue) -> FileStatus {
        int heat = 0, pos = 0;
        auto found = FindRacerSlot(path, t.at(1, r), t.at(2, r), heat, pos);
        if (!found) return found.status();
        if (!*found) return {};
        auto rec = ReadLadderRecord(path, heat, pos);
        if (!rec) return rec.status();
        LadderRecord slot = *rec;
        std::string value = TrimStr(slot.Place);
        // A newly composed heat starts with place "0". The last two characters of the slot's
        // earlier overall place replace it; when there is none, the stored place stays "0".
        if (value == "0") {
            const std::string fp = TrimStr(slot.FinalPlace);
            value = fp.size() > 2 ? fp.substr(fp.size() - 2) : fp;
        }
        if (!value.empty()) {
            // Places above 4 are brought down by 4, so an 8 becomes 4.
            if (!TrimStr(slot.Bib).empty() && number(value) > 4) {
                value = rightIn(std::to_string(number(value) - 4), 2);
                t.at(3, r) = value;
            }
            if (number(t.at(3, r)) > 4 && !TrimStr(t.at(2, r)).empty())
                t.at(3, r) = rightIn(std::to_string(number(t.at(3, r)) - 4), 2);
            slot.Place = value;
        }
        slot.FinalPlace = placeValue.empty() ? t.at(6, r) : placeValue;
        return WriteLadderRecord(path, heat, pos, slot);
    };
    for (int r = 1; r <= kRows; ++r) {
        if (t.at(9, r) == kNoKey) continue;
        // Rows without a bib get a blank place here. The next loop numbers those it can find in
        // the file, so they follow every racer who has a bib.
        t.at(6, r) = "   ";
        if (!TrimStr(t.at(2, r)).empty()) t.at(6, r) = rightIn(std::to_string(++place), 3);
        if (FileStatus st = writePlace(r, {}); !st) return st;
    }
    for (int r = 1; r <= kRows; ++r) {
        if (t.at(9, r) == kNoKey || !TrimStr(t.at(2, r)).empty()) continue;
        int heat = 0, pos = 0;
        auto found = FindRacerSlot(path, t.at(1, r), t.at(2, r), heat, pos);
        if (!found) return found.status();
        if (!*found) continue;
        t.at(6, r) = rightIn(std::to_string(++place), 3);
        auto rec = ReadLadderRecord(path, heat, pos);
        if (!rec) return rec.status();
        LadderRecord slot = *rec;
        slot.FinalPlace = t.at(6, r);
        if (FileStatus st = WriteLadderRecord(path, heat, pos, slot); !st) return st;
    }
    // Places are right-aligned in three characters, so text order is number order: "  9" comes
    // before " 10". Rows without a place are still in the table, and both writers skip them.
    SortByColumns(t, "6-A");
    return t;
}

namespace {

// A placed racer's details: his information record stands under his bib.
FileResult<LadderRecord> racerInfo(const std::string& path, const std::string& bibText) {
    const int bib = number(bibText);
    // A bib outside 1-99 gives a blank record, not an error, so the racer's line still appears
    // with his place but without name or nation.
    if (bib < 1 || bib > 99) return LadderRecord{};
    return ReadLadderRecord(path, kLadderInfoHeat, bib);
}

}  // namespace

FileResult<std::string> WriteFinishOrderReport(ReportWriter& writer, const std::string& path) {
    ReportHeading heading;
    // Texts are numbered from 1 and entry 0 stays unused: 1-5 become the titles and 6-8 the
    // footer.
    std::array<std::string, 11> texts{};
    for (int n = 1; n <= 10; ++n) {
        auto r = ReadLadderRecord(path, kLadderTextHeat, n);
        if (!r) return r.status();
        texts[static_cast<std::size_t>(n)] = r->Text;
    }
    for (int i = 0; i < 5; ++i) heading.titles[static_cast<std::size_t>(i)] = texts[static_cast<std::size_t>(i + 1)];
    for (int i = 0; i < 3; ++i)
        writer.PageLines.footer[static_cast<std::size_t>(i)] = texts[static_cast<std::size_t>(i + 6)];
    heading.subtitle = "LADDER FINISH ORDER REPORT";
    // The heading is 4 + 12 + 5 + 40 + 4 = 65 characters wide, the same as a racer's line below,
    // so centring both in 80 keeps the columns aligned.
    heading.columns =
        CenterText("Bib " + CenterText("Nation", 12, 1) + " Cat " + CenterText("Name", 40, 1) + " Pos", 80, 0);
    const std::string reportPath = raceSiblingPath(path, "ord");
    writer.ReportPath = reportPath;
    std::string drive, folder;
    writer.ReportBaseName = TrimStr(TextBeforeDot(SplitPath(reportPath, drive, folder)));

    auto table = BuildFinishOrder(path);
    if (!table) return table.status();
    int page = 0, count = 0;
    try {
        for (int r = 1; r <= kRows; ++r) {
            if (TrimStr(table->at(6, r)).empty()) continue;
            auto info = racerInfo(path, table->at(2, r));
            if (!info) return info.status();
            std::string line(65, ' ');
            line = PutField(line, TrimStr(table->at(2, r)), 1, 3);
            line = PutField(line, info->Nation, 5, 12);
            line = PutField(line, info->Division, 18, 3);
            line = PutField(line, info->Name, 22, 40);
            line = PutField(line, TrimStr(table->at(6, r)), 63, 3);
            writer.ReportLine(heading, CenterText(line, 80, 0), page, 3, 80, count, reportPath);
        }
        if (page > 0) writer.ReportFooter(heading.subtitle, page, 3, 80, count);
    } catch (const std::exception& e) {
        writer.close();
        return FileStatus::failure(e.what());
    }
    writer.close();
    return reportPath;
}

FileResult<std::vector<std::string>> WriteFinishOrderText(const std::string& path) {
    auto table = BuildFinishOrder(path);
    if (!table) return table.status();
    const TextTable& t = *table;
    std::vector<std::string> lines;
    std::string body;
    for (int r = 1; r <= kRows; ++r) {
        if (TrimStr(t.at(6, r)).empty()) continue;
        auto rec = racerInfo(path, t.at(2, r));
        if (!rec) return rec.status();
        const LadderRecord& info = *rec;
        // Only the part before "/" is kept; without one, find gives npos and substr takes the
        // whole text.
        std::string nation = info.Nation.substr(0, info.Nation.find('/'));
        std::string line(50, ' ');
        line = PutField(line, rightIn(t.at(2, r), 3), 1, 3);
        line = PutField(line, nation, 5, 5);
        line = PutField(line, info.Division, 11, 3);
        line = PutField(line, info.Name, 15, 33);
        line = PutField(line, rightIn(t.at(6, r), 2), 49, 2);
        lines.push_back(line);
        // The file gets code page 1252 bytes, while the returned lines are left unconverted.
        body += utf8ToCp1252(line) + "\r\n";
    }
    if (FileStatus st =
            fileio::replaceFile(raceSiblingPath(path, "rpf"), std::vector<std::uint8_t>(body.begin(), body.end()));
        !st)
        return st;
    return lines;
}

}  // namespace vexal
