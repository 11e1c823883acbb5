#pragma once
// frmDisplayTest (and its twin for the 2nd board): the board test window
// over BoardTest. A bib and a time are typed and sent, the board can be
// blanked, and Done, or the window's X, ends the test and closes the window
// (Escape does not).

#include <QDialog>

class QLabel;
class QPushButton;

namespace vexal {

class BoardTest;
class EntryField;
class Texts;

class frmDisplayTest : public QDialog {
    Q_OBJECT
public:
    // The test must be loaded (BoardTest::Load) before. todDisplayOn: the
    // main menu's time-of-day display was on when the test began; Done
    // hands the board back to it.
    frmDisplayTest(BoardTest& test, const Texts& texts, bool todDisplayOn, QWidget* parent = nullptr);

    EntryField* txtDsp(int n) const { return fields_[n]; }
    QPushButton* cmdSend() const { return send_; }
    QPushButton* cmdBlank() const { return blank_; }
    QPushButton* cmdExit() const { return done_; }

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    void enterIn(int n);
    // Done: the board is blanked and switched off as the test leaves it,
    // and the window closes.
    void finish();

    BoardTest& test_;
    const bool todDisplayOn_;
    EntryField* fields_[3] = {};
    QPushButton* send_ = nullptr;
    QPushButton* blank_ = nullptr;
    QPushButton* done_ = nullptr;
};

}  // namespace vexal
