// The MySQL results writer against a real MariaDB server: the test program
// starts its own server from Debian's mariadb-server in a temporary data
// folder on a free loopback port, and stops it at the end.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <fstream>

#include "platform/mysql_results_writer.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal {
namespace {

constexpr const char* Password = "s3cr'et;Option=0";

std::string findProgram(const char* name) {
    for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/usr/local/sbin/", "/usr/local/bin/"}) {
        const std::string p = std::string(dir) + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

// A MariaDB server of the test's own, with the results tables and a user
// whose password holds a quote and a semicolon.
class MariaDbServer {
public:
    MariaDbServer() {
        const std::string daemon = findProgram("mariadbd");
        const std::string installer = findProgram("mariadb-install-db");
        if (daemon.empty() || installer.empty()) {
            error = "mariadb-server is not installed (scripts/packages.txt names it)";
            return;
        }
        const std::string data = dir.file("data");
        const bool root = ::geteuid() == 0;
        QStringList common{"--no-defaults"};
        // Test programs run side by side: each server keeps its temporary
        // tables in its own folder.
        const std::string tmp = dir.file("tmp");
        QDir().mkpath(QString::fromStdString(tmp));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", QString::fromStdString(tmp));
        QProcess install;
        install.setProcessEnvironment(env);
        server.setProcessEnvironment(env);
        QStringList installArgs = common;
        // --force: the installer looks the machine's host name up and stops
        // when neither it nor "localhost" resolves; this server is reached
        // by address only (--skip-name-resolve), so the name does not matter.
        installArgs << QString::fromStdString("--datadir=" + data) << "--auth-root-authentication-method=normal"
                    << "--skip-test-db"
                    << "--force"
                    << "--skip-name-resolve";
        if (root) installArgs << "--user=root";
        install.start(QString::fromStdString(installer), installArgs);
        if (!install.waitForFinished(120000) || install.exitStatus() != QProcess::NormalExit ||
            install.exitCode() != 0) {
            // The installer says why on standard output, its tools on standard error.
            error = "mariadb-install-db failed (exit " + std::to_string(install.exitCode()) + ")\n--- stdout:\n" +
                    install.readAllStandardOutput().toStdString() + "\n--- stderr:\n" +
                    install.readAllStandardError().toStdString();
            return;
        }
        std::ofstream init(dir.file("init.sql"));
        init << "CREATE DATABASE results;\n"
                "CREATE USER 'vexal'@'127.0.0.1' IDENTIFIED BY 's3cr''et;Option=0';\n"
                "CREATE USER 'vexal'@'localhost' IDENTIFIED BY 's3cr''et;Option=0';\n"
                "GRANT ALL ON results.* TO 'vexal'@'127.0.0.1';\n"
                "GRANT ALL ON results.* TO 'vexal'@'localhost';\n"
                "CREATE TABLE results.races (raceid VARCHAR(20), racetimerun2 VARCHAR(20), location VARCHAR(60),"
                " eventname VARCHAR(60), category VARCHAR(20), eventdate VARCHAR(20), racetype VARCHAR(20),"
                " racetime VARCHAR(20), Description VARCHAR(200), Status VARCHAR(20), racename VARCHAR(60),"
                " approvalStatus INT, Racedate VARCHAR(20), notes VARCHAR(200), modifydate VARCHAR(20));\n"
                "CREATE TABLE results.raceresults (raceid VARCHAR(20), bibnum INT, Competitor VARCHAR(60),"
                " Nation VARCHAR(10), Club VARCHAR(20), startpos INT, approvalStatus INT, modifydate VARCHAR(20),"
                " finishtimerun1 VARCHAR(20), finishtimerun2 VARCHAR(20), statusrun1 VARCHAR(5),"
                " statusrun2 VARCHAR(5), TransmitStatus INT DEFAULT 1);\n"
                "CREATE TABLE results.RacerOnCourse (RaceID VARCHAR(20), Bib INT, Interval1 VARCHAR(12),"
                " Interval2 VARCHAR(12), Interval3 VARCHAR(12), Interval4 VARCHAR(12), Interval5 VARCHAR(12),"
                " Speed0 VARCHAR(8), Speed1 VARCHAR(8), Speed2 VARCHAR(8), Speed3 VARCHAR(8), Speed4 VARCHAR(8),"
                " Speed5 VARCHAR(8), FinishTime VARCHAR(12), Timeout INT, Status VARCHAR(10));\n";
        init.close();
        port = freePort();
        QStringList args = common;
        args << QString::fromStdString("--datadir=" + data) << QString::fromStdString("--socket=" + dir.file("sock"))
             << QString::fromStdString("--pid-file=" + dir.file("pid"))
             << QString::fromStdString("--log-error=" + dir.file("error.log")) << "--bind-address=127.0.0.1"
             << QString("--port=%1").arg(port) << QString::fromStdString("--init-file=" + dir.file("init.sql"))
             << "--skip-log-bin"
             << "--innodb-buffer-pool-size=16M"
             << "--skip-name-resolve";
        if (root) args << "--user=root";
        server.start(QString::fromStdString(daemon), args);
        if (!server.waitForStarted(10000)) {
            error = "mariadbd did not start";
            return;
        }
        // Ready once a client gets in.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000 && server.state() == QProcess::Running) {
            if (canConnect()) {
                ready = true;
                return;
            }
            QThread::msleep(100);
        }
        error = "mariadbd is not ready: " + TempDirRead(dir.file("error.log"));
    }
    ~MariaDbServer() {
        if (server.state() == QProcess::Running) {
            server.terminate();
            if (!server.waitForFinished(30000)) {
                server.kill();
                server.waitForFinished(5000);
            }
        }
    }

    bool canConnect() {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", "probe");
            db.setHostName("127.0.0.1");
            db.setPort(port);
            db.setDatabaseName("results");
            db.setUserName("vexal");
            db.setPassword(Password);
            ok = db.open();
            db.close();
        }
        QSqlDatabase::removeDatabase("probe");
        return ok;
    }

