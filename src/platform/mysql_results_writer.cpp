/*
 * Registers one Qt database connection per object under a unique name, and each method fetches it
 * again by that name instead of keeping a handle. A constructor fills the settings, from the file
 * or from its caller, and OpenConnection sets open_, which every statement checks first. Failures
 * end up as text in error_. Result rows have an order: AddRaceResults inserts the row that the
 * four run updates later change, all through updateResult. Qt ties a connection to the thread that
 * created it, so a writer has to be used on that thread.
 */
#include "platform/mysql_results_writer.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <fstream>
#include <sstream>

namespace vexal {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Blank text gives "". The "\r" matters: the settings file is read in binary mode, so a line with
// a Windows ending arrives as "Port=3307\r" and would otherwise keep the "\r" in its value.
std::string trimmed(const std::string& text) {
    const auto b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

// Changes A to Z only and ignores the locale, so the bytes of UTF-8 letters pass through
// unchanged.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The time of the statement, as every row records it.
QString now() {
    // Local time of this PC on the 24-hour clock, not the database server's time.
    return QDateTime::currentDateTime().toString("yyyy/MM/dd hh:mm:ss");
}

// What went wrong with a statement; bound values (which may be a password
// or a racer's data) are not part of it.
std::string failure(const QSqlQuery& query) {
    return query.lastError().text().toStdString();
}

}  // namespace

bool VexalMySqlconnection::ReadConnectionSettings(const std::string& path, const std::string& livePcAddress,
                                                  MySqlConnectionSettings& out, std::string& error) {
    // The result is reset before any check, so a failed call never leaves values of an earlier one
    // in it. The server is set here because no key in the file supplies it.
    out = MySqlConnectionSettings{};
    out.server = trimmed(livePcAddress);
    QFile file(q(path));
    if (!file.exists()) {
        error = "No settings file " + path;
        return false;
    }
    // The file holds the database password: other users must not read it.
    const auto perms = file.permissions();
    // One of these bits is enough to refuse the file: mode 600 passes, 640 fails on ReadGroup. The
    // check comes before the file is opened, so a refused file is never read.
    if (perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)) {
        error =
            "The settings file " + path + " can be read or changed by other users; allow only its owner (chmod 600)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "The settings file " + path + " cannot be read";
        return false;
    }
    // Windows INI semantics: sections and keys in any case, the first value
    // of a key counts, "name=value" lines, ";" comments.
    std::string section, line;
    std::string port;
    // One flag for each entry of keys, in the same order. With "Port=3307" followed by "Port=3308"
    // the first sets the flag and 3307 stays; an empty first value counts as well.
    bool seen[6] = {};
    bool connectionSection = false;
    while (std::getline(in, line)) {
        line = trimmed(line);
        // Only a ";" at the start of the line makes a comment; one inside a value belongs to the
        // value.
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // For "[Connection]" the "]" is at 11, so 10 characters from position 1 are taken.
            // Without a "]" the rest of the line is the name.
            section = lower(trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            // The header alone is enough, even with no keys below it; keys that are left out keep
            // the defaults of the settings.
            if (section == "connection") connectionSection = true;
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos || section != "connection") continue;
        // The line is cut at its first "=" only, so "DBUser=a=b" gives the value "a=b".
        const std::string key = lower(trimmed(line.substr(0, eq)));
        const std::string value = trimmed(line.substr(eq + 1));
        static const char* keys[] = {"driver", "servername", "data source", "port", "dbuser", "password"};
        // k links keys, seen and the switch below. A key added or moved in the list needs the
        // array size, the loop limit and the case numbers changed with it.
        for (int k = 0; k < 6; ++k) {
            if (key != keys[k] || seen[k]) continue;
            seen[k] = true;
            switch (k) {
                case 0:
                    out.driver = value;
                    break;
                case 2:
                    out.database = value;
                    break;
                case 3:
                    port = value;
                    break;
                case 4:
                    out.user = value;
                    break;
                case 5:
                    out.password = value;
                    break;
                default:
                    break;  // the server is the live-timing PC's address
            }
        }
    }
    // Without the section the file names no database and no user: taking
    // it as empty settings would only fail later without saying why.
    if (!connectionSection) {
        error = "The settings file " + path + " has no [connection] section";
        return false;
    }
    // The port is checked after the whole file is read. A missing or empty one keeps the default
    // 3306; "33x6", "0" and "65536" are refused, and the rest of out is already filled by then.
    if (!port.empty()) {
        bool ok = false;
        const int p = q(port).toInt(&ok);
        if (!ok || p < 1 || p > 65535) {
            error = "The port \"" + port + "\" in " + path + " is not a port number";
            return false;
        }
        out.port = p;
    }
    error.clear();
    return true;
}

