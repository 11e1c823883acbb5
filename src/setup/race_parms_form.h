#pragma once
// The rules of frmRaceParms, the race-parameter questionnaire: thirteen rows
// (0..12), each a caption with a drop-down list or a formatted text field,
// and OK and Cancel. The new-race wizard writes its answers onto the rows one
// by one; the menu's "Edit Race Parameters" opens it with every row filled
// from the race settings. The Qt form shows this object and hands it the
// operator's actions; everything it decides is decided here.

#include <array>
#include <string>
#include <vector>

#include "common/entry_field.h"
#include "setup/setup_ports.h"

namespace vexal {

class RaceSetup;

// Row 12 of a dual race: the number of parallel races of n categories, two
// categories a race ("1.5" for three).
std::string parallelRaceCount(int n);

struct ParmRow {
    bool isList = false;
    int top = 0;  // twips: the answer control's top in the frame
    bool visible = false;
    bool locked = false;  // shown but cannot be changed
    std::string caption;
    std::string text;                  // the list's or the field's text
    std::vector<std::string> entries;  // the list's entries
    FieldFormat format;                // text rows: the entry format
};

class RaceParmsForm {
public:
    static constexpr int RowCount = 13;
    explicit RaceParmsForm(RaceSetup& setup);

    std::array<ParmRow, RowCount> rows;
    std::array<std::string, 15> Answers;  // each row's stored answer
    std::string PrevText;
    int CancelDown = 0;  // -1 once the mouse went down on Cancel
    StepFlags SavedSteps{};
    int CurRow = -1;
    bool loaded = false;
    bool buttonsVisible = false;
    // A row the window should give the focus to; -1 none. Cleared by the window.
    int focusRequest = -1;

    // Form Load: captions, lists and formats; with a race type set, every row
    // from the race settings, and OK and Cancel.
    void Load();
    void Unload();
    // Shows row n with its question and answer; a locked row cannot be changed.
    void ShowParmQuestion(int row, const std::string& question, const std::string& answer, bool lock);
    // Refills the lists (code 0: all of them; code = row + 1: that row's) and,
    // for a non-zero code, gives the entries as the list box shows them.
    void FillParmAnswers(int code, std::vector<std::string>* list = nullptr);
    // The entry of row n's list equal to text (ignoring case), -1 when none.
    int ParmListIndex(int row, const std::string& text) const;
    void showButtons();

    // The operator's actions.
    void gotFocus(int row);
    void setText(int row, const std::string& text);  // the control's text changed
    void leaveRow(int row);                          // the control lost the focus
    // Enter accepted in a text row or a list: the row that takes the focus
    // (-1: the next control in the tab order).
    int enterPressed(int row);
    void escapePressed();  // Esc in a text row: closes without storing
    void mouseDownOk() { CancelDown = 0; }
    void mouseDownCancel() { CancelDown = -1; }
    // OK: checks every row, then stores them all and saves the race header,
    // or shows why not and keeps the form open (false).
    bool Ok();
    void Cancel();

    // Leaving row 12, the number of categories (or parallel races): an
    // individual race enters its categories again, squeezes out the empty
    // ones and counts every category's racers; a dual race defines its
    // parallel races again. Nothing changes once a run was chosen.
    void leaveCategoryCount();
    // A dual race's new number of races: true when the form may stay open.
    bool ParmsChangeCats(int races);

    // "Yes" and "No" as the lists show them.
    std::string yesItem() const;
    std::string noItem() const;
    // The set-up the form belongs to, for the window that shows it.
    RaceSetup& setup() const { return setup_; }

private:
    void reenterCategories(int n);
    void notify();
    std::string text(int id) const;
    RaceSetup& setup_;
};

}  // namespace vexal
