/*
 * Carries out the results output an operator picks for a race. An option code selects one of four
 * branches: three hand the writing to the shared exporter, while the GMS branch builds its own
 * comma-separated file here. That branch gathers the answers first, then opens the category's
 * table, then the output file, and writes one line per racer by joining table columns with a score
 * worked out from the race's records. The race settings supply the current run, the categories and
 * the paths throughout. A cancelled question ends the GMS branch before its output file is opened.
 */
#include "exchange/results_output.h"

#include <cstdio>
#include <filesystem>

#include "common/cp1252.h"
#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/time_units.h"
#include "common/written_names.h"
#include "exchange/gms_table.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"

namespace vexal {

namespace {

const std::string OutputCrLf = "\r\n";

}  // namespace

ResultsOutput::ResultsOutput(RaceSettings& race, Boxes& boxes, ResultsExport& exporter, const Clock& clock)
    : race_(race), boxes_(boxes), exporter_(exporter), clock_(clock) {}

std::string ResultsOutput::raceName() const {
    std::string drive, folder;
    return TextBeforeDot(SplitPathEx(race_.RaceFilePath, drive, folder));
}

// True as soon as one file with the GMS extension lies in the race file's folder, whichever
// category it belongs to; gmsResults looks for the chosen category's own table later. A folder
// that can't be opened sets ec instead of throwing, so the loop has no entries and the answer is
// false.
bool ResultsOutput::gmsOffered() const {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(fileSystemPath(race_.RaceFilePath)).parent_path();
    // A race path without a folder part gives an empty path, which can't be listed, so the current
    // folder stands in.
    if (folder.empty()) folder = ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (ExtOf(entry.path().filename().string()) == "GMS") return true;
    return false;
}

// Adds the times in TimeUnits and turns them into text with two decimals at the end. A status
// beginning with D counts as 3600 seconds in place of the stored time: out in run 1 with 61.20 in
// run 2 gives 3661.20. Run 2 is added only when curRun is 2; otherwise the score is run 1 alone.
std::string ResultsOutput::gmsScore(const RacerRec& r, int curRun) {
    const TimeUnits hour = toUnits(3600);
    const TimeUnits run1 = startsWithD(r.Stat1) ? hour : toUnits(SafeVal(TrimStr(r.E1Sec)));
    TimeUnits score = run1;
    if (curRun == 2) {
        // A run 2 not completed counts the hour as run 1 does, so that a
        // racer out in run 2 never scores better than one who finished it.
        score += startsWithD(r.Stat2) ? hour : toUnits(SafeVal(TrimStr(r.E2Sec)));
    }
    return StrNumRight(fromUnits(score), 5, 2);
}

void ResultsOutput::complete() {
    Texts& t = boxes_.texts();
    boxes_.ButtonBox(t.ResText(2926), t.ResText(textid::MessageTitle), {}, t.OkayText);
}

void ResultsOutput::Okay(int option) {
    switch (option) {
        case outputoption::RunFile:
            runFile();
            break;
        case outputoption::SiblingUpdate:
            // Only 0 suppresses the completion message; the update has then been refused,
            // cancelled or left unfinished.
            if (exporter_.UpdateSkelFile() != 0) complete();
            break;
        case outputoption::ChosenFields: {
            std::string fields = exporter_.services().askOutputFields();
            if (fields.empty()) return;
            std::string name = "VexalOut";
            if (exporter_.WriteResultsFile(name, fields, ",", "")) complete();
            break;
        }
        case outputoption::Gms:
            gmsResults();
            break;
        default:
            break;
    }
}

void ResultsOutput::runFile() {
    Texts& t = boxes_.texts();
    const std::string code = exporter_.AskDiscGender();
    if (code.empty()) return;
    const LocalDateTime now = clock_.now();
    char date[16];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", now.month, now.day, now.year);
    const std::string prefix = CsvField(code, ",", "", 0) + CsvField(date, ",", "", 0);
    // The part of the proposed name that marks the file as a run file: the first character of the
    // prefix, the current run and the extension. It is kept apart from the race name so that it
    // can be looked for in the chosen path below.
    const std::string tail =
        " " + prefix.substr(0, 1) + " Run" + std::to_string(race_.CurRun) + "." + std::string(written::RunOutput.ext);
    std::string name = TextBeforeDot(race_.RaceFilePath) + " " + tail;
    if (!exporter_.WriteResultsFile(name, "1,5,6,8,10,11,13", ",", prefix)) return;
    // WriteResultsFile has put the chosen path into name, and the file is already written. A path
    // that lost the tail, through renaming, gets this notice in place of the completion message;
    // the file itself stays.
    if (name.find(tail) == std::string::npos) {
        boxes_.ShowMsg(0, t.ResText(1254) + OutputCrLf + t.ResText(1255));
        return;
    }
    complete();
}

void ResultsOutput::gmsResults() {
    Texts& t = boxes_.texts();
    bool prelim = false;
    std::string eventNo;
    while (true) {
        int kind = boxes_.ButtonBox(t.ResText(3410) + OutputCrLf + t.ResText(3411) + OutputCrLf + t.ResText(3413),
                                    t.ResText(textid::QueryTitle), t.ResText(3413), t.ResText(3411));
        if (kind == 0) return;
        // Button 2 means preliminary and button 1 final; the choice decides the wording, the
        // proposed file name and the last two columns.
        prelim = kind == 2;
        while (true) {
            std::string answer;
            if (boxes_.InputQuery("Enter the Event Number for these times", "", 4.0, 1, 0, answer,
                                  t.ResText(textid::QueryTitle), t.OkayText) == 0)
                return;
            if (!TrimStr(answer).empty() && LeadingNumber(answer) != 0) {
                // Kept as trimmed text, not as a number, because it becomes part of the column
                // names.
                eventNo = TrimStr(answer);
                break;
            }
            boxes_.ShowMsg(0, "Must Enter 1 though 9");
        }
        // An answer other than Yes goes back to the first question, so both the kind and the event
        // number are asked again.
        if (boxes_.ButtonBox(replacePlaceholder(t.ResText(prelim ? 3417 : 3419), "XeeeX", eventNo),
                             t.ResText(textid::QueryTitle), t.YesText) == 1)
            break;
    }
    const std::string proposed = raceName() + (prelim ? " Prelim Run " : " Final Run ") +
                                 std::to_string(race_.CurRun == 2 ? 2 : 1) + "." +
                                 std::string(written::ResultsText.ext);
    int category = 0;
    std::string dbPath;
    while (true) {
        std::string answer;
        if (boxes_.InputQuery(t.ResText(2929), "", 2.0, 4, 0, answer, t.ResText(textid::QueryTitle), t.OkayText) == 0)
            return;
        if (!IsNumText(TrimStr(answer), false, false)) {
            boxes_.ShowMsg(0, t.ResText(3421));
            continue;
        }
        const double value = LeadingNumber(answer);
        if (value < 1 || value > race_.NumCats) {
            boxes_.ShowMsg(0, t.ResText(2723));
            continue;
        }
        category = static_cast<int>(value);
        dbPath = gmsDbPath(race_.RaceFilePath, category);
        // The loop ends only with a category in range whose table exists. When the table is
        // missing, the first button asks for another category and the other answer leaves.
        if (FileExists(dbPath) == 1) break;
        if (boxes_.ButtonBox(t.ResText(3422), t.ResText(textid::QueryTitle), t.OkayText, "E&xit") != 1) return;
    }
    std::string outPath;
    while (true) {
        std::optional<std::string> chosen = exporter_.services().saveFile(t.ResText(2923), "(*.csv)|*.csv", proposed);
        if (!chosen || chosen->empty()) return;
        std::string drive, folder;
        // The operator may choose the folder but not the name: a file name that differs from the
        // proposed one in any way is turned down and the dialog comes back.
        if (SplitPathEx(*chosen, drive, folder) == proposed) {
            outPath = FolderOf(*chosen) + proposed;
            break;
        }
        if (boxes_.ButtonBox(t.ResText(3423), t.ResText(textid::MessageTitle), t.OkayText, "E&xit") != 1) return;
    }
    GmsTable table;
    // Opened ahead of the output file, so a table that fails to open leaves no new or emptied file
    // behind.
    if (FileStatus st = table.open(dbPath); !st) {
        boxes_.ButtonBox(st.message(), t.ResText(textid::ErrorTitle), {}, t.OkayText);
        return;
    }
    // Opened once, never through a link, a FIFO or a device (see guarded_files.h).
    guarded::OutFile out(outPath);
    if (!out) {
        boxes_.ButtonBox(out.error(), t.ResText(textid::ErrorTitle), {}, t.OkayText);
        return;
    }
    // The six columns, by the table's column names.
    const std::string evt = "EVT_" + eventNo;
    struct Column {
        const char* tableName;
        std::string header;
        bool score;
    };
    // The last two headers carry the event number and the kind: event 3 gives EVT_3PD and EVT_3PS
    // for a preliminary, EVT_3FD and EVT_3FS for a final. The score flag marks the column that is
    // calculated instead of read from the table.
    const std::vector<Column> columns = {
        {"Entrant", "EXISTID", false},
        {"Event Shortcut", "EVT_1C", false},
        {"Type", "GAM_TYP", false},
        {"Delegation", "GAM_DEL", false},
        {prelim ? "Prel Div" : "Fin Div", evt + (prelim ? "PD" : "FD"), false},
        {prelim ? "Preliminary Score" : "Final Score", evt + (prelim ? "PS" : "FS"), true},
    };
    std::vector<int> positions;
    std::string header;
    for (const Column& c : columns) {
        // Stays -1 when the table has no column of that name; the value is then left empty, but
        // its comma is still written, so the fields keep their places.
        int at = -1;
        for (size_t k = 0; k < gmsColumns().size(); ++k)
            if (gmsColumns()[k].first == c.tableName) at = static_cast<int>(k);
        positions.push_back(at);
        header += (header.empty() ? "" : ",") + c.header;
    }
    out << header << OutputCrLf;
    const CategorySettings& cs = race_.cat(category);
    BibListCursor walk = catBibWalk(race_, category);
    bool anyRacer = false;
    // Ends at the category's racer count or at the first bib of 0, whichever comes first. A racer
    // who can't be read or found in the table is reported and skipped, and the rest still go out.
    for (int k = 0; k < cs.CatRacers; ++k) {
        int bib = NextCatBib(walk);
        if (bib == 0) break;
        anyRacer = true;
        auto read = ReadRacerRec(race_, bib);
        if (!read) {
            boxes_.ButtonBox(read.message(), t.ResText(textid::ErrorTitle), {}, t.OkayText);
            continue;
        }
        // The table is searched by the bib without the category's pad: bib 117 with a pad of 100
        // looks for "17". A negative pad counts as 0 and leaves the bib unchanged.
        const std::string key = std::to_string(bib - std::max(0, static_cast<int>(cs.CatBibPad)));
        auto row = table.rowOfBib(key);
        // A failed lookup and a bib with no row get the same message; past this point both the
        // result and the row inside it hold a value, which the double dereference below relies on.
        if (!row || !row->has_value()) {
            boxes_.ButtonBox(replacePlaceholder(t.ResText(2150), "XbbbX", key), t.ResText(textid::QueryTitle), {},
                             t.OkayText);
            continue;
        }
        std::string line;
        for (size_t c = 0; c < columns.size(); ++c) {
            std::string value;
            if (columns[c].score)
                value = gmsScore(*read, race_.CurRun);
            else if (positions[c] >= 0)
                value = (**row)[positions[c]].value_or("");
            line += (c ? "," : "") + value;
        }
        out << singleByteText(line) << OutputCrLf;
    }
    // Only read: nothing is written back.
    (void)table.close();
    // A failure reported on closing ends here, so neither the standings update nor the completion
    // message follows an incomplete file.
    if (!out.close()) {
        boxes_.ButtonBox(out.error(), t.ResText(textid::ErrorTitle), {}, t.OkayText);
        return;
    }
    // The category's live standings go out again, every racer under his own
    // bib; a category without racers has none to send.
    if (anyRacer) exporter_.services().updateStandings(category, {});
    complete();
}

}  // namespace vexal
