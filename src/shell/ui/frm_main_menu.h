#pragma once
// The main menu: the child window of the main window in which the operator
// works between races. Its clock label, the time-of-day button, the menus
// that lead through the workflow steps and the function keys F1..F10.

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "shell/menu_steps.h"

class QAction;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;

namespace vexal {

class App;

class frmMainMenu : public QWidget {
    Q_OBJECT
public:
    // guard runs a call into the App, ending the program when the operator aborts.
    frmMainMenu(App& app, std::function<void(const std::function<void()>&)> guard, QWidget* parent = nullptr);
    ~frmMainMenu() override;

    // Puts the menu's entries into the main window's menu bar.
    void installMenus(QMenuBar* bar);
    void ApplyMenuState(const MenuSteps& steps);
    // The 100 ms clock tick (also run by tests).
    void clockTick();
    // A key pressed in the menu or in the main window around it; true when it was a command.
    bool handleKey(QKeyEvent* event);

    QLabel* SyncTimer = nullptr;
    QPushButton* cmdTOD = nullptr;
    QListWidget* lstArea = nullptr;
    QTimer* Timer1 = nullptr;

    QMenu* mnuPop = nullptr;
    std::array<QAction*, 11> mnuFunc{};   // 1..10
    std::array<QAction*, 6> mnuConfig{};  // 0..5 (2 is a separator)
    QMenu* mnuFile = nullptr;
    QMenu* mnuCfg = nullptr;
    QAction* mnuViewLog = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString text(int id) const;
    void run(const std::function<void()>& call) { guard_(call); }
    void buildMenus();
    // The device entries shared by the pop-up and the Configure Race menu;
    // fromPopUp tells the copies apart where they differ.
    void addDeviceMenus(QMenu* parent, bool fromPopUp);
    void keyCommand(int textId, bool throughKeyNames);

    App& app_;
    const std::function<void(const std::function<void()>&)> guard_;
    QPointer<QMenuBar> bar_;
};

}  // namespace vexal
