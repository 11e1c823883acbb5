#pragma once
// Writes races, results and racers on course into a MySQL (MariaDB) results
// database through Qt's QMYSQL driver, and reads a competitor's name back.
// Every statement is prepared with its values bound, so a name such as
// O'Brien is stored as typed and no text can change a statement.
//
// The connection settings come from "config.ini" in the operator's own
// configuration folder (section "Connection"/"connection": "Data Source",
// "Port", "DBUser", "password"); the server is always the live-timing PC's
// address. A settings file that other users can read is refused, since it
// holds the database password; the password is never logged or shown.
//
// Each writer holds its own connection and its own open state: creating one
// opens it, destroying it closes it. No operation shows a message: a writer
// that could not open answers every write with 1 ("not done"), every read
// with an empty text, and lastError() says why (without the password).

#include <QDate>
#include <QString>
#include <array>
#include <string>

namespace vexal {

struct MySqlConnectionSettings {
    std::string server;
    int port = 3306;
    std::string database;
    std::string user;
    std::string password;
    std::string driver;  // the ODBC driver name of older settings files; not used
};

class VexalMySqlconnection {
public:
    // Reads config.ini from configFolder (the operator's own configuration
    // folder unless given) and connects to the database on livePcAddress
    // (trimmed).
    VexalMySqlconnection(const std::string& configFolder, const std::string& livePcAddress);
    explicit VexalMySqlconnection(const std::string& livePcAddress)
        : VexalMySqlconnection(defaultConfigFolder(), livePcAddress) {}
    // The operator's configuration folder of this program.
    static std::string defaultConfigFolder();
    // Connects with the settings given.
    explicit VexalMySqlconnection(const MySqlConnectionSettings& settings);
    ~VexalMySqlconnection();
    VexalMySqlconnection(const VexalMySqlconnection&) = delete;
    VexalMySqlconnection& operator=(const VexalMySqlconnection&) = delete;

    // The connection is open.
    bool ResultsDbOpen() const { return open_; }
    // Why the last step failed ("" when it did not).
    const std::string& lastError() const { return error_; }

    // Seconds the connection, each read and each write may take.
    static constexpr int ConnectTimeoutS = 5;
    static constexpr int ReadTimeoutS = 10;
    static constexpr int WriteTimeoutS = 10;

    // Writes: 0 done, 1 not done.
    int AddRace(const std::string& strRaceID, const std::string& strRaceName, const std::string& strEventName,
                const std::string& strDescription, const QDate& dteEventDate, const QDate& dteRaceDate,
                const std::string& strRaceTime, const std::string& strRaceTimeRun2, const std::string& strLocation,
                const std::string& strCategory, const std::string& strRaceType, const std::string& strNotes,
                const std::string& strStatus);
    // The finish times, the run-2 start position, the finish position and
    // the statuses are taken but not written (the updates below write them).
    int AddRaceResults(const std::string& strRaceID, int intBibNum, const std::string& strCompetitor,
                       const std::string& strNation, const std::string& strClub, const std::string& strFinishTimeRun1,
                       const std::string& strFinishTimeRun2, int intStartPos, int intStartPosRun2, int intFinishPos,
                       const std::string& strStatusRun1, const std::string& strStatusRun2);
    int UpdateFinishTimeRun1(const std::string& strRaceID, int intBibNum, const std::string& strFinishTimeRun);
    int UpdateFinishTimeRun2(const std::string& strRaceID, int intBibNum, const std::string& strFinishTimeRun);
    int UpdateStatusRun1(const std::string& strRaceID, int intBibNum, const std::string& strStatusRun);
    int UpdateStatusRun2(const std::string& strRaceID, int intBibNum, const std::string& strStatusRun);

    // The competitor's name; "" when not found or on failure.
    std::string GetCompetitorName(const std::string& raceID, int bibNum);

    // Inserts the racer's row, or overwrites its timing columns and clears
    // its status when it is there.
    void LoadRacerOnCourse(const std::string& raceID, int bib, int timeout, const std::array<std::string, 5>& intervals,
                           const std::array<std::string, 6>& speeds, const std::string& finishTime);
    // Marks the racer's row "delete"; rows are never deleted.
    void RemoveRacerOnCourse(const std::string& raceID, int bib);

    // Reads the settings file: false (with lastError) when it is missing,
    // unreadable, readable by other users or without its [connection] section.
    static bool ReadConnectionSettings(const std::string& path, const std::string& livePcAddress,
                                       MySqlConnectionSettings& out, std::string& error);

private:
    bool OpenConnection(const MySqlConnectionSettings& settings);
    void CloseConnection();
    int updateResult(const char* column, const std::string& raceID, int bib, const std::string& value);

    QString name_;
    bool open_ = false;
    std::string error_;
};

}  // namespace vexal
