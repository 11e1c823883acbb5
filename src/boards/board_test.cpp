/*
 * Runs the board test for one of the two scoreboards. Load picks the board and raises
 * BoardTestActive, Send and Blank put lines out through the driver, and Done clears the board and
 * ends the test. The board is kept as a number and looked up again at each use. Send and Blank
 * leave BoardsOn at 0 behind them; Done alone may leave it at 1.
 */
#include "boards/board_test.h"

#include "boards/board_lines.h"
#include "common/text_routines.h"
#include "common/texts.h"

namespace vexal {

BoardTest::BoardTest(BoardSettings& boards, BoardDriver& driver, Boxes& boxes, const std::string& timerComPort,
                     RaceHeaderStore& header)
    : boards_(boards), driver_(driver), boxes_(boxes), timerComPort_(timerComPort), header_(header) {}

BoardCfg& BoardTest::cfg() {
    return board_ == 1 ? boards_.DspBoard : boards_.MtxBoard;
}

void BoardTest::Load(int board, bool fromChoiceForm) {
    board_ = board;
    fromChoiceForm_ = fromChoiceForm;
    boards_.BoardTestActive = -1;
    // The 1st board's test starts from the board as the race file has it.
    if (board == 1) header_.reloadRaceHdr();
}

bool BoardTest::thumbWheelShown() const {
    const BoardCfg& b = board_ == 1 ? boards_.DspBoard : boards_.MtxBoard;
    return b.Model == "ALGEA";
}

int BoardTest::askCourse() {
    Texts& t = boxes_.texts();
    const int answer = boxes_.ButtonBox(t.ResText(2419), t.ResText(textid::QueryTitle), t.ResText(3306),
                                        t.ResText(3406), "", "", t.ResText(textid::Cancel));
    // Anything but the two course answers becomes 0, on which Send and Blank return before a line
    // goes out.
    return answer == 1 || answer == 2 ? answer : 0;
}

void BoardTest::send(int course, const std::string& bib, const std::string& time, const std::string& rank) {
    driver_.SendDisplayBoards(course, bib, time, rank, 0, "", "", timerComPort_, 0);
}

BoardTest::Outcome BoardTest::Send(const std::string& bibText, const std::string& timeText) {
    const std::string bib = TrimStr(bibText), time = TrimStr(timeText);
    Texts& t = boxes_.texts();
    // Both texts are trimmed first, so a field holding blanks alone is refused like an empty one.
    if (bib.empty() || time.empty()) {
        boxes_.ButtonBox(t.ResText(2201), t.ResText(textid::ErrorTitle), "", t.ResText(textid::Okay));
        return Outcome::Refused;
    }
    BoardCfg& b = cfg();
    const std::string model = TrimStr(b.Model);
    const bool perCourse = b.CourseBoards >= 2;
    int course = 1;
    // The search takes part of a code, so "ALGE" covers both "ALGE " and "ALGEA". With fewer than
    // two course boards nothing is asked and the course stays 1.
    if (perCourse && (model == "HL980" || model == "HL970" || b.Model.find("DLINE") != std::string::npos ||
                      b.Model.find("ALGE") != std::string::npos)) {
        course = askCourse();
        if (course == 0) return Outcome::NoCourse;
        // A TAG board answers to the course's board value in column 2.
        if (model == "HL980" || model == "HL970") putTagCourseAddress(b, course);
    }
    boards_.BoardsOn = 1;
    send(course, bib, time, "   ");
    boards_.BoardsOn = 0;
    return Outcome::Sent;
}

void BoardTest::Blank() {
    BoardCfg& b = cfg();
    const std::string model = TrimStr(b.Model);
    // Just the TAG boards ask for a course here; an ALGE or DLINE board with several boards is
    // sent its blank line as course 1.
    if ((model == "HL980" || model == "HL970") && b.CourseBoards >= 2) {
        const int course = askCourse();
        if (course == 0) return;
        putTagCourseAddress(b, course);
        boards_.BoardsOn = 1;
        send(course, "", "", "   ");
    } else {
        boards_.BoardsOn = 1;
        send(1, "", "", "  ");
    }
    boards_.BoardsOn = 0;
}

void BoardTest::Done(bool todDisplayOn) {
    boards_.BoardsOn = 1;
    send(1, "", "", "  ");
    // The switch goes off before the RTNM case below may turn it on again, and BoardTestActive
    // falls last, so the closing blank line still goes out as part of the test.
    boards_.BoardsOn = 0;
    // An RTNM board tested from the main menu goes back to the time of day.
    if (cfg().Model.find("RTNM") != std::string::npos && !fromChoiceForm_ && todDisplayOn) boards_.BoardsOn = 1;
    boards_.BoardTestActive = 0;
}

}  // namespace vexal
