#pragma once
// The rules of the round-robin layout form (frmRRSchema): one row per place of
// the round robin saying by which time (run 1, run 2 or the total), on which
// course (Blue, Red or both combined) and at which finishing position of
// that ranking the qualification results fill the place. The window only
// shows these rows and passes the operator's clicks here; layouts go to and
// come from layout files (extension "Lot", one line per row, eight cells
// joined by ",").

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vexal {

class Boxes;

// How one place of the round robin is filled.
struct RoundRobinCell {
    bool run1 = false;   // ranked by run-1 time
    bool run2 = false;   // by run-2 time
    bool total = false;  // by total time
    bool blue = false;   // on the Blue course
    bool red = false;    // on the Red course
    bool both = false;   // both courses combined
    int finPos = 0;      // finishing position in that ranking

    bool operator==(const RoundRobinCell&) const = default;
};

using LayoutRow = std::array<std::string, 8>;

// A finishing-position text that is a whole number of 1 or more.
bool validFinishingPosition(const std::string& text);

// The file dialog of the layout form's Save and Load.
class LayoutFileChooser {
public:
    virtual ~LayoutFileChooser() = default;
    // The chosen path, nullopt when cancelled.
    virtual std::optional<std::string> chooseLayoutFile(const std::string& title) = 0;
};

class RRLayout {
public:
    RRLayout(Boxes& boxes, LayoutFileChooser& files);

    // Set by the round robin start before the form is shown.
    int NR = 0;
    bool FISLayout = false;
    // True when the operator left with Cancel.
    bool CancelPending = false;
    // The form hides itself (Process with a complete layout, or Cancel).
    bool hidden = false;

    // The layout rows 1..; the grid shows them under its top row with one
    // empty row after them.
    std::vector<LayoutRow> rows;
    int gridRows() const { return static_cast<int>(rows.size()) + 2; }
    int NextRRPos = 1;
    bool AddingRows = true;

    // Entry controls.
    std::string txtRRPos = "1";
    int optRun = 3;  // 1 run 1, 2 run 2, 3 total
    int optCrs = 3;  // 1 Blue, 2 Red, 3 both combined
    std::string txtFinPos;
    int selectedRow = 0;  // 1-based; 0 none

    std::string homeFolder;

    void Load();
    void Activate();
    void AddToLayout();
    void EditRow(int row);
    void Process();
    void Cancel();
    void Clear();
    void Save();
    void LoadFile();

    // The place p (1..NR) as the round robin reads it.
    RoundRobinCell cell(int p) const;

private:
    std::string text(int id) const;
    void okayBox(const std::string& message);
    Boxes& boxes_;
    LayoutFileChooser& files_;
};

}  // namespace vexal
