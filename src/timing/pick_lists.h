#pragma once
// The three small lists the operator picks from with the mouse: the
// categories (whose next racer goes into the gate), the bibs of the active
// course's start list (a double-click puts the racer in the gate, the right
// button marks him DNS, a button switches to the categories or, in a
// parallel race, loads the next race), and the stacked finish pulses of the
// active course (one is picked for a racer, or the whole stack is dumped).
// None of them changes a racer: the category and bib lists leave a bib or
// category and a command for the loop; only the dump empties a stack.

#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/texts.h"
#include "racefiles/race_settings.h"

namespace vexal {

class Boxes;
class PickLists;
class PulseRoutines;
class PulseStacks;
class Ranking;
class Texts;
struct PulseLoopState;
struct RaceSettings;

// The forms, shown modally over the main window. Each calls back into the
// PickLists it is shown by (lists).
class PickListView {
public:
    virtual ~PickListView() = default;
    virtual void showCatList(PickLists& lists) = 0;
    virtual void showBibList(PickLists& lists) = 0;
    // The stacked lines; the line picked, "" for none (or after a dump).
    virtual std::string showPulseList(PickLists& lists, const std::vector<std::string>& lines,
                                      const std::string& caption, const std::string& notes,
                                      const std::string& clearCaption) = 0;
    // A key (Windows code) sent to the active window once the list closed.
    virtual void sendKey(int keyCode) = 0;
};

// The stacked-pulse pick where no list window is: the lines in the boxes'
// pick list (the caption and the notes as its prompt); "" when none was picked.
std::string pickPulseInBoxes(Boxes& boxes, const std::vector<std::string>& lines, const std::string& caption,
                             const std::string& notes);

// "Cat " and the number right-aligned in 4; the categories 1..numCats.
std::vector<std::string> categoryEntries(int numCats);
// "Bib " and the first 4 characters of each start-list entry, up to the
// first entry that is empty or holds no number.
std::vector<std::string> bibEntries(const std::vector<std::string>& startList, int startCount);
// The value of an entry: its last 4 characters.
std::string entryValue(const std::string& entry);
// The entry whose trimmed value is the text; -1 when none.
int entryIndex(const std::vector<std::string>& entries, const std::string& value);

// What the lists reach of timing: the race and the operator's boxes; the
// command a choice queues, with its bib, and the active course, in the loop's
// state; the active course's start list and stack; the pulse routines that
// log a dumped stack.
struct PickListParts {
    RaceSettings& race;
    Boxes& boxes;
    Texts& texts;
    std::string& TimingCommand;
    PulseLoopState& loop;
    PulseRoutines& pulses;
    Ranking& ranking;
    PulseStacks& stacks;
};

class PickLists {
public:
    // view: the lists' windows.
    PickLists(PickListParts parts, PickListView& view) : p_(parts), view_(view) {}

    // The loop's command step opens them and waits until they close.
    void ShowBibList();
    void ShowCatList();
    // The finish stack's list, for the stacked-pulse pick.
    std::string PickPulse(const std::vector<std::string>& lines, const std::string& caption, const std::string& notes,
                          const std::string& clearCaption);

    // --- What the forms show and do ---
    std::vector<std::string> catEntries() const;
    // The active course's current category's entry; the first when not listed.
    int catSelected(const std::vector<std::string>& entries) const;
    std::vector<std::string> bibListEntries() const;
    // The gate racer's entry; -1 when not listed.
    int bibSelected(const std::vector<std::string>& entries) const;
    // The bib list's button caption: "&Cat", or "&Race" in a two-course race.
    std::string catButtonCaption() const;
    // A double-click on a category (appended to what the bib list left).
    void catChosen(const std::string& entry);
    // A double-click on a bib: the racer goes into the gate.
    void bibChosen(const std::string& entry);
    // The right button on a bib: DNS after the operator's Yes; true closes the list.
    bool bibDns(const std::string& entry);
    // The bib list's button (the list closes first).
    void catButton();
    // The pulse list's dump button: the active course's stack emptied and
    // logged after the operator's Yes; true closes the list.
    bool dumpStack();

private:
    bool yes(const std::string& prompt);
    PickListParts p_;
    PickListView& view_;
};

}  // namespace vexal
