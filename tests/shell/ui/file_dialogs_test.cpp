// Where the file dialogs open: a folder the core names that does not exist
// on this machine (a Windows drive, an empty setting) opens the folder last
// chosen, or the operator's documents, never "/" with "C:\" typed in. And
// what they list: every filter the program hands a file dialog, as Qt's own
// dialog shows it, lists the files it names and no others.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QThread>
#include <filesystem>

#include "common/boxes.h"
#include "platform/file_patterns.h"
#include "shell/ui/qt_file_dialogs.h"
#include "shell/ui/shell_ui_helpers.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

TEST(FileDialogs, OpenInAFolderThatExists) {
    shellQtApp();
    TempDir dir;
    const std::string documents = (dir.path() / "Documents").string();
    const std::string races = (dir.path() / "Races").string();
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(races);
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    QtFileDialogs dialogs(boxes, nullptr, documents);

    const QString docs = QString::fromStdString(documents);
    struct Case {
        std::string given;
        QString opens;
    } cases[] = {
        {"", docs},
        {"C:\\", docs},
        {"c:\\Skelvane", docs},
        {"c:\\Skelvane\\GS1.rcr", QDir(docs).filePath("GS1.rcr")},
        {races, QString::fromStdString(races)},
        {races + "/GS1.csv", QString::fromStdString(races + "/GS1.csv")},
        {(dir.path() / "gone" / "GS1.csv").string(), docs},
    };
    for (const auto& c : cases) EXPECT_EQ(dialogs.startIn(c.given), c.opens) << c.given;

    // Once a file was chosen, its folder is where a dialog without a
    // folder of its own opens.
    dialogs.remember(QString::fromStdString(races + "/racers.csv"));
    EXPECT_EQ(dialogs.startIn("C:\\"), QString::fromStdString(races));
    EXPECT_EQ(dialogs.startIn(""), QString::fromStdString(races));

    // The folder chosen before and gone since (a memory stick taken out):
    // the documents again, and the operator's home when they are gone too.
    std::filesystem::remove_all(races);
    EXPECT_EQ(dialogs.startIn("C:\\"), docs);
    EXPECT_EQ(dialogs.startIn(""), docs);
    QtFileDialogs noDocuments(boxes, nullptr, (dir.path() / "gone").string());
    EXPECT_EQ(noDocuments.startIn(""), QDir::homePath());
    QtFileDialogs documentsUnset(boxes, nullptr, "");
    EXPECT_EQ(documentsUnset.startIn("C:\\"), QDir::homePath());
}

// The files the dialog's list shows in its folder. The list fills in the
// background: it is read until it shows the files expected (a list that
// never comes to them is returned as it stands when the wait ends).
QStringList listedFiles(QFileDialog& dialog, const QStringList& expected) {
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!view) return {QStringLiteral("<no file list>")};
    QStringList names;
    waitUntil([&] {
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r) {
            const QModelIndex i = view->model()->index(r, 0, root);
            const QString path = i.data(QFileSystemModel::FilePathRole).toString();
            if (!view->isRowHidden(r) && !QFileInfo(path).isDir()) names << i.data().toString();
        }
        names.sort();
        return names == expected;
    });
    return names;
}

