// Pictures of the boxes for a person to look at: runs only when
// VEXAL_SHOTS_DIR names a folder, on a real display (xvfb-run):
//
//   export VEXAL_SHOTS_DIR=/tmp/shots QT_QPA_PLATFORM=xcb
//   xvfb-run -s "-screen 0 1280x800x24" build-asan/tests/test_common_ui --gtest_filter='Screenshot*'

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionTitleBar>
#include <filesystem>

#include "box_script.h"
#include "platform/folder_picker.h"
#include "platform/progress_window.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/sound_player.h"
#include "qt_test_helpers.h"
#include "support/progress_steps.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

// Draws each box over one main window and saves the result as a PNG. The calls that wait for an
// answer are photographed from inside: a step queued on the script beforehand gets the open
// dialog, saves it and clicks a button, which lets the core call return. The flash box, progress
// window and folder picker do not wait, so the test saves them itself and then closes them. Each
// picture passes through save, which lets pending events run here first and then paints the
// windows bottom to top with drawFramed.
void settle(int ms = 300) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A window as the desktop shows it: its content under a title bar and in a
// frame drawn by the style (a bare X server has no window manager to do it).
void drawFramed(QPainter& p, QWidget* w) {
    const QPixmap body = w->grab();
    const bool decorated = !(w->windowFlags() & Qt::FramelessWindowHint);
    if (!decorated) {
        p.drawPixmap(w->geometry().topLeft(), body);
        return;
    }
    QStyleOptionTitleBar bar;
    // initFrom fills the rectangle, palette and state from the widget, so it has to come before
    // the lines below that replace or extend them.
    bar.initFrom(w);
    bar.text = w->windowTitle();
    bar.titleBarFlags = w->windowFlags();
    bar.titleBarState = Qt::WindowActive;
    // Draws the bar as active whether or not the window really has the focus.
    bar.state |= QStyle::State_Active;
    bar.subControls = QStyle::SC_TitleBarLabel;
    if (w->windowFlags() & Qt::WindowCloseButtonHint) bar.subControls |= QStyle::SC_TitleBarCloseButton;
    const int border = 4;
    const int titleHeight = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, w);
    const QRect g = w->geometry();
    // geometry() is the content alone, so the frame grows outward from it. With a title height of
    // 24, the main window at 40,30 sized 1100x720 gets an outer rectangle at 36,2 sized 1108x752,
    // and its bar ends at y 30, where the content begins.
    const QRect outer(g.left() - border, g.top() - titleHeight - border, g.width() + 2 * border,
                      g.height() + titleHeight + 2 * border);
    p.fillRect(outer, QColor(70, 90, 120));
    bar.rect = QRect(outer.left() + border, outer.top() + border, g.width(), titleHeight);
    bar.palette.setColor(QPalette::Highlight, QColor(60, 100, 170));
    bar.palette.setColor(QPalette::HighlightedText, Qt::white);
    w->style()->drawComplexControl(QStyle::CC_TitleBar, &bar, &p, w);
    p.drawPixmap(g.topLeft(), body);
}

// The desktop with the given windows, bottom first.
void save(const std::vector<QWidget*>& windows, const QString& file) {
    settle();
    QSize size(1280, 800);
    // The picture takes the size of the screen, so window positions in screen coordinates can be
    // used for painting as they are.
    if (QScreen* s = QGuiApplication::primaryScreen()) size = s->geometry().size();
    QPixmap shot(size);
    // A new pixmap has undefined contents until it is filled.
    shot.fill(QColor(40, 72, 84));
    QPainter p(&shot);
    for (QWidget* w : windows) drawFramed(p, w);
    // The painter must let go of the pixmap before it is saved.
    p.end();
    // A failed assertion leaves only this function; the test goes on to the next picture.
    ASSERT_TRUE(shot.save(file)) << file.toStdString();
}

