/*
 * Builds the text entries the operator picks from and turns his choice into state the timing loop
 * can act on. Each opener hands this object to the view, whose forms call back for the entries,
 * the preselected row and the action on a click. Category and bib entries carry their value in the
 * last four characters, so building, searching and choosing all depend on that width. A choice
 * leaves CommandBib and usually TimingCommand behind, while a dump changes the active course's
 * pulse stack directly.
 */
#include "timing/pick_lists.h"

#include <algorithm>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "courses/pulse_routines.h"
#include "racefiles/race_settings.h"
#include "ranking/ranking.h"
#include "timing/pulse_stacks.h"
#include "timing/screen_input.h"

namespace vexal {

namespace {

// The four blanks in front make the cut valid for short text: "7" gives "   7". Longer text keeps
// only its end, so "12345" gives "2345".
std::string right4(const std::string& text) {
    const std::string padded = "    " + text;
    return padded.substr(padded.size() - 4);
}

}  // namespace

std::string pickPulseInBoxes(Boxes& boxes, const std::vector<std::string>& lines, const std::string& caption,
                             const std::string& notes) {
    const std::string prompt = notes.empty() ? caption : caption + "\n" + notes;
    std::string chosen = boxes.PickFromList(prompt, lines, 1);
    // Okay with nothing chosen gives a blank.
    return chosen == " " ? std::string{} : chosen;
}

std::vector<std::string> categoryEntries(int numCats) {
    std::vector<std::string> out;
    for (int c = 1; c <= numCats; ++c) out.push_back("Cat " + right4(std::to_string(c)));
    return out;
}

std::vector<std::string> bibEntries(const std::vector<std::string>& startList, int startCount) {
    std::vector<std::string> out;
    // Slot 0 of the start list is passed over, and the size test keeps a startCount larger than
    // the list from reading past its end.
    for (int i = 1; i <= startCount && i < static_cast<int>(startList.size()); ++i) {
        const std::string entry = startList[static_cast<std::size_t>(i)];
        // Padding keeps the field four characters wide even for a short entry, so entryValue gets
        // back exactly this field and not part of "Bib ".
        const std::string field = (entry + "    ").substr(0, 4);
        if (TrimStr(entry).empty() || !IsNumText(TrimStr(field), false, false)) break;
        out.push_back("Bib " + field);
    }
    // Sorted as text: the numbers are right-aligned, so this is numeric order.
    std::sort(out.begin(), out.end());
    return out;
}

std::string entryValue(const std::string& entry) {
    return entry.size() >= 4 ? entry.substr(entry.size() - 4) : entry;
}

int entryIndex(const std::vector<std::string>& entries, const std::string& value) {
    // Both sides are trimmed, so "Cat    7" is found by "7"; with duplicates the first one wins.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (TrimStr(entryValue(entries[i])) == TrimStr(value)) return static_cast<int>(i);
    return -1;
}

// ---- Shown by the loop ----

void PickLists::ShowBibList() {
    view_.showBibList(*this);
}

void PickLists::ShowCatList() {
    view_.showCatList(*this);
}

std::string PickLists::PickPulse(const std::vector<std::string>& lines, const std::string& caption,
                                 const std::string& notes, const std::string& clearCaption) {
    return view_.showPulseList(*this, lines, caption, notes, clearCaption);
}

// ---- The forms' rules ----

std::vector<std::string> PickLists::catEntries() const {
    return categoryEntries(p_.race.NumCats);
}

int PickLists::catSelected(const std::vector<std::string>& entries) const {
    const RaceSettings& race = p_.race;
    const int cat = race.CurCat[p_.loop.ActiveCourse == 1 ? 0 : 1];
    const int i = entryIndex(entries, std::to_string(cat));
    // Without a match the first row is selected, or -1 when there are no rows at all.
    return i >= 0 ? i : (entries.empty() ? -1 : 0);
}

std::vector<std::string> PickLists::bibListEntries() const {
    const CourseTables& t = p_.ranking.tables(p_.loop.ActiveCourse == 1 ? Course::Blue : Course::Red);
    return bibEntries(t.StartList, t.StartCount);
}

int PickLists::bibSelected(const std::vector<std::string>& entries) const {
    const CourseTables& t = p_.ranking.tables(p_.loop.ActiveCourse == 1 ? Course::Blue : Course::Red);
    const std::string gate = TrimStr((t.InGateText + "    ").substr(0, 4));
    // An empty gate returns before the search, so a blank text is never looked up.
    return gate.empty() ? -1 : entryIndex(entries, gate);
}

std::string PickLists::catButtonCaption() const {
    return p_.texts.ResText(p_.race.DualType > 0 ? 3333 : 3284);
}

void PickLists::catChosen(const std::string& entry) {
    // Appended untrimmed: after catButton left "GetCat", choosing category 3 gives "GetCat   3".
    // Assigning here would lose that prefix.
    p_.loop.CommandBib += entryValue(entry);
    p_.TimingCommand = "F1";
}

void PickLists::bibChosen(const std::string& entry) {
    p_.loop.CommandBib = TrimStr(entryValue(entry));
    p_.TimingCommand = "F1";
}

bool PickLists::bibDns(const std::string& entry) {
    const std::string bib = TrimStr(entryValue(entry));
    // Cleared before the question, so any answer but Yes leaves no bib behind and TimingCommand
    // untouched.
    p_.loop.CommandBib.clear();
    Texts& texts = p_.texts;
    const std::string prompt = replacePlaceholder(texts.ResText(3190), "XrrrX", bib);
    if (p_.boxes.QueryButtons(prompt, texts.ResText(textid::QueryTitle), texts.ResText(textid::No),
                              texts.ResText(textid::Yes)) != texts.ResText(textid::Yes))
        return false;
    p_.loop.CommandBib = bib;
    p_.TimingCommand = "F4";
    return true;
}

void PickLists::catButton() {
    if (p_.race.DualType == 1) {
        // The next parallel race: In Gate with bib 0, typed once the list closed.
        p_.loop.CommandBib = "0";
        view_.sendKey(vk::F1);
    } else {
        p_.loop.CommandBib = "GetCat";
    }
}

bool PickLists::dumpStack() {
    Texts& texts = p_.texts;
    if (p_.boxes.QueryButtons(texts.ResText(4303), texts.ResText(textid::QueryTitle), texts.ResText(textid::No),
                              texts.ResText(textid::Yes)) != texts.ResText(textid::Yes))
        return false;
    const std::size_t k = p_.loop.ActiveCourse == 1 ? 0 : 1;
    PulseStacks& stacks = p_.stacks;
    PulseRoutines& pulses = p_.pulses;
    const std::string points(35, '.');
    pulses.logLine(points);
    pulses.logLine(CenterText(texts.ResText(3215), 35, 0));
    // Slots run from 1, where push puts the newest line, so the log reads from the top of the
    // stack down. Each slot is emptied once logged.
    for (int i = 1; i <= stacks.PulseStackCount[k]; ++i) {
        std::string& line = stacks.PulseStack[k][static_cast<std::size_t>(i)];
        pulses.logLine(TrimStr(line));
        line.clear();
    }
    pulses.logLine(points);
    // Reset only after the loop, which uses the count as its bound.
    stacks.PulseStackCount[k] = 0;
    return true;
}

}  // namespace vexal
