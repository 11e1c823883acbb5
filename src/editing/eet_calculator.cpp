#include "editing/eet_calculator.h"

#include <cmath>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/racer_file.h"

namespace vexal {

namespace {

constexpr const char* LineEnd = "\r\n";
const char* const kZeroStart = "00:00:00.000";

bool blank(const std::string& t) {
    return TrimStr(t).empty();
}

int bibOf(const std::string& t) {
    return static_cast<int>(std::lround(LeadingNumber(TrimStr(t))));
}

}  // namespace

EetCalculator::EetCalculator(RaceSettings& race, Boxes& boxes, ReportWriter& writer, EetCalculatorHooks hooks)
    : race_(race), boxes_(boxes), writer_(writer), hooks_(std::move(hooks)) {}

std::string EetCalculator::withMark(int id, const std::string& mark, const std::string& value) const {
    std::string s = text(id);
    if (const auto p = s.find(mark); p != std::string::npos) s.replace(p, mark.size(), value);
    return s;
}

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
    Texts& tx = boxes_.texts();
    closed = false;
    boxes_.OvertypeMode = 1;
    PrintBuffer.clear();
    heading = {};
    heading.subtitle = text(6012);
    auto cancel = [&] {
        closed = true;
        return false;
    };
    // The category: one at a time.
    std::string answer;
    if (boxes_.InputQuery(text(6202), "", 4, 2, 0, answer, text(textid::QueryTitle), text(textid::Okay)) == 0)
        return cancel();
    EetCategory = bibOf(answer);
    if (EetCategory < 1 || EetCategory > race_.NumCats) {
        boxes_.ShowMsg(0, withMark(6259, "XcccX", TrimStr(answer)));
        return cancel();
    }
    if (boxes_.QueryButtons(withMark(6203, "XcccX", std::to_string(EetCategory)), text(textid::QueryTitle),
                            tx.YesText) != tx.YesText)
        return cancel();
    EetRun = 1;
    if (race_.CurRun == 2) {
        const int run = boxes_.ButtonBox(text(6204), text(textid::QueryTitle), text(6205), text(6206));
        if (run == 0) return cancel();
        EetRun = run;
    }
    heading.columns = withMark(6273, "XrrrX", std::to_string(EetRun));
    const int kind = boxes_.ButtonBox(text(6207) + LineEnd + text(6208) + LineEnd + text(6209),
                                      text(textid::QueryTitle), text(6210), text(6211));
    if (kind == 0) return cancel();
    EetCalcType = kind == 1 ? "H" : "S";
    SecondaryFileLoaded = false;
    if (EetCalcType == "S" && boxes_.QueryButtons(text(6212), text(textid::QueryTitle), tx.YesText) == tx.YesText) {
        const std::string dg = hooks_.askDiscGender ? hooks_.askDiscGender() : std::string();
        if (dg.size() < 3) return cancel();
        const auto lines = hooks_.secondaryFileLines ? hooks_.secondaryFileLines() : std::nullopt;
        if (!lines) return cancel();
        const SecondaryFileExpect expect{dg.substr(0, 1), dg.substr(1, 2), std::to_string(EetRun),
                                         hooks_.today ? hooks_.today() : std::string()};
        const int applied = LoadSecondaryFile(*lines, expect, EetCategory, race_, boxes_);
        if (applied < 0) return cancel();
        SecondaryFileLoaded = applied > 1;
    }
    ClearEetRows();
    EetBibText = AskEetBib("");
    if (EetBibText.empty()) return cancel();
    return true;
}

void EetCalculator::ClearEetRows() {
    rows = {};
    // A backup timer's rows always start at zero, after a clear as at opening.
    if (EetCalcType == "S")
        for (EetRow& r : rows) r.start = kZeroStart;
    result = {};
    okayEnabled = false;
}

void EetCalculator::buildStartOrder() {
    // The start positions of the run, taken from the racers' records; the
    // selection reads the records and never writes them.
    std::vector<std::pair<int, int>> placed;
    int count = 0;
    BibListCursor walk = catBibWalk(race_, EetCategory);
    for (int bib = NextCatBib(walk); bib != 0; bib = NextCatBib(walk)) {
        ++count;
        RacerRec r;
        if (!readRacer(bib, r)) continue;
        placed.emplace_back(bibOf(EetRun == 2 ? r.Start2 : r.Start1), bib);
    }
    startOrder_.assign(static_cast<std::size_t>(count + 1), 0);
    for (const auto& [pos, bib] : placed)
        if (pos >= 1 && pos <= count && startOrder_[static_cast<std::size_t>(pos)] == 0)
            startOrder_[static_cast<std::size_t>(pos)] = bib;
}