    // Rows of a query on the server, each row's columns joined by "|".
    std::vector<std::string> rows(const QString& sql) {
        std::vector<std::string> out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", "check");
            db.setHostName("127.0.0.1");
            db.setPort(port);
            db.setDatabaseName("results");
            db.setUserName("vexal");
            db.setPassword(Password);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            while (q.next()) {
                std::string row;
                for (int i = 0; i < q.record().count(); ++i)
                    row += (i ? "|" : "") + q.value(i).toString().toStdString();
                out.push_back(row);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("check");
        return out;
    }

    static std::string TempDirRead(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test::TempDir dir;
    QProcess server;
    int port = 0;
    bool ready = false;
    std::string error;
};

class MySqlWriter : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::testQtApp("test_live_ui");
        db_ = new MariaDbServer;
    }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(db_->ready) << db_->error; }

    // A settings file for the operator only, as the writer wants it.
    std::string writeConfig(const std::string& body, mode_t mode = 0600) {
        const std::string path = config.file("config.ini");
        std::ofstream(path) << body;
        ::chmod(path.c_str(), mode);
        return config.path();
    }
    std::string goodConfig() {
        return "[Connection]\r\nDriver={MySQL ODBC 8.0 Driver}\r\n[connection]\r\nServerName=db.example.org\r\n"
               "Data Source=results\r\nPort=" +
               std::to_string(db_->port) + "\r\nDBUser=vexal\r\npassword=" + Password + "\r\n";
    }

    static MariaDbServer* db_;
    test::TempDir config;
};

MariaDbServer* MySqlWriter::db_ = nullptr;

