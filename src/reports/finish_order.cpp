/*
 * Builds the finish order report in two stages. TotalOrBestReport turns the chosen categories into
 * short fixed-column entries in RunLines, sorted unless the start is paired, and printList reads
 * the bib back out of each entry, has racerLine compose the printed line from the racer's record
 * and sends it through writeLine. FinishOrderReport drives both: it settles categories and title,
 * sets the headings, restarts the block counters for each pass and joins the passes into one file.
 * The columns are a contract between these steps, since the sort and pairMarks find their values
 * by position in the text.
 */
#include "reports/finish_order.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/error_state.h"
#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/time_routines.h"
#include "common/written_names.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "racefiles/record_io.h"
#include "ranking/result_sort.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

// An entry holds the bib in columns 1 to 4, the run-1 start position in 5 to 7, the category in 8
// to 10 and the sort key from 11 on, with blanks up to this width.
constexpr int kRunLineWidth = 68;
// Stands in for the time of a racer without a valid one when a pair is compared, so that he loses
// to a shorter time and two such racers tie.
constexpr double kNoPairTime = 999.999;
// A time of 1800 s or more in a paired-start race is no valid time.
constexpr double kPairedNoTime = 1800;

namespace tid {
constexpr int ParallelRace = 6506;
constexpr int ParallelQualifier = 6507;
constexpr int ParallelPairs = 6508;
constexpr int WinVexal = 6509;
constexpr int DateTime = 6513;
constexpr int HeadingRun = 6504;
constexpr int HeadingRound = 6515;
constexpr int RemovePads = 6514;
constexpr int FinishPrompt = 6501;
constexpr int FinishWarning = 6502;
constexpr int FinishFileLine = 6503;
constexpr int WhichReport = 3318;
constexpr int TotalReport = 3319;
constexpr int BestReport = 3320;
constexpr int Total = 3321;
constexpr int BestOf = 3322;
}  // namespace tid

// What follows the race name in the title of each category of a parallel
// race reported one category after the other.
constexpr const char* kBlueTitle = " - BLUE COURSE";
constexpr const char* kRedTitle = " - RED COURSE";

int intOf(std::string_view text) {
    return static_cast<int>(LeadingNumber(text));
}

// The racer as stored: this report reads run 2 as it stands.
RacerRec readRacer(const RaceSettings& race, int bib) {
    auto got = ReadRacerRec(race, bib);
    if (!got) throw VexalError(errnum::FileNotFound, got.message(), "FinishOrderReport");
    return std::move(got.value());
}

// With the default rounding mode a half goes to the even neighbour: 0.5 gives 0, 1.5 gives 2 and
// 2.5 gives 2. printList takes the distance between partners from this.
int roundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

FinishOrder::FinishOrder(UtilityReports& util_) : util(util_) {}

std::string FinishOrder::text(int id) const {
    return util.boxes.texts().ResText(id);
}

// The answer decides more than the heading: a paired start leaves the list unsorted, drops the
// position column, treats 1800 s and more as no time and prints partners together.
bool FinishOrder::pairedStart() const {
    const std::string trigger = TrimStr(util.race.StartTrigger);
    return trigger == "S" || trigger == "T";
}

void FinishOrder::titleBlock(const std::string& raceTitle) {
    auto& titles = util.frame.heading.titles;
    titles[0] = text(tid::WinVexal);
    titles[1] = util.banner();
    titles[2].clear();
    titles[3] = raceTitle;
    const LocalDateTime now = util.clock.now();
    titles[4] =
        fillPlaceholders(text(tid::DateTime),
                         {{"XdddX", twoDigits(now.month) + "-" + twoDigits(now.day) + "-" + std::to_string(now.year)},
                          {"XtttX", twoDigits(now.hour) + ":" + twoDigits(now.minute) + ":" + twoDigits(now.second)}});
}

