#pragma once
// The main window: the MDI frame that holds the main menu, the timing screen
// and the other child forms, with the five clickable status bars along its
// bottom edge (the function keys and step captions in menu mode, the timing
// keys with their two words in timing mode). It is the core's ShellView.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

#include "shell/shell_view.h"
#include "shell/ui/frm_splash.h"
#include "shell/ui/status_panel_row.h"

class QMdiArea;
#include <QMdiSubWindow>

namespace vexal {

class App;
class frmMainMenu;

class frmMain : public QMainWindow, public ShellView {
    Q_OBJECT
public:
    // app: the App the window shows. The program builds the window before the
    // App, which is made with it: the constructor only keeps the reference.
    explicit frmMain(App& app, QWidget* parent = nullptr);
    ~frmMain() override;

    // ShellView
    void showSplash(const SplashInfo& info) override;
    void pauseMs(int ms) override;
    void showMainWindow() override;
    void applyMenuState(const MenuSteps& steps) override;
    void setMainCaption(const std::string& caption) override;
    void loadMainMenu() override;
    void unloadMainMenu() override;
    void showMenuBars(bool visible) override;
    void showTimingBars(bool visible) override;
    void focusMainWindow() override;
    void closeMainWindow() override;
    void showPlanList(const std::vector<std::string>& lines) override;
    void hidePlanList() override;

    // StatusBar0 .. StatusBar4.
    StatusPanelRow* StatusBar(int k) const { return bars_[static_cast<std::size_t>(k)]; }
    QMdiArea* mdiArea() const { return mdi_; }
    frmMainMenu* mainMenu() const;
    frmSplash* splash() const { return splash_; }

    // Shows a form in the main menu's place (a choice panel), maximised; it
    // goes when the main menu comes back or another panel is shown.
    void showPanel(QWidget* panel);
    void closePanel() override;
    QWidget* panel() const { return panelWindow_ ? panelWindow_->widget() : nullptr; }

    // Runs a call into the App; when the operator aborts in an error box the
    // program ends without further questions.
    void guard(const std::function<void()>& call);
    void LabelPanelKeys(StatusPanelRow* bar, StatusPanelRow::Bevel bevel);
    void LabelTimingKeys(StatusPanelRow* bar, StatusPanelRow::Bevel bevel);

signals:
    // Sent once when the program is to end: 1 after an abort (the window
    // then closes without its questions), 0 when the window closed after
    // them. main() ends the event loop with the code.
    void programEnding(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onPanelClicked(int bar, const QString& text);
    QString text(int id) const;

    App& app_;
    QMdiArea* mdi_ = nullptr;
    std::array<StatusPanelRow*, 5> bars_{};
    QPointer<frmSplash> splash_;
    QPointer<QMdiSubWindow> menuWindow_;
    QPointer<QMdiSubWindow> panelWindow_;
    bool loaded_ = false;
    bool ending_ = false;
};

}  // namespace vexal
