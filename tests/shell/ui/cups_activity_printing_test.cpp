// Activity printing through the program's CUPS adapter against a real CUPS
// server: the test program starts its own cupsd from Debian's cups package,
// with its configuration, spool and logs in a temporary folder, listening
// only on 127.0.0.1 at a free port, browsing and sharing off, and printers
// whose device is a file. The adapter is pointed at it through CUPS_SERVER.
//
// As root (CI) cupsd runs its job filter as the "lp" user; as an ordinary
// user it runs everything as that user. Either way nothing leaves loopback.

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <fstream>

#include "platform/cups_printer.h"
#include "reports/timing_log.h"
#include "shell/dispatcher.h"
#include "shell/wired_program.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A CUPS server of the test's own with the printers named, each writing its
// jobs to a file of the temporary folder; the first is the default. Every
// job's data stays in the spool (d<job>-001).
class CupsServer {
public:
    explicit CupsServer(const std::vector<std::string>& printers) {
        const std::string daemon = "/usr/sbin/cupsd";
        if (::access(daemon.c_str(), X_OK) != 0) {
            error = "cupsd is not installed (scripts/packages.txt names cups)";
            return;
        }
        root = dir.path().string();
        for (const char* sub : {"conf/ppd", "spool", "cache", "state", "tmp", "log"})
            QDir().mkpath(QString::fromStdString(root + "/" + sub));
        port = freePort();
        write("conf/cupsd.conf", "Listen 127.0.0.1:" + std::to_string(port) +
                                     "\n"
                                     "Browsing No\n"
                                     "BrowseLocalProtocols none\n"
                                     "DefaultShared No\n"
                                     "WebInterface No\n"
                                     "LogLevel info\n"
                                     "PreserveJobFiles Yes\n"
                                     "PreserveJobHistory Yes\n"
                                     "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                                     // Only this test reaches the server: it may delete a printer
                                     // without a password.
                                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                     "    Allow from 127.0.0.1\n  </Limit>\n</Policy>\n");
        std::string files = "ServerRoot " + root + "/conf\nStateDir " + root + "/state\nCacheDir " + root +
                            "/cache\nRequestRoot " + root + "/spool\nTempDir " + root + "/tmp\nAccessLog " + root +
                            "/log/access_log\nErrorLog " + root + "/log/error_log\nPageLog " + root +
                            "/log/page_log\nPrintcap " + root + "/printcap\nFileDevice Yes\n";
        // An ordinary user runs the server, and its filter, as himself.
        if (::geteuid() != 0) {
            const passwd* user = ::getpwuid(::geteuid());
            const group* own = ::getgrgid(::getegid());
            if (user) files += "User " + std::string(user->pw_name) + "\n";
            if (own) files += "Group " + std::string(own->gr_name) + "\n";
        }
        write("conf/cups-files.conf", files);
        std::string conf;
        for (std::size_t i = 0; i < printers.size(); ++i) {
            const std::string& name = printers[i];
            conf += std::string(i == 0 ? "<DefaultPrinter " : "<Printer ") + name + ">\nInfo " + name +
                    "\nDeviceURI file://" + device(name) + "\nState Idle\nAccepting Yes\nShared No\n" +
                    (i == 0 ? "</DefaultPrinter>\n" : "</Printer>\n");
            // A plain text printer: a raw job reaches the file as it came, through the
            // pass-through filter (a file device needs one filter in the chain).
            write("conf/ppd/" + name + ".ppd",
                  "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                  "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"DESK.PPD\"\n"
                  "*Manufacturer: \"Generic\"\n*Product: \"(Desk)\"\n*ModelName: \"Desk\"\n"
                  "*ShortNickName: \"Desk\"\n*NickName: \"Desk\"\n*PSVersion: \"(3010.000) 0\"\n"
                  "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
                  "*Throughput: \"1\"\n*cupsFilter: \"application/vnd.cups-raw 0 gziptoany\"\n"
                  "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"\"\n"
                  "*CloseUI: *PageSize\n*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
                  "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n");
        }
        write("conf/printers.conf", conf);

        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QString::fromStdString(daemon),
                     {"-f", "-c", QString::fromStdString(root + "/conf/cupsd.conf"), "-s",
                      QString::fromStdString(root + "/conf/cups-files.conf")});
        if (!server.waitForStarted(10000)) {
            error = "cupsd did not start";
            return;
        }
        address = "127.0.0.1:" + std::to_string(port);
        // The adapter asks the server CUPS_SERVER names.
        ::setenv("CUPS_SERVER", address.c_str(), 1);
        cupsSetServer(nullptr);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && server.state() == QProcess::Running) {
            cups_dest_t* dests = nullptr;
            const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
            cupsFreeDests(n, dests);
            if (n == static_cast<int>(printers.size())) {
                ready = true;
                return;
            }
            QThread::msleep(100);
        }
        error = "cupsd is not ready: " + server.readAll().toStdString() + readAll(root + "/log/error_log");
    }
    ~CupsServer() {
        if (server.state() == QProcess::Running) {
            server.terminate();
            if (!server.waitForFinished(30000)) {
                server.kill();
                server.waitForFinished(5000);
            }
        }
        ::unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }

    std::string device(const std::string& printer) const { return root + "/" + printer + ".prn"; }

    // Waits until the printer's file holds exactly these bytes (each job
    // replaces the file); false after 20 s.
    bool printed(const std::string& printer, const std::string& bytes) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            if (readAll(device(printer)) == bytes) return true;
            QThread::msleep(50);
        }
        return false;
    }

    // The data of every job the server took, in the order it took them.
    std::vector<std::string> jobData() const {
        std::vector<std::string> out;
        for (int job = 1;; ++job) {
            char name[32];
            std::snprintf(name, sizeof name, "/spool/d%05d-001", job);
            if (!QFile::exists(QString::fromStdString(root + name))) return out;
            out.push_back(readAll(root + name));
        }
    }

    // Removes a printer as an administrator would (lpadmin -x).
    bool removePrinter(const std::string& printer) {
        QProcess admin;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CUPS_SERVER", QString::fromStdString(address));
        admin.setProcessEnvironment(env);
        admin.start("lpadmin", {"-x", QString::fromStdString(printer)});
        return admin.waitForFinished(20000) && admin.exitCode() == 0;
    }

    TempDir dir;
    std::string root, address, error;
    int port = 0;
    bool ready = false;
    QProcess server;

