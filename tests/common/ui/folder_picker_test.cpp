// The folder picker over a real temporary folder tree.

#include "platform/folder_picker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QTreeView>
#include <cmath>
#include <filesystem>

#include "box_script.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/sound_player.h"
#include "qt_test_helpers.h"
#include "support/temp_dir.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

namespace fs = std::filesystem;

// The file list fills in the background; wait (bounded) until it settles.
QStringList listedFiles(QListView* view, int expectAtLeast) {
    QElapsedTimer t;
    t.start();
    QStringList names;
    while (t.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r)
            names << view->model()->index(r, 0, root).data().toString();
        if (names.size() >= expectAtLeast) break;
    }
    names.sort();
    return names;
}

class FolderPickerTest : public ::testing::Test {
protected:
    QtAppReady ready;
    TempDir dir;
    SoundPlayer sound;
    QtUiPort port{sound};
    CoreBoxes core{port};
    BoxScript script{port};
    QString root;

    FolderPickerTest() {
        fs::create_directories(dir.path() / "Races" / "Cup");
        fs::create_directories(dir.path() / "Results");
        TempDir::writeFile(dir.file("Races/downhill.cfg"), "x");
        TempDir::writeFile(dir.file("Races/downhill.VXL"), "x");
        TempDir::writeFile(dir.file("Races/slalom.cfg"), "x");
        TempDir::writeFile(dir.file("Races/Cup/final.cfg"), "x");
        root = QString::fromStdString(dir.path().string());
    }
    ~FolderPickerTest() override {
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(script.unscripted, 0);
    }
};

TEST_F(FolderPickerTest, ShowsTheFilesOfTheSelectedFolderByPattern) {
    frmDirGet picker(core.boxes);
    picker.setPattern("*.cfg");
    picker.setSelectedPath(root + "/Races");
    EXPECT_EQ(picker.selectedPath(), QDir::toNativeSeparators(root + "/Races"));
    EXPECT_EQ(listedFiles(picker.fileList(), 2), (QStringList{"downhill.cfg", "slalom.cfg"}));
    EXPECT_EQ(picker.windowTitle(), "Indicate Folder");
    EXPECT_EQ(picker.okayButton()->text(), "&Okay");
    EXPECT_EQ(picker.cancelButton()->text(), "&Cancel");
    EXPECT_EQ(picker.helpLabel()->text(), "To Create a New Folder Click on the New Folder Icon at the top");
    EXPECT_EQ(picker.newFolderButton()->toolTip(), "Create New Folder");
    // The folder tree and the file list stand side by side, below the tool
    // bar's New Folder button and above the buttons.
    picker.show();
    const auto at = [&](QWidget* w) { return QRect(w->mapTo(&picker, QPoint(0, 0)), w->size()); };
    const QRect tree = at(picker.tree()), files = at(picker.fileList());
    EXPECT_LT(tree.right(), files.left());
    EXPECT_GT(tree.top(), at(picker.newFolderButton()).bottom());
    EXPECT_LT(tree.bottom(), at(picker.okayButton()).top());
    EXPECT_LT(files.bottom(), at(picker.okayButton()).top());
    picker.hide();

    // Choosing another folder in the tree lists its files.
    picker.tree()->setCurrentIndex(static_cast<QFileSystemModel*>(picker.tree()->model())->index(root + "/Races/Cup"));
    EXPECT_EQ(listedFiles(picker.fileList(), 1), QStringList{"final.cfg"});
}

TEST_F(FolderPickerTest, OkayGivesTheFolderCancelAndClosingGiveNothing) {
    struct Case {
        const char* name;
        std::function<void(frmDirGet*)> act;
        std::string expected;
    };
    const std::string races = QDir::toNativeSeparators(root + "/Races").toStdString();
    const std::vector<Case> cases = {
        {"Okay", [](frmDirGet* p) { p->okayButton()->click(); }, races},
        {"Enter", [](frmDirGet* p) { pressKey(p, Qt::Key_Return); }, races},
        {"Cancel", [](frmDirGet* p) { p->cancelButton()->click(); }, ""},
        {"Esc", [](frmDirGet* p) { pressKey(p, Qt::Key_Escape); }, ""},
        {"window closed", [](frmDirGet* p) { p->close(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTimer::singleShot(0, [&] {
            auto* p = qobject_cast<frmDirGet*>(QApplication::activeModalWidget());
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->windowTitle(), "Race Folder");
            c.act(p);
        });
        EXPECT_EQ(frmDirGet::pick(core.boxes, nullptr, "Race Folder", root + "/Races", "*.cfg"), c.expected);
    }
}

// Over a main window 13500 twips high (1.5 times the 9000 the forms'
// fonts are drawn for) the picker's fonts grow by half, rounded to whole
// points, and it stands in the middle of the main window.
TEST_F(FolderPickerTest, ShownOverTheMainWindowItIsFittedAndCentredOnIt) {
    QWidget main;
    main.setObjectName("frmMain");
    const int dpi = main.logicalDpiY();
    main.show();
    // Its height counts the frame, as the window system gives it.
    const int frame = main.frameGeometry().height() - main.height();
    main.setGeometry(30, 20, 18000 * dpi / 1440, 13500 * dpi / 1440 - frame);
    ASSERT_EQ(main.frameGeometry().height(), 13500 * dpi / 1440);
    const double design = QApplication::font().pointSizeF();
    ASSERT_GT(design, 0);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* p = qobject_cast<frmDirGet*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        seen = true;
        EXPECT_TRUE(isFormFitted(p));
        EXPECT_EQ(p->okayButton()->font().pointSize(), static_cast<int>(std::nearbyint(design * 1.5)));
        EXPECT_EQ(p->helpLabel()->font().pointSize(), static_cast<int>(std::nearbyint(design * 1.5)));
        EXPECT_NEAR(p->frameGeometry().center().x(), main.frameGeometry().center().x(), 2);
        EXPECT_NEAR(p->frameGeometry().center().y(), main.frameGeometry().center().y(), 2);
        p->cancelButton()->click();
    });
    EXPECT_EQ(frmDirGet::pick(core.boxes, &main, "Race Folder", root + "/Races", "*.cfg"), "");
    EXPECT_TRUE(seen);

    // Over a main window not shown it keeps the fonts it was drawn with.
    main.hide();
    seen = false;
    QTimer::singleShot(0, [&] {
        auto* p = qobject_cast<frmDirGet*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        seen = true;
        EXPECT_EQ(p->okayButton()->font().pointSizeF(), design);
        p->cancelButton()->click();
    });
    EXPECT_EQ(frmDirGet::pick(core.boxes, &main, "Race Folder", root + "/Races", "*.cfg"), "");
    EXPECT_TRUE(seen);
}

