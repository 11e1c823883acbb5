/*
 * Leads the operator through the analysis of chosen categories and prints it two racers abreast.
 * AnalyzeCompetitors asks for categories and time limits, has the table filled and ranked column
 * by column while a message list shows progress, shows each racer's statistics on screen, and then
 * asks for the order and title of the report. Statistics and report both read the same table rows,
 * reached through a position that stands for list order or finish order. Once the message list is
 * up, every return goes through hideArea, so it is taken down on each way out.
 */
#include "reports/competitor_analysis.h"

#include "common/error_state.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/time_routines.h"
#include "common/written_names.h"
#include "racefiles/race_file.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

namespace tid {
constexpr int Prompt = 6401;
constexpr int Warning = 6402;
constexpr int FileLine = 6403;
constexpr int Analyzing = 6404;
constexpr int Minimum = 6405;
constexpr int Maximum = 6406;
constexpr int MaximumAgain = 6407;
constexpr int ForRun = 6408;
constexpr int Limits = 6409;
constexpr int Continue = 6411;
constexpr int Heading = 6415;
constexpr int SortedHow = 2162;
constexpr int SortBib = 2163;
constexpr int SortRank = 2164;
constexpr int Bib = 2165;
constexpr int Rank = 2166;
}  // namespace tid

// " (r)" filled out or cut to 7 characters.
std::string r7(const std::string& rank) {
    // Rank 3 gives " (3)" and three blanks, which keeps whatever follows in its column.
    return fitText(" (" + TrimStr(rank) + ")", 7);
}

}  // namespace

CompetitorAnalysis::CompetitorAnalysis(UtilityReports& util_) : util(util_), table(util_) {}

std::string CompetitorAnalysis::text(int id) const {
    return util.boxes.texts().ResText(id);
}

void CompetitorAnalysis::showArea() {
    util.hooks.showAreaList(areaLines);
}

// Hands the result through, so that a return can take the list down in the same statement.
bool CompetitorAnalysis::hideArea(bool result) {
    util.hooks.hideAreaList();
    return result;
}

void CompetitorAnalysis::ShowAreaLine(int& line, const std::string& word) {
    if (line >= static_cast<int>(areaLines.size())) areaLines.resize(static_cast<std::size_t>(line) + 1);
    std::string old = TrimStr(areaLines[static_cast<std::size_t>(line)]);
    // A line already longer than 77 characters is left as it is, and the word starts a new line
    // below a blank one. The caller's line number moves along, so later words follow there.
    if (old.size() > 77) {
        areaLines.push_back("  ");
        line = static_cast<int>(areaLines.size());
        areaLines.emplace_back();
        old.clear();
    }
    areaLines[static_cast<std::size_t>(line)] = old + " " + word;
    showArea();
}

std::string CompetitorAnalysis::racerStatistics(int index, double minimum, double maximum) const {
    // The index is a place in the racer list, not a rank. The record is read again for its times
    // of day, which the table rows do not hold.
    const RacerRec r = util.reportRacer(util.UtilBibs[static_cast<std::size_t>(index)]);
    const AnalysisRow& row = table.rows[static_cast<std::size_t>(index)];
    const int decimals = util.race.TimerLayout.FracLen;
    auto tod = [&](double t) { return TimeOfDayText(t, decimals, -1); };
    const bool run1 = util.UtilRun == 1;
    const int ints = util.race.IntCount;
    auto check = [&](const std::string& cell) { return table.CheckIntervalTime(cell, minimum, maximum); };
    std::string block = row.Bib + " " + row.Name + " " + row.Club + LineEnd;
    block += "   Start: " + tod(run1 ? r.S1Tod : r.S2Tod) + LineEnd;
    if (table.TrapMarks[0] > 0)
        block += "   Push : " + tod(r.Sect[0].TrapTod) + " = " + row.PushSpd + " (" + row.PushRank + ")" + LineEnd;
    for (std::size_t k = 1; k <= 5; ++k) {
        if (ints < static_cast<int>(k)) break;
        const std::string n = std::to_string(k);
        // The limits apply to one section: for the first intermediate that is the time from the
        // start, for later ones the interval since the point before, not the running time printed
        // beside it.
        block += "   Int" + n + " : " + tod(r.Sect[k].IntTod) + " = " + row.Int[k] + " (" + row.IntRank[k] + ")" +
                 check(k == 1 ? row.Int[1] : row.Dif[k]) + LineEnd;
        if (table.TrapMarks[k] != 0)
            block += "   Spd" + n + " : " + tod(r.Sect[k].TrapTod) + " = " + row.Spd[k] + " (" + row.SpdRank[k] + ")" +
                     LineEnd;
    }
    block += "   FIN  : " + tod(run1 ? r.F1Tod : r.F2Tod) + " = " + row.Fin + " (" + row.FinRank + ") ";
    if (ints >= 1) block += "= " + row.FinDif + " (" + row.FinDifRank + ")" + check(row.FinDif);
    block += LineEnd;
    if (table.TrapMarks[6] > 0)
        block += "   FinS : " + tod(r.Sect[6].TrapTod) + " = " + row.FinSpd + " (" + row.FinSpdRank + ")" + LineEnd;
    return block;
}