TEST_F(MySqlWriter, WritesARaceItsResultsAndRacersOnCourseWithNamesHoldingQuotes) {
    VexalMySqlconnection w(writeConfig(goodConfig()), " 127.0.0.1 ");
    ASSERT_TRUE(w.ResultsDbOpen()) << w.lastError();

    EXPECT_EQ(w.AddRace("R1", "Men's GS", "Club Cup", "It's '); DROP TABLE races; --", QDate(2026, 1, 17),
                        QDate(2026, 1, 18), "10:00", "13:00", "Kühtai", "U21", "GS", "notes", "open"),
              0);
    const struct {
        int bib;
        const char* name;
        const char* run1;
        const char* status2;
    } racers[] = {{101, "O'Brien, Sean", "1:23.45", ""}, {102, "Anna Berg", "1:24.01", "DSQ"}};
    int start = 1;
    for (const auto& r : racers) {
        EXPECT_EQ(w.AddRaceResults("R1", r.bib, r.name, "IRL", "SCK", "", "", start++, 0, 0, "", ""), 0);
        EXPECT_EQ(w.UpdateFinishTimeRun1("R1", r.bib, r.run1), 0);
        if (*r.status2) {
            EXPECT_EQ(w.UpdateStatusRun2("R1", r.bib, r.status2), 0);
        }
    }
    EXPECT_EQ(w.UpdateFinishTimeRun2("R1", 101, "1:20.00"), 0);

    EXPECT_EQ(
        db_->rows("SELECT raceid, racename, Description, eventdate, Racedate, location, approvalStatus FROM races"),
        (std::vector<std::string>{"R1|Men's GS|It's '); DROP TABLE races; --|2026/01/17|2026/01/18|Kühtai|1"}));
    EXPECT_EQ(db_->rows("SELECT bibnum, Competitor, startpos, finishtimerun1, finishtimerun2, statusrun2, "
                        "TransmitStatus FROM raceresults ORDER BY bibnum"),
              (std::vector<std::string>{"101|O'Brien, Sean|1|1:23.45|1:20.00||0", "102|Anna Berg|2|1:24.01||DSQ|0"}));
    EXPECT_EQ(w.GetCompetitorName("R1", 101), "O'Brien, Sean");
    EXPECT_EQ(w.GetCompetitorName("R1", 999), "");
    EXPECT_EQ(w.GetCompetitorName("R1' OR '1'='1", 101), "");

    // A racer on course: inserted, then overwritten with his status cleared,
    // then marked, never deleted.
    w.LoadRacerOnCourse("R1", 101, 0, {"12.34", "", "", "", ""}, {"", "", "", "", "", ""}, "");
    w.RemoveRacerOnCourse("R1", 101);
    w.LoadRacerOnCourse("R1", 101, 1, {"12.34", "45.67", "", "", ""}, {"88.1", "", "", "", "", ""}, "1:20.00");
    EXPECT_EQ(db_->rows("SELECT Bib, Interval1, Interval2, Speed0, FinishTime, Timeout, Status FROM RacerOnCourse"),
              (std::vector<std::string>{"101|12.34|45.67|88.1|1:20.00|1|"}));
    w.RemoveRacerOnCourse("R1", 101);
    EXPECT_EQ(db_->rows("SELECT Bib, Status FROM RacerOnCourse"), (std::vector<std::string>{"101|delete"}));
}