std::string EetCalculator::AskEetBib(std::string bibText) {
    Texts& tx = boxes_.texts();
    int bib = 0;
    for (;;) {
        if (blank(bibText)) {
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
        if (!blank(runTime(r)) && boxes_.QueryButtons(text(6272), text(textid::QueryTitle), tx.NoText) == tx.NoText) {
            bibText.clear();
            continue;
        }
        break;
    }
    rows[0].bib = TrimStr(bibText);
    if (SecondaryFileLoaded) {
        if (!CheckReferenceBib(0)) return {};
        if (blank(rows[0].secondary)) {
            boxes_.ShowMsg(0, withMark(1259, "XbbbX", TrimStr(bibText)));
            return {};
        }
    }
    buildStartOrder();
    int position = 0;
    for (std::size_t p = 1; p < startOrder_.size() && position == 0; ++p)
        if (startOrder_[p] == bib) position = static_cast<int>(p);
    const int run = EetRun;
    auto usable = [&](int p) {
        const int b = startOrder_[static_cast<std::size_t>(p)];
        RacerRec r;
        if (b < 1 || !readRacer(b, r)) return false;
        // A racer without a start in run 2 did not run it.
        if (run == 2 && !(r.S2Tod > 0)) return false;
        return blank(run == 2 ? r.Stat2 : r.Stat1);
    };
    const EetReferences refs = PickEetReferences(position, static_cast<int>(startOrder_.size()) - 1, usable);
    for (int row = 1; row <= 10; ++row) {
        const int p = refs.entries[static_cast<std::size_t>(row)];
        rows[static_cast<std::size_t>(row)].bib = std::to_string(p > 0 ? startOrder_[static_cast<std::size_t>(p)] : 0);
        if (!CheckReferenceBib(row)) return {};
    }
    return TrimStr(bibText);
}

bool EetCalculator::CheckReferenceBib(int row) {
    EetRow& rw = rows[static_cast<std::size_t>(row)];
    if (blank(rw.bib)) return false;
    const int bib = bibOf(rw.bib);
    if (CategoryOfBib(race_, bib) != EetCategory) {
        boxes_.ShowMsg(0, withMark(6259, "XcccX", std::to_string(EetCategory)));
        return false;
    }
    if (bib == 0) {
        boxes_.ShowMsg(53);
        return false;
    }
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
        if (!blank(EetRun == 2 ? r.H2Calc : r.H1Calc)) {
            boxes_.ShowMsg(50);
            return false;
        }
        if (blank(time)) {
            boxes_.ShowMsg(51);
            return false;
        }
        rw.primary = STRNUM(SafeVal(TrimStr(time)), -5, 3);
    }
    const std::string& finish = EetRun == 2 ? r.H2FTod : r.H1FTod;
    if (EetCalcType == "S" && SecondaryFileLoaded && !blank(finish)) {
        rw.finish = TrimStr(finish);
        rw.start = TrimStr(EetRun == 2 ? r.H2STod : r.H1STod);
        const double net = fromUnits(toUnits(TimeToSecs(rw.finish)) - toUnits(TimeToSecs(rw.start)));
        rw.secondary = eetSecondaryText(net);
        if (row > 0) rw.diff = eetDiffText(SafeVal(TrimStr(time)), net);
        ComputeEet();
    }
    return true;
}

void EetCalculator::FinishLeft(int row, const std::string& typed) {
    EetRow& rw = rows[static_cast<std::size_t>(row)];
    if (blank(typed)) {
        if (EetCalcType == "S") boxes_.ShowMsg(116);
        rw.finish.clear();
        return;
    }
    const double finish = TimeToSecs(TrimStr(typed));
    rw.finish = SecsToTime(finish, 3, 1);
    if (EetCalcType != "S") return;
    rw.secondary = eetSecondaryText(finish);
    if (row > 0) rw.diff = eetDiffText(TimeToSecs(TrimStr(rw.primary)), finish);
    ComputeEet();
}

void EetCalculator::StartLeft(int row, const std::string& typed) {
    EetRow& rw = rows[static_cast<std::size_t>(row)];
    if (blank(rw.finish)) return;
    if (blank(typed)) {
        boxes_.ShowMsg(115);
        return;
    }
    const double start = TimeToSecs(TrimStr(typed));
    const double finish = TimeToSecs(TrimStr(rw.finish));
    if (compareTimes(start, finish) >= 0) {
        boxes_.ShowMsg(58);
        rw.start = typed;
        return;
    }
    rw.start = SecsToTime(start, 3, 1);
    const double net = fromUnits(toUnits(finish) - toUnits(start));
    rw.secondary = eetSecondaryText(net);
    if (row > 0) rw.diff = eetDiffText(TimeToSecs(TrimStr(rw.primary)), net);
    ComputeEet();
}

void EetCalculator::ComputeEet() {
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

void EetCalculator::ClearAll() {
    const std::string keep = TrimStr(rows[0].bib);
    ClearEetRows();
    EetBibText = AskEetBib(keep);
    if (EetBibText.empty()) closed = true;
}

void EetCalculator::Apply() {
    if (!okayEnabled || closed) return;
    Texts& tx = boxes_.texts();
    if (boxes_.QueryButtons(withMark(6270, "XbbbX", EetBibText), text(textid::QueryTitle), tx.NoText) != tx.YesText)
        return;
    const int bib = bibOf(rows[0].bib);
    const auto block = eetReportBlock(rows, result, withMark(6264, "XbbbX", rows[0].bib));
    PrintBuffer.insert(PrintBuffer.end(), block.begin(), block.end());
    RacerRec r;
    if (readRacer(bib, r)) {
        ApplyEet(r, EetRun, result, rows[0], race_);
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
    std::string path;
    boxes_.runGuarded([&] { path = WriteEetReport(writer_, heading, PrintBuffer, race_); }, "frmEETCalc");
    if (!path.empty() && hooks_.viewReport) hooks_.viewReport(path);
    closed = true;
}

}  // namespace vexal