void CompetitorAnalysis::writeBlock(int left, int right) {
    const AnalysisRow& a = table.rows[static_cast<std::size_t>(left)];
    const AnalysisRow* b = right > 0 ? &table.rows[static_cast<std::size_t>(right)] : nullptr;
    const int ints = util.race.IntCount;
    ReportFrame& f = util.frame;
    auto out = [&](const std::string& l, const std::string& r, bool detail) {
        // The left racer is padded or cut to 40 columns so that the right one always starts at
        // column 41. Without a right racer only the left half is written.
        std::string line = fitText((detail ? "    " : "") + l, 40);
        if (b) line += r;
        util.writer.ReportLine(f.heading, line, f.ReportPage, f.ReportMargin, f.ReportWidth, f.ReportLineCount,
                               util.writer.ReportPath);
    };
    auto both = [&](const std::function<std::string(const AnalysisRow&)>& part) {
        out(part(a), b ? part(*b) : std::string(), true);
    };
    out(a.Bib + " " + a.Name + " " + a.Club, b ? b->Bib + " " + b->Name + " " + b->Club : std::string(), false);
    if (table.TrapMarks[0] != 0)
        both([](const AnalysisRow& x) { return "Push " + x.PushSpd + r7(x.PushRank) + "Km/Hr"; });
    static const char* difLabels[] = {"", "", "Ia ", "Ib ", "Ic ", "Id "};
    for (std::size_t k = 1; k <= 5; ++k) {
        if (ints < static_cast<int>(k)) break;
        const std::string n = std::to_string(k);
        if (k == 1)
            both([](const AnalysisRow& x) { return "Int1 " + x.Int[1] + " (" + TrimStr(x.IntRank[1]) + ")"; });
        else
            both([&](const AnalysisRow& x) {
                // The fullest line: 4 blanks of indent, a label of 5, time and rank of 7 each, an
                // interval label of 3, then interval and rank of 7 each make exactly the 40
                // columns of the left half.
                return "Int" + n + " " + x.Int[k] + r7(x.IntRank[k]) + difLabels[k] + x.Dif[k] + r7(x.DifRank[k]);
            });
        if (table.TrapMarks[k] != 0)
            both([&](const AnalysisRow& x) { return "Spd" + n + " " + x.Spd[k] + r7(x.SpdRank[k]) + "Km/Hr"; });
    }
    // 96 is one below 'a' in ASCII, so three intermediates give "Ic ", the letter after Ia and Ib
    // of the intervals above and the one the legend uses.
    const std::string finishLabel = ints >= 1 ? std::string("I") + static_cast<char>(96 + ints) + " " : "";
    auto finish = [&](const AnalysisRow& x, bool leftPart) {
        std::string s = "FIN  " + x.Fin + r7(x.FinRank);
        if (ints >= 1) s += finishLabel + x.FinDif + (leftPart ? " (" + TrimStr(x.FinDifRank) + ")" : r7(x.FinDifRank));
        return s;
    };
    out(finish(a, true), b ? finish(*b, false) : std::string(), true);
    if (table.TrapMarks[6] != 0)
        both([](const AnalysisRow& x) { return "FinS " + x.FinSpd + r7(x.FinSpdRank) + "Km/Hr"; });
    out("", "", false);
}