// Goes through the categories twice: first loading their headers to count the racers, then, once
// the user has chosen total or best of, reading the racers and making one entry for each who
// qualifies. The return value is the number of entries, which can be smaller than the number of
// racers.
int FinishOrder::TotalOrBestReport(const std::string& run2Substitute, int& bestOf) {
    RaceSettings& race = util.race;
    bestOf = 0;
    const auto nextStart = race.NextStartPos;
    // NextStartPos is saved before the headers are loaded into race and put back on each return,
    // so a caller finds the value it had.
    auto restore = [&] { race.NextStartPos = nextStart; };
    int n = 0;
    for (int i = 1; i <= util.UtilCatCount; ++i) {
        const int c = util.UtilCats[static_cast<std::size_t>(i)];
        auto loaded = LoadRaceHdr(race, c, Course::Blue, static_cast<double>(util.clock.now().msOfDay()) / 1000.0);
        if (!loaded) throw VexalError(errnum::FileNotFound, loaded.message(), "TotalOrBestReport");
        n += race.cat(c).CatRacers;
    }
    const std::string prompt =
        text(tid::WhichReport) + LineEnd + LineEnd + text(tid::TotalReport) + LineEnd + text(tid::BestReport) + LineEnd;
    const int answer = util.boxes.ButtonBox(prompt, text(textid::QueryTitle), text(tid::BestOf), text(tid::Total));
    if (answer == 0) {
        restore();
        return 0;
    }
    // Button 1 is best of and 0 is a cancel; another answer leaves bestOf at 0, which means the
    // total.
    if (answer == 1) bestOf = -1;
    if (n <= 0) {
        restore();
        return 0;
    }

    const bool paired = pairedStart();
    const double substitute = SafeVal(run2Substitute);
    // Entry 0 is a blank filler, so that list positions and indexes both count from 1.
    RunLines.assign(1, std::string(kRunLineWidth, ' '));
    RunLines.reserve(static_cast<std::size_t>(n) + 1);
    int count = 0;
    for (int i = 1; i <= util.UtilCatCount; ++i) {
        const int c = util.UtilCats[static_cast<std::size_t>(i)];
        const std::string catColumn = rightText(std::to_string(c), 3);
        BibListCursor walk = catBibWalk(race, c);
        for (int k = 1; k <= race.cat(c).CatRacers; ++k) {
            const int bib = NextCatBib(walk);
            // The walk can end before CatRacers is reached; bib 0 marks its end.
            if (bib == 0) break;
            const RacerRec r = readRacer(race, bib);
            std::string t = TrimStr(bestOf ? r.TotalKey : r.Total);
            // The zero-padded form makes text order equal to number order: 83.45 s becomes
            // "00083.45" and sorts before "00101.20".
            if (!t.empty()) t = STRNUM(TimeToSecs(t), 5, 2);
            const std::string stat1 = TrimStr(r.Stat1);
            const std::string stat2 = TrimStr(r.Stat2);
            const bool statusD = !stat1.empty() && stat1.front() == 'D';
            std::string key;
            // Racers without a usable time, or with a run-1 status beginning with D, come here. In
            // best of, a numeric time still serves as the key, so a racer who failed in run 1 is
            // ranked by the time he has.
            if (t.empty() || SafeVal(t) == 0 || statusD) {
                if (bestOf && !t.empty()) {
                    if (t == "00000.00" && stat1.empty()) continue;
                    if (IsNumText(t, false, false)) key = t;
                }
                if (key.empty()) {
                    // The letter E sorts behind the digits as text, which puts these racers after
                    // those with times. "E1" for a run-2 status comes before "E2" for a run-1
                    // status, so those who completed run 1 stand ahead of those who did not.
                    if (statusD)
                        key = fitText("E2" + stat1, 7);
                    else if (!stat2.empty() && stat2.front() == 'D')
                        key = fitText("E1" + stat2, 7);
                    else if (paired)
                        key = "00000.000";
                    else
                        continue;
                }
            } else {
                key = t;
                // Racers with only run 1 follow those with two runs, in run-1 order.
                if (race.CurRun > 1 && TrimView(r.E2Sec).empty() && stat2.empty() && stat1.empty() &&
                    !TrimView(r.E1Sec).empty()) {
                    // For the total, the substitute pushes the racer behind the others: a run 1 of
                    // 45.20 s with 1800 added gives "01845.20", after a two-run total of
                    // "00095.10". For best of, the smaller value is taken, so the key stays at
                    // 45.20.
                    const double run1 = SafeVal(r.E1Sec);
                    key = STRNUM(bestOf ? std::min(run1, substitute) : run1 + substitute, 5, 2);
                }
            }
            // Racers passed over by a continue are not counted, so entries 1 to count are filled
            // without gaps.
            ++count;
            RunLines.push_back(fitText(fitText(r.Bib, 4) + startField(r.Start1) + catColumn + key, kRunLineWidth));
        }
    }
    // Paired lists keep the order of the categories and their bib lists, because printList finds a
    // partner by his distance in the list and sorting would break up the pairs. Otherwise the key
    // in columns 11 to 18 decides, then the start position in columns 5 to 7.
    if (!paired) {
        if (!SORTRSLT(RunLines, count, 11, 8, 5, 3, "A")) util.boxes.ShowMsg(0, kSortRsltCountNotSet);
    }
    restore();
    return count;
}

