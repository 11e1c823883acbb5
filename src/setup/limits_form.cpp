/*
 * Turns the race's current settings into numbered form rows and writes the answers back when the
 * operator accepts them. Load decides which rows apply and fills them, LeaveField and choose
 * change single rows while the form is open, and Okay copies the answers into the race, the
 * boards, the settings store and the targets, then saves the race header. The row number is the
 * only link between these steps, so a row must keep its meaning in all of them. Rows 13 to 19
 * carry traps and intermediates in a race with RaceType below 3; in a two-course race 13, 15 and
 * 16 carry the penalty instead.
 */
#include "setup/limits_form.h"

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "racefiles/race_file.h"

namespace vexal {

namespace {

const FieldFormat kMinSec1{6.1, 7, 2};
const FieldFormat kMinSec3{6.3, 9, 2};
const FieldFormat kNumber{5.0, 5, 2};
const FieldFormat kCodex{0, 10, 0};

// Only the first occurrence of the mark is replaced, and text without it comes back unchanged.
std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    if (const auto p = text.find(mark); p != std::string::npos) text.replace(p, mark.size(), by);
    return text;
}

bool isTimeRow(int n) {
    return n == 0 || n == 1 || n == 2;
}

bool isNumberRow(int n) {
    return n == 3 || n == 4 || n == 9 || n == 10 || n == 16;
}

}  // namespace

// The race, boards, settings, boxes and checks are held by reference and the targets hold plain
// pointers, so all of them must outlive the form. A target pointer may be null: Load then shows No
// and Okay stores nothing through it.
LimitsForm::LimitsForm(RaceSettings& race, BoardSettings& boards, SettingsStore& settings, Boxes& boxes,
                       LimitsTargets targets, LimitsChecks& checks)
    : race_(race), boards_(boards), settings_(settings), boxes_(boxes), t_(std::move(targets)), checks_(checks) {}

// A label already in the row is kept, which lets Load put in one that names the category. Text and
// answer start out equal.
void LimitsForm::showText(int n, int textId, const FieldFormat& format, const std::string& value) {
    LimitsRow& r = rows[static_cast<std::size_t>(n)];
    r.shown = true;
    r.yesNo = false;
    if (r.label.empty()) r.label = text(textId);
    r.format = format;
    r.text = r.answer = value;
}

void LimitsForm::showYesNo(int n, int textId, bool yes) {
    LimitsRow& r = rows[static_cast<std::size_t>(n)];
    r.shown = true;
    r.yesNo = true;
    if (r.label.empty()) r.label = text(textId);
    r.yes = yes;
    r.answer = yes ? "Y" : "N";
}

