// The Vexal program: builds the platform adapters and the program over them,
// runs the start-up and then the event loop.

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

#include "app/program.h"
#include "common/texts.h"
#include "platform/cups_printer.h"
#include "platform/qt_application.h"
#include "platform/qt_http_client.h"
#include "platform/qt_link.h"
#include "platform/qt_settings_store.h"
#include "platform/qt_shell.h"
#include "platform/sound_player.h"

int main(int argc, char* argv[]) {
    vexal::QtApplication qapp(argc, argv);
    // The program's title names its settings; text 1000 of the English set.
    const auto& sets = vexal::builtInTextSets();
    QString title = "Vexal";
    if (auto set = sets.find(0); set != sets.end())
        if (auto t = set->second.find(vexal::textid::ProgramName); t != set->second.end())
            title = QString::fromStdString(t->second);
    QApplication::setApplicationName(title);
    QApplication::setOrganizationName(title);
    QApplication::setQuitOnLastWindowClosed(false);

    // The sounds and the beep, their files kept in the program's cache
    // folder; the boxes' own captions are those of the English text set.
    vexal::SoundPlayer sound;
    vexal::QtUiPort ui(sound, sets.count(0) ? vexal::boxTextsOf(sets.at(0)) : vexal::BoxTexts{});
    vexal::QtSettingsStore settings(title, ui);
    vexal::QtClock clock;
    vexal::QtHttpClient http;
    vexal::QtShell shell;

    vexal::AppEnvironment env;
    env.programFolder = QCoreApplication::applicationDirPath().toStdString();
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath();
    env.documentsFolder = documents.toStdString();
    env.platformName = QSysInfo::prettyProductName().toStdString();

    vexal::QtLinkMaker links;
    // Activity lines go to the printers CUPS lists, as raw jobs.
    vexal::CupsPrinter printers;
    vexal::Program program({ui, settings, clock, http, shell, env, links, printers});
    QObject::connect(&program.window, &vexal::frmMain::programEnding, [](int code) { QCoreApplication::exit(code); });
    if (program.app.Main() == vexal::StartupResult::Ended) return 0;
    // Abort chosen in a box the start-up showed: the program ends here.
    if (qapp.ending()) return vexal::QtApplication::AbortedExitCode;
    return qapp.exec();
}