// Reads the record afresh and lays out the line in fixed columns. With topFix it also files the
// first 15 places in the Blue top-ranked table, so calling it has an effect beyond the returned
// text.
std::string FinishOrder::racerLine(int bib, int pos, int bestOf, bool removePads, bool topFix) {
    RaceSettings& race = util.race;
    const bool paired = pairedStart();
    const int decimals = race.KeepDecimals;
    const RacerRec r = readRacer(race, bib);
    const int cat = intOf(r.Cat);

    int shownBib = bib;
    // The pad is taken off the printed bib alone; the record is still read under the full one.
    // With a pad of 100, bib 112 prints as 12.
    if (removePads && cat >= 1 && cat <= race.catTableBound()) shownBib = bib - race.cat(cat).CatBibPad;
    const std::string bibColumn = rightText(std::to_string(shownBib), 3);
    const std::string name = fitText(r.Name, 28);

    const std::string& totalField = bestOf ? r.TotalKey : r.Total;
    std::string t = TrimStr(totalField);
    if (!t.empty()) t = STRNUM(TimeToSecs(t), 5, 2);
    std::string total(8, ' ');
    if (!t.empty()) {
        if (SafeVal(t) == 0) {
            total = "0:00.000";
        } else {
            const double s = TextToSecs(totalField);
            if (paired && s >= kPairedNoTime) {
                total = std::string(8, ' ');
            } else {
                total = SecsToMinSec(s, decimals);
                // A place whose total is blank or zero does not get this far, and its slot stays
                // as the reset in FinishOrderReport left it.
                if (topFix && !paired && pos >= 1 && pos <= 15) {
                    BestTimes& lists = race.best(Course::Blue);
                    const auto i = static_cast<std::size_t>(pos);
                    // Bib, blank and name take 32 characters and are padded to 35; one more blank
                    // puts the time at column 37 of the 48.
                    lists.BestText[i] =
                        fitText(fitText(bibColumn + " " + name, 35) + " " + total + std::string(48, ' '), 48);
                    lists.TopTime[i] = s;
                    // The top-ranked list keeps run-1 start positions, as every other filing of it does.
                    lists.TopBib[i] = static_cast<std::int16_t>(intOf(r.Start1));
                }
            }
        }
    }

    // Gives the text of one run column and, for run 1, may also change total. A status beginning
    // with D replaces the time. In run 1 it also blanks the total, or in best of recomputes it
    // from the numeric key and blanks it above 999 s; a run-2 status leaves the total alone.
    auto runColumn = [&](const std::string& statusField, const std::string& timeField, bool run1) {
        const std::string status = TrimStr(statusField);
        if (!status.empty() && status.front() == 'D') {
            if (run1) {
                if (!bestOf) {
                    total = std::string(8, ' ');
                } else if (!t.empty() && IsNumText(t, false, false)) {
                    const double v = TextToSecs(t);
                    total = v > 999 ? std::string(8, ' ') : SecsToMinSec(v, decimals);
                }
            }
            return fitText(status, 8);
        }
        const std::string e = TrimStr(timeField);
        if (e.empty()) return std::string(8, ' ');
        if (SafeVal(e) == 0) return std::string("0:00.000");
        const double secs = TextToSecs(e);
        if (!paired) return SecsToMinSec(secs, decimals) + " ";
        return secs >= kPairedNoTime ? fitText("DNF", 8) : SecsToMinSec(secs, decimals);
    };
    // Both columns are formed before the line is put together, since the run-1 call may still
    // change the total printed at its end.
    const std::string run1 = runColumn(r.Stat1, r.E1Sec, true);
    const std::string run2 = runColumn(r.Stat2, r.E2Sec, false);

    // Without the four position characters a paired line has run 1 at column 51 (3+1+3+1+28+1+11+2
    // = 50 before it), run 2 at 60 and the total at 69. pairMarks reads exactly these columns, so
    // a change of layout here must be made there too.
    const std::string position = paired ? std::string() : rightText(std::to_string(pos), 3) + " ";
    return position + fitText(r.Cat, 3) + " " + bibColumn + " " + name + " " + rightText(TrimStr(r.NatClb), 11) + "  " +
           run1 + " " + run2 + " " + total;
}

