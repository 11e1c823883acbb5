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
#include "support_qt/cups_server.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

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

    WiredProgram p(&printer);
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

// An instance the user set up (lpoptions) is offered as "printer/instance",
// the default one too; a job for it goes to its printer.
TEST(CupsActivityPrinting, APrinterInstanceIsListedByItsFullNameAndPrintsOnItsPrinter) {
    testQtApp("test_shell_ui");
    CupsServer cups({"Desk", "Office"});
    ASSERT_TRUE(cups.ready) << cups.error;
    const QString options = QDir::homePath() + "/.cups/lpoptions";
    ASSERT_TRUE(QDir().mkpath(QDir::homePath() + "/.cups"));
    {
        std::ofstream(options.toStdString(), std::ios::binary) << "Dest Office/draft\nDefault Office/draft\n";
    }
    struct Removed {
        QString path;
        ~Removed() { QFile::remove(path); }
    } removed{options};

    CupsPrinter printer;
    std::string defaultName;
    EXPECT_EQ(printer.installedPrinters(defaultName), (std::vector<std::string>{"Desk", "Office", "Office/draft"}));
    EXPECT_EQ(defaultName, "Office/draft");
    EXPECT_TRUE(printer.printRawJob("Office/draft", "Vexal", "Zeit 0:58.07\r\n"));
    EXPECT_TRUE(cups.printed("Office", "Zeit 0:58.07\r\n")) << readAll(cups.device("Office"));
}

// Every line the timing log takes is printed as a job of its own as it is
// logged; leaving timing by the timing menu ends the page with a form feed.
TEST(CupsActivityPrinting, EachLogLineIsPrintedAsItHappensAndLeavingTimingEndsThePage) {
    testQtApp("test_shell_ui");
    CupsServer cups({"Desk"});
    ASSERT_TRUE(cups.ready) << cups.error;
    CupsPrinter printer;
    WiredProgram p(&printer);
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

    // The exit of the keys (Esc, F10) ends no page, whether the operator
    // leaves or stays.
    p.ui.buttonAnswers = {1, 1};  // no results dump; stay
    p.app->DoMenuCommand(p.app->hotKeyFree(ExitTimingTextId));
    EXPECT_TRUE(p.app->neighbours.TimingActive);
    EXPECT_FALSE(cups.printed("Desk", "\f\r\n")) << readAll(cups.device("Desk"));
    // Leaving by the timing menu's Exit Timing Race: a form feed ends the page.
    p.ui.buttonAnswers = {1, 0};  // no results dump; leave
    p.screen.input().exitTimingMenu();
    EXPECT_FALSE(p.app->neighbours.TimingActive);
    EXPECT_TRUE(cups.printed("Desk", "\f\r\n")) << readAll(cups.device("Desk"));
}

// A job for no printer, or for a queue the server does not have, is a
// failure, never a page said to be printed.
TEST(CupsActivityPrinting, AJobForNoPrinterOrAnUnknownOneIsAFailure) {
    testQtApp("test_shell_ui");
    CupsServer cups({"Desk"});
    ASSERT_TRUE(cups.ready) << cups.error;
    CupsPrinter printer;
    EXPECT_FALSE(printer.printRawJob("", "Vexal", "line\n"));
    EXPECT_FALSE(printer.printRawJob("Nowhere", "Vexal", "line\n"));
    EXPECT_TRUE(printer.printRawJob("Desk", "Vexal", "line\n"));
}

// The printer is taken away mid-race: the operator is told, the line is
// still logged and timing goes on.
TEST(CupsActivityPrinting, APrinterThatGoesAwayMidRaceIsToldAndTimingGoesOn) {
    testQtApp("test_shell_ui");
    CupsServer cups({"Desk"});
    ASSERT_TRUE(cups.ready) << cups.error;
    CupsPrinter printer;
    WiredProgram p(&printer);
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
    EXPECT_EQ(p.blueText(p.timing->session().rows.panel[0].FinishRows[1][4]), "1:03.45") << "timing goes on";

    // The next racer is timed as well.
    p.pulse("C0", tod(10, 3, 0));
    p.pulse("C1", tod(10, 4, 1, 20));
    EXPECT_TRUE(p.app->neighbours.TimingActive);
    EXPECT_NE(readAll(timingLogPath(path)).find("1:01.20"), std::string::npos);
}

}  // namespace
}  // namespace vexal::test
