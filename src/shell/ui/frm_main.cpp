#include "shell/ui/frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include "common/error_state.h"
#include "common/text_routines.h"
#include "platform/translate_form.h"
#include "shell/app.h"
#include "shell/main_window_layout.h"
#include "shell/queries.h"
#include "shell/ui/frm_choice_panels.h"
#include "shell/ui/frm_main_menu.h"
#include "shell/ui/frm_splash.h"

namespace vexal {

namespace {
// The menu a panel of another subsystem brings along for the menu bar.
QMenu* panelMenu(QWidget* panel) {
    return panel ? panel->findChild<QMenu*>(QStringLiteral("PanelMenu"), Qt::FindDirectChildrenOnly) : nullptr;
}

double twipsPerPixel(const QWidget* w) {
    double dpi = w->logicalDpiY();
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}
}  // namespace

frmMain::frmMain(App& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName("frmMain");
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdi_ = new QMdiArea(central);
    // The platform's application-workspace colour behind the child forms.
    mdi_->setBackground(palette().brush(QPalette::Dark));
    layout->addWidget(mdi_, 1);
    for (int k = 0; k < 5; ++k) {
        auto* bar = new StatusPanelRow(central);
        bar->setObjectName(QString("StatusBar%1").arg(k));
        connect(bar, &StatusPanelRow::panelClicked, this, [this, k](int, const QString& t) { onPanelClicked(k, t); });
        layout->addWidget(bar);
        bars_[static_cast<std::size_t>(k)] = bar;
    }
    for (int k = 2; k <= 4; ++k) StatusBar(k)->hide();
    setCentralWidget(central);
}

frmMain::~frmMain() = default;

QString frmMain::text(int id) const {
    return QString::fromStdString(app_.texts.ResText(id));
}

void frmMain::guard(const std::function<void()>& call) {
    if (ending_) return;
    try {
        call();
    } catch (const ProgramAborted&) {
        ending_ = true;
        emit programEnding(1);
    }
}

frmMainMenu* frmMain::mainMenu() const {
    return menuWindow_ ? qobject_cast<frmMainMenu*>(menuWindow_->widget()) : nullptr;
}

// ---- Start-up ----

void frmMain::showSplash(const SplashInfo& info) {
    splash_ = new frmSplash(info);
    splash_->setAttribute(Qt::WA_DeleteOnClose);
    splash_->placeOnScreen();
    splash_->show();
    // Paint it now: the start-up goes on without running the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmMain::pauseMs(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
}

void frmMain::showMainWindow() {
    if (loaded_) {
        // Shown early (an error before the operator first saw the program),
        // then again once the start-up is through: the splash shown in
        // between goes now, or it stays on top of everything.
        if (splash_) splash_->close();
        show();
        return;
    }
    loaded_ = true;
    setProperty(TextIdProperty, 1000);
    TranslateForm(this, app_.texts, "Form");
    setWindowTitle(QString::fromStdString(app_.state.ProgramTitle));
    StatusBar(0)->SetupPanels(10);
    StatusBar(1)->SetupPanels(10);
    for (int k = 2; k <= 4; ++k) StatusBar(k)->SetupPanels(16);

    double tpp = twipsPerPixel(this);
    const QScreen* s = screen();
    double screenTwips = s ? s->geometry().height() * tpp : 9000;
    WindowPlace place = mainWindowPlace(screenTwips);
    resize(static_cast<int>(place.width / tpp), static_cast<int>(place.height / tpp));
    move(static_cast<int>(place.left / tpp), static_cast<int>(place.top / tpp));

    LabelPanelKeys(StatusBar(0), StatusPanelRow::Bevel::Raised);
    LabelTimingKeys(StatusBar(2), StatusPanelRow::Bevel::Raised);
    for (int n = 1; n <= MenuStepCount; ++n)
        StatusBar(1)->SetStatusPanel(n, QString::fromStdString(app_.hotKeyFree(menuStepTextId(n))),
                                     StatusPanelRow::Bevel::Inset);
    const auto& panels = timingPanels();
    for (std::size_t k = 0; k < panels.size(); ++k) {
        int n = static_cast<int>(k) + 1;
        StatusBar(3)->SetStatusPanel(n, panels[k].upperWordId ? text(panels[k].upperWordId) : QString(),
                                     StatusPanelRow::Bevel::Inset);
        StatusBar(4)->SetStatusPanel(n, panels[k].lowerWordId ? text(panels[k].lowerWordId) : QString(),
                                     StatusPanelRow::Bevel::Inset);
    }
    app_.state.MenuActive = true;
    if (splash_) splash_->close();
    show();
    loadMainMenu();
}

void frmMain::LabelPanelKeys(StatusPanelRow* bar, StatusPanelRow::Bevel bevel) {
    for (int n = 1; n <= bar->panelCount(); ++n) bar->SetStatusPanel(n, QString("F%1").arg(n), bevel);
}

void frmMain::LabelTimingKeys(StatusPanelRow* bar, StatusPanelRow::Bevel bevel) {
    const auto& panels = timingPanels();
    for (std::size_t k = 0; k < panels.size(); ++k)
        bar->SetStatusPanel(static_cast<int>(k) + 1,
                            QString::fromUtf8(panels[k].keyName.data(), static_cast<int>(panels[k].keyName.size())),
                            bevel);
}

// ---- Menu state and modes ----

void frmMain::applyMenuState(const MenuSteps& steps) {
    for (int n = 1; n <= MenuStepCount; ++n) {
        StatusBar(0)->setPanelEnabled(n, steps[n]);
        StatusBar(1)->setPanelEnabled(n, steps[n]);
    }
    if (frmMainMenu* menu = mainMenu()) menu->ApplyMenuState(steps);
}

void frmMain::setMainCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void frmMain::showPanel(QWidget* panel) {
    closePanel();
    panelWindow_ = mdi_->addSubWindow(panel, Qt::FramelessWindowHint);
    panelWindow_->showMaximized();
    // The panel's own menu stands in the menu bar while the panel is up.
    if (auto* choice = qobject_cast<ChoicePanelForm*>(panel)) {
        menuBar()->clear();
        choice->menu->setTitle(choice->Frame1->title());
        menuBar()->addMenu(choice->menu);
    } else if (QMenu* own = panelMenu(panel)) {
        menuBar()->clear();
        menuBar()->addMenu(own);
    }
    panel->setFocus();
}

void frmMain::closePanel() {
    if (!panelWindow_) return;
    // The panel may be closing from inside one of its own button handlers.
    QMdiSubWindow* w = panelWindow_;
    panelWindow_ = nullptr;
    if (qobject_cast<ChoicePanelForm*>(w->widget()) || panelMenu(w->widget())) menuBar()->clear();
    w->hide();
    mdi_->removeSubWindow(w);
    w->deleteLater();
}

void frmMain::loadMainMenu() {
    closePanel();
    if (menuWindow_) return;
    auto* menu = new frmMainMenu(app_, [this](const std::function<void()>& call) { guard(call); });
    menuWindow_ = mdi_->addSubWindow(menu, Qt::FramelessWindowHint);
    menuWindow_->setAttribute(Qt::WA_DeleteOnClose);
    menu->installMenus(menuBar());
    menu->ApplyMenuState(app_.state.Steps);
    menuWindow_->showMaximized();
    // A form still open over the menu (the new race's parameters) stays in
    // front. The frame a form that closed itself left behind (the timer's
    // channels after Okay) is no open form: made active, it would take the
    // maximised place and leave the menu, its clock and its plan list at no
    // size.
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (w != menuWindow_ && w->isVisible() && w->widget() && !w->widget()->isHidden()) {
            w->raise();
            mdi_->setActiveSubWindow(w);
        }
}

void frmMain::unloadMainMenu() {
    if (!menuWindow_) return;
    QMdiSubWindow* w = menuWindow_;
    menuWindow_ = nullptr;
    // The menu may be going from inside one of its own entries (File, New
    // Race that ends on the ladder screen): it goes once that entry is over.
    // Until then the main window keeps it, hidden, so it never outlives the
    // window (its clock would tick into a window that is gone).
    w->hide();
    mdi_->removeSubWindow(w);
    w->setParent(this);
    w->hide();
    w->deleteLater();
    menuBar()->clear();
}

void frmMain::showMenuBars(bool visible) {
    StatusBar(0)->setVisible(visible);
    StatusBar(1)->setVisible(visible);
}

void frmMain::showTimingBars(bool visible) {
    if (visible) {
        // With intermediates F5 moves a racer down to the next section: its
        // panel reads "Move. Down" in place of "Over Take".
        const bool sections = app_.race.IntCount > 0;
        const auto& panels = timingPanels();
        for (std::size_t k = 0; k < panels.size(); ++k) {
            if (panels[k].keyName != "F5") continue;
            const int n = static_cast<int>(k) + 1;
            StatusBar(3)->SetStatusPanel(n, text(sections ? 4117 : 4108), StatusPanelRow::Bevel::Inset);
            StatusBar(4)->SetStatusPanel(n, text(sections ? 4217 : 4208), StatusPanelRow::Bevel::Inset);
        }
    }
    for (int k = 2; k <= 4; ++k) StatusBar(k)->setVisible(visible);
}

void frmMain::focusMainWindow() {
    activateWindow();
    setFocus();
}

void frmMain::closeMainWindow() {
    close();
}

void frmMain::showPlanList(const std::vector<std::string>& lines) {
    frmMainMenu* menu = mainMenu();
    if (!menu) return;
    menu->lstArea->clear();
    for (const auto& line : lines) menu->lstArea->addItem(QString::fromStdString(line));
    menu->lstArea->show();
    menu->lstArea->raise();
}

void frmMain::hidePlanList() {
    if (frmMainMenu* menu = mainMenu()) menu->lstArea->hide();
}

// ---- Events ----

void frmMain::onPanelClicked(int bar, const QString& panelText) {
    std::string key = panelText.toStdString();
    // The timing bars hand over "T" and the panel's text ("TF1", "TALT I", "TGate").
    if (bar >= 2) key = "T" + key;
    guard([&] { app_.CommandFromKey(key); });
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    bool allow = false;
    guard([&] { allow = app_.QueryUnload(); });
    if (ending_ || allow) {
        event->accept();
        unloadMainMenu();
        if (!ending_) emit programEnding(0);
    } else {
        event->ignore();
    }
}

void frmMain::keyPressEvent(QKeyEvent* event) {
    // The main menu takes the keys the main window gets while it is loaded.
    if (frmMainMenu* menu = mainMenu(); menu && menu->handleKey(event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The timing-key bars scale with the timing screen, to whole points.
    const double scale = FormScaleFactor(height() * twipsPerPixel(this));
    QFont timingFont = StatusBar(2)->font();
    timingFont.setPointSize(static_cast<int>(SafeVal(ScaledSizeText(8, static_cast<float>(scale)))));
    for (int k = 2; k <= 4; ++k) StatusBar(k)->setPanelFont(timingFont);
    for (auto* bar : bars_) bar->layoutPanels(width());
}

}  // namespace vexal