TEST(FileDialogs, EveryFilterOfTheProgramListsItsFiles) {
    shellQtApp();
    TempDir dir;
    const QStringList files = {"GS.cfg",     "OLD.CFG", "SXM16.Mrc",   "SXF16.FRC", "men.MdL",
                               "women.fdl",  "sx.ord",  "GS Run1.dat", "notes.txt", "STARTS.TXT",
                               "racers.csv", "GS1.rcr", "RR8.Lot",     "README"};
    for (const QString& f : files) TempDir::writeFile(dir.file(f.toStdString()), "x");
    std::filesystem::create_directories(dir.path() / "Cup.cfg");  // a folder is never one of the files

    const QStringList all = [&] {
        QStringList a = files;
        a.sort();
        return a;
    }();
    // Each filter as the program writes it, and the files each of its
    // entries lists.
    struct Case {
        std::string filter;
        std::vector<QStringList> listed;
    } cases[] = {
        // Opening, saving and copying a race; the qualification race of a ladder.
        {"Vexal Race (*.cfg)|*.cfg", {{"GS.cfg", "OLD.CFG"}}},
        // The ladder input of one side, and of either.
        {"Open Ladder File (*.Mrc)|*.Mrc", {{"SXM16.Mrc"}}},
        {"Open Ladder File (*.Frc)|*.Frc", {{"SXF16.FRC"}}},
        {"Open Ladder File (*.Mrc,*.Frc)|*.Mrc;*.Frc", {{"SXF16.FRC", "SXM16.Mrc"}}},
        // The ladder output for the sibling product; the finish order copy.
        {"Ladder File (*.MdL or *.FdL)|*.MdL;*.FdL", {{"men.MdL", "women.fdl"}}},
        {"(*.ord)|*.ord", {{"sx.ord"}}},
        // The round-robin layout.
        {"Layout (*.Lot)|*.Lot", {{"RR8.Lot"}}},
        // Results files and the EET's secondary times.
        {"(*.csv)|*.csv", {{"racers.csv"}}},
        {"Vexal Output File (*.dat)|*.dat|CSV File (*.csv)|*.csv|Text File (*.txt)|*.txt|Any File (*.*)|*.*",
         {{"GS Run1.dat"}, {"racers.csv"}, {"STARTS.TXT", "notes.txt"}, all}},
        {"Vexal Output File (*.dat)|*.dat|Text File (*.txt)|*.txt|Any File (*.*)|*.*",
         {{"GS Run1.dat"}, {"STARTS.TXT", "notes.txt"}, all}},
        {"Skelvane Race File (*.rcr)|*.rcr", {{"GS1.rcr"}}},
        // The racer import, one filter per kind of file.
        {"Skelvane Race File (*.Rcr,*.csv)|*.rcr;*.csv", {{"GS1.rcr", "racers.csv"}}},
        {"Racer Flat File (*.txt)|*.txt|Any Flat File (*.*)|*.*", {{"STARTS.TXT", "notes.txt"}, all}},
        {"Racer CSV File (*.csv)|*.csv|Racer Text CSV File (*.txt)|*.TXT",
         {{"racers.csv"}, {"STARTS.TXT", "notes.txt"}}},
        {"Names File (*.*)|*.*", {all}},
    };
    for (const Case& c : cases) {
        QFileDialog dialog(nullptr, QStringLiteral("Open"), QString::fromStdString(dir.path().string()));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(qtFileFilter(c.filter));
        const QStringList entries = dialog.nameFilters();
        ASSERT_EQ(entries.size(), static_cast<qsizetype>(c.listed.size())) << c.filter;
        dialog.show();
        for (qsizetype e = 0; e < entries.size(); ++e) {
            dialog.selectNameFilter(entries[e]);
            QStringList expected = c.listed[static_cast<size_t>(e)];
            expected.sort();
            EXPECT_EQ(listedFiles(dialog, expected).join(", ").toStdString(), expected.join(", ").toStdString())
                << c.filter << ", entry " << entries[e].toStdString();
        }
        dialog.close();
    }
}

TEST(FileDialogs, PatternsAsQtTakesThem) {
    EXPECT_EQ(qtNamePatterns("*.Mrc;*.Frc"), (QStringList{"*.Mrc", "*.Frc"}));
    EXPECT_EQ(qtNamePatterns(" *.cfg ; *.CFG ;"), (QStringList{"*.cfg", "*.CFG"}));
    EXPECT_EQ(qtNamePatterns("*.*"), QStringList{"*"});
    // A blank part is no pattern, and a pattern (or "*.*" after "*") is listed once.
    EXPECT_EQ(qtNamePatterns("*.Mrc; ;*.Frc;*.Mrc;*;*.*;*.txt"), (QStringList{"*.Mrc", "*.Frc", "*", "*.txt"}));
    EXPECT_EQ(qtFileFilter("Open Ladder File (*.Mrc,*.Frc)|*.Mrc;*.Frc"), "Open Ladder File (*.Mrc *.Frc)");
    EXPECT_EQ(qtFileFilter("Ladder File (*.MdL or *.FdL)|*.MdL;*.FdL"), "Ladder File (*.MdL *.FdL)");
    EXPECT_EQ(qtFileFilter("(*.ord)|*.ord"), "(*.ord)");
    EXPECT_EQ(qtFileFilter("Races|*.cfg;*.CFG|All (*.*)|*.*"), "Races (*.cfg *.CFG);;All (*)");
    // A description with no pattern list after it is shown as written.
    EXPECT_EQ(qtFileFilter("Layout (*.Lot)"), "Layout (*.Lot)");
    EXPECT_EQ(qtFileFilter("Races|*.cfg|All Files"), "Races (*.cfg);;All Files");
}

// The extension a name typed without one takes: the first pattern's, when
// it names one extension.
TEST(FileDialogs, ANameTypedBareTakesTheFirstPatternsExtension) {
    const struct {
        const char* filter;
        const char* extension;
    } cases[] = {
        {"Vexal Race (*.cfg)|*.cfg", "cfg"},
        {"Races|*.cfg;*.CFG|All (*.*)|*.*", "cfg"},
        {"Open Ladder File (*.Mrc,*.Frc)|*.Mrc;*.Frc", "Mrc"},
        {"All (*.*)|*.*", ""},
        {"Backups|*.c?g", ""},
        {"Layout (*.Lot)", ""},
        {"Layout (*.Lot)|", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(firstExtension(c.filter), c.extension) << c.filter;
}

}  // namespace
}  // namespace vexal::test