// Sends a line to the report and keeps the block count. Spacer lines given to it count like racer
// lines; the empty lines it adds itself do not.
void FinishOrder::writeLine(const std::string& line) {
    ReportFrame& f = util.frame;
    auto out = [&](const std::string& l) {
        util.writer.ReportLine(f.heading, l, f.ReportPage, f.ReportMargin, f.ReportWidth, f.ReportLineCount,
                               util.writer.ReportPath);
    };
    // Blocks of 42 lines on the first page's share and 48 after, each opened by empty lines.
    if (blockCount_ + 1 > blockLimit_ - 1) {
        // With the limit at 43, the 43rd line finds the count at 42 and opens a new block. This
        // empty line and the one written for a count of 0 together make two between blocks, while
        // the first block has one above it.
        out("");
        blockCount_ = 0;
        blockLimit_ = 49;
    }
    if (blockCount_ == 0) {
        out("");
        blockCount_ = 1;
        out(line);
    } else {
        out(line);
        ++blockCount_;
    }
}

// Compares the two lines as printed, so times that are equal at the printed number of decimals
// tie. k is the round number times the list position of the second racer.
void FinishOrder::pairMarks(const std::string& a, const std::string& b, int k, std::string& markA,
                            std::string& markB) const {
    auto value = [&](const std::string& line) {
        const std::string total = TrimStr(charColumns(line, 69, 8));
        double v = total.empty() ? kNoPairTime : TimeToSecs(total);
        const std::string run1 = TrimStr(charColumns(line, 51, 8));
        // A total does not count if run 1 is missing or has a status beginning with D; once run 2
        // is under way the same holds for run 2.
        if (run1.empty() || run1.front() == 'D') v = kNoPairTime;
        if (util.race.CurRun > 1) {
            const std::string run2 = TrimStr(charColumns(line, 60, 8));
            if (run2.empty() || run2.front() == 'D') v = kNoPairTime;
        }
        return v;
    };
    const double va = value(a), vb = value(b);
    auto win = [&](std::string& winner, std::string& loser) {
        // These two cases arise in round 2 with four racers. The partner distance is then 2, so
        // the pairs are 1 with 3 and 2 with 4: the first gives k = 2*3 = 6 and decides places 3
        // and 4, the second gives k = 2*4 = 8 and decides places 1 and 2.
        if (k == 6) {
            winner = "-3-";
            loser = "-4-";
        } else if (k == 8) {
            winner = "-1-";
            loser = "-2-";
        } else {
            winner = "WIN";
            loser.clear();
        }
    };
    if (va < vb)
        win(markA, markB);
    else if (vb < va)
        win(markB, markA);
    else
        markA = markB = "TIE";
}

