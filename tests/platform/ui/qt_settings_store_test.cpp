// The user's settings file is written only while it is an ordinary file of
// its own. A symbolic link, a second name (hard link), a FIFO or a folder at
// its name is refused with a message naming the file; the program goes on
// with the default settings, keeps what is changed until it ends, and the
// file the plant leads to keeps its bytes. Nothing waits on a FIFO.

#include "platform/qt_settings_store.h"
#include "platform/sound_player.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <QStandardPaths>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <string>

#include "platform/qt_ui_boxes.h"
#include "platform/qt_ui_port.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"

namespace vexal {
namespace {

namespace fs = std::filesystem;
using test::ScriptedUi;
using test::TempDir;

// The file QSettings keeps a title's settings in.
std::string settingsFileOf(const QString& title) {
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + title + "/" + title +
            ".conf")
        .toStdString();
}

std::string saidOf(const ScriptedUi& ui) {
    std::string said;
    for (const auto& b : ui.shown) said += b.text + "\n";
    return said;
}

TEST(QtSettingsStoreTest, AnOrdinaryFileIsReadAndWrittenAndNothingIsSaid) {
    test::testQtApp("test_platform_ui");
    const QString title = "VexalOrdinary";
    const std::string file = settingsFileOf(title);
    {
        ScriptedUi ui;
        QtSettingsStore store(title, ui);
        store.saveSetting("Paths", "Race Path", "/races/");
        EXPECT_TRUE(ui.shown.empty()) << saidOf(ui);
        EXPECT_EQ(store.refusal(), "");
        // On disk at once: a program ended by a crash keeps what was saved.
        EXPECT_NE(TempDir::readFile(file).find("/races/"), std::string::npos);
    }
    ScriptedUi ui;
    QtSettingsStore again(title, ui);
    EXPECT_EQ(again.getSetting("Paths", "Race Path"), "/races/");
    EXPECT_EQ(again.getSetting("Paths", "Ldr Path", "/ladders/"), "/ladders/") << "a setting never saved";
    EXPECT_TRUE(ui.shown.empty()) << saidOf(ui);
}

TEST(QtSettingsStoreTest, APlantAtTheSettingsFileIsRefusedAndItsVictimKeepsItsBytes) {
    test::testQtApp("test_platform_ui");
    enum class Plant { LinkOut, HardLink, Fifo, Folder, FileAsItsFolder };
    struct Case {
        const char* what;
        Plant plant;
        bool plantedLater;  // planted while the program runs, after the file was read
    };
    const Case cases[] = {
        {"link out", Plant::LinkOut, false},
        {"hard link", Plant::HardLink, false},
        {"FIFO", Plant::Fifo, false},
        {"folder", Plant::Folder, false},
        {"a file where its folder belongs", Plant::FileAsItsFolder, false},
        {"link out, later", Plant::LinkOut, true},
        {"hard link, later", Plant::HardLink, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString title = "VexalPlanted" + QString::number(++n);
        const std::string file = settingsFileOf(title);
        fs::create_directories(fs::path(file).parent_path());
        TempDir elsewhere;
        const std::string victim = elsewhere.file("victim.conf");
        const std::string victimBytes = "[Paths]\nRace Path=/victim/\n";
        TempDir::writeFile(victim, victimBytes);
        auto plant = [&] {
            fs::remove(file);
            switch (c.plant) {
                case Plant::LinkOut:
                    fs::create_symlink(victim, file);
                    break;
                case Plant::HardLink:
                    fs::create_hard_link(victim, file);
                    break;
                case Plant::Fifo:
                    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                    break;
                case Plant::Folder:
                    fs::create_directory(file);
                    break;
                case Plant::FileAsItsFolder:
                    fs::remove_all(fs::path(file).parent_path());
                    TempDir::writeFile(fs::path(file).parent_path().string(), "[Paths]\nRace Path=/plant/\n");
                    break;
            }
        };
        ScriptedUi ui;
        if (c.plantedLater) {
            TempDir::writeFile(file, "[Paths]\nLdr Path=/ladders/\n");
            QtSettingsStore store(title, ui);
            EXPECT_EQ(store.getSetting("Paths", "Ldr Path"), "/ladders/");
            plant();
            store.saveSetting("Paths", "Race Path", "/races/");
            EXPECT_EQ(store.getSetting("Paths", "Race Path"), "/races/");
            EXPECT_EQ(store.getSetting("Paths", "Ldr Path"), "/ladders/") << "what was read is kept";
            EXPECT_NE(store.refusal(), "");
        } else {
            plant();
            QtSettingsStore store(title, ui);
            EXPECT_NE(store.refusal(), "");
            EXPECT_EQ(store.getSetting("Paths", "Race Path", "default"), "default") << "the victim is not read";
            store.saveSetting("Paths", "Race Path", "/races/");
            EXPECT_EQ(store.getSetting("Paths", "Race Path"), "/races/") << "kept until the program ends";
        }
        EXPECT_EQ(TempDir::readFile(victim), victimBytes);
        ASSERT_EQ(ui.shown.size(), 1u) << saidOf(ui);
        EXPECT_NE(ui.shown[0].text.find(file), std::string::npos) << saidOf(ui);
        EXPECT_NE(ui.shown[0].text.find("default settings"), std::string::npos) << saidOf(ui);
        // What stands at the name is left as it was planted.
        if (c.plant == Plant::LinkOut) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
        }
        if (c.plant == Plant::Fifo) {
            EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::fifo);
        }
        if (c.plant == Plant::Folder) {
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(file)));
        }
    }
}

