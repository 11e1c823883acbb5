#pragma once
// The GMS table of a race and category: every line of a Special Olympics GMS
// racer file, column for column, kept in a small database file beside the
// race file for the GMS result file written later. SQLite underneath; every
// value goes in as a bound parameter and every column name is quoted.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "racefiles/file_result.h"

struct sqlite3;

namespace vexal {

inline constexpr const char* GmsTableName = "OLYMPICS_GMS";

// The 27 columns of the table in file order, with their sizes in characters.
const std::vector<std::pair<std::string, int>>& gmsColumns();

// The database of category cat of a race: the race file's name without its
// extension, "-C", the category number and the extension "GMS", in the race
// file's folder ("Spring.cfg", 3 -> "Spring-C3.GMS").
std::string gmsDbPath(const std::string& raceFilePath, int cat);

class GmsTable {
public:
    GmsTable() = default;
    ~GmsTable();
    GmsTable(const GmsTable&) = delete;
    GmsTable& operator=(const GmsTable&) = delete;

    // Creates a new database at path (a file already there is replaced) with
    // the table and its indexes.
    FileStatus create(const std::string& path);
    // Opens an existing database.
    FileStatus open(const std::string& path);
    bool isOpen() const { return db_ != nullptr; }
    void close();

    // Stores one line's fields (1st field into the 1st column ...): the row
    // whose Bib reads the same trimmed text is replaced, else a new row is
    // added. An empty field is stored as one blank; columns past the line's
    // last field keep no value in a new row. A line of more than 27 fields or
    // a value longer than its column is refused and nothing is stored.
    FileStatus storeRow(const std::vector<std::string>& fields);
    // The row whose trimmed Bib equals the trimmed bib text: its 27 values
    // (nullopt for a column without value); nullopt when there is none.
    FileResult<std::optional<std::vector<std::optional<std::string>>>> rowOfBib(const std::string& bibText);

private:
    friend bool CreateGmsTable(GmsTable& db, const std::string& tableName);
    FileStatus exec(const std::string& sql);
    FileStatus failure(const std::string& what);
    sqlite3* db_ = nullptr;
    std::string path_;
};

// Adds the table definition of that name with its 27 columns and the indexes
// PrimaryKey (Bib, unique and required), Name and Final Score; any other
// table name creates nothing (false).
bool CreateGmsTable(GmsTable& db, const std::string& tableName);

}  // namespace vexal