TEST_F(FolderPickerTest, NewFolderIsCreatedUnderTheSelectedOneAndSelected) {
    frmDirGet picker(core.boxes);
    picker.setSelectedPath(root + "/Results");
    std::vector<std::string> row;
    script.then([&](QDialog* d) {
        auto* box = static_cast<frmQueryBox*>(d);
        EXPECT_EQ(box->promptLabel()->text(), "Enter New Folder Name");
        EXPECT_EQ(box->windowTitle(), "Vexal Query");
        row = rowLeftToRight(*box);
        typeText(box->field(), "Cup.2026");
        pressKey(box->field(), Qt::Key_Return);
    });
    picker.newFolderButton()->click();
    EXPECT_EQ(row, (std::vector<std::string>{"&Okay", "E&xit"}));
    EXPECT_TRUE(fs::is_directory(dir.path() / "Results" / "Cup.2026"));
    EXPECT_EQ(picker.selectedPath(), QDir::toNativeSeparators(root + "/Results/Cup.2026"));

    // Exit, or Okay on an empty name, makes nothing.
    script.then([](QDialog* d) {
        auto* box = static_cast<frmQueryBox*>(d);
        typeText(box->field(), "Unwanted");
        box->button(0)->click();
    });
    picker.newFolderButton()->click();
    script.click(1);
    picker.newFolderButton()->click();
    EXPECT_FALSE(fs::exists(dir.path() / "Results" / "Cup.2026" / "Unwanted"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "Results" / "Cup.2026"));
    EXPECT_EQ(picker.selectedPath(), QDir::toNativeSeparators(root + "/Results/Cup.2026"));

    // With no folder selected (the start folder is gone) there is nowhere to
    // make one: nothing is asked and nothing is made.
    frmDirGet none(core.boxes);
    none.setSelectedPath(root + "/Gone");
    ASSERT_EQ(none.selectedPath(), "");
    none.newFolderButton()->click();
    EXPECT_EQ(script.unscripted, 0);
}

// The tree reads folders in the background. Folders made beside the start
// folder while the picker stands are read after its first layout, as on a
// slow disk: those that sort before it push it down, and once its parent is
// read again (a folder made after it) it is brought back into view.
TEST_F(FolderPickerTest, TheStartFolderIsBroughtIntoViewOnceItsParentsAreRead) {
    const QString parent = root + "/Season/2026";
    const QString start = parent + "/Day 2";
    fs::create_directories(start.toStdString());
    frmDirGet picker(core.boxes);
    picker.resize(600, 400);
    QTreeView* tree = picker.tree();
    auto* folders = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(folders, nullptr);
    QStringList read;
    QObject::connect(folders, &QFileSystemModel::directoryLoaded, &picker, [&](const QString& path) { read << path; });
    auto inView = [&] {
        const QRect at = tree->visualRect(tree->currentIndex());
        return !at.isEmpty() && tree->viewport()->rect().contains(at);
    };
    auto listed = [&] { return folders->rowCount(folders->index(parent)); };
    // As the picker is opened: the start folder is set, then it is shown.
    picker.setSelectedPath(start);
    picker.show();
    ASSERT_TRUE(waitUntil([&] { return read.contains(parent); }));

    // 300 folders that sort before it: read and sorted, they stand above it.
    constexpr int Before = 300;
    for (int k = 0; k < Before; ++k)
        fs::create_directories((parent + QString("/0%1 Before").arg(k, 3, 10, QChar('0'))).toStdString());
    ASSERT_TRUE(waitUntil([&] { return listed() == Before + 1 && folders->index(start).row() == Before; }));
    // One made after it: its parent read again, the start folder is in view.
    fs::create_directories((parent + "/Zz After").toStdString());
    EXPECT_TRUE(waitUntil([&] { return listed() == Before + 2 && inView(); }));
    EXPECT_EQ(folders->index(start).row(), Before);
    EXPECT_EQ(picker.selectedPath(), QDir::toNativeSeparators(start));
}

}  // namespace
}  // namespace vexal::test
