// The ladder made straight from a qualification race of the sibling product:
// every racer with his qualification rank and the first-round slot the
// sibling product seeded him into, the field filled up with empty seeds,
// either held in memory for a print-out or written as a ladder input file
// that the ladder screen then loads like one from the sibling product.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/written_names.h"
#include "exchange/race_header_file.h"
#include "exchange/sibling_paths.h"
#include "exchange/skel_file.h"
#include "skicross/ladder_file.h"
#include "skicross/ski_cross.h"

namespace vexal {

namespace {

namespace tid {
constexpr int QueryTitle = 1100;
constexpr int FieldSizeQuestion = 7049;
constexpr int NotBuilt = 7062;
constexpr int ChooseOutputFolder = 7063;
constexpr int NoFolder = 7064;
constexpr int Building = 7065;
constexpr int InputWritten = 7066;
}  // namespace tid
// Message table entry: "Ladder can not be created until Qualification Round
// Results are generated."
constexpr int NoQualificationResults = 120;

// One racer (or empty seed) of the field.
struct LadderRow {
    std::string name, rank, bib, slot, division, nation;
    int heat = 0, position = 0;
};

// The field size a slot id's heat set gives: 2 heats a field of 8, 4 of 16,
// 8 of 32; "" for any other.
std::string fieldOfSlot(const std::string& slot) {
    const std::string id = TrimStr(slot);
    if (id.empty()) return {};
    switch (id[0]) {
        case '2':
            return "08";
        case '4':
            return "16";
        case '8':
            return "32";
        default:
            return {};
    }
}

// A text of digits alone (a heat, a position, a rank or a bib).
bool digits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The ladder heat and position of a seed slot ("4_01_1" is heat 9,
// position 1 in a field of 16); false when the slot names none.
bool slotHeat(const std::string& slot, const std::string& ladderName, int& heat, int& position) {
    const std::string id = TrimStr(slot);
    if (id.size() < 6 || !digits(id.substr(2, 2)) || !digits(id.substr(5, 1))) return false;
    heat = std::stoi(id.substr(2, 2));
    const std::string size = ladderName.size() >= 2 ? ladderName.substr(ladderName.size() - 2) : std::string();
    if (size == "16") heat += 8;
    if (size == "08") heat += 12;
    position = std::stoi(id.substr(5, 1));
    return heat >= 1 && heat <= 16 && position >= 1 && position <= 4;
}

// The race's name: the base's last part, up to any ".".
std::string raceNameOf(const std::string& base) {
    return TextBeforeDot(base.substr(base.find_last_of("/\\") + 1));
}

}  // namespace

bool SkiCross::BuildLadderFromRace(bool inMemory, std::string& ladderName) {
    LadderBuildOk = true;
    bool decided = !TrimStr(ladderName).empty();

    RaceHeaderFileInfo header;
    bool headerRead = false;
    boxes.runGuarded([&] { headerRead = ReadRaceHeaderFile(ChangeExt(ReportBaseName, "HDR"), header) != 0; },
                     "BuildLadderFromRace");
    if (!headerRead || TrimStr(header.HdrDiscipline) != "SX") return false;
    const std::string gender = header.HdrGender;

    const std::string raceName = raceNameOf(ReportBaseName);
    for (int i = 1; i <= 5; ++i) LadderPrintTexts[static_cast<size_t>(i)] = TrimStr(header.lines.header[i - 1]);
    for (int i = 1; i <= 3; ++i) LadderPrintTexts[static_cast<size_t>(5 + i)] = TrimStr(header.lines.footer[i - 1]);
    LadderPrintTexts[9] = text(textid::ProgramName) + " " + TrimStr(VersionText);
    LadderPrintTexts[10] = raceName;

    const auto records = ReadSkelRecords(companionFile(ReportBaseName, "rcr"));
    if (!records) {
        message(text(tid::NotBuilt) + LineEnd + records.message());
        return false;
    }

    auto decide = [&](const std::string& slot) {
        if (decided || TrimStr(slot) == SkelNoLadderSlot) return;
        if (const std::string size = fieldOfSlot(slot); !size.empty()) {
            ladderName = gender + size;
            decided = true;
        }
    };
    std::vector<LadderRow> rows;
    // The seeded slot of the last record read, whether its racer is in the
    // field or left out.
    std::string lastSlot;
    for (const std::string& record : *records) {
        const SkelFields f = SkelRacerToFields(record);
        lastSlot = f[SkelLadderSlotField];
        if (upperAscii(TrimStr(f[SkelNameField])) == SkelDeletedName || TrimStr(f[SkelBibField]).empty()) continue;
        LadderRow r;
        r.name = TrimStr(f[SkelNameField]);
        r.rank = f[SkelLadderRankField];
        r.bib = f[SkelBibField];
        r.slot = f[SkelLadderSlotField];
        r.division = f[SkelLadderDivisionField];
        r.nation = TrimStr(f[SkelLadderNationField]);
        if (!TrimStr(f[SkelLadderNation2Field]).empty()) r.nation += "/" + TrimStr(f[SkelLadderNation2Field]);
        decide(r.slot);
        rows.push_back(r);
    }

    // Empty seeds fill the field up to the size its slots decided, else to
    // the smallest field that holds every racer.
    const int n = static_cast<int>(rows.size());
    int field = 0;
    if (decided)
        field = ladderNumber(ladderName.size() >= 2 ? ladderName.substr(ladderName.size() - 2) : std::string());
    else
        field = n < 8 ? 8 : n > 8 && n < 16 ? 16 : n > 16 && n < 32 ? 32 : 0;
    const std::string table = field == 8 ? "02" : field == 16 ? "04" : field == 32 ? "08" : "";
    // The empty seeds' own slots decide nothing: a field whose racers name
    // no slot is still asked for.
    if (!table.empty()) {
        for (int s = n + 1; s <= field; ++s) {
            LadderRow r;
            r.rank = "????";
            r.slot = LadderSeedTables(s, table);
            decide(lastSlot);
            rows.push_back(r);
        }
    }

    if (!decided) {
        const int answer = boxes.ButtonBox(text(tid::FieldSizeQuestion), text(tid::QueryTitle), "08", "16", "32");
        if (answer < 1 || answer > 3) return false;
        ladderName = gender + (answer == 1 ? "08" : answer == 2 ? "16" : "32");
    }

    TextTable sorted(14, static_cast<int>(rows.size()));
    for (int i = 1; i <= sorted.lastRow(); ++i) {
        sorted.at(4, i) = rows[static_cast<size_t>(i - 1)].rank;
        sorted.at(6, i) = rows[static_cast<size_t>(i - 1)].slot;
        sorted.at(1, i) = std::to_string(i - 1);
    }
    SortByColumns(sorted, "6-A,4-A");
    std::vector<LadderRow> ordered;
    for (int i = 1; i <= sorted.lastRow(); ++i)
        ordered.push_back(rows[static_cast<size_t>(ladderNumber(sorted.at(1, i)))]);

    // Every racer has a seeded slot before anything is put in the ladder.
    for (LadderRow& r : ordered) {
        if (!slotHeat(r.slot, ladderName, r.heat, r.position)) {
            LadderBuildOk = false;
            boxes.ShowMsg(NoQualificationResults);
            return false;
        }
    }

    std::string ladderPath;
    if (!inMemory) {
        std::string folder = ports.pickFolder(text(tid::ChooseOutputFolder), "*.Ldr", "Skel Outputs");
        if (TrimStr(folder).empty()) {
            message(text(tid::NoFolder));
            return false;
        }
        if (folder.back() != '/' && folder.back() != '\\') folder += '/';
        ladderPath =
            ChangeExt(folder + raceName + "-" + ladderName, upperAscii(gender) + std::string(written::LadderInput.ext));
    }

    ports.showProgress(0, static_cast<int>(ordered.size()), tid::Building);
    if (inMemory) {
        for (const LadderRow& r : ordered)
            LadderToPrint.AddracerNum(r.heat, r.position, r.name, TrimStr(r.bib), "", TrimStr(r.rank),
                                      TrimStr(r.division), r.nation, 0);
        ports.closeProgress();
        return true;
    }

    // The file is written whole beside its place and only then takes it, so
    // an earlier ladder of that name is never left half replaced.
    std::filesystem::path temp(fileSystemPath(ladderPath));
    temp += written::Replacement.ext;
    const std::string tempPath = temp.string();
    bool written = false;
    boxes.runGuarded(
        [&] {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            int done = 0;
            for (const LadderRow& r : ordered) {
                LadderRecord slot;
                slot.Rank = r.rank;
                slot.Bib = r.bib;
                slot.Place = "0";
                slot.Colour = std::to_string(r.position);
                slot.StartSlot = r.slot;
                if (!ladderWritten(WriteLadderRecord(tempPath, r.heat, r.position, slot))) return;
                // Every reader looks a racer's name up under his bib.
                const int bib = ladderNumber(r.bib);
                if (digits(TrimStr(r.rank)) && digits(TrimStr(r.bib)) && bib >= 1 && bib <= 99) {
                    LadderRecord info;
                    info.Name = r.name;
                    info.Nation = r.nation;
                    info.Division = r.division;
                    if (!ladderWritten(WriteLadderRecord(tempPath, LadderInfoHeat, bib, info))) return;
                }
                ports.showProgress(++done, static_cast<int>(ordered.size()), tid::Building);
            }
            for (int line = 1; line <= 10; ++line) {
                LadderRecord t;
                t.Text = LadderPrintTexts[static_cast<size_t>(line)];
                if (!ladderWritten(WriteLadderRecord(tempPath, LadderTextHeat, line, t))) return;
            }
            std::filesystem::rename(temp, fileSystemPath(ladderPath));
            written = true;
        },
        "BuildLadderFromRace");
    ports.closeProgress();
    if (!written) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        LadderBuildOk = false;
        return false;
    }
    message(text(tid::InputWritten) + LineEnd + ladderPath);
    return true;
}

void SkiCross::HeaderFromMemory() {
    for (int i = 1; i <= 5; ++i)
        LadderToPrint.HeaderTexts[static_cast<size_t>(i)] = LadderPrintTexts[static_cast<size_t>(i)];
    for (int i = 1; i <= 3; ++i)
        LadderToPrint.FooterTexts[static_cast<size_t>(i)] = LadderPrintTexts[static_cast<size_t>(5 + i)];
    LadderToPrint.VersionText1 = VersionText;
    LadderToPrint.VersionText2 = LadderPrintTexts[10];
}

bool SkiCross::PrintLadderMemory() {
    LadderToPrint.ClearHeats();
    std::string ladderName;
    if (!BuildLadderFromRace(true, ladderName) || !LadderBuildOk) return false;
    LadderToPrint.MoveEmptyToBottomAll();
    HeaderFromMemory();
    return makeLadderPdf(ReportBaseName);
}

}  // namespace vexal