private:
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root + "/" + name, std::ios::binary) << text;
    }
};

// The log's lines, each with its CR LF.
std::vector<std::string> logLines(const std::string& raceFile) {
    std::vector<std::string> out;
    std::ifstream in(timingLogPath(raceFile), std::ios::binary);
    for (std::string line; std::getline(in, line);) out.push_back(line + "\n");
    return out;
}

TEST(CupsActivityPrinting, ThePrinterListComesFromCupsWithItsDefault) {
    testQtApp("test_shell_ui");
    CupsServer cups({"Desk", "Office"});
    ASSERT_TRUE(cups.ready) << cups.error;
    CupsPrinter printer;
    std::string defaultName;
    EXPECT_EQ(printer.installedPrinters(defaultName), (std::vector<std::string>{"Desk", "Office"}));
    EXPECT_EQ(defaultName, "Desk");

    WiredProgram p;
    p.app->activity.setPrinter(printer);
    p.app->activity.ListPrinters();
    const PrinterSelection& sel = p.app->activity.selection();
    EXPECT_EQ(sel.PrinterList, (std::vector<std::string>{"Desk", "Office"}));
    EXPECT_EQ(sel.DefaultPrinterNo, 1);
    EXPECT_EQ(sel.PrinterName, "Desk");
    EXPECT_EQ(sel.PrinterIndex, -1);

    // A raw job reaches the printer's device byte for byte, named "Vexal".
    EXPECT_TRUE(printer.printRawJob("Office", "Vexal", "Zeit 1:03.45 \xe9\f\r\n"));
    EXPECT_TRUE(cups.printed("Office", "Zeit 1:03.45 \xe9\f\r\n"));
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Office", 0, CUPS_WHICHJOBS_ALL);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(jobs[0].title, "Vexal");
    cupsFreeJobs(n, jobs);
    EXPECT_FALSE(printer.printRawJob("Nowhere", "Vexal", "x\r\n"));
}

