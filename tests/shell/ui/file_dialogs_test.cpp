// Where the file dialogs open: a folder the core names that does not exist
// on this machine (a Windows drive, an empty setting) opens the folder last
// chosen, or the operator's documents, never "/" with "C:\" typed in.

#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>

#include "common/boxes.h"
#include "shell/ui/qt_file_dialogs.h"
#include "shell/ui/shell_ui_helpers.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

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
}

}  // namespace
}  // namespace vexal::test
