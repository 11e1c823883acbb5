#pragma once
// The GMS table of a race and category: every line of a Special Olympics GMS
// racer file, column for column, kept in a small database file beside the
// race file for the GMS result file written later. SQLite underneath; every
// value goes in as a bound parameter and every column name is quoted.
//
// SQLite opens its database and the journal files it keeps beside it by
// their names, again at every transaction: a link or a FIFO put at one of
// those names while the table is open would have the table's pages written
// into another file, or hold the program for ever. So SQLite never works in
// the race folder: the table is worked on as a copy in a folder of the
// program's own (made afresh for each opening, readable by this user alone),
// and the race folder's file is read and written whole through the guarded
// access: copied in when opened, copied back (through a temporary, renamed
// over it) when a new or changed table is closed.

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
    // the table and its indexes; the empty table is at path at once.
    FileStatus create(const std::string& path);
    // Opens an existing database.
    FileStatus open(const std::string& path);
    bool isOpen() const { return db_ != nullptr; }
    // Closes the table; a new or changed one is written to its file first.
    // A failure names the file and says why (the file is then as it was
    // when opened, or as last written).
    FileStatus close();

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
    // Opens the working copy in the work folder (made by begin()).
    FileStatus openWorkingCopy(bool create);
    FileStatus begin(const std::string& path);
    FileStatus writeBack();
    void endWork();
    sqlite3* db_ = nullptr;
    std::string path_;
    // The folder of the program's own that holds the working copy ("" when none).
    std::string workFolder_;
    bool changed_ = false;
};

// Adds the table definition of that name with its 27 columns and the indexes
// PrimaryKey (Bib, unique and required), Name and Final Score; any other
// table name creates nothing (false).
bool CreateGmsTable(GmsTable& db, const std::string& tableName);

}  // namespace vexal