// Every line the timing log takes is printed as a job of its own as it is
// logged; leaving timing ends the page with a form feed.
TEST(CupsActivityPrinting, EachLogLineIsPrintedAsItHappensAndLeavingTimingEndsThePage) {
    testQtApp("test_shell_ui");
    CupsServer cups({"Desk"});
    ASSERT_TRUE(cups.ready) << cups.error;
    CupsPrinter printer;
    WiredProgram p;
    p.app->activity.setPrinter(printer);
    p.app->activity.ListPrinters();
    p.ui.listAnswers.push_back(std::string("Desk"));
    const std::string path = writeRace(p.dir, {.racers = 10});
    ASSERT_NO_FATAL_FAILURE(p.startTiming(path, 2));  // "Both"
    ASSERT_EQ(p.app->activity.selection().PrinterIndex, 0) << p.ui.lastBoxText();

    const std::size_t before = logLines(path).size();
    const std::size_t jobsBefore = cups.jobData().size();
    // Each pulse: its log line is on the printer before the next one comes.
    for (const auto& [channel, time] : {std::pair{"C0", tod(10, 1, 0)}, std::pair{"C1", tod(10, 2, 3, 45)}}) {
        p.pulse(channel, time);
        const std::vector<std::string> logged = logLines(path);
        ASSERT_GT(logged.size(), before);
        EXPECT_TRUE(cups.printed("Desk", logged.back())) << channel << ": " << readAll(cups.device("Desk"));
    }
    const std::vector<std::string> logged = logLines(path);
    std::vector<std::string> printed = cups.jobData();
    printed.erase(printed.begin(), printed.begin() + static_cast<std::ptrdiff_t>(jobsBefore));
    EXPECT_EQ(printed, std::vector<std::string>(logged.begin() + static_cast<std::ptrdiff_t>(before), logged.end()));
    EXPECT_NE(readAll(timingLogPath(path)).find("1:03.45"), std::string::npos);

    // Leaving timing: a form feed ends the page.
    p.ui.buttonAnswers = {1, 0};  // no results dump; leave
    p.app->DoMenuCommand(p.app->hotKeyFree(ExitTimingTextId));
    EXPECT_FALSE(p.app->neighbours.TimingActive);
    EXPECT_TRUE(cups.printed("Desk", "\f\r\n")) << readAll(cups.device("Desk"));
}

// The printer is taken away mid-race: the operator is told, the line is
// still logged and timing goes on.
TEST(CupsActivityPrinting, APrinterThatGoesAwayMidRaceIsToldAndTimingGoesOn) {
    testQtApp("test_shell_ui");
    CupsServer cups({"Desk"});
    ASSERT_TRUE(cups.ready) << cups.error;
    CupsPrinter printer;
    WiredProgram p;
    p.app->activity.setPrinter(printer);
    p.app->activity.ListPrinters();
    p.ui.listAnswers.push_back(std::string("Desk"));
    const std::string path = writeRace(p.dir, {.racers = 10});
    ASSERT_NO_FATAL_FAILURE(p.startTiming(path, 2));
    p.pulse("C0", tod(10, 1, 0));
    ASSERT_TRUE(cups.printed("Desk", logLines(path).back())) << readAll(cups.device("Desk"));

    ASSERT_TRUE(cups.removePrinter("Desk"));
    const std::string notRecognised = p.app->texts.ResText(2713);
    const std::size_t shownBefore = p.ui.ofKind("button").size();
    p.pulse("C1", tod(10, 2, 3, 45));
    EXPECT_TRUE(p.app->neighbours.TimingActive);
    ASSERT_GT(p.ui.ofKind("button").size(), shownBefore);
    EXPECT_NE(p.ui.lastBoxText().find(notRecognised), std::string::npos) << p.ui.lastBoxText();
    EXPECT_NE(readAll(timingLogPath(path)).find("1:03.45"), std::string::npos) << "the line is still logged";
    EXPECT_EQ(p.blueText(p.timing->session.rows.panel[0].FinishRows[1][4]), "1:03.45") << "timing goes on";

    // The next racer is timed as well.
    p.pulse("C0", tod(10, 3, 0));
    p.pulse("C1", tod(10, 4, 1, 20));
    EXPECT_TRUE(p.app->neighbours.TimingActive);
    EXPECT_NE(readAll(timingLogPath(path)).find("1:01.20"), std::string::npos);
}

}  // namespace
}  // namespace vexal::test
