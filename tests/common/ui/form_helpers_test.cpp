// Form translation, fonts and fitting, and the progress window.

#include <gtest/gtest.h>

#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/progress_window.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/qt_ui_port.h"
#include "platform/translate_form.h"
#include "qt_test_helpers.h"
#include "support/progress_steps.h"
#include "support/scripted_ui.h"

namespace vexal::test {
namespace {

class FormHelpersTest : public ::testing::Test {
protected:
    QtAppReady ready;
    ScriptedUi ui;
    CoreBoxes core{ui};
};

TEST_F(FormHelpersTest, TranslateFormSetsCaptionsFromTextNumbers) {
    QMainWindow form;
    form.setProperty(TextIdProperty, 1100);
    auto* central = new QWidget(&form);
    form.setCentralWidget(central);
    auto* v = new QVBoxLayout(central);
    auto make = [&](QWidget* w, const QVariant& tag) {
        if (tag.isValid()) w->setProperty(TextIdProperty, tag);
        v->addWidget(w);
        return w;
    };
    auto* prompt = static_cast<QLabel*>(make(new QLabel("design"), 2127));
    auto* wordTag = static_cast<QLabel*>(make(new QLabel("keeps"), "abc"));
    auto* mixedTag = static_cast<QLabel*>(make(new QLabel("keeps too"), "2127x"));
    auto* noTag = static_cast<QLabel*>(make(new QLabel("no tag"), {}));
    auto* tenDigits = static_cast<QLabel*>(make(new QLabel("ten digits"), "0000002127"));
    auto* signedTag = static_cast<QLabel*>(make(new QLabel("signed"), "+2127"));
    auto* cancel = static_cast<QPushButton*>(make(new QPushButton("Cancel"), "1013"));
    auto* leading = static_cast<QPushButton*>(make(new QPushButton("x"), "1082 Okay"));
    auto* field = static_cast<QLineEdit*>(make(new QLineEdit("typed"), 1013));
    auto* tip = static_cast<QPushButton*>(make(new QPushButton("tip"), {}));
    tip->setToolTip("1101");
    auto* tabs = static_cast<QTabWidget*>(make(new QTabWidget, {}));
    auto* page = new QWidget;
    page->setProperty(TextIdProperty, 1093);
    tabs->addTab(page, "page");
    tabs->setTabToolTip(0, "1094");
    tabs->addTab(new QWidget, "Racers");
    tabs->setTabToolTip(1, "Racers of the run");
    auto* tree = static_cast<QTreeWidget*>(make(new QTreeWidget, {}));
    tree->setColumnCount(2);
    tree->setProperty(ColumnTextIdsProperty, "1100,1101");
    auto* group = static_cast<QGroupBox*>(make(new QGroupBox("frame"), "1093"));

    QMenu* menu = form.menuBar()->addMenu("1006");
    QAction* entry = menu->addAction("1082");
    entry->setToolTip("1101");
    QAction* separator = menu->addSeparator();
    QAction* word = menu->addAction("1st");
    QToolBar* bar = form.addToolBar("tools");
    QAction* tool = bar->addAction("2402");
    tool->setToolTip("1013");
    // An action of the form's own, in no menu (a shortcut).
    auto* own = new QAction("1013", &form);
    form.addAction(own);

    TranslateForm(&form, core.texts);

    EXPECT_EQ(form.windowTitle(), "Vexal Query");
    EXPECT_EQ(prompt->text(), "Depress Okay to Continue");
    EXPECT_EQ(wordTag->text(), "keeps");
    EXPECT_EQ(mixedTag->text(), "keeps too");  // a label needs a whole number
    EXPECT_EQ(noTag->text(), "no tag");
    EXPECT_EQ(tenDigits->text(), "ten digits");  // no text number is that long
    EXPECT_EQ(signedTag->text(), "signed");       // nor has a sign
    EXPECT_EQ(cancel->text(), "&Cancel");
    EXPECT_EQ(leading->text(), "&Okay");  // other controls read the leading number
    EXPECT_EQ(field->text(), "typed");    // a text box has no caption
    EXPECT_EQ(tip->toolTip(), "Vexal Message");
    EXPECT_EQ(tip->text(), "tip");  // a button without a number keeps its caption
    EXPECT_EQ(tabs->tabText(0), "&Next");
    EXPECT_EQ(tabs->tabToolTip(0), "&Finish");
    EXPECT_EQ(tabs->tabText(1), "Racers");
    EXPECT_EQ(tabs->tabToolTip(1), "Racers of the run");
    EXPECT_EQ(cancel->toolTip(), "");  // no tool tip given, none made
    EXPECT_EQ(tree->headerItem()->text(0), "Vexal Query");
    EXPECT_EQ(tree->headerItem()->text(1), "Vexal Message");
    EXPECT_EQ(menu->title(), "E&xit");
    EXPECT_EQ(entry->text(), "&Okay");
    EXPECT_EQ(entry->toolTip(), "Vexal Message");
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(word->text(), "1st");
    EXPECT_EQ(tool->toolTip(), "&Cancel");  // toolbar buttons: the tool tip only
    EXPECT_EQ(tool->text(), "2402");
    EXPECT_EQ(group->title(), "&Next");
    EXPECT_EQ(own->text(), "&Cancel");
    // No unknown id was looked up (a missing text would show a box).
    EXPECT_TRUE(ui.ofKind("plain").empty());
    TranslateForm(nullptr, core.texts);  // a form not made: nothing to do
}

TEST_F(FormHelpersTest, TranslateFormFontFlag) {
    for (const std::string flag : {"", "Form"}) {
        SCOPED_TRACE(flag);
        QDialog form;
        form.setWindowTitle("Design");
        QFont formFont("DejaVu Sans", 14);
        form.setFont(formFont);
        auto* label = new QLabel("x", &form);
        QFont own("DejaVu Sans Mono", 8);
        label->setFont(own);
        TranslateForm(&form, core.texts, flag);
        EXPECT_EQ(label->font().pointSize(), flag.empty() ? 14 : 8);
        EXPECT_EQ(form.windowTitle(), "Design");  // a form without a number keeps its title
    }
}

TEST_F(FormHelpersTest, SetCtlFontReadsTheSpec) {
    struct Case {
        std::string spec;
        QString family;
        bool bold;
        bool italic;
        int size;
        QColor colour;        // invalid: unchanged
        double start = 9.75;  // the control's own size before
    };
    const std::vector<Case> cases = {
        {"Courier New_BOLD_10", "Courier New", true, false, 10, {}},
        {"Arial_BOLD_9.5", "Arial", true, false, 10, {}},
        {"Arial_BOLD_10.5", "Arial", true, false, 10, {}},
        {"Ms Sans Serif_Bold_14", "Ms Sans Serif", true, false, 14, {}},
        {"Arial 12 italic", "Arial", false, true, 12, {}},
        {"Arial_ _10", "Arial", false, false, 10, {}},  // blanks between two "_" name no font
        {"RED", "Start Font", false, false, 10, QColor(255, 0, 0)},
        {"Arial_REGULAR_8_BLUE", "Arial", false, false, 8, QColor(0, 0, 255)},
        // Every colour word, and the smallest sizes: a size rounds to at least 1.
        {"black", "Start Font", false, false, 10, QColor(0, 0, 0)},
        {"Green", "Start Font", false, false, 10, QColor(0, 255, 0)},
        {"YELLOW", "Start Font", false, false, 10, QColor(255, 255, 0)},
        {"MAGENTA", "Start Font", false, false, 10, QColor(255, 0, 255)},
        {"CYAN", "Start Font", false, false, 10, QColor(0, 255, 255)},
        {"WHITE", "Start Font", false, false, 10, QColor(255, 255, 255)},
        {"Arial_1", "Arial", false, false, 1, {}},
        {"Arial_0.5", "Arial", false, false, 1, {}},
        {"Arial_1.5", "Arial", false, false, 2, {}},
        // Without a size the control keeps its own, rounded to whole points
        // the same way (half to even).
        {"Arial_BOLD", "Arial", true, false, 12, {}, 12.5},
        {"RED", "Start Font", false, false, 14, QColor(255, 0, 0), 13.5},
        {"italic", "Start Font", false, true, 8, {}, 8.25},
        {"Arial_14", "Arial", false, false, 14, {}, 8.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        QLabel label("x");
        QFont start("Start Font");
        start.setPointSizeF(c.start);
        label.setFont(start);
        const QColor before = label.palette().color(QPalette::WindowText);
        SetCtlFont(&label, c.spec);
        EXPECT_EQ(label.font().family(), c.family);
        EXPECT_EQ(label.font().bold(), c.bold);
        EXPECT_EQ(label.font().italic(), c.italic);
        EXPECT_EQ(label.font().pointSize(), c.size);
        EXPECT_EQ(label.font().pointSizeF(), c.size);  // whole points, also when no size is given
        EXPECT_EQ(label.palette().color(QPalette::WindowText), c.colour.isValid() ? c.colour : before);
    }
}

TEST_F(FormHelpersTest, FitFormScalesFontsOncePerLoadAndCentres) {
    QWidget owner;
    owner.setGeometry(50, 40, 1200, 900);
    owner.show();
    QDialog form;
    auto* label = new QLabel("Prompt", &form);
    QFont f = label->font();
    f.setPointSizeF(9.75);
    label->setFont(f);
    const double scale = fitFontScale(&owner);
    ASSERT_GT(scale, 1.0);

    FitForm(&owner, &form);
    EXPECT_TRUE(isFormFitted(&form));
    EXPECT_EQ(label->font().pointSize(), roundHalfEven(9.75 * scale));
    EXPECT_NEAR(form.frameGeometry().center().x(), owner.frameGeometry().center().x(), 1);
    EXPECT_NEAR(form.frameGeometry().center().y(), owner.frameGeometry().center().y(), 1);

    // Activated again: nothing grows.
    owner.resize(1600, 1200);
    FitForm(&owner, &form);
    EXPECT_EQ(label->font().pointSize(), roundHalfEven(9.75 * scale));
}

// Every control of the form takes the scale, each from its own design size:
// those standing on the form and those inside a frame inside a group box.
TEST_F(FormHelpersTest, FitFormScalesEveryControlAlsoInsideContainers) {
    QWidget owner;
    owner.setGeometry(50, 40, 1200, 900);
    owner.show();
    QDialog form;
    auto* box = new QGroupBox("Course", &form);
    auto* frame = new QFrame(box);
    auto* onForm = new QLabel("On the form", &form);
    auto* inBox = new QLabel("In the box", box);
    auto* inFrame = new QPushButton("In the frame", frame);
    const std::vector<std::pair<QWidget*, double>> designed{
        {box, 8.25}, {frame, 9}, {onForm, 9.75}, {inBox, 12}, {inFrame, 14.25}};
    for (const auto& [w, size] : designed) {
        QFont f = w->font();
        f.setPointSizeF(size);
        w->setFont(f);
    }
    const double scale = fitFontScale(&owner);
    ASSERT_GT(scale, 1.0);
    FitForm(&owner, &form);
    for (const auto& [w, size] : designed)
        EXPECT_EQ(w->font().pointSize(), roundHalfEven(size * scale)) << w->metaObject()->className() << " " << size;
}

// The forms' fonts are drawn for a main window 9000 twips high: over the
// main window of another height each font takes the ratio, rounded to
// whole points (a half to the even number).
TEST_F(FormHelpersTest, FittedFontsFollowTheMainWindowsHeightAgainst9000Twips) {
    struct Case {
        int ownerTwips;  // the main window's height
        double design;   // a control's design size
        int fitted;      // its size once fitted
    };
    const Case cases[] = {
        {9000, 10, 10},  {9000, 9.75, 10},  // the reference height: only rounded
        {8500, 10, 9},   {8500, 12, 11},    // the designed main window: smaller by 8500/9000
        {13500, 10, 15}, {13500, 9, 14},    // 1.5 times: 13.5 goes to the even 14
        {4500, 9, 4},    {4500, 11, 6},     // half: 4.5 goes to 4, 5.5 to 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ownerTwips) + " twips, " + std::to_string(c.design) + " points");
        QWidget owner;
        const int dpi = owner.logicalDpiY();
        owner.show();
        // The main window's height counts its frame, as the window system gives it.
        const int frame = owner.frameGeometry().height() - owner.height();
        owner.setGeometry(10, 10, 12000 * dpi / 1440, c.ownerTwips * dpi / 1440 - frame);
        ASSERT_EQ(owner.frameGeometry().height(), c.ownerTwips * dpi / 1440);
        QDialog form;
        auto* label = new QLabel("Prompt", &form);
        QFont f = label->font();
        f.setPointSizeF(c.design);
        label->setFont(f);
        FitForm(&owner, &form);
        EXPECT_EQ(label->font().pointSize(), c.fitted);
    }
}

TEST_F(FormHelpersTest, ProgressWindowShowsTextAndBar) {
    core.errors.ErrFlag = 1;
    ProgressWindow progress(core.texts, core.errors, nullptr);
    progress.ShowProgress(0, 12, 2615, "None");
    ASSERT_NE(progress.window(), nullptr);
    EXPECT_EQ(core.errors.ErrFlag, 0);
    EXPECT_TRUE(progress.window()->isVisible());
    EXPECT_EQ(progress.window()->windowTitle(), "Progress");
    EXPECT_EQ(progress.window()->label()->text(), "Category");
    EXPECT_EQ(progress.window()->bar()->minimum(), 0);
    EXPECT_EQ(progress.window()->bar()->maximum(), 12);
    EXPECT_EQ(progress.window()->bar()->value(), 0);
    advanceProgress(progress);
    advanceProgress(progress);
    EXPECT_EQ(progress.window()->bar()->value(), 2);
    progress.ShowProgress(0, 12, 2615, "U12 Girls");
    EXPECT_EQ(progress.window()->label()->text(), "Category U12 Girls");
    for (int i = 0; i < 20; ++i) advanceProgress(progress);
    EXPECT_EQ(progress.window()->bar()->value(), 12);
    progress.close();
    EXPECT_EQ(progress.window(), nullptr);
    advanceProgress(progress);  // closed: harmless
}

}  // namespace
}  // namespace vexal::test