// Clearing the rows first matters because the show functions fill only empty labels; a label
// naming an earlier category would otherwise stay.
void LimitsForm::Load() {
    rows = {};
    boxes_.OvertypeMode = 1;
    const int c = category();
    const bool individual = race_.RaceType < 3;
    const bool boards = checks_.boardsConfigured();
    showText(0, 5501, kMinSec1, SecsToTime(race_.StartInterval, 2, 0));
    showText(1, 5502, kMinSec3, SecsToTime(race_.MaxOnCourse, 2, 0));
    showText(2, 5503, kMinSec1, SecsToTime(race_.MinOnCourse, 2, 0));
    showText(3, 5504, kNumber, STRNUM(race_.StartDelay, -5, 2));
    showText(4, 5505, kNumber, STRNUM(race_.FinishDelay, -5, 2));
    showYesNo(5, 5506, t_.logOnly && *t_.logOnly);
    // Category 0 means none is current, so the range is checked before the category table is read.
    if (c > 0 && c <= race_.catTableBound()) {
        rows[6].label = replaced(text(5507), "XnnnX", std::to_string(c));
        showYesNo(6, 5507, TrimStr(race_.cat(c).CatForerunner) == "Y");
        if (individual && race_.LiveLinkOn) {
            rows[7].label = replaced(text(5508), "XnnnX", std::to_string(c));
            showText(7, 5508, kCodex, TrimStr(race_.cat(c).CatCodex));
        }
    }
    if (individual && race_.LiveLinkOn) showYesNo(8, 5509, t_.sendOnCourseInfo && *t_.sendOnCourseInfo);
    if (boards) {
        showText(9, 5510, kNumber, STRNUM(boards_.DspDelay, -5, 2));
        showText(10, 5511, kNumber, STRNUM(boards_.DspIncrement, -5, 2));
        // Both options are read afresh from the settings store, replacing what the board settings
        // held. If both are stored as "Y", row 11 shows Yes and row 12 shows No.
        if (race_.CurRun == 2) {
            boards_.DspRun1andRun2 = settings_.getSetting("Settings", "DisplayRun1andRun2", "N");
            boards_.DspBestOf = settings_.getSetting("Settings", "DisplayBestOf", "N");
            showYesNo(11, 5512, boards_.DspRun1andRun2 == "Y");
            showYesNo(12, 5520, boards_.DspBestOf == "Y" && boards_.DspRun1andRun2 != "Y");
        }
    }
    // Kept as a member because Okay uses it to tell whether rows 13, 15 and 16 hold penalty
    // answers.
    penaltyRows = !individual && race_.DualType > 1 && c > 0 && c <= race_.catTableBound();
    if (individual) {
        if (race_.TrapDistance[0] > 0) showYesNo(13, 5513, t_.pushTrapOn && *t_.pushTrapOn);
        if (race_.TrapDistance[6] > 0) showYesNo(14, 5519, t_.finishTrapOn && *t_.finishTrapOn);
        // Intermediate k sits in row 14 + k: with IntCount 2, rows 15 and 16 are shown with texts
        // 5514 and 5515. Any mark other than 'N' counts as on.
        for (int k = 1; k <= 5 && k <= race_.IntCount; ++k)
            showYesNo(14 + k, 5513 + k, t_.sectionOn && (*t_.sectionOn)[static_cast<std::size_t>(k)] != 'N');
    } else if (penaltyRows) {
        // One run-1 penalty row: a second one asking the same would overrule the first.
        const CategorySettings& cat = race_.cat(c);
        // The two Yes/No rows together encode the number of penalty runs: 0 shows No and No, 1
        // shows Yes and No, 2 shows Yes and Yes.
        showYesNo(13, 5521, cat.CatPenaltyRuns > 0);
        showYesNo(15, 5522, cat.CatPenaltyRuns > 1);
        showText(16, 5523, kNumber, STRNUM(cat.CatPenaltyTime, -5, 2));
    }
}

// Only the answer is rewritten; the text in the box stays as typed. A refused codex returns before
// that, so its earlier answer survives.
bool LimitsForm::LeaveField(int n) {
    LimitsRow& r = rows[static_cast<std::size_t>(n)];
    if (!r.shown || r.yesNo) return true;
    // The row number is tested first so that the check, which shows its own message, runs for the
    // codex alone. "NONE" is accepted without it.
    if (n == 7 && TrimStr(r.text) != "NONE" && checks_.checkCodex(TrimStr(r.text)) == 1) return false;
    if (isTimeRow(n))
        r.answer = SecsToTime(TimeToSecs(TrimStr(r.text)), 2, 0);
    else if (isNumberRow(n) && n != 16)
        r.answer = STRNUM(LeadingNumber(r.text), -5, 2);
    else
        r.answer = TrimStr(r.text);  // shown again as typed when the operator comes back
    return true;
}

// Yes on row 11 or 12 turns the other to No, but No leaves the other alone, so both may be No. The
// answers themselves follow in Okay.
void LimitsForm::choose(int n, bool yes) {
    LimitsRow& r = rows[static_cast<std::size_t>(n)];
    r.yes = yes;
    if (yes && (n == 11 || n == 12)) {
        LimitsRow& other = rows[n == 11 ? 12u : 11u];
        if (other.shown) other.yes = false;
    }
}

