// What the program's file dialogs hand back, as the operator answers them
// in Qt's own dialog: a name typed and Enter gives that file (the save and
// the open-or-new dialog take a name not there yet, the open dialog refuses
// it); Escape gives nothing, also after a name was typed. A file chosen is
// remembered, so the next dialog without a folder of its own opens in its
// folder; a cancelled dialog leaves that as it was. Saving over a file that
// exists asks nothing: the program's own checks ask the questions.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>

#include "common/boxes.h"
#include "platform/folder_picker.h"
#include "shell/ui/qt_file_dialogs.h"
#include "shell/ui/shell_ui_helpers.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

enum class Kind { Save, Open, OpenOrNew };
enum class Answer { TypeExisting, TypeNew, TypeNewBare, AcceptProposed, Escape, TypeThenEscape };

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Save: return "save";
        case Kind::Open: return "open";
        case Kind::OpenOrNew: return "open or new";
    }
    return "?";
}

const char* answerName(Answer a) {
    switch (a) {
        case Answer::TypeExisting: return "a file there typed";
        case Answer::TypeNew: return "a new name typed";
        case Answer::TypeNewBare: return "a new name typed without its extension";
        case Answer::AcceptProposed: return "Enter on the name proposed";
        case Answer::Escape: return "Escape";
        case Answer::TypeThenEscape: return "a name typed, then Escape";
    }
    return "?";
}

struct DialogsRig {
    TempDir dir;
    std::string documents = (dir.path() / "Documents").string();
    std::string races = (dir.path() / "Races").string();
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    QtFileDialogs dialogs{boxes, nullptr, documents};
    DialogsRig() {
        std::filesystem::create_directories(documents);
        std::filesystem::create_directories(races);
        TempDir::writeFile(races + "/GS.cfg", "x");
        TempDir::writeFile(races + "/SL.cfg", "x");
    }
    std::string race(const std::string& name) const { return races + "/" + name; }
};

// What happened at the dialog while `call` ran.
struct AtTheDialog {
    int dialogs = 0;
    QString title;
    QString folder;             // the folder it opened in
    QString proposed;           // the name its name field showed
    bool stillOpenAfterEnter = false;
    QStringList messages;       // Qt's own message boxes over it
};

// Runs `call` while a timer plays the operator at the file dialog it opens:
// `operate` gets the dialog once it is up. A message box over the dialog is
// noted and closed with Escape, and a dialog left open is closed after the
// widget tests' cap, so a wrong answer never leaves the test waiting.
std::optional<std::string> answerDialog(const std::function<std::optional<std::string>()>& call,
                                        const std::function<void(QFileDialog&, AtTheDialog&)>& operate,
                                        AtTheDialog& seen) {
    QFileDialog* handled = nullptr;
    QTimer operatorTimer;
    operatorTimer.setInterval(10);
    QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || d == handled) return;
        handled = d;
        ++seen.dialogs;
        seen.title = d->windowTitle();
        seen.folder = QDir(d->directory()).absolutePath();
        if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) seen.proposed = name->text();
        operate(*d, seen);
    });
    QElapsedTimer since;
    since.start();
    QTimer guard;
    guard.setInterval(20);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        QWidget* top = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            seen.messages << box->text();
            box->reject();
        } else if (auto* d = qobject_cast<QFileDialog*>(top); d && since.elapsed() > WaitCapMs) {
            ADD_FAILURE() << "the file dialog was left open";
            d->reject();
        }
    });
    operatorTimer.start();
    guard.start();
    std::optional<std::string> chosen = call();
    operatorTimer.stop();
    guard.stop();
    return chosen;
}

