#pragma once
// A panel of big buttons (the race choice's frmRaces, or any panel the core
// describes): a white child window with the panel centred on it; a button,
// its menu entry or Esc (the exit button) hands the button's number to the
// core, which does the work. Closing the window only hides it.

#include <QWidget>
#include <functional>
#include <map>

#include "shell/choice_panel.h"

class QAction;
class QFrame;
class QGroupBox;
class QMenu;
class QPushButton;

namespace vexal {

class RaceChooser;

class ChoicePanelForm : public QWidget {
    Q_OBJECT
public:
    ChoicePanelForm(ChoicePanel model, std::function<void(int button)> onButton, QWidget* parent = nullptr);

    // Shows another caption set.
    void setModel(const ChoicePanel& model);
    const ChoicePanel& model() const { return model_; }

    QPushButton* button(int index) const;
    QFrame* Picture1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    // The panel's menu: one entry per button, a separator, then the exit.
    QMenu* menu = nullptr;

    // Presses button i as a click, a menu entry or a key would.
    void press(int i);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void place();

    ChoicePanel model_;
    const std::function<void(int)> onButton_;
    std::map<int, QPushButton*> buttons_;
    std::map<int, QAction*> actions_;
    // Pixels the buttons, frame and panel are widened by to fit the captions.
    int extra_ = 0;
};

// frmRaces: its buttons run the race choice.
class frmRaces : public ChoicePanelForm {
    Q_OBJECT
public:
    frmRaces(const Texts& texts, RaceChooser& chooser, QWidget* parent = nullptr);
};

}  // namespace vexal
