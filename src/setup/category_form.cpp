/*
 * Holds the state and rules of the form on which a category's bib ranges are entered, in plain
 * fields; notify() tells the view to show them anew. Load resets the form and reads the headers,
 * then Activate sets it up for the category in Cat. Add and Clear change that category's
 * CatBibList in setup_.race directly, so leaving the form by any way takes nothing back. Done and
 * Exit leave LastCatEntered behind, by which the loop in reenterCategories decides whether to go
 * on.
 */
#include "setup/category_form.h"

#include <algorithm>

#include "common/text_routines.h"
#include "racefiles/cat_bibs.h"
#include "setup/race_setup.h"
#include "setup/setup_texts.h"

namespace vexal {

namespace {

constexpr std::size_t MaxBibListLength = 1254;
// After a range ending in 999 the boxes offer 1000, which is why several checks below compare with
// HighestBib + 1.
constexpr int HighestBib = 999;

std::string withoutNul(const std::string& t) {
    std::string out;
    out.reserve(t.size());
    for (char c : t)
        if (c != '\0') out += c;
    return out;
}

// The category number right-aligned in two characters.
std::string catNumber2(int n) {
    // 7 gives " 7" and 12 gives "12"; of a longer number only the last two digits remain.
    std::string s = "  " + std::to_string(n);
    return s.substr(s.size() - 2);
}

// The whole number of a bib box (leading digits), 0 when it holds none.
long boxValue(const std::string& t) {
    return leadingBibValue(TrimStr(t));
}

}  // namespace

CategoryForm::CategoryForm(RaceSetup& setup) : setup_(setup) {}

std::string CategoryForm::text(int id) const {
    return setup_.text(id);
}

void CategoryForm::notify() {
    setup_.view().categoryFormChanged();
}

// Gives a reference into the race's table, so EditCat must lie within catTableBound(); the callers
// check that first.
std::string& CategoryForm::editList() {
    return setup_.race.cat(EditCat).CatBibList;
}

// Category 3 with codex A1 and list ",1-20," gives "Cat 3 (A1) =,1-20,". A number outside the
// table gives a line with nothing after the equals sign.
std::string CategoryForm::catLine(int n, bool withCodex) const {
    const RaceSettings& race = setup_.race;
    std::string list, codexPart;
    if (n >= 1 && n <= race.catTableBound()) {
        list = race.cat(n).CatBibList;
        const std::string codex = TrimStr(race.cat(n).CatCodex);
        if (withCodex && codex != "NONE") codexPart = " (" + codex + ") ";
    }
    return "Cat" + catNumber2(n) + codexPart + "=" + list;
}

void CategoryForm::Load() {
    RaceSettings& race = setup_.race;
    SetupFlags& flags = setup_.flags;
    // Every opening starts from the controls' design state.
    entry = {"1", "1"};
    catLines.clear();
    bibsLine.clear();
    txtCat.clear();
    closed = CategoryFormClose::Open;
    focus = 0;
    EmptyCatSeen = false;
    caption = text(setupText::EnterCatBibs);
    flags.CatFormOpen = true;

    exitVisible = flags.CatBrowse;
    pickHintVisible = flags.CatBrowse && !setup_.timingActive() && !ParRace;

    // Tables shorter than the race's categories grow; the last category is
    // set up empty and written at once.
    if (race.catTableBound() < race.NumCats) {
        CategorySettings blank;
        blank.CatBibPad = 0;
        // One more than NumCats, because categories count from 1 and slot 0 is in the table too.
        race.Cats.resize(static_cast<std::size_t>(race.NumCats) + 1, blank);
        CategorySettings& last = race.cat(race.NumCats);
        last = CategorySettings{};
        last.CatBibPad = -1;
        last.CatCodex = "NONE";
        last.CatForerunner = "N";
        race.CurCat[0] = race.NumCats;
        race.Run2Invert = 0;
        setup_.saveHeader();
        race.CurCat = {0, 0};
        setup_.saveHeader();
        EmptyCatSeen = true;
    }
    // The loop loads one header after another, so the current category is kept aside and loaded
    // again afterwards if no list was empty. For a new race no header is loaded, and the lists in
    // memory stand.
    int remembered = flags.NewRaceOpen ? 0 : race.CurCat[0];
    for (int i = 1; i <= race.NumCats; ++i) {
        if (!flags.NewRaceOpen) setup_.loadHeader(i);
        std::string& list = race.cat(i).CatBibList;
        list = withoutNul(list);
        if (TrimStr(list).empty()) EmptyCatSeen = true;
    }
    if (!EmptyCatSeen) {
        race.CurCat[0] = static_cast<std::int16_t>(remembered);
        if (!flags.NewRaceOpen) setup_.loadHeader(remembered);
    }
    // Once a run is chosen or a parallel round exists a list can no longer be cleared.
    clearEnabled = !(race.MaxParRound > 0 || race.CurRun > 0);
    notify();
}

void CategoryForm::ParRaceChanges(bool active) {
    parLayout = active;
    if (active) {
        caption = text(setupText::EnterBibs);
        heading = replacePlaceholder(text(setupText::ForParallelRace), "XnnnX", RaceName);
    } else {
        caption = text(setupText::EnterCatBibs);
        heading = replacePlaceholder(text(setupText::ForCategory), "XcccX", " ");
    }
}

void CategoryForm::Activate() {
    RaceSettings& race = setup_.race;
    BlankMsgShown = false;
    ParRaceChanges(ParRace);
    // Comes after the call above, so that a form for viewing only gets the category layout and its
    // own caption even in a parallel race.
    if (DisplayOnly) {
        ParRaceChanges(false);
        caption = text(setupText::ViewCatBibs);
        heading = caption;
        exitVisible = true;
    }
    setup_.boxes.OvertypeMode = 1;
    const std::string cat = TrimStr(Cat);
    EditCat = cat.empty() ? 1 : static_cast<int>(leadingBibValue(cat));
    if (!ParRace)
        doneCaption = replacePlaceholder(text(setupText::DoneCat), "XcccX", cat) + LineEnd + text(setupText::Done);
    // Slot 0 is a filler, so that the line of category n stands at index n; pick() relies on this.
    if (catLines.empty()) catLines.emplace_back();
    for (int n = 1; n <= race.NumCats; ++n) {
        if (n < static_cast<int>(catLines.size()))
            catLines[static_cast<std::size_t>(n)] = catLine(n, true);
        else
            catLines.push_back(catLine(n, true));
    }
    const std::string start = TrimStr(StartAtBib);
    // A given StartAtBib wins; otherwise the entry begins one above the category's highest bib, so
    // 20 offers 21.
    entry[0] = !start.empty() ? start : std::to_string(CatHighBib(setup_.race, EditCat) + 1);
    entry[1] = entry[0];
    if (!ParRace && !DisplayOnly)
        heading = replacePlaceholder(text(setupText::ForCategory), "XcccX", std::to_string(EditCat));
    txtCat = EditCat >= 0 && EditCat < static_cast<int>(catLines.size()) ? catLines[static_cast<std::size_t>(EditCat)]
                                                                         : std::string();
    AddUsed = false;
    focus = 0;
    notify();
}

void CategoryForm::setEntry(int box, const std::string& t) {
    if (box == 0 || box == 1) entry[static_cast<std::size_t>(box)] = t;
}

// Checks the range in turn for blanks and order, list length, bibs in use and the upper limit; the
// list changes only when all of these pass.
void CategoryForm::Add() {
    if (DisplayOnly || !isOpen() || EditCat < 1 || EditCat > setup_.race.catTableBound()) return;
    RaceSettings& race = setup_.race;
    Boxes& boxes = setup_.boxes;
    std::string first = TrimStr(entry[0]);
    std::string last = TrimStr(entry[1]);
    auto refuse = [&](int box) {
        boxes.ShowMsg(0, text(setupText::BadBibRange));
        focus = box;
        notify();
    };
    if (first.empty()) return refuse(0);
    if (last.empty()) return refuse(1);
    long firstBib = boxValue(first);
    long lastBib = boxValue(last);
    if (lastBib < firstBib) return refuse(1);
    // Bib 0 ends every walk of a list: a range from 0 would hide the whole category.
    if (firstBib < 1) return refuse(0);
    // The boxes' numbers are written anew, so "007" enters the list as "7".
    first = std::to_string(firstBib);
    last = std::to_string(lastBib);

    std::string& list = editList();
    const std::string item = first + "-" + last + ",";
    bool added = false;
    if (TrimStr(TrimStr(withoutNul(list)) + item).size() > MaxBibListLength) {
        boxes.ShowMsg(0, text(setupText::ListFull));
        entry = {first, last};
        focus = 0;
        AddUsed = true;
        notify();
        return;
    }
    long taken = 0;
    // Stopping at 1000 keeps the search short however large a number was typed.
    for (long b = firstBib; b <= lastBib && b <= HighestBib + 1; ++b) {
        if (CategoryOfBib(race, static_cast<int>(b)) != 0) {
            taken = b;
            break;
        }
    }
    if (taken > 0) {
        boxes.ShowMsg(0, text(setupText::BibInUse) + " - <" + std::to_string(taken) + ">");
    } else {
        const long next = lastBib + 1;
        // 980-999 gives 1000 and passes; a range ending in 1000 gives 1001 and is refused with the
        // list unchanged.
        if (next > HighestBib + 1) {
            entry = {std::to_string(next), std::to_string(next)};
            focus = 0;
            boxes.ShowMsg(0, text(setupText::BibAbove999));
            notify();
            return;
        }
        std::string trimmed = TrimStr(list);
        // The list begins with a comma and each range ends with one: adding 1-20 to an empty list
        // gives ",1-20,", and 21-30 then makes it ",1-20,21-30,".
        if (trimmed.empty() || trimmed.back() != ',') trimmed += ",";
        list = trimmed + item;
        first = last = std::to_string(next);
        added = true;
    }
    // The edited category's line, written again without its codex.
    if (catLines.empty()) catLines.emplace_back();
    const std::string line = catLine(EditCat, false);
    if (EditCat < static_cast<int>(catLines.size()))
        catLines[static_cast<std::size_t>(EditCat)] = line;
    else
        catLines.push_back(line);
    if (parLayout) bibsLine = "Race Bibs" + catNumber2(EditCat) + "=" + list;
    txtCat = line;
    // Reached with a bib in use: for 5-1200 both boxes go to 999, while a smaller range stays in
    // them to be corrected.
    if (!added && boxValue(last) > HighestBib + 1) first = last = std::to_string(HighestBib);
    entry = {first, last};
    focus = 0;
    // Set even when the range was refused because a bib is in use; Exit then acts as Done.
    AddUsed = true;
    notify();
}

void CategoryForm::Clear() {
    if (catLines.empty() || EditCat < 1 || EditCat > setup_.race.catTableBound()) return;
    // The line is blanked, not removed, so the lines after it keep their category numbers.
    if (EditCat < static_cast<int>(catLines.size())) catLines[static_cast<std::size_t>(EditCat)].clear();
    editList().clear();
    // The edited line below the list goes with it.
    txtCat.clear();
    notify();
}

// True means the operator stays on the form. A new race is not asked about here, since Done itself
// refuses an empty category there.
bool CategoryForm::CheckCatExit() {
    if (DisplayOnly || setup_.flags.NewRaceOpen) return false;
    if (EditCat >= 1 && EditCat <= setup_.race.catTableBound() && !TrimStr(editList()).empty()) return false;
    const std::string prompt = replacePlaceholder(text(setupText::ExitWithoutBibs), "XcccX", std::to_string(EditCat));
    // "&No" (stay) is the one button; "&Yes" (leave) the other.
    return setup_.boxes.ButtonBox(prompt, text(textid::ErrorTitle), setup_.boxes.texts().ResText(textid::No)) == 1;
}

void CategoryForm::Done() {
    if (!isOpen() || CheckCatExit()) return;
    SetupFlags& flags = setup_.flags;
    const bool empty = EditCat < 1 || EditCat > setup_.race.catTableBound() || TrimStr(editList()).empty();
    if (flags.NewRaceOpen && empty) {
        const std::string prompt = text(setupText::CatNotBlank) + LineEnd + text(setupText::CatNeedsBib) + " < " +
                                   std::to_string(EditCat) + " >";
        setup_.boxes.ButtonBox(prompt, text(textid::ErrorTitle), {}, setup_.boxes.texts().ResText(textid::Okay));
        return;
    }
    flags.LastCatEntered = EditCat;
    const std::string last = TrimStr(entry[1]);
    // NextStartBib never goes down here: after 1-20 was added the second box holds 21, which
    // replaces a start of 21 or less.
    if (!last.empty() && IsNumText(last, false, false) && SafeVal(last) >= flags.NextStartBib)
        flags.NextStartBib = static_cast<int>(SafeVal(last));
    unload(CategoryFormClose::Done);
}

void CategoryForm::Exit() {
    if (!isOpen() || CheckCatExit()) return;
    if (AddUsed) {
        Done();
        return;
    }
    // With 5 categories this is 6: a value above NumCats makes reenterCategories skip saving that
    // category's header and end its loop.
    setup_.flags.LastCatEntered = setup_.race.NumCats + 1;
    unload(CategoryFormClose::Exit);
}

// Leaves without any question and without touching LastCatEntered or NextStartBib.
void CategoryForm::Escape() {
    if (isOpen()) unload(CategoryFormClose::Esc);
}

// Only marks the form as closed; the object lives on, and Load opens it again.
void CategoryForm::unload(CategoryFormClose how) {
    closed = how;
    setup_.flags.CatFormOpen = false;
    notify();
}

void CategoryForm::pick(int line) {
    if (setup_.timingActive() || !setup_.flags.CatBrowse) return;
    // Index 0 is the filler line and no category.
    if (line <= 0 || line >= static_cast<int>(catLines.size())) return;
    Cat = std::to_string(line);
    Activate();
}

void CategoryForm::leaveEntry(int box) {
    if (box != 0 && box != 1) return;
    if (!isOpen()) return;
    // The message comes once and sends the focus back; leaving the box blank a second time is let
    // through, so the operator is not held in it.
    if (TrimStr(entry[static_cast<std::size_t>(box)]).empty() && !BlankMsgShown) {
        setup_.boxes.ShowMsg(0, text(setupText::NotBlank));
        focus = box;
        BlankMsgShown = true;
        notify();
        return;
    }
    BlankMsgShown = false;
    if (box == 0) {
        const long v = boxValue(entry[0]);
        // The second box follows the first unless it is higher: with 30 in the first, 21 or a
        // blank becomes 30, while 40 stays.
        if (TrimStr(entry[1]).empty() || boxValue(entry[1]) <= v) entry[1] = std::to_string(v);
        notify();
    }
}

}  // namespace vexal