// Every value lands in its own column: a race's thirteen texts and dates, a
// result's identity (the times, later start positions and statuses it is
// given are left to the updates), and each update its one column, marking
// the row changed and stamping it with the time of the statement.
TEST_F(MySqlWriter, EachWriteFillsItsOwnColumnsAndOnlyThose) {
    VexalMySqlconnection w(writeConfig(goodConfig()), "127.0.0.1");
    ASSERT_TRUE(w.ResultsDbOpen()) << w.lastError();
    const QRegularExpression stamp("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}$");

    ASSERT_EQ(w.AddRace("C7", "Name", "Event", "Desc", QDate(2026, 2, 1), QDate(2026, 2, 3), "09:30", "12:45", "Loc",
                        "Cat", "SL", "Notes", "Stat"),
              0);
    EXPECT_EQ(
        db_->rows("SELECT raceid, racetimerun2, location, eventname, category, eventdate, racetype, racetime,"
                  " Description, Status, racename, approvalStatus, Racedate, notes FROM races WHERE raceid='C7'"),
        (std::vector<std::string>{"C7|12:45|Loc|Event|Cat|2026/02/01|SL|09:30|Desc|Stat|Name|1|2026/02/03|Notes"}));
    const auto raceStamp = db_->rows("SELECT modifydate FROM races WHERE raceid='C7'");
    ASSERT_EQ(raceStamp.size(), 1u);
    EXPECT_TRUE(stamp.match(QString::fromStdString(raceStamp[0])).hasMatch()) << raceStamp[0];

    ASSERT_EQ(w.AddRaceResults("C7", 5, "Comp", "NOR", "CLB", "1:00.00", "1:01.00", 3, 4, 2, "DNF", "DSQ"), 0);
    const QString result =
        "SELECT raceid, bibnum, Competitor, Nation, Club, startpos, approvalStatus, finishtimerun1,"
        " finishtimerun2, statusrun1, statusrun2, TransmitStatus FROM raceresults"
        " WHERE raceid='C7'";
    EXPECT_EQ(db_->rows(result), (std::vector<std::string>{"C7|5|Comp|NOR|CLB|3|1|||||1"}));

    struct Update {
        const char* name;
        int (VexalMySqlconnection::*write)(const std::string&, int, const std::string&);
        const char* expected;
    } updates[] = {
        {"finish time run 1", &VexalMySqlconnection::UpdateFinishTimeRun1, "C7|5|Comp|NOR|CLB|3|1|58.10||||0"},
        {"finish time run 2", &VexalMySqlconnection::UpdateFinishTimeRun2, "C7|5|Comp|NOR|CLB|3|1|58.10|58.20|||0"},
        {"status run 1", &VexalMySqlconnection::UpdateStatusRun1, "C7|5|Comp|NOR|CLB|3|1|58.10|58.20|DNS||0"},
        {"status run 2", &VexalMySqlconnection::UpdateStatusRun2, "C7|5|Comp|NOR|CLB|3|1|58.10|58.20|DNS|DSQ|0"},
    };
    const char* values[] = {"58.10", "58.20", "DNS", "DSQ"};
    int k = 0;
    for (const Update& u : updates) {
        db_->rows("UPDATE raceresults SET TransmitStatus = 1, modifydate = NULL");
        EXPECT_EQ((w.*u.write)("C7", 5, values[k++]), 0) << u.name;
        EXPECT_EQ(db_->rows(result), (std::vector<std::string>{u.expected})) << u.name;
        const auto changed = db_->rows("SELECT modifydate FROM raceresults WHERE raceid='C7'");
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_TRUE(stamp.match(QString::fromStdString(changed[0])).hasMatch()) << u.name << ": " << changed[0];
        // Another racer's row is no match.
        EXPECT_EQ((w.*u.write)("C7", 6, "X"), 0) << u.name;
        EXPECT_EQ(db_->rows(result), (std::vector<std::string>{u.expected})) << u.name;
    }

    // A racer on course: every interval and speed in its own column.
    w.LoadRacerOnCourse("C7", 5, 2, {"11.1", "22.2", "33.3", "44.4", "55.5"},
                        {"60.0", "61.1", "62.2", "63.3", "64.4", "65.5"}, "1:10.00");
    EXPECT_EQ(db_->rows("SELECT RaceID, Bib, Interval1, Interval2, Interval3, Interval4, Interval5, Speed0, Speed1,"
                        " Speed2, Speed3, Speed4, Speed5, FinishTime, Timeout, Status FROM RacerOnCourse"
                        " WHERE RaceID='C7'"),
              (std::vector<std::string>{"C7|5|11.1|22.2|33.3|44.4|55.5|60.0|61.1|62.2|63.3|64.4|65.5|1:10.00|2|"}));
    // The other tests of the server see none of this race.
    for (const char* table : {"races", "raceresults"})
        db_->rows(QString("DELETE FROM %1 WHERE raceid='C7'").arg(table));
    db_->rows("DELETE FROM RacerOnCourse WHERE RaceID='C7'");
}

TEST_F(MySqlWriter, ASettingsFileOthersCanReadIsRefusedAndNothingIsWritten) {
    VexalMySqlconnection w(writeConfig(goodConfig(), 0644), "127.0.0.1");
    EXPECT_FALSE(w.ResultsDbOpen());
    EXPECT_NE(w.lastError().find("other users"), std::string::npos) << w.lastError();
    EXPECT_EQ(w.lastError().find("s3cr"), std::string::npos);
    EXPECT_EQ(w.AddRaceResults("R9", 1, "X", "", "", "", "", 1, 0, 0, "", ""), 1);
    EXPECT_EQ(w.GetCompetitorName("R1", 101), "");
}

