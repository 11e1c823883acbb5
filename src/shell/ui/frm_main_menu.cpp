/*
 * Builds the main menu form with its clock label, time-of-day button, plan list, right-button
 * pop-up and menu-bar menus, and turns clicks, keys and clock ticks into App calls passed through
 * run. Menu captions start as text numbers, so the menus are built before TranslateForm puts the
 * words in. The main window then places the form, has installMenus fill its bar and passes the
 * current steps to ApplyMenuState. From then on a 100 ms timer refreshes the clock and the
 * button's visibility, while resizing rescales the fonts here and on two of the main window's
 * bars.
 */
#include "shell/ui/frm_main_menu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "common/text_routines.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"
#include "shell/app.h"
#include "shell/main_window_layout.h"
#include "shell/ui/frm_main.h"

namespace vexal {

namespace {
// A caption as designed: the text's number, which TranslateForm replaces.
QString caption(int id) {
    return QString::number(id);
}
}  // namespace

frmMainMenu::frmMainMenu(App& app, std::function<void(const std::function<void()>&)> guard, QWidget* parent)
    : QWidget(parent), app_(app), guard_(std::move(guard)) {
    setObjectName("frmMainMenu");
    // The form's background is the window background, not the frame's workspace.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    QFont f("MS Sans Serif");
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);

    SyncTimer = new QLabel(this);
    // Plain text keeps QLabel from reading markup into the clock string it is given.
    SyncTimer->setTextFormat(Qt::PlainText);
    SyncTimer->setObjectName("SyncTimer");
    SyncTimer->setAlignment(Qt::AlignCenter);
    QFont clockFont = font();
    clockFont.setItalic(true);
    SyncTimer->setFont(clockFont);

    cmdTOD = new QPushButton("Display On", this);
    cmdTOD->setObjectName("cmdTOD");
    cmdTOD->hide();
    // TodButtonClick returns the button's next caption. If it throws, setText is not reached and
    // the old caption stays.
    connect(cmdTOD, &QPushButton::clicked, this,
            [this] { run([this] { cmdTOD->setText(QString::fromStdString(app_.TodButtonClick())); }); });

    lstArea = new QListWidget(this);
    lstArea->setObjectName("lstArea");
    lstArea->hide();

    buildMenus();
    // Must follow buildMenus: an entry added after this call would go on showing its number.
    TranslateForm(this, app_.texts, "Form");

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &frmMainMenu::clockTick);
    // The first tick comes only once the event loop runs, so the clock label stays empty until
    // then.
    Timer1->start();
    // The time-of-day button answers Enter once Tab has brought the
    // keyboard to it, as every form's buttons do.
    new FormKeys(*this);
}

frmMainMenu::~frmMainMenu() {
    // Only the menu's own entries leave the bar: the menu goes after its
    // unloading, when a panel or the ladder screen may have put its own there.
    if (!bar_) return;
    // The menus are children of this form and are deleted only after this body, so their actions
    // are still valid here. Removing an action the bar no longer holds does nothing.
    bar_->removeAction(mnuFile->menuAction());
    bar_->removeAction(mnuCfg->menuAction());
    bar_->removeAction(mnuViewLog);
}

QString frmMainMenu::text(int id) const {
    return QString::fromStdString(app_.texts.ResText(id));
}

// Sends a command by its caption text, not its number. The function keys go through
// CommandFromKey, Esc and the menu entries straight to DoMenuCommand. The closure holds the
// caption by reference, so it has to run before this method returns and must not be queued.
void frmMainMenu::keyCommand(int textId, bool throughKeyNames) {
    std::string caption = app_.hotKeyFree(textId);
    run([&] {
        if (throughKeyNames)
            app_.CommandFromKey(caption);
        else
            app_.DoMenuCommand(caption);
    });
}