// False means that the category question came back with 0, a column could not be ranked, or the
// operator broke off the statistics. The other early exits, such as declining a question or
// finding no racers, return true.
bool CompetitorAnalysis::AnalyzeCompetitors() {
    RaceSettings& race = util.race;
    Boxes& boxes = util.boxes;
    Texts& texts = boxes.texts();
    const std::string title = text(textid::QueryTitle);
    table.TrapMarks.fill(0);

    if (util.AskCategoryList(tid::Prompt, tid::Warning, tid::FileLine,
                             raceSiblingPath(race.RaceFilePath, std::string(written::AnalysisOutput.ext))) == 0)
        return false;
    std::string catList;
    for (int i = 1; i <= util.UtilCatCount; ++i)
        catList += (i > 1 ? "," : "") + std::to_string(util.UtilCats[static_cast<std::size_t>(i)]);
    const std::string label = CatsFileLabel(catList);
    const std::string analyzing = replacePlaceholder(text(tid::Analyzing), "XcccX", catList);
    if (boxes.QueryButtons(analyzing, title, texts.YesText) != texts.YesText) return true;

    // The limits of a section time the statistics check.
    double minimum = 0, maximum = 999;
    std::string minimumText, maximumText;
    if (race.IntCount > 0) {
        if (boxes.InputQuery(text(tid::Minimum), "", 4.0, 3, 0, minimumText, title) == 0) return true;
        minimum = SafeVal(minimumText);
        maximum = 0;
        // Zero doubles as the sign to ask again, so it is never accepted as a maximum. With a
        // minimum of 5, an answer of 3 brings the message and is set back to 0; 5 itself is taken.
        while (maximum == 0) {
            if (boxes.InputQuery(text(tid::Maximum), "", 4.0, 3, 0, maximumText, title) == 0) return true;
            maximum = SafeVal(maximumText);
            if (maximum == 0 || maximum < minimum) {
                boxes.ButtonBox(text(tid::MaximumAgain), text(textid::MessageTitle), {}, text(textid::Okay));
                maximum = 0;
            }
        }
    }

    // Gathering, its progress on the message list.
    util.UtilRun = race.CurRun;
    areaLines = {CenterLine("  ", 80), CenterLine(analyzing, 80)};
    areaLines.push_back(CenterLine(
        util.UtilRun == 2 ? replacePlaceholder(text(tid::ForRun), "XrrrX", std::to_string(util.UtilRun)) : "", 80));
    if (race.IntCount > 0)
        areaLines.push_back(CenterLine(
            fillPlaceholders(text(tid::Limits), {{"XsssX", TrimStr(minimumText)}, {"XmmmX", TrimStr(maximumText)}}),
            80));
    areaLines.push_back(CenterLine("  ", 80));
    areaLines.push_back(" ");
    // One past the last line: the first progress word creates the line it is written to.
    int progress = static_cast<int>(areaLines.size());
    showArea();

    util.UtilRacerCount = util.CountSelectedRacers();
    util.LoadSelectedRacers();
    // Nobody to analyse: there is no report to make.
    if (util.UtilRacerCount == 0) return hideArea(true);
    // The marks decide below which trap columns are used, and the rows must exist before
    // AnalysisLine writes into them.
    table.CountTrapsInUse();
    table.FillAnalysisTable();
    struct Column {
        std::string word, letter, number;
        bool used;
    };
    const int ints = race.IntCount;
    std::vector<Column> columns = {{"PUSH", "T", "0", table.TrapMarks[0] > 0}};
    for (int k = 1; k <= 5; ++k) {
        const std::string n = std::to_string(k);
        columns.push_back({"INT" + n, "I", n, ints >= k});
        if (k >= 2) columns.push_back({"DIF" + n, "D", n, ints >= k});
        // A speed after an intermediate needs both the intermediate and its trap to be in use.
        columns.push_back({"SPD" + n, "T", n, ints >= k && table.TrapMarks[static_cast<std::size_t>(k)] != 0});
    }
    // This column also builds RankOrder, which listing by rank depends on, so it is always used.
    columns.push_back({"FIN", "E", util.UtilRun == 1 ? "1" : "2", true});
    // The empty word keeps this column off the progress line.
    columns.push_back({"", "D", "F", ints >= 1});
    columns.push_back({"SpdF", "T", "6", table.TrapMarks[6] > 0});
    for (const Column& c : columns) {
        if (!c.used) continue;
        if (!c.word.empty()) ShowAreaLine(progress, c.word);
        // The list and the table disagreeing ends this report only.
        if (!table.AnalysisLine(c.letter, c.number)) return hideArea(false);
    }

    const int count = util.UtilRacerCount;
    // Turns a position in the listing into a row of the table. The statistics come before the
    // order is asked, so they follow whatever AnalysisByRank already holds; the report follows the
    // new answer.
    auto atPosition = [&](int p) { return AnalysisByRank != 0 ? table.RankOrder[static_cast<std::size_t>(p)] : p; };
    for (int i = 1; i <= count; ++i) {
        const int answer = boxes.ShowLongMsg(racerStatistics(atPosition(i), minimum, maximum));
        // 0 gives up the whole analysis, 1 skips the remaining racers and goes on to the report,
        // any other answer shows the next one.
        if (answer == 0) return hideArea(false);
        if (answer == 1) break;
    }

    const std::string sortPrompt =
        text(tid::SortedHow) + LineEnd + LineEnd + text(tid::SortBib) + LineEnd + text(tid::SortRank);
    const int order = boxes.ButtonBox(sortPrompt, title, text(tid::Bib), text(tid::Rank));
    if (order == 0) return hideArea(true);
    AnalysisByRank = order == 2 ? -1 : 0;
    if (boxes.QueryButtons(text(tid::Continue), title, texts.YesText) == texts.NoText) return hideArea(true);
    if (util.AskReportTitle() == 0) return hideArea(true);

    ReportFrame& f = util.frame;
    f.heading.subtitle = text(tid::Heading);
    f.heading.columns = table.IntervalLegend();
    // The 3 are the name line, the finish line and the blank line that ends a block.
    const int blockLines = ints + table.TrapCount + 3;
    // Blocks stand in pairs, so whole blocks per page are doubled. With 2 intermediates and 3
    // traps a block has 8 lines: 42 / 8 gives 5 blocks, 10 racers, on the first page, and 49 / 8
    // gives 6 blocks, 12 racers, on later ones.
    int racersPerPage = 2 * (42 / blockLines);
    util.SetupReport("ANALYSIS", f.ReportPage, f.ReportMargin, f.ReportWidth, f.ReportLineCount,
                     "_Analysis " + label + " R" + std::to_string(util.UtilRun));
    int onPage = 0;
    for (int i = 1; i <= count; i += 2) {
        // With an odd count the last racer stands alone, and 0 marks the missing partner.
        writeBlock(atPosition(i), i + 1 <= count ? atPosition(i + 1) : 0);
        onPage += 2;
        // A block never straddles a page: the next one goes on a new page.
        if (racersPerPage < onPage + 2) {
            util.writer.ReportFooter(f.heading.subtitle, f.ReportPage, f.ReportMargin, f.ReportWidth,
                                     f.ReportLineCount);
            // A new page is opened only when racers remain, so a full last page is not followed by
            // an empty one.
            if (i + 2 <= count)
                util.writer.OpenReport(f.heading, f.ReportPage, f.ReportMargin, f.ReportWidth, f.ReportLineCount, "");
            racersPerPage = 2 * (49 / blockLines);
            onPage = 0;
        }
    }
    // Closes a page that is only partly filled; after a full one onPage is 0 and its footer has
    // already been written.
    if (onPage > 0)
        util.writer.ReportFooter(f.heading.subtitle, f.ReportPage, f.ReportMargin, f.ReportWidth, f.ReportLineCount);
    util.writer.close();
    util.viewAndCopyOut();
    return hideArea(true);
}

}  // namespace vexal