bool LimitsForm::Okay() {
    // Every row first: an empty text stores nothing at all.
    for (int n = 0; n < kLimitRows; ++n) {
        LimitsRow& r = rows[static_cast<std::size_t>(n)];
        if (!r.shown) continue;
        if (r.yesNo) {
            // A pair with neither button chosen keeps the answer it was opened with.
            if (r.yes) r.answer = *r.yes ? "Y" : "N";
            continue;
        }
        if (TrimStr(r.text).empty()) {
            boxes_.ShowMsg(0, text(2203));
            return false;
        }
        r.answer = r.text;
    }
    // A hidden row has an empty answer, so this gives No for it. Rows 0 to 5 are shown by every
    // Load and are therefore read below without asking whether they are shown.
    auto yes = [&](int n) { return rows[static_cast<std::size_t>(n)].answer == "Y"; };
    auto shown = [&](int n) { return rows[static_cast<std::size_t>(n)].shown; };
    auto value = [&](int n) { return LeadingNumber(TrimStr(rows[static_cast<std::size_t>(n)].answer)); };
    auto seconds = [&](int n) { return TimeToSecs(TrimStr(rows[static_cast<std::size_t>(n)].answer)); };

    race_.StartInterval = seconds(0);
    race_.MaxOnCourse = seconds(1);
    race_.MinOnCourse = seconds(2);
    race_.StartDelay = value(3);
    race_.FinishDelay = value(4);

    // Printing.
    if (t_.logOnly) {
        bool& logOnly = *t_.logOnly;
        if (yes(5)) {
            // A printer is asked for only when the answer changes from log only to printing; if
            // printing was already on, No changes nothing.
            logOnly = true;
        } else if (logOnly) {
            logOnly = false;
            const std::string chosen = TrimStr(boxes_.PickFromList(text(2711), t_.printers, t_.defaultPrinterNo));
            bool printing = !chosen.empty();
            if (printing) {
                if (t_.printerName) *t_.printerName = chosen;
                const int index = checks_.selectPrinter(chosen);
                if (t_.printerIndex) *t_.printerIndex = index;
                if (index == -1) {
                    boxes_.ButtonBox(text(2712), text(1101), text(textid::Okay));
                    printing = false;
                }
            }
            // Reached when the list was cancelled or the chosen printer could not be selected.
            if (!printing) {
                if (t_.printerIndex) *t_.printerIndex = -1;
                // Only the printer is given up: every line still lands
                // whole in the timing log, which is appended to line by line
                // and has nothing to close here.
                logOnly = true;
            }
        }
    }

    // Must still be the category Load filled rows 6 and 7 for, since their answers are stored
    // under this number.
    const int c = category();
    if (shown(6)) race_.cat(c).CatForerunner = yes(6) ? "Y" : "N";
    // The codex and the on-course switch are the race's whatever the live
    // link's state at this moment: it sends them once it connects.
    if (shown(7)) race_.cat(c).CatCodex = TrimStr(rows[7].answer);
    if (shown(8) && t_.sendOnCourseInfo) *t_.sendOnCourseInfo = yes(8);
    if (shown(9)) {
        boards_.DspDelay = value(9);
        settings_.saveSetting("Settings", "DisplayDelay", displayNumberText(boards_.DspDelay));
    }
    if (shown(10)) {
        boards_.DspIncrement = value(10);
        settings_.saveSetting("Settings", "DisplayIncrement", displayNumberText(boards_.DspIncrement));
    }
    if (shown(11)) {
        boards_.DspRun1andRun2 = yes(11) ? "Y" : "N";
        settings_.saveSetting("Settings", "DisplayRun1andRun2", boards_.DspRun1andRun2);
    }
    if (shown(12)) {
        // Relies on row 11 having been stored just above: if both answers are Yes, this one is
        // saved as "N".
        boards_.DspBestOf = yes(12) && boards_.DspRun1andRun2 != "Y" ? "Y" : "N";
        settings_.saveSetting("Settings", "DisplayBestOf", boards_.DspBestOf);
    }
    // The race type has to be tested first, because a penalty answer in row 13 would otherwise be
    // stored as the push trap's switch.
    if (race_.RaceType < 3) {
        if (shown(13) && t_.pushTrapOn) *t_.pushTrapOn = yes(13);
        if (shown(14) && t_.finishTrapOn) *t_.finishTrapOn = yes(14);
        for (int k = 1; k <= 5; ++k)
            if (shown(14 + k) && t_.sectionOn) (*t_.sectionOn)[static_cast<std::size_t>(k)] = yes(14 + k) ? 'Y' : 'N';
    } else if (c > 0 && c <= race_.catTableBound()) {
        CategorySettings& cat = race_.cat(c);
        if (penaltyRows) {
            if (yes(13)) {
                cat.CatPenaltyRuns = 1;
            } else {
                cat.CatPenaltyRuns = 0;
                cat.CatPenaltyTime = 0;
            }
            // Has to follow the row 13 branch, which would overwrite the 2 with 1 or 0.
            if (yes(15)) cat.CatPenaltyRuns = 2;
            cat.CatPenaltyTime = value(16);
        } else {
            // A two-course race without penalty rows clears any penalty its current category still
            // carries.
            cat.CatPenaltyRuns = 0;
            cat.CatPenaltyTime = 0;
        }
    }
    // Comes last so that the header is written with the new values. A failed save is returned as a
    // status, so it is thrown here to reach runGuarded as an error.
    boxes_.runGuarded(
        [&] {
            const FileStatus saved = SaveRaceHdr(race_, Course::Blue);
            if (!saved) throw VexalError(errnum::PathFileAccess, saved.message(), "SaveRaceHdr");
        },
        "frmChgLimits");
    return true;
}

}  // namespace vexal
