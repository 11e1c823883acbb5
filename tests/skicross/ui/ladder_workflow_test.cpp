// The ladder as the program wires it: a ski cross race opened from the race
// choice and answered LADDER reads its control file, takes the sibling
// product's ladder input and brings up the ladder screen in the main menu's
// place; leaving the screen gives the menu back.

#include "skicross/ui/ladder_workflow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "shell/app.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"
#include "shell/ui/qt_file_dialogs.h"
#include "skicross/ladder_fixture.h"
#include "skicross/ui/ladder_choice_rig.h"
#include "support/fixed_header.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

TEST(LadderWorkflowTest, RaceChoiceOpensTheLadderScreenAndItsExitGivesTheMenuBack) {
    LadderChoiceRig rig;
    ShellFixture& f = rig.f;
    App& app = *f.app;
    ScriptedDialogs& dialogs = rig.scripted;
    LadderWorkflow& ladders = rig.ladders;
    int& screens = rig.screen.screens;
    const std::string racePath = rig.skiCrossRace("SXMEN.cfg");
    const std::string input = f.dir.file("SXM08.Mrc");
    writeLadderInput(input, 8);
    dialogs.openAnswers = {racePath, input};
    f.ui.buttonAnswers = {1};  // LADDER
    app.services.RaceChoice("Open Race");

    EXPECT_EQ(screens, 1) << f.ui.lastBoxText();
    EXPECT_TRUE(ladders.skiCross.LadderScreenUp);
    const std::string ladder = f.dir.file("SXM08.MLD");
    EXPECT_EQ(ladders.skiCross.MensLadderFile, ladder);
    EXPECT_TRUE(std::filesystem::exists(ladder));
    EXPECT_EQ(TempDir::readFile(ladder), TempDir::readFile(input));
    EXPECT_NE(TempDir::readFile(f.dir.file("SXMEN.ini")).find("[MENS LADDER]\r\n" + ladder + "\r\n"),
              std::string::npos);

    // The Mens ladder on the screen; the shell knows a ladder is active.
    f.ui.buttonAnswers = {1};  // activity to the log file only
    ladders.skiCross.ShowLadder(false);
    EXPECT_TRUE(app.services.LadderLoaded());
    EXPECT_TRUE(ladders.skiCross.heatEnabled(13));
    EXPECT_FALSE(ladders.skiCross.heatEnabled(9));

    ladders.skiCross.ExitLadder();
    ladders.leaveLadderScreen();
    EXPECT_EQ(screens, 0);
    EXPECT_FALSE(ladders.skiCross.LadderScreenUp);
    EXPECT_FALSE(app.services.LadderLoaded());
    EXPECT_TRUE(app.state.MenuActive);
}

// A PC without a program that shows PDF files: the operator is told where
// the ladder's PDF was written.
TEST(LadderWorkflowTest, APdfNoViewerShowsSaysWhereItWasWritten) {
    LadderChoiceRig rig;
    ShellFixture& f = rig.f;
    LadderWorkflow& ladders = rig.ladders;
    const std::string pdf = f.dir.file("SXMEN-LDRRPT.pdf");
    f.shell.accept = true;
    EXPECT_TRUE(ladders.skiCross.ports.openFile2View(pdf));
    EXPECT_TRUE(f.ui.shown.empty());
    f.shell.accept = false;
    EXPECT_FALSE(ladders.skiCross.ports.openFile2View(pdf));
    EXPECT_NE(f.ui.lastBoxText().find(pdf), std::string::npos) << f.ui.lastBoxText();
    EXPECT_EQ(f.ui.lastBoxText().rfind("No PDF viewer could show the ladder. Its PDF file was written to:", 0), 0u)
        << f.ui.lastBoxText();
}

// The files a file dialog lists in its folder, sorted, once the list shows
// the files expected (the list fills from another thread; a list that never
// comes to them is returned as it stands when the wait ends).
QStringList listedFiles(QFileDialog* dialog, const QStringList& expected) {
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (!view) return names;
    const auto read = [&] {
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r) {
            const QModelIndex i = view->model()->index(r, 0, root);
            if (!QFileInfo(i.data(QFileSystemModel::FilePathRole).toString()).isDir()) names << i.data().toString();
        }
        names.sort();
        return names == expected;
    };
    waitUntil(read);
    return names;
}

