// The built program itself, started as the operator starts it, with a home,
// a configuration folder, a documents folder and a working folder of its own
// in a temporary folder: nothing of the machine's is read or written.
//
// What is looked at is what the operator or a stored file shows: where the
// settings file lands and what the first start writes to it, where the races
// folder is made, whether the program is still running, its exit code, and
// the ladder's print-out beside its ladder.
// Where the test must press a key or see that the program's event loop runs,
// the program shows its windows on Qt's VNC screen at a port on 127.0.0.1;
// the test speaks the few messages of the RFB protocol it needs (the
// greeting, a picture request, a key).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "skicross/ladder_fixture.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

using test::TempDir;
using test::writeLadderInput;

// Long enough for a sanitized build on a machine busy with other work.
constexpr int WaitCapMs = 30000;

QCoreApplication& coreApp() {
    static int argc = 1;
    static char name[] = "test_app_process";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// Polls until done() holds (another process is the one to make it hold), or
// the cap has passed; says whether it holds.
bool waitUntil(const std::function<bool()>& done, int capMs = WaitCapMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() >= capMs) return done();
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    return true;
}

std::string fileText(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The operator's folders in one temporary folder, and the program started
// over them.
class VexalProcess : public ::testing::Test {
protected:
    void SetUp() override {
        coreApp();
        for (const std::string& d : {home(), config(), start(), root.file("run")})
            std::filesystem::create_directories(d);
        std::filesystem::permissions(root.file("run"), std::filesystem::perms::owner_all);
    }

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(WaitCapMs);
        }
        if (HasFailure()) std::printf("The program's output:\n%s\n", fileText(root.file("output.txt")).c_str());
    }

    std::string home() const { return root.file("home"); }
    std::string config() const { return root.file("home/.config"); }
    std::string start() const { return root.file("start"); }
    // Where QSettings keeps the settings of the organisation and program "Vexal".
    std::string settingsFile() const { return config() + "/Vexal/Vexal.conf"; }

    // The desktop's own record of the user's folders names the documents folder.
    void nameDocumentsFolder(const std::string& folder) {
        TempDir::writeFile(config() + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + folder + "\"\n");
    }

    // Starts the program on the platform named (offscreen, or Qt's VNC
    // screen), its printers asked of the CUPS server named.
    void startProgram(const QString& platform, const QString& cupsServer, const std::string& file = VEXAL_PROGRAM_FILE,
                      const QStringList& arguments = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(home()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(config()));
        env.insert("XDG_CACHE_HOME", QString::fromStdString(home() + "/.cache"));
        env.insert("XDG_DATA_HOME", QString::fromStdString(home() + "/.local/share"));
        env.insert("XDG_STATE_HOME", QString::fromStdString(home() + "/.local/state"));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(root.file("run")));
        env.remove("XDG_DOCUMENTS_DIR");
        env.insert("QT_QPA_PLATFORM", platform);
        env.insert("CUPS_SERVER", cupsServer);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(QString::fromStdString(start()));
        program.setStandardOutputFile(QString::fromStdString(root.file("output.txt")));
        program.setStandardErrorFile(QString::fromStdString(root.file("output.txt")), QIODevice::Append);
        program.start(QString::fromStdString(file), arguments);
        ASSERT_TRUE(program.waitForStarted(WaitCapMs)) << program.errorString().toStdString();
    }

    // No CUPS server: a socket nobody listens at, in the temporary folder.
    QString noPrinters() const { return QString::fromStdString(root.file("no-cups.sock")); }
    QString vncScreen() { return QString("vnc:size=640x480:port=%1").arg(vncPort); }
    static constexpr int ScreenWidth = 1024, ScreenHeight = 768;

    // The first start has asked for the language: the box waits for the operator.
    bool languageAsked() {
        return waitUntil([&] { return fileText(settingsFile()).find("Languages=0") != std::string::npos; });
    }

    QString setting(const QString& key) const {
        return QSettings(QString::fromStdString(settingsFile()), QSettings::IniFormat).value(key).toString();
    }

    // Connects to the program's VNC screen. Qt opens it once the program's
    // event loop first runs: until then the connection is refused.
    bool vncConnect() {
        return waitUntil([&] {
                   if (program.state() == QProcess::NotRunning) return true;
                   vnc.abort();
                   vnc.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(vncPort));
                   return vnc.waitForConnected(WaitCapMs);
               }) &&
               vnc.state() == QAbstractSocket::ConnectedState;
    }

    // The screen's greeting, which the program's event loop sends once it
    // has taken the connection; "" when the program ended without one.
    std::string vncGreeting() {
        waitUntil([&] {
            return vnc.bytesAvailable() >= 12 || vnc.state() != QAbstractSocket::ConnectedState ||
                   program.state() == QProcess::NotRunning;
        });
        return vnc.read(12).toStdString();
    }

    bool readVnc(qint64 count, QByteArray& into) {
        waitUntil([&] { return vnc.bytesAvailable() >= count || vnc.state() != QAbstractSocket::ConnectedState; });
        into = vnc.read(count);
        return into.size() == count;
    }

    // The rest of the RFB handshake (version 3.3, no security): the screen is
    // then the test's.
    bool vncHandshake() {
        vnc.write("RFB 003.003\n");
        QByteArray security, init;
        if (!readVnc(4, security) || qFromBigEndian<quint32>(security.constData()) != 1) return false;
        vnc.write(QByteArray(1, '\1'));  // shared
        if (!readVnc(24, init)) return false;
        QByteArray name;
        if (!readVnc(qFromBigEndian<quint32>(init.constData() + 20), name)) return false;
        // Pictures of 32-bit pixels in the raw encoding. The screen sends none
        // before it is told an encoding, and Qt's VNC screen reads the pixel
        // format unset if it is not told that either.
        const char pixelFormat[20] = {0, 0, 0, 0, 32, 24, 0, 1, 0, char(255), 0, char(255), 0, char(255), 16, 8, 0};
        vnc.write(pixelFormat, sizeof pixelFormat);
        const char encodings[8] = {2, 0, 0, 1, 0, 0, 0, 0};
        vnc.write(encodings, sizeof encodings);
        return true;
    }

    // Asks for a picture of the screen's first pixel and reads it whole: the
    // program's event loop has served the request.
    bool vncPicture() {
        char request[10] = {3, 0};  // non-incremental, x 0, y 0, 1 x 1
        qToBigEndian<quint16>(1, request + 6);
        qToBigEndian<quint16>(1, request + 8);
        vnc.write(request, sizeof request);
        QByteArray header;
        if (!readVnc(4, header) || header.at(0) != 0) return false;
        for (int n = qFromBigEndian<quint16>(header.constData() + 2); n > 0; --n) {
            QByteArray rect, pixels;
            if (!readVnc(12, rect)) return false;
            const int width = qFromBigEndian<quint16>(rect.constData() + 4);
            const int height = qFromBigEndian<quint16>(rect.constData() + 6);
            if (!readVnc(qint64(width) * height * 4, pixels)) return false;
        }
        return true;
    }

    // Keys as the RFB protocol names them (X11 key symbols).
    static constexpr quint32 Esc = 0xff1b, AltLeft = 0xffe9, F1 = 0xffbe, Enter = 0xff0d, Tab = 0xff09, Down = 0xff54;

    // Text typed key by key.
    void vncType(const std::string& text) {
        for (char c : text) vncKey(static_cast<quint8>(c));
    }

    // A key pressed and released, with a modifier held down if one is given.
    void vncKey(quint32 first, quint32 second = 0) {
        auto send = [&](quint32 keysym, char down) {
            char event[8] = {4, down};
            qToBigEndian<quint32>(keysym, event + 4);
            vnc.write(event, sizeof event);
        };
        send(first, 1);
        if (second) {
            send(second, 1);
            send(second, 0);
        }
        send(first, 0);
        vnc.flush();
    }

    // A start with the language already chosen goes through the start-up to
    // the main window, and the program runs on: its event loop still serves
    // the screen once the start-up's last step, the printer list, is done. It
    // runs until the operator leaves it from the main menu (Esc, and Yes to
    // the questions whether to end it): then it ends, with exit code 0.
    // start(cupsServer) starts it on the VNC screen; it asks for its printers
    // within startCapMs.
    void runToTheMainWindowAndLeave(const std::function<void(const QString&)>& start, int startCapMs = WaitCapMs) {
        std::filesystem::create_directories(config() + "/Vexal");
        TempDir::writeFile(settingsFile(), "[Settings]\nLanguage=0\nLanguages=0\n");
        // The printers' server: the program asks it for the printers as the last
        // step of its start-up, and waits for its answer there.
        QTcpServer cups;
        ASSERT_TRUE(cups.listen(QHostAddress::LocalHost, 0));
        start(QString("127.0.0.1:%1").arg(cups.serverPort()));
        // The server takes the connection as the events run (a command that
        // ends before the program asks is not waited for to the cap).
        waitUntil([&] { return cups.hasPendingConnections() || program.state() == QProcess::NotRunning; }, startCapMs);
        ASSERT_TRUE(cups.hasPendingConnections()) << "the program never asked for its printers";
        QTcpSocket* asked = cups.nextPendingConnection();
        ASSERT_NE(asked, nullptr);
        // Connected while the program still waits for its printers; its event
        // loop has run before (the splash was painted), so the screen is open.
        ASSERT_TRUE(vncConnect());
        // No printers: the server goes, and the start-up ends its last step.
        asked->abort();
        cups.close();
        ASSERT_EQ(vncGreeting(), "RFB 003.003\n") << "no event loop ran after the start-up";
        ASSERT_EQ(program.state(), QProcess::Running);

        ASSERT_TRUE(vncHandshake());
        ASSERT_TRUE(vncPicture());
        vncKey(Esc);
        // Yes (Alt+Y) to each question, each time the screen has been served
        // again, until the program has gone.
        waitUntil([&] {
            if (!vncPicture()) return true;
            vncKey(AltLeft, 'y');
            return program.state() == QProcess::NotRunning;
        });
        ASSERT_TRUE(ended()) << "the program still runs after the operator left it";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    bool ended() {
        return waitUntil([&] { return program.state() == QProcess::NotRunning; });
    }

    TempDir root;
    QProcess program;
    QTcpSocket vnc;
    int vncPort = freePort();
};