// Without a paired start the entries are printed one after the other. With one, each racer is
// followed at once by his partner from further down the list, and a table of printed bibs keeps
// that partner from appearing again when the loop reaches him.
void FinishOrder::printList(int count, int bestOf, bool removePads, bool topFix, int pairCount) {
    const bool paired = pairedStart();
    auto bibAt = [&](int i) { return intOf(charColumns(RunLines[static_cast<std::size_t>(i)], 1, 4)); };
    if (paired) writeLine("  ");
    std::array<bool, 1000> printed{};
    auto mark = [&](int bib) {
        if (bib >= 0 && bib < 1000) printed[static_cast<std::size_t>(bib)] = true;
    };
    auto isPrinted = [&](int bib) { return bib >= 0 && bib < 1000 && printed[static_cast<std::size_t>(bib)]; };
    for (int i = 1; i <= count; ++i) {
        const int b = bibAt(i);
        if (!paired) {
            writeLine(racerLine(b, i, bestOf, removePads, topFix));
            continue;
        }
        if (isPrinted(b)) continue;
        mark(b);
        const std::string a = racerLine(b, i, bestOf, removePads, topFix);
        const int round = util.race.ParRound == 2 ? pairCount : util.race.ParRound;
        // The partner stands half the round's size further on: in round 8 entry 1 meets entry 5.
        // Round 2 uses the number of racers in both categories instead, so 4 racers give a
        // distance of 2.
        const int j = i + roundHalfEven(round / 2.0);
        // A partner beyond the list (or none): the racer's line alone.
        if (j < 1 || j > count) {
            writeLine(a);
            continue;
        }
        const int p = bibAt(j);
        // A distance of 0 also ends here, since the racer has just been marked and would be his
        // own partner; he is printed alone.
        if (isPrinted(p)) {
            writeLine(a);
            continue;
        }
        mark(p);
        const std::string b2 = racerLine(p, j, bestOf, removePads, topFix);
        std::string markA, markB;
        pairMarks(a, b2, util.race.ParRound * j, markA, markB);
        writeLine(a + " " + markA);
        writeLine(b2 + " " + markB);
        writeLine("  ");
    }
}

