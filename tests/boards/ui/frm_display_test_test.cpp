// The board test window: the operator types a bib and a time, Enter moves
// on to Send, Send puts the line on the board, an empty bib is refused and
// Done blanks the board and closes the window.

#include "boards/ui/frm_display_test.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <set>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "boards/board_models.h"
#include "boards/board_test.h"
#include "boards/scripted_board_hooks.h"
#include "platform/qt_ui_entry_field.h"
#include "support/board_hooks.h"
#include "support/memory_settings.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support_qt/qt_app.h"

namespace vexal {
namespace {

// The boards' ports as the test sees them: every line sent, per board.
class KeptLinks : public BoardLinks {
public:
    std::vector<std::string> sent;
    void open(int, const std::string&) override {}
    void send(int board, const std::string& text, bool) override {
        if (board == 1) sent.push_back(text);
    }
    void close(int) override {}
    int commsError() const override { return 0; }
    void setCommsError(int) override {}
};

// The test window of an ALGE board without racers, shown.
class FrmDisplayTest : public ::testing::Test {
protected:
    FrmDisplayTest() {
        test::testQtApp("test_boards_ui");
        texts.LoadButtonTexts();
        boards.DspBoard = test::listedBoard("ALGE ");
        refreshDerivedFields(boards.DspBoard);
        boards.MtxBoard.Model = "NONE ";
        driver =
            std::make_unique<BoardDriver>(clock, boxes, boards, race, links, boardHooks);
        tester = std::make_unique<BoardTest>(boards, *driver, boxes, timerPort, header);
        tester->Load(1, true);
        form = std::make_unique<frmDisplayTest>(*tester, texts, false);
        form->show();
    }

    test::ScriptedUi ui;
    test::MemorySettings store;
    Texts texts{ui, store};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    test::ScriptedClock clock;
    test::BoardHooks boardHooks{clock};
    RaceSettings settings;
    BoardSettings boards;
    test::NoRacers race;
    KeptLinks links;
    const std::string timerPort = "COM1";
    test::ScriptedRaceHeader header;
    std::unique_ptr<BoardDriver> driver;
    std::unique_ptr<BoardTest> tester;
    std::unique_ptr<frmDisplayTest> form;
};

TEST_F(FrmDisplayTest, TheOperatorSendsATestLineAndDoneBlanksTheBoard) {
    EXPECT_EQ(form->windowTitle(), "Display Test");
    EXPECT_FALSE(form->txtDsp(2)->isVisible()) << "an ALGE board without addresses has no thumb wheel";

    form->cmdSend()->click();
    EXPECT_EQ(ui.lastBoxText(), "Entry can not be Blank");
    EXPECT_TRUE(links.sent.empty());

    form->txtDsp(0)->setText("12");
    form->txtDsp(1)->setText("1:02.34");
    test::pressKey(form->txtDsp(1), Qt::Key_Return);
    form->cmdSend()->click();
    ASSERT_EQ(links.sent.size(), 1u);
    EXPECT_EQ(links.sent[0].substr(0, 19), "012         1:02.34");
    EXPECT_EQ(boards.BoardsOn, 0);

    form->cmdExit()->click();
    EXPECT_EQ(links.sent.size(), 2u) << "Done blanks the board";
    EXPECT_EQ(links.sent[1].find("1:02.34"), std::string::npos);
    EXPECT_EQ(boards.BoardTestActive, 0);
    EXPECT_FALSE(form->isVisible());
}

// The bib and time fields keep the key rules of the program's entry fields:
// a letter in the bib beeps twice, seconds above 59 show the format message
// with the time's picture, and Enter in the bib moves on to the time.
TEST_F(FrmDisplayTest, TheFieldsRefuseWhatTheirFormatsRefuse) {
    auto* bib = form->txtDsp(0);
    auto* time = form->txtDsp(1);
    bib->setFocus();
    for (char c : std::string("1x2345")) test::pressKey(bib, 0, Qt::NoModifier, QString(QChar(c)));
    EXPECT_EQ(bib->text().toStdString(), "123") << "three digits at most, no letter";
    EXPECT_EQ(ui.ofKind("beep").size(), 2u);
    test::pressKey(bib, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), time) << "Enter in the bib moves on to the time";

