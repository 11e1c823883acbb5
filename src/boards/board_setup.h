#pragma once
// Turning an entry of a board menu into the settings of that scoreboard: a
// listed model gets its serial port (asked), its speed (asked where the
// model offers a choice), its fixed serial settings, width, line template
// and control codes, and the questions only some models have (ALGE thumb
// wheels, the number of TAG HL980 boards, the TimeTech course). The menu's
// other entries are an unlisted board, no board, the board test and leaving
// the menu. Every completed choice is saved with the race; a choice the
// operator abandons reads the race settings back, so nothing half-set stays
// in memory.
//
// ChooseBoard(1, ...) sets up the 1st display board (DspBoard), (2, ...) the
// 2nd (MtxBoard).

#include <string>

#include "boards/board_settings.h"
#include "common/boxes.h"
#include "racefiles/race_header_store.h"
#include "racefiles/race_settings.h"

namespace vexal {

// The text id of the menu entry of a board model code (board 1 or 2), as
// the race keeps it (five characters, "ALGE "): the listed models and the
// unlisted board ("OTHER"); 0 for no board or a code no entry names.
int BoardModelMenuId(int board, const std::string& model);

// What the board menus ask of the program around them: the port choice,
// the port check shared with the timer, and the windows of the menu.
class BoardSetupHooks {
public:
    virtual ~BoardSetupHooks() = default;
    // The serial port the operator picks for the named board ("" when none).
    virtual std::string chooseComPort(const std::string& deviceName) = 0;
    // Refuses a board whose port clashes with the timer's or the other board's.
    virtual void checkPortConflicts() = 0;
    // The choice form's frame caption (only when called from that form).
    virtual void setFrameCaption(const std::string& caption) = 0;
    // The unlisted board's serial settings form; false when it was left
    // with Exit (nothing written).
    virtual bool otherBoardSerial(int board) = 0;
    // The unlisted board's template form, after its serial settings' Okay.
    virtual void otherBoardTemplate(int board) = 0;
    // The board test form.
    virtual void testBoard(int board, bool fromChoiceForm) = 0;
    // Leaving the menu: back to the device choice.
    virtual void leaveMenu() = 0;
};

class BoardSetup {
public:
    // header: a completed choice is saved with it, an abandoned one read back.
    BoardSetup(RaceSettings& race, BoardSettings& boards, Boxes& boxes, RaceHeaderStore& header,
               BoardSetupHooks& hooks);

    // The entry whose caption (its text without hot-key marks) was chosen;
    // fromChoiceForm: from the board choice form, else from the main menu.
    void ChooseBoard(int board, const std::string& caption, bool fromChoiceForm);

private:
    bool listedModel(int board, int entry, bool flag);
    void completed(int board, bool flag);
    void closingSteps(int board, bool flag);
    void cancelledCaption(int board, bool flag);
    void reload();
    std::string text(int id) const;

    RaceSettings& race_;
    BoardSettings& boards_;
    Boxes& boxes_;
    RaceHeaderStore& header_;
    BoardSetupHooks& hooks_;
};

}  // namespace vexal