TEST(ScreenshotTest, QueryBoxFlashBoxAndFolderPicker) {
    const QString dir = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    // The skip returns before any folder, application or window is made.
    if (dir.isEmpty()) GTEST_SKIP() << "set VEXAL_SHOTS_DIR to take the pictures";
    QDir().mkpath(dir);
    QtAppReady ready;

    QMainWindow main;
    main.setObjectName("frmMain");
    main.setWindowTitle("Vexal 2.2.13 - Downhill U16");
    auto* centre =
        new QLabel("1  Choose Race\n2  Race Parameters\n3  Config Timer\n4  Load Racers\n5  Time Race\n6  Results");
    centre->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    centre->setMargin(30);
    QFont menuFont = centre->font();
    menuFont.setPointSize(14);
    centre->setFont(menuFont);
    // The window takes ownership of the label here, so nothing deletes it by hand.
    main.setCentralWidget(centre);
    main.statusBar()->showMessage("Race: Downhill U16   Run 1");
    main.setGeometry(40, 30, 1100, 720);
    main.show();

    SoundPlayer sound;
    QtUiPort port(sound, boxTextsOf(builtInTextSets().at(0)));
    port.standOver(main);
    CoreBoxes core(port);
    BoxScript script(port);

    // The step is queued before the call, because QueryButtons does not return until the box is
    // answered.
    script.then([&](QDialog* d) {
        save({&main, d}, dir + "/query_box.png");
        static_cast<frmQueryBox*>(d)->button(2)->click();
    });
    core.boxes.QueryButtons(
        "Racer 27 has no finish time.\rCopy the finish of racer 26 (1:02.34) to racer 27 and move him to the "
        "finish list? The timing log keeps both times.",
        "Vexal Query", core.texts.YesText, core.texts.NoText);

    script.then([&](QDialog* d) {
        auto* box = static_cast<frmQueryBox*>(d);
        // Typed before the picture, so that the field is shown filled in.
        typeText(box->field(), "1:02.3");
        save({&main, d}, dir + "/typed_answer_box.png");
        box->button(0)->click();
    });
    std::string answer;
    core.boxes.InputQuery("Hand time for racer 27 (MM:SS.##):", "", 6.2, 8, 2, answer, "Vexal Query");

    // The error has to be on record before ErrorReport is called to show it.
    core.errors.record(53, "File not found", "Vexal");
    script.then([&](QDialog* d) {
        save({&main, d}, dir + "/error_box.png");
        static_cast<frmQueryBox*>(d)->button(0)->click();
    });
    core.boxes.ErrorReport();

    // FlashMsg returns with its box still open, so no scripted step is needed.
    core.boxes.FlashMsg(-1, false,
                        "Opening the timer link on COM3 at 9600 baud. The timing screen keeps running while "
                        "the timer answers.\rWaiting for the first time of day from the timer...",
                        0, 0, "C", "TIMER LINK");
    save({&main, port.flashBox()}, dir + "/flash_box.png");
    core.boxes.HideFlashMsg();

    script.then([&](QDialog* d) {
        save({&main, d}, dir + "/list_box.png");
        static_cast<frmQueryList*>(d)->okayButton()->click();
    });
    core.boxes.PickFromList("Which course starts first?", {"Blue course", "Red course", "Both together"}, 2);

    ProgressWindow progress(core.texts, core.errors, &main);
    progress.ShowProgress(0, 12, 2615, "U14 Girls");
    for (int i = 0; i < 5; ++i) advanceProgress(progress);
    save({&main, progress.window()}, dir + "/progress.png");
    progress.close();

    TempDir tree;
    // These calls also create Races itself, which the files written below need.
    for (const char* f : {"Races/Downhill U16", "Races/Slalom U14", "Races/Giant Slalom", "Results", "Logs"})
        std::filesystem::create_directories(tree.path() / f);
    // downhill.VXL is the one name here that does not match the picker's *.cfg pattern.
    for (const char* f : {"Races/downhill.cfg", "Races/slalom.cfg", "Races/gs_u12.cfg", "Races/downhill.VXL"})
        TempDir::writeFile(tree.file(f), "x");
    frmDirGet picker(core.boxes, &main);
    picker.setWindowTitle("Choose the Race Folder");
    picker.setPattern("*.cfg");
    picker.setSelectedPath(QString::fromStdString(tree.file("Races")));
    // Shown without a modal loop, so the test carries on and closes it with reject.
    picker.show();
    FitForm(&main, &picker);
    save({&main, &picker}, dir + "/folder_picker.png");
    picker.reject();
    // A step left over would mean that an expected box never opened.
    EXPECT_EQ(script.pending(), 0u);
}

}  // namespace
}  // namespace vexal::test
