#pragma once
// The rules of frmCategory: the operator types a category's bibs as ranges in
// start order. The same form takes the bibs of one parallel race, and shows
// every category's list without entry ("Show Cats"). The Qt form shows this
// object and hands it the operator's actions.

#include <array>
#include <string>
#include <vector>

#include "common/entry_field.h"

namespace vexal {

class RaceSetup;

// How the form was closed.
enum class CategoryFormClose { Open, Done, Exit, Esc };

class CategoryForm {
public:
    explicit CategoryForm(RaceSetup& setup);

    // Set by the opener before the form is shown.
    std::string Cat;         // category number as text
    std::string StartAtBib;  // first bib to offer; empty: after the category's highest
    bool DisplayOnly = false;
    bool ParRace = false;
    std::string RaceName;

    // The form's own state.
    int EditCat = 1;
    bool AddUsed = false;
    bool BlankMsgShown = false;
    bool EmptyCatSeen = false;
    std::array<std::string, 2> entry;  // the two bib boxes: first and last bib of a range
    FieldFormat entryFormat{4, 3, 0};
    std::vector<std::string> catLines;  // lstCat: line n belongs to category n (line 0 empty)
    std::string bibsLine;               // lstBibs: the parallel race's one line
    std::string txtCat;                 // the edited category's line
    std::string caption;                // the window's caption
    std::string heading;                // lblPrompt(0)
    std::string doneCaption;            // cmdDone, two lines
    bool parLayout = false;             // the parallel-race layout (ParRaceChanges)
    bool exitVisible = false;
    bool pickHintVisible = false;
    bool clearEnabled = true;
    int focus = 0;  // the bib box that has (or should get) the focus
    CategoryFormClose closed = CategoryFormClose::Open;
    bool isOpen() const { return closed == CategoryFormClose::Open; }

    // Form Load and Activate, run by the opener before the window shows.
    void Load();
    void Activate();
    void ParRaceChanges(bool active);

    // The operator's actions.
    void Add();
    void Clear();
    void Done();
    void Exit();
    void Escape();
    void pick(int line);  // double click on a line of lstCat
    void setEntry(int box, const std::string& text);
    void leaveEntry(int box);  // a bib box lost the focus
    void enterInEntry(int box) {
        focus = 1 - box;
        notify();
    }

    // Line n of lstCat as Activate writes it ("Cat 3=,1-20,").
    std::string catLine(int n, bool withCodex) const;
    // The set-up the form belongs to, for the window that shows it.
    RaceSetup& setup() const { return setup_; }

private:
    bool CheckCatExit();
    void unload(CategoryFormClose how);
    void notify();
    std::string text(int id) const;
    std::string& editList();
    RaceSetup& setup_;
};

}  // namespace vexal