// Runs the report from the questions to the copy-out. Mode 0 asks for title and categories, mode 1
// takes both categories of a parallel race into one list, and mode 2 reports Blue and then Red as
// separate lists in one file.
void FinishOrder::FinishOrderReport() {
    RaceSettings& race = util.race;
    Texts& texts = util.boxes.texts();
    const std::string title = text(textid::QueryTitle);
    const auto nextStart = race.NextStartPos;
    util.UtilCats.assign(100, 0);
    util.UtilCatPads.assign(100, 0);
    util.UtilCatCount = 0;

    int mode = 0;
    if (race.RaceType == 3) {
        const int question = race.ParRound > 1    ? tid::ParallelPairs
                             : race.DualType == 1 ? tid::ParallelRace
                                                  : tid::ParallelQualifier;
        const std::string answer = util.boxes.QueryButtons(text(question), title, texts.NoText, texts.YesText);
        if (answer == texts.CancelText) return;
        if (answer == texts.YesText) {
            mode = 1;
        } else {
            // Past round 1 the pairs are the one report offered for a parallel race, so declining
            // it ends the report.
            if (race.ParRound > 1) return;
            mode = 2;
        }
    }

    std::optional<ChosenRace> parallel;
    int pairCount = 0;
    if (mode != 0) {
        auto chosen = ChooseRace(race, util.boxes, static_cast<double>(util.clock.now().msOfDay()) / 1000.0);
        if (!chosen) throw VexalError(errnum::FileNotFound, chosen.message(), "FinishOrderReport");
        parallel = chosen.value();
        if (!parallel) return;
        util.UtilCats[1] = parallel->blueCat;
        util.UtilCatCount = 1;
        // When both courses share one category it is listed once and pairCount stays 0.
        if (mode == 1 && parallel->redCat != parallel->blueCat) {
            util.UtilCats[2] = parallel->redCat;
            util.UtilCatCount = 2;
            for (int c : {parallel->blueCat, parallel->redCat})
                if (c >= 1 && c <= race.catTableBound()) pairCount += race.cat(c).CatRacers;
        }
        titleBlock(mode == 1 ? parallel->name : parallel->name + kBlueTitle);
    } else {
        if (util.AskReportTitle() == 0) return;
        if (util.AskCategoryList(tid::FinishPrompt, tid::FinishWarning, tid::FinishFileLine,
                                 raceSiblingPath(race.RaceFilePath, std::string(written::FinishOrderOutput.ext))) ==
            0)
            return;
    }

    bool removePads = false;
    std::string firstPass;  // the pages of the Blue category when two follow each other
    // Pass 0 is the single pass of modes 0 and 1; mode 2 runs passes 1 and 2. The pass number also
    // decides who sets up the file and how its contents are joined.
    for (int pass = mode == 2 ? 1 : 0; pass <= (mode == 2 ? 2 : 0); ++pass) {
        if (pass == 2) {
            util.UtilCats[1] = parallel->redCat;
            util.UtilCatCount = 1;
            titleBlock(parallel->name + kRedTitle);
        }
        if (util.UtilCatCount <= 0) return;
        std::string catList;
        for (int i = 1; i <= util.UtilCatCount; ++i)
            catList += (i > 1 ? "," : "") + std::to_string(util.UtilCats[static_cast<std::size_t>(i)]);
        int bestOf = 0;
        const int count = TotalOrBestReport("01800.00", bestOf);
        if (count == 0) {
            race.NextStartPos = nextStart;
            return;
        }

        const bool paired = pairedStart();
        util.frame.heading.subtitle =
            paired ? fillPlaceholders(text(tid::HeadingRound), {{"XnnnX", std::to_string(race.ParRound)},
                                                                {"XrrrX", std::to_string(race.CurRun)}})
                   : replacePlaceholder(text(tid::HeadingRun), "XrrrX", std::to_string(race.CurRun));
        util.frame.heading.columns = std::string(TrimView(race.StartTrigger) == "Y" ? " POS" : "") + " CAT BIB " +
                                     std::string(9, ' ') + "RACERS NAME" + std::string(10, ' ') + " NAT /CLUB" + " " +
                                     " RUN 1 " + "  " + " RUN 2 " + "  " + (bestOf ? "BEST OF" : " TOTAL ");
        if (pass == 0)
            removePads = util.boxes.QueryButtons(text(tid::RemovePads), title, texts.YesText) == texts.YesText;
        // The title itself is the switch. The table is emptied before printing because racerLine
        // refills it place by place, and it is saved to the race header after the list is done.
        const bool topFix = upperAscii(util.frame.heading.titles[3]) == "TOPFIX";
        if (topFix) race.best(Course::Blue).reset();

        ReportFrame& f = util.frame;
        f.ReportPage = 0;
        // In passes 0 and 1 SetupReport sets this back to 0. In pass 2 it stands, well past the
        // page length of 57 set for the first category.
        f.ReportLineCount = 99;
        blockCount_ = 0;
        blockLimit_ = 43;
        if (pass <= 1) {
            // Categories 1 and 2 in round 4, run 1, give "_FinishOrder Cats 1_2 4 R1". A negative
            // round brings its own minus sign as the separator, so no blank is put before it.
            std::string suffix = "_FinishOrder " + CatsFileLabel(catList);
            if (paired)
                suffix += race.ParRound < 0 ? std::to_string(race.ParRound) : " " + std::to_string(race.ParRound);
            suffix += " R" + std::to_string(race.CurRun);
            util.SetupReport("FINISHORDER", f.ReportPage, f.ReportMargin, f.ReportWidth, f.ReportLineCount, suffix);
        }
        printList(count, bestOf, removePads, topFix, pairCount);
        util.writer.ReportFooter(f.heading.subtitle, f.ReportPage, f.ReportMargin, f.ReportWidth, f.ReportLineCount);
        // The report has to be closed before its file is read back below.
        util.writer.close();
        if (topFix) {
            const FileStatus st = SaveRaceHdr(race, Course::Blue);
            if (!st) throw VexalError(errnum::DeviceIo, st.message(), "FinishOrderReport");
        }
        if (pass == 1) {
            // The second category begins on its own page 1 in the same report:
            // its pages follow the first category's, which are kept here.
            auto bytes = fileio::readWholeFile(util.writer.ReportPath, guarded::kMaxReadBytes);
            if (!bytes) throw VexalError(errnum::FileNotFound, bytes.message(), "FinishOrderReport");
            // Pass 2 writes to the same path, so the first category's pages are held in memory
            // until both parts can be written back together.
            firstPass.assign(bytes.value().begin(), bytes.value().end());
        } else if (pass == 2) {
            auto bytes = fileio::readWholeFile(util.writer.ReportPath, guarded::kMaxReadBytes);
            if (!bytes) throw VexalError(errnum::FileNotFound, bytes.message(), "FinishOrderReport");
            std::string whole = firstPass;
            whole.append(bytes.value().begin(), bytes.value().end());
            const FileStatus st =
                fileio::replaceFile(util.writer.ReportPath, std::vector<std::uint8_t>(whole.begin(), whole.end()));
            if (!st) throw VexalError(errnum::DeviceIo, st.message(), "FinishOrderReport");
        }
    }
    race.NextStartPos = nextStart;

    util.viewAndCopyOut();
}

}  // namespace vexal