    for (char c : std::string("1:60")) test::pressKey(time, 0, Qt::NoModifier, QString(QChar(c)));
    EXPECT_EQ(time->text().toStdString(), "1:6");
    const auto plain = ui.ofKind("plain");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "Entry Error- Field Format is MM:SS.##");
    // Esc leaves the window open: only Done closes it.
    test::pressKey(time, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
}

// Which boards ask the operator for the course: a TAG or D-LINE/ALGE board
// with a board for each course asks on Send; only the TAG board takes the
// course's board value into column 2 of its template, and only the TAG board
// is asked again on Blank. A board for both courses is never asked.
struct CourseCase {
    std::string model;
    int courseBoards;
    int answer;  // 1 Blue, 2 Red, 0 closed without an answer
    bool sendAsks;
    bool sent;
    std::string lineStart;  // what the sent line starts with, "" to skip
    bool templateTakesAddress;
    bool blankAsks;
};

class FrmDisplayTestCourses : public FrmDisplayTest, public ::testing::WithParamInterface<CourseCase> {};

TEST_P(FrmDisplayTestCourses, SendAndBlankAskTheCourseOfABoardForEachCourse) {
    const CourseCase& c = GetParam();
    form.reset();
    boards.DspBoard = test::listedBoard(c.model);
    // One board value is one board for both courses; two are a board each.
    boards.DspBoard.BoardAddr[1] = "4";
    boards.DspBoard.BoardAddr[2] = c.courseBoards == 2 ? "5" : "";
    if (c.model == "DLINE") boards.DspBoard.Template = "J" + boards.DspBoard.Template;
    refreshDerivedFields(boards.DspBoard);
    ASSERT_EQ(boards.DspBoard.CourseBoards, c.courseBoards);
    const std::string templ = boards.DspBoard.Template;
    tester->Load(1, true);
    form = std::make_unique<frmDisplayTest>(*tester, texts, false);
    form->show();

    ui.buttonAnswers = {c.answer};
    form->txtDsp(0)->setText("12");
    form->txtDsp(1)->setText("1:02.34");
    form->cmdSend()->click();
    const auto asked = ui.ofKind("button");
    ASSERT_EQ(asked.size(), c.sendAsks ? 1u : 0u) << c.model;
    if (c.sendAsks) {
        EXPECT_EQ(asked[0].text, "Indicate which Course Display Board is being Tested");
        EXPECT_EQ(asked[0].buttons[0], "&Blue");
        EXPECT_EQ(asked[0].buttons[1], "&Red");
    }
    ASSERT_EQ(links.sent.size(), c.sent ? 1u : 0u) << c.model;
    if (c.sent && !c.lineStart.empty()) {
        EXPECT_EQ(links.sent[0].substr(0, c.lineStart.size()), c.lineStart);
    }
    std::string expected = templ;
    if (c.templateTakesAddress) expected[1] = c.answer == 2 ? '5' : '4';
    EXPECT_EQ(boards.DspBoard.Template, expected) << c.model;
    EXPECT_EQ(boards.BoardsOn, 0);
    EXPECT_EQ(form->focusWidget(), form->txtDsp(0));

    ui.shown.clear();
    links.sent.clear();
    ui.buttonAnswers = {c.answer};
    form->cmdBlank()->click();
    EXPECT_EQ(ui.ofKind("button").size(), c.blankAsks ? 1u : 0u) << c.model;
    EXPECT_EQ(boards.BoardsOn, 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, FrmDisplayTestCourses,
                         ::testing::Values(CourseCase{"HL980", 2, 2, true, true, "", true, true},
                                           CourseCase{"HL970", 2, 1, true, true, "", true, true},
                                           CourseCase{"HL980", 1, 2, false, true, "", false, false},
                                           CourseCase{"HL980", 2, 0, true, false, "", false, true},
                                           CourseCase{"DLINE", 2, 2, true, true, "5012", false, false},
                                           CourseCase{"DLINE", 2, 1, true, true, "4012", false, false},
                                           CourseCase{"DLINE", 1, 2, false, true, "", false, false},
                                           CourseCase{"DLINE", 2, 0, true, false, "", false, false},
                                           CourseCase{"ALGE ", 2, 2, true, true, "", false, false},
                                           CourseCase{"ALGEA", 2, 2, true, true, "", false, false},
                                           CourseCase{"RTNM ", 2, 2, false, true, "", false, false}));

// Done blanks the board and switches the boards off, except for an RTNM
// board tested from the main menu while the time of day is on the board.
// The window's X ends the test the same way.
struct DoneCase {
    std::string model;
    bool fromChoiceForm;
    bool todOn;
    int boardsOnAfter;
    bool byWindowX = false;
};

class FrmDisplayTestDone : public FrmDisplayTest, public ::testing::WithParamInterface<DoneCase> {};

TEST_P(FrmDisplayTestDone, DoneLeavesTheTimeOfDayOnOnlyForAnRtnmBoardFromTheMainMenu) {
    const DoneCase& c = GetParam();
    form.reset();
    boards.DspBoard = test::listedBoard(c.model);
    refreshDerivedFields(boards.DspBoard);
    tester->Load(1, c.fromChoiceForm);
    const bool tod = c.todOn;
    form = std::make_unique<frmDisplayTest>(*tester, texts, tod);
    form->show();
    if (c.byWindowX)
        form->close();
    else
        form->cmdExit()->click();
    EXPECT_EQ(links.sent.size(), 1u) << "Done blanks the board";
    EXPECT_EQ(boards.BoardsOn, c.boardsOnAfter);
    EXPECT_EQ(boards.BoardTestActive, 0);
    EXPECT_FALSE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Boards, FrmDisplayTestDone,
                         ::testing::Values(DoneCase{"RTNM ", false, true, 1}, DoneCase{"RTNM ", true, true, 0},
                                           DoneCase{"RTNM ", false, false, 0}, DoneCase{"ALGE ", false, true, 0},
                                           DoneCase{"RTNM ", false, true, 1, true},
                                           DoneCase{"ALGE ", false, true, 0, true}));

// Enter moves on from the time to Send only once bib and time are typed,
// otherwise back to the bib; an ALGEA board always goes on to the thumb
// wheel, and from there to Send only when all three are typed.
struct EnterCase {
    std::string model;
    std::string bib, time, wheel;
    int enterIn;  // field index
    int focusTo;  // field index, or 3 for Send
};

class FrmDisplayTestEnter : public FrmDisplayTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(FrmDisplayTestEnter, EnterMovesOnOnlyWhenTheEntriesAreTyped) {
    const EnterCase& c = GetParam();
    form.reset();
    boards.DspBoard = test::listedBoard(c.model);
    refreshDerivedFields(boards.DspBoard);
    tester->Load(1, true);
    form = std::make_unique<frmDisplayTest>(*tester, texts, false);
    form->show();
    form->txtDsp(0)->setText(QString::fromStdString(c.bib));
    form->txtDsp(1)->setText(QString::fromStdString(c.time));
    form->txtDsp(2)->setText(QString::fromStdString(c.wheel));
    form->txtDsp(c.enterIn)->setFocus();
    test::pressKey(form->txtDsp(c.enterIn), Qt::Key_Return);
    QWidget* want = c.focusTo == 3 ? static_cast<QWidget*>(form->cmdSend()) : form->txtDsp(c.focusTo);
    EXPECT_EQ(form->focusWidget(), want) << c.model << " bib '" << c.bib << "' time '" << c.time << "'";
    EXPECT_TRUE(links.sent.empty()) << "Enter sends nothing by itself";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FrmDisplayTestEnter,
    ::testing::Values(EnterCase{"ALGE ", "12", "1:02.34", "", 1, 3}, EnterCase{"ALGE ", "", "1:02.34", "", 1, 0},
                      EnterCase{"ALGE ", "12", "", "", 1, 0}, EnterCase{"DLINE", "12", "1:02.34", "", 1, 3},
                      EnterCase{"ALGEA", "12", "1:02.34", "", 1, 2}, EnterCase{"ALGEA", "", "", "", 1, 2},
                      EnterCase{"ALGEA", "12", "1:02.34", "3", 2, 3}, EnterCase{"ALGEA", "12", "1:02.34", "", 2, 0},
                      EnterCase{"ALGEA", "", "1:02.34", "3", 2, 0}, EnterCase{"ALGEA", "12", "", "3", 0, 1}));

// The 1st board's test starts from the board settings as saved in the race
// file; the 2nd board's test keeps the settings in memory and reads the 2nd
// board's own model.
TEST_F(FrmDisplayTest, OnlyTheFirstBoardsTestStartsFromTheSavedSettings) {
    const BoardCfg saved = boards.DspBoard;
    int& reloads = header.reloads;
    header.onReload = [&] { boards.DspBoard = saved; };
    boards.MtxBoard = test::listedBoard("ALGEA");
    refreshDerivedFields(boards.MtxBoard);
    struct Case {
        int board;
        bool reloaded;
        bool thumbWheel;
    };
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}}) {
        form.reset();
        reloads = 0;
        boards.DspBoard.Template = "BBB M:SS.DD changed in memory";
        tester->Load(c.board, true);
        EXPECT_EQ(reloads, c.reloaded ? 1 : 0) << "board " << c.board;
        EXPECT_EQ(boards.DspBoard.Template == saved.Template, c.reloaded) << "board " << c.board;
        EXPECT_EQ(boards.BoardTestActive, -1);
        form = std::make_unique<frmDisplayTest>(*tester, texts, false);
        form->show();
        EXPECT_EQ(form->txtDsp(2)->isVisible(), c.thumbWheel) << "board " << c.board;
    }
}

