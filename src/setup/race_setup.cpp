/*
 * Carries out the set-up work on the open race: defaults, loading and saving the header, ending a
 * new race's files, opening the forms, and the questions about a category. The methods share one
 * RaceSettings, changed in place, while flags and newRace_ carry state from one call to the next.
 * SetCategory runs the category form through ShowCategoryEntry, then hands a finished category
 * that has bibs to AskCategoryParms, which has a typed codex checked by CheckCodex. Failures to
 * read or write the header are thrown inside runGuarded, so callers see only true or false.
 */
#include "setup/race_setup.h"

#include <cmath>
#include <exception>
#include <utility>

#include "common/path_routines.h"
#include "common/required.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_file.h"
#include "setup/setup_texts.h"

namespace vexal {

namespace {

// Clears a flag when the scope ends, also when an abort unwinds it.
struct FlagGuard {
    // Held by reference, so the flag must outlive the guard. The destructor clears the flag
    // instead of restoring its former value: a second guard on the same flag would clear it while
    // the first still needs it, which is why SetCategory tests the flag before making one.
    bool& flag;
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};

}  // namespace

// Only references are kept, so race, boxes, clock, hooks and view must outlive this object.
// Members are built in the order the class declares them: parms and catForm receive *this before
// view_, catEntryBusy_ and newRace_ are initialised, so the constructors of the forms may store
// the reference but must not call view() or rely on those members.
RaceSetup::RaceSetup(RaceSettings& race_, Boxes& boxes_, const Clock& clock_, ParallelRaceSetup setupParallelRace_,
                     SetupHooks& hooks_, SetupView& view)
    : race(race_),
      boxes(boxes_),
      clock(clock_),
      hooks(hooks_),
      setupParallelRace(required(std::move(setupParallelRace_), "setupParallelRace")),
      parms(*this),
      catForm(*this),
      view_(view) {}

std::string RaceSetup::text(int id) const {
    return setupResText(boxes.texts(), id);
}

// A failed status is turned into an exception because runGuarded works with thrown errors; any
// outcome other than Done comes back as false.
bool RaceSetup::saveHeader() {
    auto outcome = boxes.runGuarded(
        [&] {
            FileStatus saved = SaveRaceHdr(race, Course::Blue);
            if (!saved) throw VexalError(errnum::PathFileAccess, saved.message(), "SaveRaceHdr");
        },
        "SaveRaceHdr");
    return outcome == Boxes::Outcome::Done;
}

bool RaceSetup::loadHeader(int cat) {
    // The header loader takes the time of day in seconds with a fraction: 3600500 ms becomes
    // 3600.5.
    const double pcSecs = static_cast<double>(clock.now().msOfDay()) / 1000.0;
    auto outcome = boxes.runGuarded(
        [&] {
            auto loaded = LoadRaceHdr(race, cat, Course::Blue, pcSecs);
            if (!loaded) throw VexalError(errnum::PathFileAccess, loaded.message(), "LoadRaceHdr");
        },
        "LoadRaceHdr");
    return outcome == Boxes::Outcome::Done;
}

// The table gets n + 1 entries because categories count from 1: n = 3 gives indexes 0 to 3, and a
// negative n leaves index 0 alone. A CatBibPad of -1 means the pad question was not asked yet,
// which AskCategoryParms tests; 0 would mean it was answered with no padding.
void RaceSetup::resetCategories(int n) {
    CategorySettings empty;
    empty.CatRacers = 0;
    empty.CatBibPad = -1;
    empty.CatPenaltyRuns = 0;
    empty.CatPenaltyTime = 0;
    empty.CatForerunner = "N";
    race.Cats.assign(static_cast<std::size_t>(std::max(0, n)) + 1, empty);
    race.Cats[0] = CategorySettings{};
}

bool RaceSetup::menuFree() const {
    return hooks.menuFree();
}
void RaceSetup::setMenuFree(bool free) {
    hooks.setMenuFree(free);
}
StepFlags RaceSetup::menuSteps() const {
    return hooks.menuSteps();
}
void RaceSetup::setMenuSteps(const StepFlags& steps) {
    hooks.setMenuSteps(steps);
}
void RaceSetup::refreshMenuState() {
    hooks.refreshMenuState();
}
bool RaceSetup::timingActive() const {
    return hooks.timingActive();
}

// Outside a new race there is no record to fill, so the call does nothing.
void RaceSetup::aboutToWrite(const std::string& path) {
    if (newRace_) newRace_->aboutToWrite(path);
}

void RaceSetup::endNewRace(bool giveUp) {
    // The record is taken out of newRace_ before anything else happens, so the new race already
    // counts as ended while its files are kept or deleted. A second call finds null and returns,
    // which lets callers end a new race without asking whether one is open.
    NewRaceFiles* made = std::exchange(newRace_, nullptr);
    flags.NewRaceOpen = false;
    if (!made) return;
    if (!giveUp) {
        made->keep();
        return;
    }
    // A file that cannot be deleted stays; the others still go, and the
    // operator is told which one stayed.
    for (const auto& failed : made->discard()) boxes.ShowMsg(0, failed);
    // Reached only when the race was given up: its files were discarded, so the settings must no
    // longer point at its path or count its categories as created.
    race.RaceFilePath.clear();
    race.CatsCreated = 0;
}

void RaceSetup::discardNewRace() {
    endNewRace(true);
}

void RaceSetup::closeNewRaceReview() {
    endNewRace(false);
    parms.Unload();
}

// ---- Defaults ----

void RaceSetup::SetRaceDefaults() {
    RaceSettings& s = race;
    s.StartDelay = TimeToSecs("5.0");
    s.FinishDelay = TimeToSecs("0.3");
    s.RaceType = 0;
    s.DualType = 0;
    s.StartInterval = TimeToSecs("30.0");
    // Times are written as text and converted: 1:10.0 stands for 70 seconds on course, 0:45.0 for
    // 45.
    s.MaxOnCourse = TimeToSecs("1:10.0");
    s.MinOnCourse = TimeToSecs("0:45.0");
    // Only the counts go back to zero here. The Cats table keeps its size and contents until
    // resetCategories is called.
    s.CatsCreated = 0;
    s.NumCats = 0;
    s.CurRun = 0;
    s.TwoCourseRace = 0;
    s.CurCat = {0, 0};
    s.Run2Reverse = 30;
    s.Run2Invert = 0;
    s.Run2ByFinish = 1;
    s.Run2IncludeDnx = 0;
    s.PairRacers = 0;
    s.NextStartPos = {0, 0};
    s.SyncOffset = 0;
    s.SyncStamp = 0;
    s.IntCount = 0;
    s.TrapDistance.fill(0);
    for (auto& code : s.ChannelCodes) code = rec::blanks(3);
    s.best(Course::Blue).reset();
    s.best(Course::Red).reset();
    s.StartTrigger = "Y";
    s.ParRound = 0;
    s.MaxParRound = 0;
    s.StartKind = 0;
    s.BestTimesText = rec::blanks(12);
    s.ParmsConfirmed = rec::blanks(1);
}

void RaceSetup::ResetAllDefaults() {
    RaceSettings& s = race;
    // The trailing blank keeps the model name at five characters.
    s.TimerModel = "NONE ";
    s.TimerMenuId = 0;
    s.TimerLink = rec::blanks(5);
    s.TimerIP.clear();
    s.TimerPort.clear();
    s.TimerBaud.clear();
    s.TimerParity = rec::blanks(1);
    s.TimerDataBits = rec::blanks(1);
    s.TimerStopBits = rec::blanks(1);
    s.TimerComPort = rec::blanks(5);
    s.TimerCommSettings.clear();
    TimerLineLayout& l = s.TimerLayout;
    l.ChanStart = l.ChanLen = 0;
    l.HourStart = l.HourLen = 0;
    l.MinStart = l.MinLen = 0;
    l.SecStart = l.SecLen = 0;
    l.FracStart = l.FracLen = 0;
    s.TimerLineLen = 0;
    for (auto& code : s.ChannelCodes) code = rec::blanks(3);
    // Each pair is a start column and a length: the name takes columns 1 to 40, the club 48 to 52,
    // the bib 60 to 62, and the fourth field follows at once in 63 to 65. A change to one must not
    // run into the next.
    s.RacerLoadCols.NameStart = 1;
    s.RacerLoadCols.NameLen = 40;
    s.RacerLoadCols.BibStart = 60;
    s.RacerLoadCols.BibLen = 3;
    s.RacerLoadCols.FourthStart = 63;
    s.RacerLoadCols.FourthLen = 3;
    s.RacerLoadCols.ClubStart = 48;
    s.RacerLoadCols.ClubLen = 5;
    SetRaceDefaults();
    // The boards' defaults come after the race's.
    hooks.resetNeighbours();
}

// ---- Forms ----

void RaceSetup::EditRaceParameters() {
    // The form shows the race as it is: a new race still under review ends here, kept.
    endNewRace(false);
    flags.CatBrowse = true;
    // Loaded before parms.Load() so that the form is filled from the header in the race file.
    loadHeader(0);
    flags.ForceRaceReentry = false;
    parms.Load();
    view().showRaceParms(parms);
}

CategoryFormClose RaceSetup::ShowCategoryEntry(const std::string& catText, bool parallelRace,
                                               const std::string& raceName) {
    catForm.Cat = TrimStr(catText);
    catForm.ParRace = parallelRace;
    catForm.StartAtBib.clear();
    if (parallelRace) {
        catForm.RaceName = TrimStr(raceName);
        flags.CatBrowse = false;
        // With NextStartBib at 12 the form starts with the text 12; at 0 the start bib stays
        // blank.
        if (flags.NextStartBib >= 1) catForm.StartAtBib = std::to_string(flags.NextStartBib);
    }
    catForm.Load();
    // Load and Activate may already close the form by its own rules, so it is shown only if it is
    // still open.
    catForm.Activate();
    if (catForm.isOpen()) view().showCategoryForm(catForm);
    // A window closed by other means than its buttons counts as Esc.
    if (catForm.isOpen()) catForm.Escape();
    return catForm.closed;
}

void RaceSetup::ViewCategoryBibs() {
    flags.CatBrowse = true;
    // DisplayOnly and CatBrowse belong to objects that live on after this call. Both are put back
    // at the end, or the next category entry would open as a list without entry boxes.
    catForm.DisplayOnly = true;
    catForm.Cat = "1";
    catForm.StartAtBib.clear();
    catForm.Load();
    catForm.Activate();
    if (catForm.isOpen()) view().showCategoryForm(catForm);
    if (catForm.isOpen()) catForm.Escape();
    catForm.DisplayOnly = false;
    flags.CatBrowse = false;
}

// ---- Category questions ----

void RaceSetup::SetCategory(int& cat, const std::string& startAtText) {
    // A second call that arrives while the category form is up returns at once and leaves cat
    // unchanged.
    if (catEntryBusy_) return;
    CategoryFormClose how;
    {
        FlagGuard busy(catEntryBusy_);
        const std::string start = TrimStr(startAtText);
        // A blank start text gives 0, which ShowCategoryEntry treats as no bib to offer.
        flags.NextStartBib = start.empty() ? 0 : static_cast<int>(leadingBibValue(start));
        how = ShowCategoryEntry(std::to_string(cat), false, "");
    }
    // Only a category finished by the operator has questions to answer; a
    // close by Esc finished nothing, whatever was finished before.
    if (how != CategoryFormClose::Done && how != CategoryFormClose::Exit) return;
    // The form reports the finished category through this flag, and it need not be the one passed
    // in. The bounds also drop a bare Exit: with NumCats = 3 it leaves 4 here, so no questions
    // follow.
    const int d = flags.LastCatEntered;
    if (d < 1 || d > race.NumCats || d > race.catTableBound()) return;
    if (TrimStr(race.cat(d).CatBibList).empty()) return;
    cat = d;
    AskCategoryParms(cat, false);
}

// Runs in stages, each writing its answer straight into the category table. With raceFlag the same
// answer goes to cat + 1 as well, provided the table reaches that far: for cat = 3 both 3 and 4
// are set.
void RaceSetup::AskCategoryParms(int cat, bool raceFlag) {
    if (cat < 1 || cat > race.catTableBound()) return;
    const bool second = raceFlag && cat + 1 <= race.catTableBound();
    const std::string title = text(textid::QueryTitle);
    const std::string catNo = std::to_string(cat);
    Texts& texts = boxes.texts();

    // Stage 1: the bib pad.
    CategorySettings& cs = race.cat(cat);
    // Stores the pad for both categories of a parallel race, so the two cannot drift apart.
    auto setPad = [&](int pad) {
        race.cat(cat).CatBibPad = static_cast<std::int16_t>(pad);
        if (second) race.cat(cat + 1).CatBibPad = static_cast<std::int16_t>(pad);
    };
    if (race.DualType != 2 && !TrimStr(cs.CatBibList).empty()) {
        bool ask = true;
        std::string defaultAnswer;
        if (cs.CatBibPad < 0) {
            // Stored before the question, so a No leaves 0 behind and the category no longer
            // counts as unasked. Only Yes goes on to the pad value.
            setPad(0);
            // Enter answers No: not padded changes least.
            int yes = boxes.ButtonBox(text(raceFlag ? setupText::PaddedRace : setupText::PaddedCat), title,
                                      texts.ResText(textid::Yes), {}, {}, {}, {}, 0);
            ask = yes == 1;
        } else {
            defaultAnswer = std::to_string(cs.CatBibPad);
        }
        int low = 0, high = 0;
        CatBibRange(race, cat, low, high);
        // Repeats until a pad is accepted, but does not start a question while another box is
        // already open.
        while (ask && !boxes.ui().boxOpen()) {
            std::string answer;
            boxes.InputQuery(text(setupText::PadValue), defaultAnswer, 4, 3, 0, answer, title, text(textid::Okay));
            bool madeEmpty = false;
            // Character 27 is Esc. It counts as a pad of 0 and, when the lowest bib is above 0,
            // stores that 0 and asks again instead of leaving the loop.
            if (!answer.empty() && answer[0] == 27) {
                answer.clear();
                madeEmpty = true;
                boxes.ui().beep();
            } else if (TrimStr(answer).empty()) {
                continue;
            }
            const double value = madeEmpty ? 0 : LeadingNumber(answer);
            if (value < 0) continue;
            // The pad must stay below the smallest bib of the category: with a lowest bib of 101,
            // 100 is accepted while 101 brings the message and a new question.
            if (value < low) {
                setPad(static_cast<int>(std::lround(value)));
                if (madeEmpty) continue;
                break;
            }
            if (TrimStr(answer) == "0") break;
            boxes.ShowMsg(0, text(setupText::PadTooLarge));
        }
    }

    // Stage 2: forerunner and codex.
    std::string codexAnswer = "NONE";
    // The stored codex is only offered as the default. The value written at the end is
    // codexAnswer, which stays NONE when no codex is asked for.
    const std::string codexDefault = TrimStr(race.cat(cat).CatCodex);
    auto setForerunner = [&](const char* mark) {
        race.cat(cat).CatForerunner = mark;
        if (second) race.cat(cat + 1).CatForerunner = mark;
    };
    const std::string yes = texts.ResText(textid::Yes);
    const std::string no = texts.ResText(textid::No);
    while (!boxes.ui().boxOpen()) {
        const std::string question = raceFlag ? text(setupText::ForerunnerRace)
                                              : replacePlaceholder(text(setupText::IsForerunner), "XcccX", catNo);
        // Enter answers No: a category of racers, not forerunners, changes least.
        bool forerunner = boxes.ButtonBox(question, title, yes, {}, {}, {}, {}, 0) == 1;
        if (!forerunner) {
            // The warning stands in every race: live results may be switched on
            // after the category is set up.
            std::string prompt = text(setupText::NotForerunnerWarning) + LineEnd + LineEnd +
                                 (raceFlag ? text(setupText::SureNotForerunnerRace)
                                           : replacePlaceholder(text(setupText::SureNotForerunner), "XcccX", catNo));
            // The one button is "&No"; the other answer, "&Yes", is the cancel button.
            if (boxes.ButtonBox(prompt, title, no) == 1) {
                // The operator is not sure after all, so control drops into the forerunner
                // confirmation below instead of repeating the first question.
                forerunner = true;
            } else {
                setForerunner("N");
                // A codex is wanted only with the live link on; otherwise the questions end here.
                if (!race.LiveLinkOn) break;
                std::string codexPrompt = text(setupText::CodexPrompt) + LineEnd + LineEnd +
                                          text(setupText::CodexExample) + LineEnd + text(setupText::CodexNational) +
                                          LineEnd + text(setupText::CodexFis) + LineEnd;
                std::string answer;
                // The race file keeps ten characters of a codex: the field takes no more.
                boxes.InputQuery(codexPrompt, codexDefault, 0, 10, 0, answer, title, text(textid::Okay));
                codexAnswer = TrimStr(answer);
                // A refused codex has already shown its message, and the loop then starts again
                // from the forerunner question, not from the codex box.
                if (CheckCodex(answer) == 0) break;
                continue;
            }
        }
        if (forerunner) {
            std::string prompt =
                raceFlag ? text(setupText::ForerunnerRaceNote) + LineEnd + LineEnd + text(setupText::SureForerunnerRace)
                         : text(setupText::ForerunnerNote) + LineEnd + LineEnd +
                               replacePlaceholder(text(setupText::SureForerunner), "XcccX", catNo) + LineEnd;
            // No at this confirmation also returns to the first question, with the mark still
            // unchanged.
            if (boxes.ButtonBox(prompt, title, no) == 1) continue;
            setForerunner("Y");
            break;
        }
    }

    // Stage 3: the codex.
    if (codexAnswer.size() > 10) codexAnswer.resize(10);
    race.cat(cat).CatCodex = codexAnswer;
    if (second) race.cat(cat + 1).CatCodex = codexAnswer;
}

// Accepts three shapes: a plain number of at least 1, such as 1234; ZZZ with five or six
// characters in all, such as ZZZ12; or a listed prefix followed by a number, seven to ten
// characters in all. NAT1234 passes with 7 characters, NAT123 fails with 6. The comparison is
// case-sensitive, so nat1234 is refused.
int RaceSetup::CheckCodex(const std::string& codex) {
    static const char* const prefixes[] = {"NAT", "REC", "ZEL", "BC.", "AB.", "SK.", "MN.", "ON.",
                                           "QC.", "NB.", "NS.", "PEI", "YK.", "NV.", "TST"};
    const std::string t = TrimStr(codex);
    bool valid = false;
    if (!t.empty() && IsNumText(t, false, false)) {
        valid = SafeVal(t) >= 1;
    } else if (codex.rfind("ZZZ", 0) == 0) {
        // This shape is measured on the text as typed, so blanks around it count towards the
        // length or hide the prefix.
        valid = codex.size() == 5 || codex.size() == 6;
    } else if (t.size() >= 7 && t.size() <= 10) {
        const std::string head = t.substr(0, 3);
        for (const char* p : prefixes)
            if (head == p) valid = IsNumText(t.substr(3), false, false);
    }
    if (valid) return 0;
    boxes.ShowMsg(0, text(setupText::CodexError) + LineEnd + LineEnd + text(setupText::CodexNational) + LineEnd +
                         text(setupText::CodexFis));
    return 1;
}

}  // namespace vexal