void frmMainMenu::buildMenus() {
    // The pop-up of the right mouse button: the ten steps, with the race
    // entries under the first and the device choices under the second.
    mnuPop = new QMenu(caption(2412), this);
    // mnuFunc is indexed by step number from 1, which lets ApplyMenuState pair each action with
    // steps[n].
    for (int n = 1; n <= MenuStepCount; ++n) {
        if (n == 1) {
            QMenu* races = mnuPop->addMenu(caption(2401));
            for (int k = 1; k <= 2; ++k)
                races->addAction(caption(2300 + k), this, [this, k] { run([&] { app_.RaceEntry(k); }); });
            // Keeping the submenu's own action means that disabling the step closes the whole
            // submenu.
            mnuFunc[1] = races->menuAction();
        } else if (n == 2) {
            QMenu* devices = mnuPop->addMenu(caption(2402));
            addDeviceMenus(devices, true);
            mnuFunc[2] = devices->menuAction();
        } else {
            // The entry shows the translated caption, but the command text is fetched again at
            // each click.
            mnuFunc[static_cast<std::size_t>(n)] = mnuPop->addAction(caption(menuStepTextId(n)), this, [this, n] {
                std::string caption = app_.hotKeyFree(menuStepTextId(n));
                run([&] { app_.DoMenuCommand(caption); });
            });
        }
    }

    mnuFile = new QMenu(caption(1004), this);
    for (int k = 1; k <= 2; ++k)
        mnuFile->addAction(caption(2300 + k), this, [this, k] { run([&] { app_.RaceEntry(k); }); });
    mnuFile->addSeparator();
    mnuFile->addAction(caption(2410), this, [this] { keyCommand(2410, false); });

    mnuCfg = new QMenu(caption(1005), this);
    mnuConfig[0] = mnuCfg->addAction(caption(2400), this, [this] { run([&] { app_.EditRaceParametersEntry(); }); });
    QMenu* devices = mnuCfg->addMenu(caption(2402));
    addDeviceMenus(devices, false);
    mnuConfig[1] = devices->menuAction();
    mnuConfig[2] = mnuCfg->addSeparator();
    // Here slot, step and text number run together: n = 3 is slot 3, step 3 and text 2403.
    for (int n = 3; n <= 5; ++n)
        mnuConfig[static_cast<std::size_t>(n)] =
            mnuCfg->addAction(caption(2400 + n), this, [this, n] { keyCommand(2400 + n, false); });

    mnuViewLog = new QAction(caption(1092), this);
    connect(mnuViewLog, &QAction::triggered, this, [this] { run([&] { app_.ViewLogEntry(); }); });
}

// Called once for the pop-up and once for the configuration menu, as each needs its own entries.
// The numbers serve both as caption and as the argument that tells the App which device was
// picked, so they can't be renumbered for the texts alone: the timers run from 2441 (n = 1) to
// 2455 (n = 15).
void frmMainMenu::addDeviceMenus(QMenu* parent, bool fromPopUp) {
    QMenu* timers = parent->addMenu(caption(2421));
    for (int n = 1; n <= 15; ++n)
        timers->addAction(caption(2440 + n), this, [this, n] { run([&] { app_.TimerEntry(2440 + n); }); });
    timers->addSeparator();
    timers->addAction(caption(2467), this, [this] { run([&] { app_.TimerEntry(2467); }); });
    timers->addSeparator();
    timers->addAction(caption(2468), this, [this] { run([&] { app_.TimerTestEntry(); }); });

    QMenu* displays = parent->addMenu(caption(2422));
    for (int n = 1; n <= 9; ++n)
        displays->addAction(caption(2340 + n), this, [this, n] { run([&] { app_.DisplayEntry(2340 + n); }); });
    displays->addSeparator();
    displays->addAction(caption(2366), this, [this] { run([&] { app_.OtherDisplayEntry(); }); });
    displays->addSeparator();
    displays->addAction(caption(2367), this, [this] { run([&] { app_.NoDisplayEntry(); }); });
    displays->addSeparator();
    displays->addAction(caption(2368), this, [this] { run([&] { app_.DisplayTestEntry(); }); });

    QMenu* matrixes = parent->addMenu(caption(2423));
    for (int n = 1; n <= 8; ++n)
        matrixes->addAction(caption(1940 + n), this, [this, n] { run([&] { app_.MatrixEntry(1940 + n); }); });
    matrixes->addSeparator();
    matrixes->addAction(caption(1966), this, [this] { run([&] { app_.OtherMatrixEntry(); }); });
    matrixes->addSeparator();
    // The one entry that tells the App which of the two menus it was chosen from.
    matrixes->addAction(caption(1967), this, [this, fromPopUp] { run([&] { app_.NoMatrixEntry(fromPopUp); }); });
    matrixes->addSeparator();
    matrixes->addAction(caption(1968), this, [this] { run([&] { app_.MatrixTestEntry(); }); });
}

void frmMainMenu::installMenus(QMenuBar* bar) {
    bar_ = bar;
    // Drops whatever a panel had put in the bar. The bar does not own the menus added next; they
    // stay children of this form.
    bar->clear();
    bar->addMenu(mnuFile);
    bar->addMenu(mnuCfg);
    bar->addAction(mnuViewLog);
}

void frmMainMenu::ApplyMenuState(const MenuSteps& steps) {
    for (int n = 1; n <= MenuStepCount; ++n)
        if (QAction* a = mnuFunc[static_cast<std::size_t>(n)]) a->setEnabled(steps[n]);
    for (int n : {1, 3, 4, 5})
        if (QAction* a = mnuConfig[static_cast<std::size_t>(n)]) a->setEnabled(steps[n]);
    // With this step off the whole configuration menu is shut, whatever the state of its single
    // entries.
    mnuCfg->menuAction()->setEnabled(steps[StepChooseDevices]);
    mnuViewLog->setEnabled(steps[StepChooseDevices]);
}