// What the operator reads in the window: the note, each field's label and
// its hint, the three buttons; the thumb wheel's label, field and hint show
// only on a board with a thumb wheel, the time's hint always. No two parts
// of the window cover each other.
TEST_F(FrmDisplayTest, TheWindowShowsItsTextsAndNoPartCoversAnother) {
    for (const bool wheel : {false, true}) {
        SCOPED_TRACE(wheel ? "ALGEA" : "ALGE ");
        form.reset();
        boards.DspBoard = test::listedBoard(wheel ? "ALGEA" : "ALGE ");
        refreshDerivedFields(boards.DspBoard);
        tester->Load(1, true);
        form = std::make_unique<frmDisplayTest>(*tester, texts, false);
        form->show();
        EXPECT_EQ(form->windowTitle(), "Display Test");

        std::set<std::string> labels;
        for (QLabel* l : form->findChildren<QLabel*>())
            if (l->isVisible()) labels.insert(l->text().toStdString());
        std::set<std::string> want = {"Note: Change Bib or Time before sending", "Bib #:", "Time:", "( mm:ss.dd )"};
        if (wheel) want.insert({"Thumb Wheel:", "( 1 - 10 )"});
        EXPECT_EQ(labels, want);
        EXPECT_EQ(form->cmdSend()->text(), "&Send");
        EXPECT_EQ(form->cmdBlank()->text(), "&Blank");
        EXPECT_EQ(form->cmdExit()->text(), "&Done");
        EXPECT_EQ(form->txtDsp(2)->isVisible(), wheel);

        std::vector<QWidget*> parts;
        for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) parts.push_back(w);
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(form->rect().contains(parts[i]->geometry())) << parts[i]->objectName().toStdString();
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                    << parts[i]->objectName().toStdString() << " / " << parts[j]->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace vexal