QLineEdit* nameField(QFileDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

void typeAndEnter(QFileDialog& d, const QString& name, AtTheDialog& seen) {
    QLineEdit* field = nameField(d);
    if (!field) {
        ADD_FAILURE() << "no name field";
        d.reject();
        return;
    }
    field->setText(name);
    pressKey(field, Qt::Key_Return);
    seen.stillOpenAfterEnter = d.isVisible();
    if (d.isVisible()) pressKey(field, Qt::Key_Escape);
}

TEST(FileDialogAnswerRules, TheDialogGivesTheFileAnsweredOrNothing) {
    shellQtApp();
    const std::string filter = "Vexal Race (*.cfg)|*.cfg";
    struct Case {
        Kind kind;
        Answer answer;
        bool proposeAFile;               // the dialog is given a file, not a folder
        std::optional<std::string> gives;  // a name in the races folder; nullopt: nothing
        bool refused;                      // Enter left the dialog open
    } cases[] = {
        {Kind::Save, Answer::TypeExisting, false, "GS.cfg", false},
        {Kind::Save, Answer::TypeNew, false, "NEW.cfg", false},
        {Kind::Save, Answer::AcceptProposed, true, "SL.cfg", false},
        {Kind::Save, Answer::Escape, false, std::nullopt, false},
        {Kind::Save, Answer::TypeThenEscape, false, std::nullopt, false},
        {Kind::Open, Answer::TypeExisting, false, "GS.cfg", false},
        {Kind::Open, Answer::TypeNew, false, std::nullopt, true},
        {Kind::Open, Answer::Escape, false, std::nullopt, false},
        {Kind::Open, Answer::TypeThenEscape, false, std::nullopt, false},
        {Kind::OpenOrNew, Answer::TypeExisting, false, "GS.cfg", false},
        {Kind::OpenOrNew, Answer::TypeNew, false, "NEW.cfg", false},
        {Kind::OpenOrNew, Answer::TypeNewBare, false, "NEW.cfg", false},
        {Kind::OpenOrNew, Answer::AcceptProposed, true, "SL.cfg", false},
        {Kind::OpenOrNew, Answer::Escape, false, std::nullopt, false},
        {Kind::OpenOrNew, Answer::Escape, true, std::nullopt, false},
        {Kind::OpenOrNew, Answer::TypeThenEscape, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + ", " + answerName(c.answer) +
                     (c.proposeAFile ? ", a file proposed" : ""));
        DialogsRig rig;
        const std::string given = c.proposeAFile ? rig.race("SL.cfg") : rig.races;
        AtTheDialog seen;
        auto call = [&]() -> std::optional<std::string> {
            switch (c.kind) {
                case Kind::Save: return rig.dialogs.saveFileName("Save Race", filter, given);
                case Kind::Open: return rig.dialogs.openFileName("Open Race", filter, given);
                case Kind::OpenOrNew: return rig.dialogs.openOrNewFileName("Open Race", filter, given);
            }
            return std::nullopt;
        };
        auto operate = [&](QFileDialog& d, AtTheDialog& s) {
            switch (c.answer) {
                case Answer::TypeExisting: typeAndEnter(d, "GS.cfg", s); break;
                case Answer::TypeNew: typeAndEnter(d, "NEW.cfg", s); break;
                case Answer::TypeNewBare: typeAndEnter(d, "NEW", s); break;
                case Answer::AcceptProposed:
                    if (QLineEdit* field = nameField(d)) pressKey(field, Qt::Key_Return);
                    s.stillOpenAfterEnter = d.isVisible();
                    if (d.isVisible()) d.reject();
                    break;
                case Answer::Escape:
                    if (QWidget* f = d.focusWidget()) pressKey(f, Qt::Key_Escape);
                    if (d.isVisible()) pressKey(&d, Qt::Key_Escape);
                    break;
                case Answer::TypeThenEscape:
                    if (QLineEdit* field = nameField(d)) {
                        field->setText("GS.cfg");
                        pressKey(field, Qt::Key_Escape);
                    }
                    if (d.isVisible()) d.reject();
                    break;
            }
        };
        const std::optional<std::string> chosen = answerDialog(call, operate, seen);

        EXPECT_EQ(seen.dialogs, 1);
        EXPECT_EQ(seen.folder, QDir(QString::fromStdString(rig.races)).absolutePath());
        if (c.proposeAFile) {
            EXPECT_EQ(seen.proposed, "SL.cfg");
        }
        EXPECT_EQ(seen.stillOpenAfterEnter, c.refused);
        if (c.refused) {
            EXPECT_EQ(seen.messages.size(), 1);  // Qt's own "file not found"
        } else {
            EXPECT_TRUE(seen.messages.isEmpty()) << seen.messages.join(" | ").toStdString();
        }
        if (c.gives) {
            EXPECT_EQ(chosen, std::optional<std::string>(
                                  QDir(QString::fromStdString(rig.race(*c.gives))).absolutePath().toStdString()));
        } else {
            EXPECT_EQ(chosen, std::nullopt);
        }
        // A dialog never makes the file it gives.
        EXPECT_FALSE(std::filesystem::exists(rig.race("NEW.cfg")));
        // The folder of a file chosen is where the next dialog without a
        // folder of its own opens; after a cancel it is the documents.
        const std::string next = c.gives ? rig.races : rig.documents;
        EXPECT_EQ(QDir(rig.dialogs.startIn("C:\\")).absolutePath(),
                  QDir(QString::fromStdString(next)).absolutePath());
    }
}

// The folder dialog gives the folder the operator leaves it on with Okay,
// and nothing when he cancels it.
TEST(FileDialogAnswerRules, TheFolderDialogGivesTheFolderChosenOrNothing) {
    shellQtApp();
    const struct {
        const char* how;
        bool okay;
    } cases[] = {{"Okay", true}, {"Cancel", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        DialogsRig rig;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            waitUntil([] { return qobject_cast<frmDirGet*>(QApplication::activeModalWidget()) != nullptr; });
            auto* picker = qobject_cast<frmDirGet*>(QApplication::activeModalWidget());
            if (!picker) return;
            seen = picker->windowTitle() == "Race Folder";
            (c.okay ? picker->okayButton() : picker->cancelButton())->click();
        });
        const std::optional<std::string> chosen = rig.dialogs.pickFolder("Race Folder", "*.cfg", rig.races);
        EXPECT_TRUE(seen);
        if (c.okay) {
            ASSERT_TRUE(chosen.has_value());
            EXPECT_EQ(QDir(QString::fromStdString(*chosen)).absolutePath(),
                      QDir(QString::fromStdString(rig.races)).absolutePath());
        } else {
            EXPECT_EQ(chosen, std::nullopt);
        }
    }
}

}  // namespace
}  // namespace vexal::test