// The first start, the settings file nobody has written yet: the program
// keeps its settings in the user's configuration folder under its own name,
// makes the home folder and its races folder in the operator's documents
// folder (not the home folder, not the folder it was started in), names
// both in the settings and asks for the language.
TEST_F(VexalProcess, FirstStartKeepsItsFoldersUnderTheDocumentsFolder) {
    struct Case {
        const char* what;
        bool named;  // the desktop names the documents folder; else Qt's own under the home folder
    };
    for (const Case& c : {Case{"documents folder named by the desktop", true}, Case{"no folder named", false}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(config());
        std::filesystem::create_directories(config());
        const std::string documents = c.named ? root.file("papers") : home() + "/Documents";
        if (c.named) nameDocumentsFolder(documents);
        startProgram("offscreen", noPrinters());

        ASSERT_TRUE(languageAsked()) << settingsFile();
        EXPECT_EQ(setting("Paths/Vexal Path").toStdString(), documents + "/Vexal/");
        EXPECT_EQ(setting("Paths/Race Path").toStdString(), documents + "/Vexal/Races/");
        EXPECT_TRUE(std::filesystem::is_directory(documents + "/Vexal/Races"));
        EXPECT_FALSE(std::filesystem::exists(home() + "/Vexal"));
        EXPECT_FALSE(std::filesystem::exists(start() + "/Vexal"));
        // The language box waits for the operator; the system's request to
        // end (SIGTERM, as at a shutdown) still ends the program.
        EXPECT_EQ(program.state(), QProcess::Running);
        program.terminate();
        ASSERT_TRUE(ended());
    }
}

// Esc in the first start's language box ends the start-up: the program
// ends, with exit code 0.
TEST_F(VexalProcess, StartUpEndedByTheOperatorEndsTheProgramWithCodeZero) {
    startProgram(vncScreen(), noPrinters());
    ASSERT_TRUE(languageAsked());
    ASSERT_TRUE(vncConnect());
    ASSERT_EQ(vncGreeting(), "RFB 003.003\n");
    ASSERT_TRUE(vncHandshake());
    // The language box is on the screen before the key is pressed.
    ASSERT_TRUE(vncPicture());
    vncKey(Esc);
    ASSERT_TRUE(ended()) << "the program still runs after the start-up ended";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// The program started as main() builds it.
TEST_F(VexalProcess, ProgramRunsOnAfterItsStartUpUntilTheOperatorLeavesIt) {
    runToTheMainWindowAndLeave([&](const QString& cups) { startProgram(vncScreen(), cups); });
}

// The README's run command, as the operator types it: it checks the
// packages, configures and builds (here the build this test belongs to, so
// nothing is left to build), then starts the program it built, which must
// come to its main window and leave it as above. A row of its own, not
// among the discovered tests: it configures the build the other tests run
// from, which an unchanged tree leaves as it was.
TEST_F(VexalProcess, RunCommandStartsTheProgramToItsMainWindow) {
    runToTheMainWindowAndLeave(
        [&](const QString& cups) {
            qputenv("VEXAL_BUILD_DIR", VEXAL_RUN_BUILD_DIR);
            startProgram(vncScreen(), cups, "/bin/bash", {VEXAL_RUN_SCRIPT});
        },
        10 * 60 * 1000);  // a cmake configure and a build's check come first
}

// The ski cross ladder's print-out is made from the templates in the SXRpt
// folder beside the program file, wherever the program is installed and
// whatever folder it is started in. The program is put in a folder of its
// own with no templates: the operator makes a Mens ladder race (F1, New
// Race, SX, one run, LADDER, the ladder input), shows its ladder (File,
// Output Completed Mens Vexal Ladder, Log Only, Okay) and prints it: no
// print is made, and the earlier print beside the ladder stays as it was.
// The templates the build put beside the built program are then put beside
// this one, and the next print makes the ladder's PDF, with its racers.
TEST_F(VexalProcess, LadderPrintTakesItsTemplatesFromTheProgramsFolder) {
    std::filesystem::create_directories(config() + "/Vexal");
    TempDir::writeFile(settingsFile(), "[Settings]\nLanguage=0\nLanguages=0\n");
    const std::string folder = root.file("installed");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(VEXAL_PROGRAM_FILE, folder + "/vexal");
    const std::string races = root.file("races");
    std::filesystem::create_directories(races);
    writeLadderInput(races + "/SXM08.Mrc", 8);
    const std::string pdf = races + "/SXM08-LDRRPT.pdf";
    TempDir::writeFile(pdf, "%PDF- an earlier print");

    startProgram(QString("vnc:size=%1x%2:port=%3").arg(ScreenWidth).arg(ScreenHeight).arg(vncPort), noPrinters(),
                 folder + "/vexal");
    ASSERT_TRUE(vncConnect());
    ASSERT_EQ(vncGreeting(), "RFB 003.003\n");
    ASSERT_TRUE(vncHandshake());
    // Each group of keys waits for the program to have taken them, so the
    // next group reaches the window the last one opened (a group ends with
    // the key that opens a window): the screen asked for with the keys may
    // be served before they are taken, the screen asked for once it has
    // come only after.
    auto keys = [&](const std::function<void()>& send) {
        send();
        return vncPicture() && vncPicture();
    };
    ASSERT_TRUE(keys([&] { vncKey(F1); }));
    ASSERT_TRUE(keys([&] { vncKey(Enter); }));  // New Race, the first choice
    ASSERT_TRUE(keys([&] {
        vncType(races + "/SXMEN.cfg");
        vncKey(Enter);
    }));
    ASSERT_TRUE(keys([&] {
        vncType("SX");
        vncKey(Enter);
    }));
    ASSERT_TRUE(keys([&] {
        vncKey(Tab);
        vncKey(' ');
    }));  // 1 Run
    ASSERT_TRUE(keys([&] {
        vncKey(Tab);
        vncKey(' ');
    }));  // LADDER
    ASSERT_TRUE(keys([&] {
        vncType(races + "/SXM08.Mrc");
        vncKey(Enter);
    }));
    ASSERT_TRUE(keys([&] { vncKey(' '); }));  // Okay to "Mens Ladder Loaded"
    // The ladder screen stands in the main window with the keyboard
    // elsewhere: Tab takes it there.
    ASSERT_TRUE(keys([&] { vncKey(Tab); }));
    // The File menu drops down as a window of its own: the arrow keys wait
    // for it.
    ASSERT_TRUE(keys([&] { vncKey(AltLeft, 'f'); }));
    ASSERT_TRUE(keys([&] {
        for (int i = 0; i < 3; ++i) vncKey(Down);
        vncKey(Enter);
    }));
    ASSERT_TRUE(keys([&] {
        vncKey(Tab);
        vncKey(' ');
    }));                                      // Log Only
    ASSERT_TRUE(keys([&] { vncKey(' '); }));  // Okay to "Ladder Processing must be Completed First"
    ASSERT_TRUE(std::filesystem::exists(races + "/SXM08.MLD")) << "no ladder was made";

    // Print Ladder: after the four heats of the field of 8, the fifth stop
    // of the screen's Tab order.
    ASSERT_TRUE(keys([&] {
        for (int i = 0; i < 5; ++i) vncKey(Tab);
        vncKey(' ');
    }));
    ASSERT_TRUE(keys([&] { vncKey(' '); }));  // Okay to "PDF Report could not be made"
    ASSERT_EQ(program.state(), QProcess::Running);
    EXPECT_EQ(fileText(pdf), "%PDF- an earlier print") << "a print made with no templates beside the program";

    std::filesystem::copy(std::filesystem::path(VEXAL_PROGRAM_FILE).parent_path() / "SXRpt", folder + "/SXRpt",
                          std::filesystem::copy_options::recursive);
    // Print Ladder again: it has kept the keyboard.
    ASSERT_TRUE(keys([&] { vncKey(' '); }));
    ASSERT_TRUE(waitUntil([&] { return fileText(pdf).rfind("%PDF-1.", 0) == 0; })) << "no PDF made: " << fileText(pdf);
    QProcess text;
    text.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(text.waitForFinished(WaitCapMs));
    const std::string printed = text.readAllStandardOutput().toStdString();
    for (const char* racer : {"Racer 11", "Racer 18"}) EXPECT_NE(printed.find(racer), std::string::npos) << printed;
}

}  // namespace
}  // namespace vexal