std::string VexalMySqlconnection::defaultConfigFolder() {
    // Qt builds this folder from the organisation and application names, so those must be set
    // before a writer is created without a folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
}

VexalMySqlconnection::VexalMySqlconnection(const std::string& configFolder, const std::string& livePcAddress) {
    // Adding a connection under a name already in use replaces the older one, so a fixed name
    // would let a second writer cut off the first.
    name_ = "vexal-results-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    MySqlConnectionSettings settings;
    const std::string path = configFolder + "/config.ini";
    // On failure no connection is registered and open_ stays false; error_ already holds the
    // reason.
    if (!ReadConnectionSettings(path, livePcAddress, settings, error_)) return;
    open_ = OpenConnection(settings);
}

VexalMySqlconnection::VexalMySqlconnection(const MySqlConnectionSettings& settings) {
    name_ = "vexal-results-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    open_ = OpenConnection(settings);
}

VexalMySqlconnection::~VexalMySqlconnection() {
    CloseConnection();
}

bool VexalMySqlconnection::OpenConnection(const MySqlConnectionSettings& s) {
    // Checked before anything is registered, so a missing driver gets its own message instead of a
    // general connection error.
    if (!QSqlDatabase::isDriverAvailable("QMYSQL")) {
        error_ = "The MySQL driver of Qt is not installed";
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", name_);
    // Each setting goes to the driver as its own field: no value can add
    // options to another.
    db.setHostName(q(s.server));
    db.setPort(s.port);
    db.setDatabaseName(q(s.database));
    db.setUserName(q(s.user));
    db.setPassword(q(s.password));
    // Options count only if set before open(). Statements run on the calling thread, so the time
    // limits keep an unreachable server from blocking it without end.
    db.setConnectOptions(QString("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%3")
                             .arg(ConnectTimeoutS)
                             .arg(ReadTimeoutS)
                             .arg(WriteTimeoutS));
    // After a failure the connection stays registered under name_ until the destructor removes it;
    // open_ keeps the methods from using it.
    if (!db.open()) {
        error_ = "Cannot connect to the results database on " + s.server + ": " +
                 db.lastError().databaseText().toStdString();
        return false;
    }
    error_.clear();
    return true;
}

void VexalMySqlconnection::CloseConnection() {
    // Nothing is registered when the settings were refused or the driver was missing, and the
    // destructor still comes through here.
    if (!QSqlDatabase::contains(name_)) return;
    {
        // The inner block ends the life of db before removeDatabase, which must not run while a
        // handle to the connection exists. The false keeps this lookup from trying to open a
        // connection that had failed to open.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    open_ = false;
}

int VexalMySqlconnection::AddRace(const std::string& strRaceID, const std::string& strRaceName,
                                  const std::string& strEventName, const std::string& strDescription,
                                  const QDate& dteEventDate, const QDate& dteRaceDate, const std::string& strRaceTime,
                                  const std::string& strRaceTimeRun2, const std::string& strLocation,
                                  const std::string& strCategory, const std::string& strRaceType,
                                  const std::string& strNotes, const std::string& strStatus) {
    if (!open_) return 1;
    QSqlQuery query(QSqlDatabase::database(name_, false));
    query.prepare(
        "INSERT INTO races (raceid, racetimerun2, location, eventname, category, eventdate, racetype, racetime, "
        "Description, Status, racename, approvalStatus, Racedate, notes, modifydate) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)");
    // Values are matched by position, so this list follows the column list of the statement and
    // not the parameter list. There are 15 columns but 14 values, because approvalStatus is the
    // literal 1 between racename and Racedate.
    for (const QVariant& v :
         {QVariant(q(strRaceID)), QVariant(q(strRaceTimeRun2)), QVariant(q(strLocation)), QVariant(q(strEventName)),
          QVariant(q(strCategory)), QVariant(dteEventDate.toString("yyyy/MM/dd")), QVariant(q(strRaceType)),
          QVariant(q(strRaceTime)), QVariant(q(strDescription)), QVariant(q(strStatus)), QVariant(q(strRaceName)),
          QVariant(dteRaceDate.toString("yyyy/MM/dd")), QVariant(q(strNotes)), QVariant(now())})
        query.addBindValue(v);
    if (!query.exec()) {
        error_ = failure(query);
        return 1;
    }
    return 0;
}

// Inserts the competitor's row, whose finish time and status columns start at the table's
// defaults. Seven values are bound for eight columns, as approvalStatus is again the literal 1.
int VexalMySqlconnection::AddRaceResults(const std::string& strRaceID, int intBibNum, const std::string& strCompetitor,
                                         const std::string& strNation, const std::string& strClub,
                                         const std::string& /*strFinishTimeRun1*/,
                                         const std::string& /*strFinishTimeRun2*/, int intStartPos,
                                         int /*intStartPosRun2*/, int /*intFinishPos*/,
                                         const std::string& /*strStatusRun1*/, const std::string& /*strStatusRun2*/) {
    if (!open_) return 1;
    QSqlQuery query(QSqlDatabase::database(name_, false));
    query.prepare(
        "INSERT INTO raceresults (raceid, bibnum, Competitor, Nation, Club, startpos, approvalStatus, modifydate) "
        "VALUES (?, ?, ?, ?, ?, ?, 1, ?)");
    query.addBindValue(q(strRaceID));
    query.addBindValue(intBibNum);
    query.addBindValue(q(strCompetitor));
    query.addBindValue(q(strNation));
    query.addBindValue(q(strClub));
    query.addBindValue(intStartPos);
    query.addBindValue(now());
    if (!query.exec()) {
        error_ = failure(query);
        return 1;
    }
    return 0;
}

// Only values can be bound, so the column name is put into the text of the statement.
// TransmitStatus goes back to 0 with each change. An UPDATE that matches no row still succeeds, so
// 0 means the statement ran, not that the bib exists in this race.
int VexalMySqlconnection::updateResult(const char* column, const std::string& raceID, int bib,
                                       const std::string& value) {
    if (!open_) return 1;
    QSqlQuery query(QSqlDatabase::database(name_, false));
    // The column is one of four fixed names, never a caller's text.
    query.prepare(QString("UPDATE raceresults SET %1 = ?, TransmitStatus = 0, modifydate = ? "
                          "WHERE raceid = ? AND bibnum = ?")
                      .arg(QLatin1String(column)));
    query.addBindValue(q(value));
    query.addBindValue(now());
    query.addBindValue(q(raceID));
    query.addBindValue(bib);
    if (!query.exec()) {
        error_ = failure(query);
        return 1;
    }
    return 0;
}

// This and the three methods below differ only in the column they name; the text passed replaces
// the stored one, whatever it was.
int VexalMySqlconnection::UpdateFinishTimeRun1(const std::string& strRaceID, int intBibNum,
                                               const std::string& strFinishTimeRun) {
    return updateResult("finishtimerun1", strRaceID, intBibNum, strFinishTimeRun);
}

int VexalMySqlconnection::UpdateFinishTimeRun2(const std::string& strRaceID, int intBibNum,
                                               const std::string& strFinishTimeRun) {
    return updateResult("finishtimerun2", strRaceID, intBibNum, strFinishTimeRun);
}

int VexalMySqlconnection::UpdateStatusRun1(const std::string& strRaceID, int intBibNum,
                                           const std::string& strStatusRun) {
    return updateResult("statusrun1", strRaceID, intBibNum, strStatusRun);
}

int VexalMySqlconnection::UpdateStatusRun2(const std::string& strRaceID, int intBibNum,
                                           const std::string& strStatusRun) {
    return updateResult("statusrun2", strRaceID, intBibNum, strStatusRun);
}

std::string VexalMySqlconnection::GetCompetitorName(const std::string& raceID, int bibNum) {
    if (!open_) return {};
    QSqlQuery query(QSqlDatabase::database(name_, false));
    // Only the first row is read, so Qt need not keep rows for stepping back. It has to be set
    // before the query runs.
    query.setForwardOnly(true);
    query.prepare("SELECT Competitor FROM raceresults WHERE raceid = ? AND bibnum = ?");
    query.addBindValue(q(raceID));
    query.addBindValue(bibNum);
    if (!query.exec()) {
        error_ = failure(query);
        return {};
    }
    // A bib that is not found is no failure: the name is empty and error_ stays untouched.
    if (!query.next()) return {};
    return query.value(0).toString().toStdString();
}

void VexalMySqlconnection::LoadRacerOnCourse(const std::string& raceID, int bib, int timeout,
                                             const std::array<std::string, 5>& intervals,
                                             const std::array<std::string, 6>& speeds, const std::string& finishTime) {
    if (!open_) return;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    QSqlQuery find(db);
    find.prepare("SELECT COUNT(*) FROM RacerOnCourse WHERE RaceID = ? AND Bib = ?");
    find.addBindValue(q(raceID));
    find.addBindValue(bib);
    if (!find.exec() || !find.next()) {
        error_ = failure(find);
        return;
    }
    // A row marked 'delete' counts as there too, so a racer who comes back gets the old row again,
    // with Status emptied by the update.
    const bool there = find.value(0).toInt() > 0;
    QSqlQuery write(db);
    // Shared by both statements. Each adds RaceID and Bib after it, so one bind sequence fits
    // both: 5 intervals, 6 speeds, finish time, timeout, race and bib make 15 values.
    const QString columns =
        "Interval1 = ?, Interval2 = ?, Interval3 = ?, Interval4 = ?, Interval5 = ?, Speed0 = ?, Speed1 = ?, "
        "Speed2 = ?, Speed3 = ?, Speed4 = ?, Speed5 = ?, FinishTime = ?, Timeout = ?, Status = ''";
    if (there)
        write.prepare("UPDATE RacerOnCourse SET " + columns + " WHERE RaceID = ? AND Bib = ?");
    else
        write.prepare("INSERT INTO RacerOnCourse SET " + columns + ", RaceID = ?, Bib = ?");
    for (const std::string& t : intervals) write.addBindValue(q(t));
    for (const std::string& t : speeds) write.addBindValue(q(t));
    write.addBindValue(q(finishTime));
    write.addBindValue(timeout);
    write.addBindValue(q(raceID));
    write.addBindValue(bib);
    // The method returns nothing, so error_ is the only sign of a failed write.
    if (!write.exec()) error_ = failure(write);
}

// Only Status changes; the timing columns keep their last values. A racer without a row is left
// alone, with no error.
void VexalMySqlconnection::RemoveRacerOnCourse(const std::string& raceID, int bib) {
    if (!open_) return;
    QSqlQuery query(QSqlDatabase::database(name_, false));
    query.prepare("UPDATE RacerOnCourse SET Status = 'delete' WHERE RaceID = ? AND Bib = ?");
    query.addBindValue(q(raceID));
    query.addBindValue(bib);
    if (!query.exec()) error_ = failure(query);
}

}  // namespace vexal