// A settings file that cannot be written (the disk full, a limit on file
// sizes) is said once, however many settings are saved after it; each
// setting saved is kept until the program ends.
TEST(QtSettingsStoreTest, AFileThatCannotBeWrittenIsSaidOnceAndTheSettingsAreKept) {
    test::testQtApp("test_platform_ui");
    const QString title = "VexalUnwritable";
    ScriptedUi ui;
    QtSettingsStore store(title, ui);
    ASSERT_EQ(store.refusal(), "");
    // A file-size limit fails every write, also for a program run by root.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = before;
    tiny.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    store.saveSetting("Paths", "Race Path", "/races/");
    store.saveSetting("Paths", "Ldr Path", "/ladders/");
    store.saveSetting("Paths", "Race Path", "/races2/");
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(ui.shown.size(), 1u) << saidOf(ui);
    EXPECT_NE(ui.shown[0].text.find("cannot be written"), std::string::npos) << saidOf(ui);
    EXPECT_NE(ui.shown[0].text.find(settingsFileOf(title)), std::string::npos) << saidOf(ui);
    EXPECT_EQ(store.getSetting("Paths", "Race Path"), "/races2/");
    EXPECT_EQ(store.getSetting("Paths", "Ldr Path"), "/ladders/");
}

// The refusal is told in the program's own box, which stays inside the
// screen's free area however long the settings file's path: its sentence is
// wrapped at its words, whole, and the box stands within the screen.
TEST(QtSettingsStoreTest, TheRefusalBoxFitsTheScreenWithItsWholeSentence) {
    test::testQtApp("test_platform_ui");
    // A long title makes a long path, as a deep home folder does.
    const QString title = "VexalRefusedWithAVeryLongProgramTitleThatMakesTheSettingsPathLong";
    const std::string file = settingsFileOf(title);
    fs::create_directories(fs::path(file).parent_path());
    fs::remove(file);
    TempDir elsewhere;
    fs::create_symlink(elsewhere.file("victim.conf"), file);

    SoundPlayer sound;
    QtUiPort ui{sound};
    QRect box, room;
    std::string shown;
    bool whole = false;
    QObject::connect(&ui, &QtUiPort::boxShown, [&](QDialog* d) {
        QTimer::singleShot(0, d, [&, d] {
            auto* query = qobject_cast<frmQueryBox*>(d);
            ASSERT_NE(query, nullptr);
            box = d->frameGeometry();
            room = d->screen()->availableGeometry();
            QLabel* prompt = query->promptLabel();
            shown = prompt->text().toStdString();
            whole = prompt->height() >= prompt->heightForWidth(prompt->width()) &&
                    prompt->geometry().right() < d->width();
            for (int k = 0; k <= 4; ++k)
                if (query->button(k) && query->button(k)->isVisible()) {
                    query->button(k)->click();
                    break;
                }
        });
    });
    QtSettingsStore store(title, ui);
    fs::remove(file);
    ASSERT_NE(store.refusal(), "");
    ASSERT_FALSE(box.isEmpty()) << "the box was shown";
    EXPECT_TRUE(room.contains(box)) << "box " << box.x() << "," << box.y() << " " << box.width() << "x"
                                    << box.height() << " in " << room.width() << "x" << room.height();
    EXPECT_TRUE(whole) << shown;
    EXPECT_NE(shown.find("keeps what is changed until it ends."), std::string::npos) << shown;
}

}  // namespace
}  // namespace vexal
