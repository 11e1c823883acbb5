#pragma once
// The race-limits form's model: while a race is timed the operator changes
// the start interval, the times on course, the pulse delays, the printing
// switch, the current category's forerunner mark and codex, the live link's
// on-course switch, the boards' running-time options, the speed traps and
// intermediates in use and, in a round-robin parallel race, the category's
// set penalty. One row per setting the race has; OK checks every row first
// and then stores all of them or none.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "boards/board_settings.h"
#include "common/boxes.h"
#include "common/entry_field.h"
#include "common/settings_store.h"
#include "common/texts.h"
#include "racefiles/race_settings.h"

namespace vexal {

inline constexpr int kLimitRows = 20;

// What the form changes besides the race and board settings.
struct LimitsTargets {
    // Timing activity goes to the log only (no printer).
    bool* logOnly = nullptr;
    std::string* printerName = nullptr;
    int* printerIndex = nullptr;
    std::vector<std::string> printers;
    int defaultPrinterNo = 0;
    bool* sendOnCourseInfo = nullptr;
    bool* pushTrapOn = nullptr;
    bool* finishTrapOn = nullptr;
    // 'Y'/'N' per timing point of the Blue (or only) course.
    std::array<char, 8>* sectionOn = nullptr;
};

// What the form asks of the program around it.
class LimitsChecks {
public:
    virtual ~LimitsChecks() = default;
    // A display board or a matrix is set up (the boards' rows are shown).
    virtual bool boardsConfigured() = 0;
    // Makes a printer current: its index, -1 when there is none of that name.
    virtual int selectPrinter(const std::string& name) = 0;
    // 1 when a typed codex is not valid (the message is shown).
    virtual int checkCodex(const std::string& codex) = 0;
};

struct LimitsRow {
    bool shown = false;
    bool yesNo = false;
    std::string label;
    FieldFormat format;
    std::string text;         // a text row's box
    std::optional<bool> yes;  // a Yes/No row's pair: Yes, No or neither
    std::string answer;       // the answer as opened or last normalised
};

class LimitsForm {
public:
    LimitsForm(RaceSettings& race, BoardSettings& boards, SettingsStore& settings, Boxes& boxes, LimitsTargets targets,
               LimitsChecks& checks);

    std::array<LimitsRow, kLimitRows> rows;
    // True while a parallel race run as a round robin shows its penalty rows.
    bool penaltyRows = false;

    // Fills the rows that apply from the current settings.
    void Load();
    // The operator leaves a text row: its answer is normalised; false when
    // the codex was refused (the focus goes back to it).
    bool LeaveField(int row);
    // A Yes/No button; rows 11 and 12 exclude each other.
    void choose(int row, bool yes);
    // OK: true when stored (the form closes); false when a row was empty
    // (the operator was told and nothing at all was stored).
    bool Okay();

private:
    std::string text(int id) const { return boxes_.texts().ResText(id); }
    void showText(int row, int textId, const FieldFormat& format, const std::string& value);
    void showYesNo(int row, int textId, bool yes);
    int category() const { return race_.CurCat[0]; }

    RaceSettings& race_;
    BoardSettings& boards_;
    SettingsStore& settings_;
    Boxes& boxes_;
    LimitsTargets t_;
    LimitsChecks& checks_;
};

}  // namespace vexal