// A settings file without its [connection] section names no database: it is
// refused instead of being taken as empty settings.
TEST(MySqlSettings, AFileWithoutItsConnectionSectionIsRefused) {
    test::TempDir dir;
    const std::string path = dir.file("config.ini");
    struct Case {
        const char* name;
        std::string body;
        bool ok;
    } cases[] = {
        {"no section", "Driver={MySQL}\r\nData Source=results\r\nDBUser=vexal\r\n", false},
        {"another section", "[Settings]\r\nData Source=results\r\nDBUser=vexal\r\n", false},
        {"empty file", "", false},
        {"the section in other letters", "[CONNECTION]\r\nData Source=results\r\nDBUser=vexal\r\n", true},
    };
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.body;
        ::chmod(path.c_str(), 0600);
        MySqlConnectionSettings out;
        std::string error;
        EXPECT_EQ(VexalMySqlconnection::ReadConnectionSettings(path, "127.0.0.1", out, error), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
            EXPECT_NE(error.find("[connection]"), std::string::npos) << c.name << ": " << error;
        } else {
            EXPECT_EQ(out.database, "results");
            EXPECT_EQ(out.user, "vexal");
        }
    }
}

TEST_F(MySqlWriter, WithoutSettingsOrWithAWrongPasswordEachWriterStaysClosedOnItsOwn) {
    VexalMySqlconnection open(writeConfig(goodConfig()), "127.0.0.1");
    ASSERT_TRUE(open.ResultsDbOpen()) << open.lastError();

    test::TempDir empty;
    VexalMySqlconnection missing(empty.path(), "127.0.0.1");
    EXPECT_FALSE(missing.ResultsDbOpen());
    EXPECT_NE(missing.lastError().find(empty.path().string() + "/config.ini"), std::string::npos)
        << missing.lastError();

    MySqlConnectionSettings wrong{"127.0.0.1", db_->port, "results", "vexal", "not-the-password", ""};
    {
        VexalMySqlconnection refused(wrong);
        EXPECT_FALSE(refused.ResultsDbOpen());
        EXPECT_EQ(refused.lastError().find("not-the-password"), std::string::npos);
        EXPECT_EQ(refused.UpdateStatusRun1("R1", 101, "DNF"), 1);
    }
    // The failures of the others leave this one open.
    EXPECT_TRUE(open.ResultsDbOpen());
    EXPECT_EQ(open.UpdateStatusRun1("R1", 102, "DNF"), 0);

    // Two writers made from the same settings each hold a connection of their
    // own: the one that ends takes none of the other's with it.
    MySqlConnectionSettings good = wrong;
    good.password = Password;
    VexalMySqlconnection first(good);
    {
        VexalMySqlconnection second(good);
        ASSERT_TRUE(first.ResultsDbOpen()) << first.lastError();
        ASSERT_TRUE(second.ResultsDbOpen()) << second.lastError();
        EXPECT_EQ(second.UpdateStatusRun2("R8", 102, "DNF"), 0) << second.lastError();
    }
    EXPECT_EQ(first.UpdateStatusRun2("R8", 102, "DSQ"), 0) << first.lastError();
}

// A writer holds one connection from its making to its end: destroyed, it
// closes that connection on the server and leaves no connection of its own
// behind in the program.
TEST_F(MySqlWriter, DestroyingTheWriterClosesItsConnection) {
    // The count's own query connects as the same user and leaves itself
    // out. The server lists a session until it has read the client's
    // goodbye, so an earlier count's session can still be listed for a
    // moment: the count is read again until it comes to the number asked
    // (a lasting difference is the writer's own).
    const auto others = [] {
        const auto r = db_->rows(
            "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = 'vexal' AND ID <> CONNECTION_ID()");
        return r.empty() ? -1 : std::stoi(r[0]);
    };
    // Each count is a session of its own: the counts are paced, not run
    // back to back, so that they do not fill the list they read.
    const auto settlesAt = [&](int wanted) {
        QElapsedTimer waited;
        waited.start();
        int n = others();
        while (n != wanted && waited.elapsed() < test::WaitCapMs) {
            QThread::msleep(25);
            n = others();
        }
        return n;
    };
    ASSERT_EQ(settlesAt(0), 0);
    {
        VexalMySqlconnection w(writeConfig(goodConfig()), "127.0.0.1");
        ASSERT_TRUE(w.ResultsDbOpen()) << w.lastError();
        EXPECT_EQ(settlesAt(1), 1);
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), 1);
    }
    EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
    EXPECT_EQ(settlesAt(0), 0);
}

}  // namespace
}  // namespace vexal