void frmMainMenu::clockTick() {
    run([&] {
        SyncTimer->setText(QString::fromStdString(app_.MenuClockTick()));
        bool todBoard = app_.firstBoardShowsTimeOfDay();
        // Checked on every tick, so the button appears or goes within about a tenth of a second of
        // the board's change.
        cmdTOD->setVisible(todBoard);
    });
}

void frmMainMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    double tpp = 1440.0 / logicalDpiY();
    // The scale comes from the top-level window's height in twips, not this form's: at 96 dpi a
    // pixel is 15 twips, so 600 pixels give 9000.
    double f = FormScaleFactor(window()->height() * tpp);
    QFont clockFont = SyncTimer->font();
    // Always scaled from the base size of 8, never from the current font, so repeated resizes
    // don't add up.
    clockFont.setPointSizeF(8 * f);
    SyncTimer->setFont(clockFont);
    // The height is read after the new font is set; the button below is placed by it.
    int h = SyncTimer->sizeHint().height() + 4;
    SyncTimer->setGeometry(0, 0, width(), h);
    lstArea->setGeometry(width() / 10, height() / 10, width() * 8 / 10, height() * 8 / 10);
    QFont buttonFont = cmdTOD->font();
    buttonFont.setPointSizeF(8 * f);
    cmdTOD->setFont(buttonFont);
    // A fifth of the width, centred under the clock: a 1000 pixel form gives a 200 pixel button at
    // x = 400.
    int w = width() / 5;
    cmdTOD->setGeometry((width() - w) / 2, h, w, cmdTOD->sizeHint().height());
    // A hidden button, or one with no board on, goes back to its starting caption; otherwise the
    // caption from the last click is kept.
    if (!cmdTOD->isVisible() || app_.boards.BoardsOn == 0) cmdTOD->setText(text(2380));
    // The function-key bars of the main window scale with it too.
    if (auto* main = qobject_cast<frmMain*>(window())) {
        QFont barFont = main->StatusBar(0)->font();
        barFont.setPointSizeF(8 * f);
        main->StatusBar(0)->setPanelFont(barFont);
        main->StatusBar(1)->setPanelFont(barFont);
    }
}

void frmMainMenu::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The program's gates and name, faint, in the middle of the empty menu.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = palette().color(QPalette::Mid);
    ink.setAlpha(90);
    // A quarter of the shorter side. Below 160 pixels this gives less than 40 and nothing is
    // drawn.
    int size = std::min(width(), height()) / 4;
    if (size < 40) return;
    QRectF area((width() - size * 2) / 2.0, (height() - size) / 2.0, size * 2, size);
    // Draws two poles with a square cloth between them, x being the left pole.
    auto gate = [&](QColor colour, double x) {
        colour.setAlpha(60);
        p.setPen(QPen(ink, size * 0.03));
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.top() + size * 0.6));
        p.drawLine(QPointF(x + size * 0.25, area.top()), QPointF(x + size * 0.25, area.top() + size * 0.6));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(QRectF(x, area.top() + size * 0.05, size * 0.25, size * 0.25));
    };
    // The offsets mirror each other about the centre: the left gate spans -0.4 to -0.15 of size,
    // the right one 0.15 to 0.4.
    gate(QColor(0x30, 0x60, 0xd0), area.center().x() - size * 0.4);
    gate(QColor(0xd0, 0x30, 0x30), area.center().x() + size * 0.15);
    QFont title("Arial");
    title.setBold(true);
    title.setPixelSize(std::max(12, size / 4));
    p.setFont(title);
    p.setPen(ink);
    // The name starts at 0.65 of the height, just below the poles, which end at 0.6.
    p.drawText(QRectF(area.left(), area.top() + size * 0.65, area.width(), size * 0.35), Qt::AlignCenter,
               QString::fromStdString(app_.state.ProgramTitle));
}

// Returns true if the key was used. Both this form's keyPressEvent and the main window's call it,
// so the keys work whichever has the focus. Esc is tested before the modifiers and therefore works
// with Shift, Ctrl or Alt held too.
bool frmMainMenu::handleKey(QKeyEvent* event) {
    // Esc leaves the program; F1..F10 without Shift, Ctrl or Alt run the steps.
    if (event->key() == Qt::Key_Escape) {
        keyCommand(menuStepTextId(StepExit), false);
        return true;
    }
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    // F1 gives 1 and F10 gives 10; letters and digits have codes below F1, come out under 1 and
    // are refused.
    int n = event->key() - Qt::Key_F1 + 1;
    if (n < 1 || n > MenuStepCount) return false;
    keyCommand(menuStepTextId(n), true);
    return true;
}

void frmMainMenu::keyPressEvent(QKeyEvent* event) {
    // A used key must stay accepted, or it would travel on to the main window, which would call
    // handleKey again.
    if (handleKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void frmMainMenu::contextMenuEvent(QContextMenuEvent* event) {
    // popup returns at once; the chosen entry runs later through its own connection.
    if (mnuPop->isEnabled()) mnuPop->popup(event->globalPos());
}

}  // namespace vexal
