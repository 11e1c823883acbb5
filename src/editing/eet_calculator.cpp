/*
 * Carries an equivalent-time calculation from its opening questions to the stored time and the
 * report. Load settles category, run and kind through PrepareEet, then AskEetBib puts the racer in
 * row 0 and his references in rows 1 to 10. Leaving a finish or start field turns typed times into
 * net times and differences, and a complete set unlocks Apply. Apply changes the racer's record
 * and collects report lines in PrintBuffer until the operator wants no further calculation. The
 * rows, result and EetRun are shared by these steps, so the order of the calls matters.
 */
#include "editing/eet_calculator.h"

#include <cmath>
#include <cstdio>

#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "common/written_names.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"

namespace vexal {

namespace {

const char* const kZeroStart = "00:00:00.000";

namespace tid {
constexpr int ReportName = 6012;  // "Equivalent Electronic Times (EET)"
constexpr int CategoryWarning = 6201;
constexpr int CategoryPrompt = 6202;
constexpr int CategoryCorrect = 6203;
constexpr int WhichRun = 6204;
constexpr int Run1 = 6205;
constexpr int Run2 = 6206;
constexpr int Kind = 6207;
constexpr int KindHand = 6208;
constexpr int KindSecondary = 6209;
constexpr int Hand = 6210;
constexpr int Secondary = 6211;
constexpr int HaveFile = 6212;
constexpr int Columns = 6273;
constexpr int OutputFileLine = 2928;
constexpr int EetTooLong = 7700;    // "An EET of XtttX is too long for a run time ... nothing was stored ..."
constexpr int TotalTooLong = 7701;  // "... would make the racer's total XsssX ... nothing was stored ..."
}  // namespace tid

bool blankField(const std::string& t) {
    return TrimStr(t).empty();
}

// Bibs are compared as whole numbers, so surrounding blanks in a row's text do not hide a
// duplicate.
int bibOf(const std::string& t) {
    return static_cast<int>(std::lround(LeadingNumber(TrimStr(t))));
}

}  // namespace

EetCalculator::EetCalculator(UtilityReports& util, EetCalculatorHooks& hooks)
    : util_(util), race_(util.race), boxes_(util.boxes), hooks_(hooks) {}

std::string EetCalculator::withMark(int id, const std::string& mark, const std::string& value) const {
    return replacePlaceholder(text(id), mark, value);
}

// A failed read throws inside the guard, so ok stays false and out keeps what it held. Callers
// must not use out after false.
bool EetCalculator::readRacer(int bib, RacerRec& out) {
    bool ok = false;
    boxes_.runGuarded(
        [&] {
            auto r = ReadRacerRec(race_, bib);
            if (!r) throw VexalError(errnum::PathFileAccess, r.message(), "ReadRacerRec");
            out = r.value();
            ok = true;
        },
        "frmEETCalc");
    return ok;
}

bool EetCalculator::Load() {
    closed = false;
    boxes_.OvertypeMode = 1;
    if (!PrepareEet()) {
        closed = true;
        return false;
    }
    // PrepareEet has to come first: it settles EetCalcType and SecondaryFileLoaded, which decide
    // the start fields below.
    ClearEetRows();
    // Typed backup run times stand against a zero start; a loaded file
    // brings each row's own start with its finish.
    if (EetCalcType == "S")
        for (EetRow& r : rows) r.start = SecondaryFileLoaded ? std::string() : kZeroStart;
    // AskEetBib sets closed itself on a cancelled question only. An empty answer also comes from
    // an unreadable racer or a refused reference, so closed is set here for those too.
    EetBibText = AskEetBib("");
    if (EetBibText.empty()) {
        closed = true;
        return false;
    }
    return true;
}

bool EetCalculator::PrepareEet() {
    Texts& tx = boxes_.texts();
    const std::string title = text(textid::QueryTitle);
    ReportHeading& heading = util_.frame.heading;
    heading.subtitle = text(tid::ReportName);
    if (util_.SetUtilityTitle(tid::ReportName) == 0) return false;
    PrintBuffer.clear();
    // One category, picked as the reports pick theirs; the calculation's own
    // file name stands in the notice.
    if (util_.AskCategoryList(tid::CategoryPrompt, tid::CategoryWarning, tid::OutputFileLine,
                              raceSiblingPath(race_.RaceFilePath, std::string(written::EetOutput.ext))) != -1)
        return false;
    EetCategory = util_.UtilCats[1];
    if (boxes_.QueryButtons(withMark(tid::CategoryCorrect, "XcccX", std::to_string(EetCategory)), title, tx.YesText) !=
        tx.YesText)
        return false;
    // The run is asked only when the race is in run 2; before that run 1 is the only choice. The
    // button's number is the run itself, and 0 is a cancel.
    EetRun = 1;
    if (race_.CurRun == 2) {
        const int run = boxes_.ButtonBox(text(tid::WhichRun), title, text(tid::Run1), text(tid::Run2));
        if (run == 0) return false;
        EetRun = run;
    }
    heading.columns = withMark(tid::Columns, "XrrrX", std::to_string(EetRun));
    const int kind =
        boxes_.ButtonBox(text(tid::Kind) + LineEnd + text(tid::KindHand) + LineEnd + text(tid::KindSecondary), title,
                         text(tid::Hand), text(tid::Secondary));
    if (kind == 0) return false;
    EetCalcType = kind == 1 ? "H" : "S";
    // Reset before the early return below, so that typed times are not taken for those of a file
    // loaded earlier.
    SecondaryFileLoaded = false;
    if (EetCalcType != "S" || boxes_.QueryButtons(text(tid::HaveFile), title, tx.YesText) != tx.YesText)
        return true;  // the times are typed
    const std::string dg = hooks_.askDiscGender();
    // Three characters are the least that can be split: "MGS" gives gender "M" and discipline
    // "GS".
    if (dg.size() < 3) return false;
    const auto lines = hooks_.secondaryFileLines();
    if (!lines) return false;
    const LocalDateTime now = util_.clock.now();
    char today[16];
    std::snprintf(today, sizeof today, "%02d-%02d-%04d", now.month, now.day, now.year);
    const SecondaryFileExpect expect{dg.substr(0, 1), dg.substr(1, 2), std::to_string(EetRun), today};
    const int applied = LoadSecondaryFile(*lines, expect, EetCategory, race_, boxes_);
    if (applied < 0) return false;
    // A single applied line cannot serve a racer and his references, so 0 or 1 leaves the flag
    // false and the times are typed. Only a negative count ends the calculation.
    SecondaryFileLoaded = applied > 1;
    return true;
}

// Also drops the old result and switches Apply off, so one racer's EET cannot be stored for the
// next. PrintBuffer is kept, because it gathers the blocks of several racers.
void EetCalculator::ClearEetRows() {
    rows = {};
    // Rows filled from the backup timer's file start at zero; typed rows
    // are blank, their start fields included.
    if (SecondaryFileLoaded)
        for (EetRow& r : rows) r.start = kZeroStart;
    result = {};
    okayEnabled = false;
}

// Positions count from 1, and entry 0 of the order is not looked at. The search stops at the racer
// count or the end of the vector, whichever is lower; 0 tells PickEetReferences that the racer has
// no position.
int EetCalculator::FindStartIndex(int bib) const {
    const std::vector<int>& order = util_.UtilStartOrder;
    for (int p = 1; p <= util_.UtilRacerCount && p < static_cast<int>(order.size()); ++p)
        if (order[static_cast<std::size_t>(p)] == bib) return p;
    return 0;
}

// A text that is not blank is tried without a question, which is how ClearAll keeps the racer. A
// bib refused in the loop is cleared so that the next turn asks again.
std::string EetCalculator::AskEetBib(std::string bibText) {
    Texts& tx = boxes_.texts();
    int bib = 0;
    for (;;) {
        if (blankField(bibText)) {
            std::string answer;
            if (boxes_.InputQuery(text(6260), "", 4, 4, 0, answer, text(textid::QueryTitle), text(textid::Okay)) == 0) {
                closed = true;
                return {};
            }
            bibText = answer;
        }
        bib = bibOf(bibText);
        if (CategoryOfBib(race_, bib) != EetCategory) {
            boxes_.ShowMsg(0, withMark(6259, "XcccX", std::to_string(EetCategory)));
            bibText.clear();
            continue;
        }
        if (bib == 0) {
            boxes_.ShowMsg(53);
            bibText.clear();
            continue;
        }
        RacerRec r;
        if (!readRacer(bib, r)) return {};
        // A racer who already has a run time needs the operator's consent, since applying would
        // replace that time. Answering no leads back to the bib question.
        if (!blankField(runTime(r)) && boxes_.QueryButtons(text(6272), text(textid::QueryTitle), tx.NoText) == tx.NoText) {
            bibText.clear();
            continue;
        }
        break;
    }
    // Set before the references are checked: CheckReferenceBib compares each of them with row 0 as
    // well.
    rows[0].bib = TrimStr(bibText);
    // With a loaded file the racer's backup time must already be in his record. Without a file his
    // row is not checked here, since his times are still to be typed.
    if (SecondaryFileLoaded) {
        if (!CheckReferenceBib(0)) return {};
        if (blankField(rows[0].secondary)) {
            boxes_.ShowMsg(0, withMark(1259, "XbbbX", TrimStr(bibText)));
            return {};
        }
    }
    // The start order of the category in the run, as the reports build it:
    // the racers' records are only read.
    util_.UtilRun = EetRun;
    util_.UtilRacerCount = util_.CountSelectedRacers();
    if (boxes_.runGuarded([&] { util_.BuildStartOrder(util_.UtilRun); }, "frmEETCalc") != Boxes::Outcome::Done)
        return {};
    // Valid only after BuildStartOrder, because FindStartIndex searches the order and the count
    // set just above.
    const int position = FindStartIndex(bib);
    // started begins at 0, which equals no position from 1 up, so a failed read makes the position
    // unusable.
    auto usable = [&](int p) {
        int started = 0;
        boxes_.runGuarded([&] { started = util_.StartedBibAt(p); }, "frmEETCalc");
        return started == p;
    };
    // Every position of the order is looked at, also past a gap left by a
    // racer who has no start position in the run.
    const EetReferences refs = PickEetReferences(position, util_.UtilRacerCount, usable);
    // Fewer than ten usable positions leave entries of 0. Such a row gets bib "0",
    // CheckReferenceBib refuses it, and the calculation for this racer ends.
    for (int row = 1; row <= 10; ++row) {
        const int p = refs.entries[static_cast<std::size_t>(row)];
        const int refBib = p > 0 ? util_.UtilStartOrder[static_cast<std::size_t>(p)] : 0;
        rows[static_cast<std::size_t>(row)].bib = std::to_string(refBib);
        if (!CheckReferenceBib(row)) return {};
    }
    return TrimStr(bibText);
}

// Row 0 skips the tests for status, hand calculation and run time, because the racer is here for
// want of an electronic time. A reference must pass them all.
bool EetCalculator::CheckReferenceBib(int row) {
    EetRow& rw = rows[static_cast<std::size_t>(row)];
    if (blankField(rw.bib)) return false;
    const int bib = bibOf(rw.bib);
    if (CategoryOfBib(race_, bib) != EetCategory) {
        boxes_.ShowMsg(0, withMark(6259, "XcccX", std::to_string(EetCategory)));
        return false;
    }
    if (bib == 0) {
        boxes_.ShowMsg(53);
        return false;
    }
    // The row itself is left out of the comparison. A racer used twice would count double in the
    // mean, and the racer of row 0 cannot be his own reference.
    for (int other = 0; other <= 10; ++other) {
        if (other == row) continue;
        if (bibOf(rows[static_cast<std::size_t>(other)].bib) == bib) {
            boxes_.ShowMsg(52);
            rw.bib.clear();
            return false;
        }
    }
    RacerRec r;
    if (!readRacer(bib, r)) return false;
    const std::string& time = runTime(r);
    if (row > 0) {
        const std::string status = TrimStr(EetRun == 2 ? r.Stat2 : r.Stat1);
        if (!status.empty()) {
            boxes_.ShowMsg(0, withMark(1249, "XsssX", status));
            return false;
        }
        // A run time that was itself calculated by hand is no electronic time to compare with.
        if (!blankField(EetRun == 2 ? r.H2Calc : r.H1Calc)) {
            boxes_.ShowMsg(50);
            return false;
        }
        if (blankField(time)) {
            boxes_.ShowMsg(51);
            return false;
        }
        rw.primary = STRNUM(SafeVal(TrimStr(time)), -5, 3);
    }
    const std::string& finish = EetRun == 2 ? r.H2FTod : r.H1FTod;
    if (EetCalcType == "S" && SecondaryFileLoaded && !blankField(finish)) {
        rw.finish = TrimStr(finish);
        rw.start = TrimStr(EetRun == 2 ? r.H2STod : r.H1STod);
        // Subtracting whole units keeps the thousandths exact: 00:01:02.500 against a start of
        // 00:00:00.000 gives 62.500.
        const double net = fromUnits(toUnits(TimeToSecs(rw.finish)) - toUnits(TimeToSecs(rw.start)));
        rw.secondary = eetSecondaryText(net, boxes_.fieldLimit());
        if (row > 0) rw.diff = eetDiffText(SafeVal(TrimStr(time)), net);
        ComputeEet();
    }
    return true;
}

// For a backup timer the finish field already holds the net run time, so the row is completed here
// and its start is not read.
void EetCalculator::FinishLeft(int row, const std::string& typed) {
    EetRow& rw = rows[static_cast<std::size_t>(row)];
    if (blankField(typed)) {
        if (EetCalcType == "S") boxes_.ShowMsg(116);
        rw.finish.clear();
        return;
    }
    const double finish = TimeToSecs(TrimStr(typed));
    rw.finish = SecsToTime(finish, 3, 1);
    // A hand time also needs its start, so the net time waits until StartLeft.
    if (EetCalcType != "S") return;
    rw.secondary = eetSecondaryText(finish, boxes_.fieldLimit());
    if (row > 0) rw.diff = eetDiffText(TimeToSecs(TrimStr(rw.primary)), finish);
    ComputeEet();
}

void EetCalculator::StartLeft(int row, const std::string& typed) {
    EetRow& rw = rows[static_cast<std::size_t>(row)];
    if (blankField(rw.finish)) return;
    if (blankField(typed)) {
        boxes_.ShowMsg(115);
        return;
    }
    const double start = TimeToSecs(TrimStr(typed));
    const double finish = TimeToSecs(TrimStr(rw.finish));
    // A start equal to the finish is refused too, as the net time would be 0. The typed text stays
    // in the row to be corrected.
    if (compareTimes(start, finish) >= 0) {
        boxes_.ShowMsg(58);
        rw.start = typed;
        return;
    }
    rw.start = SecsToTime(start, 3, 1);
    // Finish 10:01:02.500 less start 10:00:00.000 is 62.500; against an electronic 61.470 the
    // difference becomes -1.03.
    const double net = fromUnits(toUnits(finish) - toUnits(start));
    rw.secondary = eetSecondaryText(net, boxes_.fieldLimit());
    if (row > 0) rw.diff = eetDiffText(TimeToSecs(TrimStr(rw.primary)), net);
    ComputeEet();
}

void EetCalculator::ComputeEet() {
    // The qualified name reaches the free function, which this member of the same name hides.
    switch (vexal::ComputeEet(rows, result)) {
        case EetComputation::Done:
            okayEnabled = true;
            break;
        case EetComputation::RacerTimeMissing:
            boxes_.ShowMsg(60);
            break;
        case EetComputation::DifferencesMissing:
            break;
    }
}

// The bib is copied first because ClearEetRows empties row 0.
void EetCalculator::ClearAll() {
    const std::string keep = TrimStr(rows[0].bib);
    ClearEetRows();
    EetBibText = AskEetBib(keep);
    if (EetBibText.empty()) closed = true;
}

void EetCalculator::Apply(const std::function<void()>& leaveScreen) {
    if (!okayEnabled || closed) return;
    Texts& tx = boxes_.texts();
    if (boxes_.QueryButtons(withMark(6270, "XbbbX", EetBibText), text(textid::QueryTitle), tx.NoText) != tx.YesText)
        return;
    const int bib = bibOf(rows[0].bib);
    // The record is read afresh, so changes stored since the rows were filled are not overwritten
    // with old values.
    RacerRec r;
    const bool found = readRacer(bib, r);
    if (found) {
        // ApplyEet changes only this copy; nothing reaches the race's files until WriteRacerRec
        // below.
        const EetApplied applied = ApplyEet(r, EetRun, result, rows[0], race_);
        if (!applied) {
            // Told what was refused and why, and nothing stored or reported:
            // the rows stay as they are so the operator can correct the
            // times and apply again.
            const std::string eet = TrimStr(result.CalcPrim);
            if (applied.outcome == EetApplied::Outcome::EetTooLarge)
                boxes_.ShowMsg(0, withMark(tid::EetTooLong, "XtttX", eet));
            else
                boxes_.ShowMsg(0, fillPlaceholders(text(tid::TotalTooLong),
                                                   {{"XtttX", eet}, {"XsssX", SecsToTime(applied.total, 2, 0)}}));
            return;
        }
    }
    const auto block = eetReportBlock(rows, result, withMark(6264, "XbbbX", rows[0].bib));
    PrintBuffer.insert(PrintBuffer.end(), block.begin(), block.end());
    if (found) {
        boxes_.runGuarded(
            [&] {
                const FileStatus st = WriteRacerRec(race_, bib, r);
                if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "WriteRacerRec");
            },
            "frmEETCalc");
    }
    if (boxes_.QueryButtons(text(6271), text(textid::QueryTitle), tx.YesText) != tx.NoText) {
        ClearEetRows();
        EetBibText = AskEetBib("");
        if (EetBibText.empty()) closed = true;
        return;
    }
    leaveScreen();
    std::string path;
    // path stays empty when writing fails, so the viewer is not opened, but the calculator closes
    // all the same.
    boxes_.runGuarded([&] { path = WriteEetReport(util_, PrintBuffer); }, "frmEETCalc");
    if (!path.empty()) util_.hooks.viewReport(path);
    closed = true;
}

}  // namespace vexal
