#pragma once
// The ladder screen frmLDRMenu: one ladder (Ladies or Mens) as a bracket of
// 16 heat buttons, the Process Round buttons, the print buttons, the heat
// entry panel with its result pop-up, and the finish order once the ladder is
// complete. The form only shows the SkiCross state and hands every click to
// it; the heat-pair view frmHeats is shown while the right button is held on
// a heat.

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <map>

#include "common/texts.h"
#include "skicross/ski_cross.h"

class QMenu;
class QMenuBar;
class QTextEdit;
class QFrame;

namespace vexal {

// The heat-pair view: the upper heat in rows 1-4, the lower in rows 5-8.
class frmHeats : public QDialog {
    Q_OBJECT
public:
    frmHeats(SkiCross& sx, const Texts& texts, int top, int bottom, QWidget* parent = nullptr);
    QLabel* cell(int row, int column) const;  // row 1..8, column 1..7 (rank .. status)

private:
    std::map<std::pair<int, int>, QLabel*> cells_;
};

// Runs a command of the ladder screen under the program's abort handling
// (the main window's guard).
class CommandGuard {
public:
    virtual ~CommandGuard() = default;
    virtual void guard(const std::function<void()>& call) = 0;
};

class frmLDRMenu : public QWidget {
    Q_OBJECT
public:
    frmLDRMenu(SkiCross& sx, const Texts& texts, CommandGuard& guard, QWidget* parent = nullptr);

signals:
    // "Exit Ladder Processing", once the core has left the ladder; sent under
    // the guard.
    void exitLadderChosen();
    // "Exit Vexal".
    void exitProgramChosen();

public:
    // Controls, by their names.
    QPushButton* Heat(int i) const { return heats_[static_cast<size_t>(i)]; }
    QPushButton* cmdProc(int i) const { return proc_[static_cast<size_t>(i)]; }
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdPrintFinOrd = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lbl_Entry = nullptr;
    QLabel* LdrsLbl1 = nullptr;
    QTextEdit* lstFinOrd = nullptr;
    QWidget* Picture1 = nullptr;
    QFrame* LdrEntryFrame(int i) const { return frames_[static_cast<size_t>(i)]; }
    QLabel* rowLabel(int row, int column) const;  // column 1 rank, 2 bib, 3 name, 4 pos, 5 stat
    QLabel* heading(int column) const { return headings_[static_cast<size_t>(column)]; }  // the same columns
    QMenu* mnuResults = nullptr;
    QMenuBar* menuBar = nullptr;
    // Menu actions by text id (7016, 7017, 7035..7038, 7127, 2410).
    QAction* action(int textId) const { return actions_.at(textId); }
    frmHeats* heatPairView() const { return pairView_; }

    // The result commands of the pop-up, as its items run them.
    void chooseRow(int row);
    void resultCommand(const std::string& kind, int place, bool closest);
    void clearRow();
    // Brings every control in line with the state of the core.
    void refresh();
    // Runs a command of the core; a failure is told to the operator and the
    // screen stays usable.
    void run(const std::function<void()>& command);

    void heatPressed(int index, bool right);
    void heatReleased(bool right);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The screen's own menu stands in place of the main window's while the
    // screen is up: one "File" menu, not two.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void place(QWidget* w, int left, int top, int width, int height);
    void buildMenus();
    void buildResultsMenu();

    SkiCross& sx_;
    const Texts& texts_;
    CommandGuard& guard_;
    QPointer<QWidget> hiddenBar_;  // the main window's menu bar, hidden while the screen is up
    QWidget* canvas_ = nullptr;
    std::array<QPushButton*, 17> heats_{};
    std::array<QPushButton*, 5> proc_{};
    std::array<QFrame*, 3> frames_{};
    std::array<std::array<QLabel*, 6>, 7> rows_{};  // [row 1..6][column 1..5]
    std::array<QLabel*, 7> rowColour_{};
    std::map<int, QAction*> actions_;
    std::map<QWidget*, QRect> design_;
    std::array<QLabel*, 6> headings_{};
    // Controls whose caption is fitted to their size: the caption and its
    // design point size.
    std::map<QWidget*, std::pair<QString, double>> captions_;
    // The heat-pair view while it is up; it closes itself (Esc) as well as
    // on the button's release, and is gone then.
    QPointer<frmHeats> pairView_;
};

}  // namespace vexal
