/*
 * Runs the race-parameter form by moving values between the race settings, the thirteen rows and
 * the stored Answers. Load fills rows and Answers from the settings, setText changes only a row's
 * text, and leaveRow tidies the answer of the row just left; for rows 1, 9, 10 and 11 it can also
 * write to the race settings at once. Ok takes what the rows show, checks it in a local copy and
 * then writes that copy to the race. Ok, Cancel and escapePressed all end in Unload, which does
 * nothing unless Load ran before it.
 */
#include "setup/race_parms_form.h"

#include <cmath>

#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "racefiles/race_file.h"
#include "setup/race_setup.h"
#include "setup/setup_texts.h"

namespace vexal {

namespace {

// Rows with a drop-down list; the others are formatted text fields.
bool isListRow(int row) {
    return row <= 3 || row == 9 || row == 10;
}

// Indexed by row number, not by screen order: row 2 at 300 stands above row 0 at 700.
constexpr int RowTops[RaceParmsForm::RowCount] = {700,  1095, 300,  1500, 1900, 2300, 2700,
                                                  3100, 3500, 3900, 4300, 4700, 5100};

}  // namespace

// Integer halves with ".5" added for an odd n, and no leading zero: 4 gives "2", 3 gives "1.5" and
// 1 gives ".5".
std::string parallelRaceCount(int n) {
    std::string whole = std::to_string(n / 2);
    if (n % 2 == 0) return whole;
    return (n / 2 == 0 ? std::string() : whole) + ".5";
}

RaceParmsForm::RaceParmsForm(RaceSetup& setup) : setup_(setup) {
    for (int r = 0; r < RowCount; ++r) {
        rows[static_cast<std::size_t>(r)].isList = isListRow(r);
        rows[static_cast<std::size_t>(r)].top = RowTops[r];
    }
}

std::string RaceParmsForm::text(int id) const {
    return setup_.text(id);
}

void RaceParmsForm::notify() {
    setup_.view().raceParmsChanged();
}

// Stripped the same way as the list entries, so row texts and Answers can be compared with it
// directly. The raw resource text would not match where it carries a hot key mark.
std::string RaceParmsForm::yesItem() const {
    return StripHotKeys(setup_.boxes.texts().ResText(textid::Yes));
}
std::string RaceParmsForm::noItem() const {
    return StripHotKeys(setup_.boxes.texts().ResText(textid::No));
}

// The rows' own entries are stored without hot key marks, because ParmListIndex searches them. The
// caller's list keeps the marks for yes/no rows and loses them for the others. Code is the row
// number plus one, so 10 refills row 9, and codes without a list change nothing.
void RaceParmsForm::FillParmAnswers(int code, std::vector<std::string>* list) {
    auto fill = [&](int row, const std::vector<int>& ids, bool yesNo) {
        auto& entries = rows[static_cast<std::size_t>(row)].entries;
        entries.clear();
        // Each fill starts the caller's list afresh, so with code 0 it would end up holding row
        // 10's entries alone; the last line of the method empties it instead.
        if (list) list->clear();
        for (int id : ids) {
            const std::string t = text(id);
            entries.push_back(StripHotKeys(t));
            if (list) list->push_back(yesNo ? t : StripHotKeys(t));
        }
    };
    const std::vector<int> yesNo = {textid::Yes, textid::No};
    if (code == 0 || code == 1) fill(0, {setupText::IndividualStart, setupText::DualStart}, false);
    if (code == 0 || code == 2) fill(1, yesNo, true);
    if (code == 0 || code == 3) {
        std::vector<int> ids;
        for (int id = setupText::FirstDiscipline; id < setupText::FirstDiscipline + 8; ++id) ids.push_back(id);
        fill(2, ids, false);
    }
    if (code == 0 || code == 4) fill(3, yesNo, true);
    if (code == 0 || code == 10)
        fill(9, {setupText::DualTypeBase + 1, setupText::DualTypeBase + 2, setupText::DualTypeBase + 3}, false);
    if (code == 0 || code == 11) fill(10, yesNo, true);
    if (code == 0 && list) list->clear();
}

// Gives the position that Ok and leaveRow turn into race values, so the order of the ids in
// FillParmAnswers matters: in a yes/no list 0 is Yes and 1 is No. A row number out of range also
// gives -1.
int RaceParmsForm::ParmListIndex(int row, const std::string& t) const {
    if (row < 0 || row >= RowCount) return -1;
    return ComboFind(rows[static_cast<std::size_t>(row)].entries, TrimStr(t));
}

void RaceParmsForm::ShowParmQuestion(int row, const std::string& question, const std::string& answer, bool lock) {
    if (row < 0 || row >= RowCount) return;
    ParmRow& r = rows[static_cast<std::size_t>(row)];
    r.caption = question;
    // List answers are trimmed to match their entries; a text field keeps its blanks. Answers is
    // not touched here, so a caller that wants the answer stored must do it itself, as Load does.
    r.text = r.isList ? TrimStr(answer) : answer;
    r.locked = lock;
    r.visible = true;
    notify();
}

void RaceParmsForm::showButtons() {
    buttonsVisible = true;
    notify();
}

void RaceParmsForm::Load() {
    RaceSettings& race = setup_.race;
    setup_.setMenuFree(false);
    setup_.boxes.OvertypeMode = 1;
    // Kept so that Ok and Cancel can put the menu steps back; escapePressed does not use it.
    SavedSteps = setup_.menuSteps();
    for (auto& r : rows) {
        r.visible = false;
        r.locked = false;
        r.caption.clear();
        r.text.clear();
    }
    Answers.fill({});
    FillParmAnswers(0);
    // Formats of rows 4 to 8 in order, hence the r - 4 below: row 5 takes the second one.
    const FieldFormat formats[] = {{6.1, 7, 2}, {6.3, 9, 2}, {6.1, 7, 2}, {5, 5, 2}, {5, 5, 2}};
    for (int r = 4; r <= 8; ++r) rows[static_cast<std::size_t>(r)].format = formats[r - 4];
    rows[11].format = {2, 15, 0};
    rows[12].format = {4, 2, 0};
    CurRow = -1;
    buttonsVisible = false;
    focusRequest = -1;
    PrevText.clear();
    loaded = true;
    // With no race type set there is nothing to show yet: the form stands open with its rows and
    // buttons hidden, and ShowParmQuestion and showButtons bring them up later.
    if (race.RaceType < 1) {
        notify();
        return;
    }
    // Stores the answer as well as showing it, so that leaveRow can tell an edited row from an
    // untouched one.
    auto show = [&](int row, int captionId, const std::string& answer, bool lock) {
        CurRow = row;
        Answers[static_cast<std::size_t>(row)] = answer;
        ShowParmQuestion(row, text(captionId), answer, lock);
    };
    // A start kind of 1 or 2 overrides the text chosen by race type, so the later tests must stay
    // after this line.
    std::string method = text(race.RaceType == 3 ? setupText::DualStart : setupText::IndividualStart);
    if (race.StartKind == 1) method = text(setupText::MassStart);
    if (race.StartKind == 2) method = text(setupText::WaveStart);
    show(0, setupText::StartMethod, StripHotKeys(method), true);
    // Race type 2 is the individual race with intermediates, type 1 the one without. The answer is
    // locked for dual races and for a type 1 race whose start kind is not 0.
    show(1, setupText::Intermediates, race.RaceType == 2 ? yesItem() : noItem(),
         race.RaceType > 2 || (race.RaceType == 1 && race.StartKind > 0));
    show(2, setupText::Discipline, TrimStr(race.Discipline), true);
    // Can be changed only while no run has been chosen.
    show(3, setupText::ParaEvent, TrimStr(race.ParaEvent) == "1" ? yesItem() : noItem(), race.CurRun > 0);
    show(4, setupText::StartInterval, SecsToTime(race.StartInterval, 2, 0), false);
    show(5, setupText::MaxOnCourse, SecsToTime(race.MaxOnCourse, 2, 0), false);
    show(6, setupText::MinOnCourse, SecsToTime(race.MinOnCourse, 2, 0), false);
    show(7, setupText::StartDelay, STRNUM(race.StartDelay, -5, 2), false);
    show(8, setupText::FinishDelay, STRNUM(race.FinishDelay, -5, 2), false);
    // DualType counts from 1 while list positions count from 0: DualType 2 shows the entry at
    // position 1.
    if (race.RaceType > 2)
        show(9, setupText::DualType, StripHotKeys(text(setupText::DualTypeBase + race.DualType)), true);
    if (race.RaceType < 3) {
        show(10, setupText::LiveLink, race.LiveLinkOn ? yesItem() : noItem(), false);
        show(11, setupText::LiveAddress, TrimStr(race.LivePcAddress), false);
    }
    if (race.RaceType == 3)
        show(12, setupText::NumParRaces, parallelRaceCount(race.NumCats), false);
    else if (race.RaceType == 1 || race.RaceType == 2)
        show(12, setupText::NumCategories, std::to_string(race.NumCats), false);
    buttonsVisible = true;
    CancelDown = 0;
    notify();
}

void RaceParmsForm::Unload() {
    // Makes a second call harmless. The flag is cleared before the window is closed, so a leaveRow
    // that arrives during closing returns at once.
    if (!loaded) return;
    loaded = false;
    buttonsVisible = false;
    // The form held the main menu's steps while it stood; whatever road it
    // leaves by (OK, Cancel, Esc, a new race given up or gone on to its
    // ladder), the steps are the menu's again.
    setup_.setMenuFree(true);
    setup_.refreshMenuState();
    setup_.view().closeRaceParms();
}

// Remembers the text the row had on entry; leaveRow compares row 9 with it to see which dual type
// was left.
void RaceParmsForm::gotFocus(int row) {
    if (row < 0 || row >= RowCount) return;
    ParmRow& r = rows[static_cast<std::size_t>(row)];
    PrevText = r.text;
    // The menu was used while the form stayed open: the row shows its stored answer again.
    if (setup_.menuFree() && setup_.race.recordBuffers.storedCatsCreated() > 0) {
        r.text = Answers[static_cast<std::size_t>(row)];
        PrevText = r.text;
        notify();
    }
}

// Neither stores the answer nor notifies the view; the text is judged when the row is left or on
// Ok.
void RaceParmsForm::setText(int row, const std::string& t) {
    if (row < 0 || row >= RowCount) return;
    rows[static_cast<std::size_t>(row)].text = t;
}

void RaceParmsForm::leaveRow(int row) {
    if (row < 0 || row >= RowCount || !loaded) return;
    RaceSettings& race = setup_.race;
    SetupFlags& flags = setup_.flags;
    ParmRow& r = rows[static_cast<std::size_t>(row)];
    const std::string yes = yesItem();
    switch (row) {
        case 1:
            // The channels a race type uses differ: changing it asks for them again.
            if (race.RaceType != 1 && race.RaceType != 2) break;
            // Codes are blanked only when the type really changes. Choosing Yes in a race already
            // of type 2 leaves its channels alone.
            if (r.text == yes) {
                if (race.RaceType == 1) {
                    race.ChannelCodes[kChanStart] = rec::blanks(3);
                    race.ChannelCodes[kChanFinish] = rec::blanks(3);
                }
                race.RaceType = 2;
            } else {
                if (race.RaceType == 2) {
                    for (int c : {int(kChanStart2), int(kChanInt1), int(kChanInt2), int(kChanInt3), int(kChanInt4),
                                  int(kChanInt5), int(kChanSpd0), int(kChanSpd1), int(kChanSpd2), int(kChanSpd3),
                                  int(kChanSpd4), int(kChanSpd5), int(kChanSpd6), int(kChanFinish2)})
                        race.ChannelCodes[static_cast<std::size_t>(c)] = rec::blanks(3);
                }
                race.RaceType = 1;
            }
            break;
        case 4:
        case 5:
        case 6:
            // Turning the time into seconds and back gives the stored answer one fixed form, while
            // the row keeps the text as typed.
            Answers[static_cast<std::size_t>(row)] = SecsToTime(TimeToSecs(r.text), 2, 0);
            break;
        case 7:
        case 8:
            Answers[static_cast<std::size_t>(row)] = STRNUM(LeadingNumber(r.text), -5, 2);
            break;
        case 9: {
            // Outside a new race the dual type has no effect on leaving the row.
            if (!flags.NewRaceOpen) break;
            const int oldPos = ParmListIndex(9, PrevText);
            const int newPos = ParmListIndex(9, r.text);
            // Only a move to or from position 1 needs the operator's consent. Going from 0 to 2
            // passes without a question; 0 to 1 or 1 to 2 asks.
            if (oldPos == newPos || (oldPos != 1 && newPos != 1)) break;
            const std::string prompt =
                text(setupText::ParTypeChange) + LineEnd + LineEnd + text(setupText::ParTypeContinue);
            Texts& texts = setup_.boxes.texts();
            const std::string answer =
                setup_.boxes.QueryButtons(prompt, text(textid::QueryTitle), texts.ResText(textid::No));
            // Every answer other than Yes puts the former entry back, if there was one.
            if (answer != texts.ResText(textid::Yes)) {
                if (oldPos >= 0) r.text = r.entries[static_cast<std::size_t>(oldPos)];
            } else {
                flags.ForceRaceReentry = true;
                rows[12].text.clear();
                focusRequest = 12;
                // Position 0 gives DualType 1 and ParRound -1, position 1 gives 2 and 0, position
                // 2 gives 3 and 1. Row 12 was emptied above, so the number of races has to be
                // entered again.
                race.DualType = static_cast<std::int16_t>(newPos + 1);
                race.ParRound = static_cast<std::int16_t>(newPos - 1);
            }
            break;
        }
        case 10: {
            race.LiveLinkOn = r.text == yes;
            // An unchanged answer must stop here, or the next lines would wipe the address already
            // in row 11.
            if (r.text == Answers[10]) break;
            Answers[10] = r.text;
            rows[11].text = race.LiveLinkOn ? std::string() : std::string("NONE");
            // The address row is needed now even if the wizard never showed it.
            if (!rows[11].visible) ShowParmQuestion(11, text(setupText::LiveAddress), rows[11].text, false);
            // Pressing the mouse on Cancel takes the focus from this row first. The changed answer
            // then leads straight to Cancel, and the return avoids touching a form that has just
            // been unloaded.
            if (CancelDown == -1) {
                Cancel();
                return;
            }
            if (!flags.CatFormOpen) focusRequest = 11;
            break;
        }
        case 11: {
            // A pending Cancel skips the address checks, so the operator is not sent to another
            // row while closing the form.
            if (r.text == Answers[11] || CancelDown != 0) break;
            flags.CatBrowse = false;
            if (Answers[10] != yes) {
                r.text = "NONE";
                race.LiveLinkOn = false;
                if (!flags.CatFormOpen) focusRequest = 12;
            } else if (r.text == "NONE") {
                r.text.clear();
                Answers[11] = "NONE";
            } else if (TrimStr(r.text).empty()) {
                if (!flags.CatFormOpen) {
                    // Row 10 shows "No" now; its stored answer follows, so
                    // choosing "Yes" again is seen as a change.
                    rows[10].text = noItem();
                    Answers[10] = noItem();
                    r.text = "NONE";
                    race.LiveLinkOn = false;
                }
            } else {
                race.LiveLinkOn = true;
                if (!flags.CatFormOpen) focusRequest = 12;
            }
            break;
        }
        case 12:
            leaveCategoryCount();
            return;
        default:
            break;
    }
    notify();
}

int RaceParmsForm::enterPressed(int row) {
    return row == 11 ? 12 : -1;
}

void RaceParmsForm::escapePressed() {
    // Closes at once: nothing stored, the menu steps left as they are. A new
    // race under review ends with it, its files kept as they were written.
    setup_.endNewRace(false);
    Unload();
}

bool RaceParmsForm::Ok() {
    RaceSettings& race = setup_.race;
    Boxes& boxes = setup_.boxes;
    CancelDown = 0;
    for (int row = 0; row < RowCount; ++row) {
        const std::string shown = TrimStr(rows[static_cast<std::size_t>(row)].text);
        std::string& answer = Answers[static_cast<std::size_t>(row)];
        // The text on the row wins over the stored answer, so an edit counts even if leaveRow
        // never saw it. An answer that differs only in outer blanks is kept.
        if (TrimStr(answer).empty() || TrimStr(answer) != shown) answer = shown;
    }
    // Always returns false, so each check can show its message and leave Ok in one statement.
    auto refuse = [&](int textId) {
        boxes.ShowMsg(0, text(textId));
        notify();
        return false;
    };
    auto pos = [&](int row) { return ParmListIndex(row, Answers[static_cast<std::size_t>(row)]); };

    // Every row is checked before anything is stored: a refused OK changes nothing.
    struct Values {
        std::int16_t RaceType, StartKind, DualType, ParRound, NumCats;
        std::string Discipline, RunsInRace, ParaEvent, LivePcAddress;
        double StartInterval, MaxOnCourse, MinOnCourse, StartDelay, FinishDelay;
        bool LiveLinkOn;
    } v{race.RaceType,    race.StartKind,   race.DualType,   race.ParRound,      race.NumCats,
        race.Discipline,  race.RunsInRace,  race.ParaEvent,  race.LivePcAddress, race.StartInterval,
        race.MaxOnCourse, race.MinOnCourse, race.StartDelay, race.FinishDelay,   race.LiveLinkOn};

    const int method = pos(0);
    if (method < 0) return refuse(setupText::EntryAborted);
    v.StartKind = 0;
    // Position 1 is the dual start, type 3. Position 0 gives type 1, which a Yes on intermediates
    // raises to 2 below.
    v.RaceType = method == 1 ? 3 : 1;
    const int inter = pos(1);
    if (inter < 0) return refuse(setupText::EntryAborted);
    if (inter == 0 && v.StartKind == 0 && v.RaceType == 1) v.RaceType = 2;

    const std::string listDiscipline = TrimStr(rows[2].text);
    // The number of runs is asked only when one listed discipline is replaced by another. If the
    // race had none from the list before, RunsInRace is left alone.
    if (ParmListIndex(2, race.Discipline) >= 0 && ComboFind({TrimStr(race.Discipline)}, listDiscipline) < 0 &&
        ParmListIndex(2, listDiscipline) >= 0) {
        const std::string prompt = replacePlaceholder(text(setupText::HowManyRuns), "XtttX", listDiscipline);
        const int runs =
            boxes.ButtonBox(prompt, text(textid::QueryTitle), text(setupText::OneRun), text(setupText::TwoRuns));
        if (runs == 0) return refuse(setupText::EntryAborted);
        v.RunsInRace = runs == 1 ? "1" : "2";
    }
    if (pos(2) < 0) return refuse(setupText::EntryAborted);
    v.Discipline = Answers[2];

    const int para = pos(3);
    if (para == 0) v.ParaEvent = "1";
    if (para == 1) v.ParaEvent = "0";

    for (int row = 4; row <= 8; ++row)
        if (Answers[static_cast<std::size_t>(row)].empty()) return refuse(setupText::EntryAborted);
    v.StartInterval = TimeToSecs(Answers[4]);
    v.MaxOnCourse = TimeToSecs(Answers[5]);
    v.MinOnCourse = TimeToSecs(Answers[6]);
    v.StartDelay = LeadingNumber(Answers[7]);
    v.FinishDelay = LeadingNumber(Answers[8]);

    v.DualType = 0;
    v.ParRound = 0;
    // An individual race keeps the zeros set above, and DualType 0 is what later makes row 12
    // count as a number of categories.
    if (v.RaceType > 2) {
        const int dual = pos(9);
        if (dual < 0) return refuse(setupText::EntryAborted);
        v.DualType = static_cast<std::int16_t>(dual + 1);
        // Position 1 takes the race's MaxParRound; positions 0 and 2 give -1 and 1.
        v.ParRound = dual == 1 ? race.MaxParRound : static_cast<std::int16_t>(dual - 1);
    }

    const int live = pos(10);
    if (live == 0) v.LiveLinkOn = true;
    if (live == 1) v.LiveLinkOn = false;
    if (v.LiveLinkOn) {
        if (Answers[11].empty()) return refuse(setupText::EntryAborted);
        if (Answers[11] == "NONE" || TrimStr(Answers[11]).empty()) {
            if (TrimStr(rows[10].text) == noItem()) {
                Answers[10] = noItem();
                Answers[11] = "NONE";
                race.LiveLinkOn = false;
            }
            return refuse(setupText::EnterLiveAddress);
        }
    } else {
        // With the link off, whatever address the row showed is replaced before it is stored.
        Answers[11] = "NONE";
    }
    v.LivePcAddress = TrimStr(Answers[11]);

    // In a dual race row 12 holds parallel races, not categories, so NumCats is not read from it
    // here.
    if (v.DualType == 0) {
        if (TrimStr(Answers[12]).empty()) return refuse(setupText::EntryAborted);
        const double n = LeadingNumber(Answers[12]);
        if (n < 1) return refuse(setupText::AboveZero);
        // More categories than the race has are added on the category form, never by OK alone.
        if (n > race.catTableBound() && n > race.NumCats) return refuse(setupText::EntryAborted);
        v.NumCats = static_cast<std::int16_t>(std::lround(n));
    }

    // The last check lies above; from here on no step refuses, and the values go to the race
    // together.
    race.RaceType = v.RaceType;
    race.StartKind = v.StartKind;
    race.RunsInRace = v.RunsInRace;
    race.Discipline = v.Discipline;
    race.ParaEvent = v.ParaEvent;
    race.StartInterval = v.StartInterval;
    race.MaxOnCourse = v.MaxOnCourse;
    race.MinOnCourse = v.MinOnCourse;
    race.StartDelay = v.StartDelay;
    race.FinishDelay = v.FinishDelay;
    race.DualType = v.DualType;
    race.ParRound = v.ParRound;
    race.LiveLinkOn = v.LiveLinkOn;
    race.LivePcAddress = v.LivePcAddress;
    race.NumCats = v.NumCats;
    race.CatsCreated = race.RaceType >= 3 ? 2 : 1;
    race.ParmsConfirmed = "Y";
    // A new race is confirmed: it ends here, its files kept.
    setup_.endNewRace(false);
    // A current category beyond the new count no longer exists, so it falls back to 0. This comes
    // before saveHeader so that the header is written with the corrected values.
    if (race.CurCat[0] > race.NumCats) race.CurCat[0] = 0;
    if (race.CurCat[1] > race.NumCats) race.CurCat[1] = 0;
    setup_.saveHeader();
    // Put back before Unload, which refreshes the menu state.
    setup_.setMenuSteps(SavedSteps);
    Unload();
    return true;
}

void RaceParmsForm::Cancel() {
    RaceSettings& race = setup_.race;
    setup_.setMenuSteps(SavedSteps);
    // Without a new race open, Cancel only restores the menu steps and closes the form; the race's
    // files and its ParmsConfirmed mark stay as they are.
    if (setup_.newRaceOpen()) {
        race.ParmsConfirmed = "N";
        // Only the files this new race made go: another race whose name
        // merely starts with this one's, or a file that was there before,
        // keeps every byte.
        setup_.discardNewRace();
        setup_.hooks.clearRaceCaption();
        setup_.refreshMenuState();
    }
    Unload();
}

}  // namespace vexal