// The operator at the program's file dialogs: each dialog shown is handed to
// `seen`, then the next answer is typed into its name field and Enter pressed.
struct OperatorAtTheFileDialogs {
    std::vector<std::string> answers;
    std::function<void(QFileDialog*)> seen;
    QTimer timer;
    OperatorAtTheFileDialogs(std::vector<std::string> a, std::function<void(QFileDialog*)> s)
        : answers(std::move(a)), seen(std::move(s)) {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || answers.empty()) return;
            const std::string path = answers.front();
            answers.erase(answers.begin());
            seen(d);
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(path));
            pressKey(name, Qt::Key_Return);
        });
        timer.start();
    }
    void stop() { timer.stop(); }
};

// The operator opens a ski cross race whose ladders are not set up yet with
// the program's own file dialogs: the ladder dialog lists the sibling
// product's ladder files of both sides, and the one he picks is taken.
TEST(LadderWorkflowTest, TheLadderDialogListsTheLadderFilesOfBothSides) {
    if (!QApplication::instance()) testQtApp("test_skicross_ui");
    LadderChoiceRig rig(true);
    ShellFixture& f = rig.f;
    App& app = *f.app;
    LadderWorkflow& ladders = rig.ladders;
    const std::string racePath = rig.skiCrossRace("SXMEN.cfg");
    const std::string input = f.dir.file("SXM08.Mrc");
    writeLadderInput(input, 8);
    TempDir::writeFile(f.dir.file("SXF08.FRC"), std::string(56, ' '));
    TempDir::writeFile(f.dir.file("notes.txt"), "x");

    // Each file dialog: what it lists is kept, then the file is typed into
    // its name field and Enter pressed.
    std::vector<QStringList> listed;
    std::vector<QStringList> expected = {{"SXMEN.cfg"}, {"SXF08.FRC", "SXM08.Mrc"}};
    OperatorAtTheFileDialogs operatorAtTheDialogs(
        {racePath, input}, [&](QFileDialog* d) { listed.push_back(listedFiles(d, expected[listed.size()])); });
    f.ui.buttonAnswers = {1};  // LADDER
    app.services.RaceChoice("Open Race");
    operatorAtTheDialogs.stop();

    ASSERT_EQ(listed.size(), 2u) << f.ui.lastBoxText();
    EXPECT_EQ(listed[0].join(", ").toStdString(), "SXMEN.cfg");
    EXPECT_EQ(listed[1].join(", ").toStdString(), "SXF08.FRC, SXM08.Mrc");
    EXPECT_EQ(ladders.skiCross.MensLadderFile, f.dir.file("SXM08.MLD"));
    EXPECT_TRUE(ladders.skiCross.LadderScreenUp);
}

// The operator types the other gender's qualification race without its
// extension into the program's own file dialog: it is that race's file,
// "NOSUCH.cfg", which the question names; answered No, nothing is made.
TEST(LadderWorkflowTest, APartnerRaceTypedWithoutItsExtensionIsARaceFile) {
    if (!QApplication::instance()) testQtApp("test_skicross_ui");
    LadderChoiceRig rig(true);
    ShellFixture& f = rig.f;
    App& app = *f.app;
    LadderWorkflow& ladders = rig.ladders;
    const std::string racePath = rig.skiCrossRace("SXMEN.cfg");
    const std::string input = f.dir.file("SXM08.Mrc");
    writeLadderInput(input, 8);

    // Each file dialog: the answer typed into its name field, Enter pressed.
    std::vector<QString> titles;
    OperatorAtTheFileDialogs operatorAtTheDialogs({racePath, input},
                                                  [&](QFileDialog* d) { titles.push_back(d->windowTitle()); });
    f.ui.buttonAnswers = {1};  // LADDER
    app.services.RaceChoice("Open Race");
    ASSERT_TRUE(ladders.skiCross.LadderScreenUp) << f.ui.lastBoxText();

    std::vector<std::string>& answers = operatorAtTheDialogs.answers;
    answers = {f.dir.file("NOSUCH")};
    f.ui.shown.clear();
    f.ui.buttonAnswers = {2};  // No: the races are not of different genders
    EXPECT_FALSE(ladders.skiCross.OpenQualificationRaces("Ladies"));
    operatorAtTheDialogs.stop();
    ASSERT_TRUE(answers.empty()) << "no file dialog was shown";
    EXPECT_EQ(titles.back().toStdString(), "Open Ladies Qualification Run file");
    const auto asked = f.ui.ofKind("button");
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.front().text.find("\nNOSUCH.CFG"), std::string::npos) << asked.front().text;
    for (const char* made : {"NOSUCH", "NOSUCH.cfg", "NOSUCH.VXL", "NOSUCH.log"})
        EXPECT_FALSE(std::filesystem::exists(f.dir.file(made))) << made;
}

}  // namespace
}  // namespace vexal::test
