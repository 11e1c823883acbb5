#pragma once
// The board test before a race: the operator sends a bib and a time to the
// boards, blanks them, and closes the test with Done. A TAG board or an ALGE
// board with a board for each course asks which course's board is tested.
// Every line goes out through the board driver with the boards switched on
// for that one send.

#include <string>

#include "boards/board_driver.h"
#include "boards/board_settings.h"
#include "common/boxes.h"
#include "racefiles/race_header_store.h"

namespace vexal {

class BoardTest {
public:
    // timerComPort: the timer's serial port (a board on it is not reopened).
    // header: read back before the 1st board's test, which starts from the
    // board as the race file has it.
    BoardTest(BoardSettings& boards, BoardDriver& driver, Boxes& boxes, const std::string& timerComPort,
              RaceHeaderStore& header);

    // The test of board 1 (DspBoard) or 2 (MtxBoard) begins; fromChoiceForm
    // as the opener says.
    void Load(int board, bool fromChoiceForm);
    // The thumb-wheel field is shown (ALGE boards with addresses).
    bool thumbWheelShown() const;
    enum class Outcome { Sent, Refused, NoCourse };
    Outcome Send(const std::string& bib, const std::string& time);
    void Blank();
    // todDisplayOn: the main menu's time-of-day display is on.
    void Done(bool todDisplayOn);
    // The boxes the test asks in; its window's fields beep through them.
    Boxes& boxes() const { return boxes_; }

private:
    BoardCfg& cfg();
    // 1 Blue, 2 Red; 0 when the operator closed the question.
    int askCourse();
    void send(int course, const std::string& bib, const std::string& time, const std::string& rank);

    BoardSettings& boards_;
    BoardDriver& driver_;
    Boxes& boxes_;
    const std::string& timerComPort_;
    RaceHeaderStore& header_;
    int board_ = 1;
    bool fromChoiceForm_ = false;
};

}  // namespace vexal
