#pragma once
// frmDisplays (and its twin frmMatrixes): the menu screen of one scoreboard.
// Each button passes its entry's text to the board set-up, which sets the
// board up, tests it or leaves the menu; the frame caption names the board's
// model. Escape leaves the menu like its exit button.

#include <QWidget>

class QGroupBox;
class QPushButton;

namespace vexal {

class BoardSetup;
class Texts;
struct BoardCfg;

class frmDisplays : public QWidget {
    Q_OBJECT
public:
    // board: 1 the 1st display board, 2 the 2nd.
    frmDisplays(BoardSetup& setup, const BoardCfg& record, int board, const Texts& texts, QWidget* parent = nullptr);

    // The button of an entry index (1..10 the models, 26..29 the fixed entries).
    QPushButton* cmdFunc(int index) const;
    QString frameCaption() const;
    void setFrameCaption(const QString& caption);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int index);

    BoardSetup& setup_;
    const Texts& texts_;
    int board_;
    QGroupBox* frame_ = nullptr;
    QPushButton* buttons_[30] = {};
};

}  // namespace vexal
