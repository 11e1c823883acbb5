/*
 * Keeps GMS racer lines in an SQLite table, one row per bib, and moves the database file whole
 * between the race folder and a temporary work folder. create() and open() both start with
 * begin(), which closes the previous table and makes the folder, and go on to openWorkingCopy(),
 * which sets db_. storeRow() and rowOfBib() need that handle. changed_ tells close() whether to
 * copy the file back before endWork() deletes the folder. The order of gmsColumns() ties a line's
 * fields to the table's columns throughout.
 */
#include "exchange/gms_table.h"

#include <sqlite3.h>

#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/written_names.h"

namespace vexal {

namespace {

// Makes an SQL identifier: a"b becomes "a""b". Names with blanks or a #, such as Prel Run #1,
// cannot stand in SQL without the quotes.
std::string quoted(const std::string& name) {
    std::string q = "\"";
    for (char ch : name) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
}

constexpr int BibColumn = 12;  // 0-based: the 13th column

// Owns one prepared statement and finalizes it at the end of its scope. After a failed prepare st_
// is null, which sqlite3_finalize accepts; ask ok() before using it. bind() counts parameters from
// 1, column() counts result columns from 0.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        ok_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(st_); }
    bool ok() const { return ok_; }
    void bind(int k, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so v may be gone before step() runs.
        sqlite3_bind_text(st_, k, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(st_); }
    std::optional<std::string> column(int k) {
        if (sqlite3_column_type(st_, k) == SQLITE_NULL) return std::nullopt;
        const unsigned char* t = sqlite3_column_text(st_, k);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
    }

private:
    sqlite3_stmt* st_ = nullptr;
    bool ok_ = false;
};

// The working copy's name in its folder.
constexpr const char* WorkName = "table.db";

// The largest GMS table taken in: a table of every racer of a category is a
// few hundred kilobytes.
constexpr std::uint64_t MaxTableBytes = guarded::kMaxReadBytes;

// A new folder of the program's own under the system's temporary folder:
// its name is not known beforehand, it is made by this call alone (never a
// folder or a link that stood there) and only this user may look into it,
// so nothing can be put at the names SQLite opens in it.
std::string makeWorkFolder(std::string& why) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec || base.empty()) base = "/tmp";
    std::string pattern = (base / "vexal-gms-XXXXXX").string();
    // mkdtemp fills in the six X in place, so pattern holds the real folder name afterwards. An
    // empty result tells begin() that it failed.
    if (::mkdtemp(pattern.data()) == nullptr) {
        why = "no working folder can be made in \"" + base.string() + "\": " + std::strerror(errno);
        return {};
    }
    return pattern;
}

}  // namespace

// The position of an entry is the position of its field in a line. Moving one means changing
// BibColumn too, and tables already written would no longer match.
const std::vector<std::pair<std::string, int>>& gmsColumns() {
    static const std::vector<std::pair<std::string, int>> columns = {
        {"EventName", 60},
        {"Sport", 20},
        {"Entrant", 20},
        {"Event Shortcut", 10},
        {"DelegationAbbrev", 10},
        {"Scratched", 5},
        {"Wheelchair", 5},
        {"NonPlayer", 5},
        {"Name", 40},
        {"Gender", 1},
        {"DOB", 10},
        {"Type", 20},
        {"Bib", 3},
        {"Alternate", 5},
        {"Delegation", 30},
        {"Age", 3},
        {"Age Group", 7},
        {"Qualifying Score", 8},
        {"Prel Div", 8},
        {"Prel Run #1", 8},
        {"Prel Run #2", 8},
        {"Preliminary Score", 8},
        {"Fin Div", 8},
        {"Fin Run #1", 8},
        {"Fin Run #2", 8},
        {"Final Score", 8},
        {"Place", 3},
    };
    return columns;
}

std::string gmsDbPath(const std::string& raceFilePath, int cat) {
    std::string drive, folder;
    std::string name = SplitPathEx(raceFilePath, drive, folder);
    return FolderOf(raceFilePath) + TextBeforeDot(name) + "-C" + std::to_string(cat) + "." +
           std::string(written::GmsTable.ext);
}

GmsTable::~GmsTable() {
    // A table left open is still written to its file; only close() can say
    // that this failed.
    (void)close();
}

// The order matters: SQLite lets go of the file, then it is copied back, then the folder holding
// it is deleted. The folder goes even when the copying failed, so the returned status must be
// looked at. A second call finds nothing open and succeeds.
FileStatus GmsTable::close() {
    FileStatus st;
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
        if (changed_) st = writeBack();
    }
    endWork();
    return st;
}

void GmsTable::endWork() {
    if (!workFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(workFolder_, ec);
    }
    workFolder_.clear();
    changed_ = false;
}

// Must be called before sqlite3_close, because the detail comes from the open handle.
FileStatus GmsTable::failure(const std::string& what) {
    std::string detail = db_ ? sqlite3_errmsg(db_) : "no database";
    return FileStatus::failure("GMS database \"" + path_ + "\": " + what + " (" + detail + ").");
}

FileStatus GmsTable::exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
    std::string text = message ? message : "failed";
    sqlite3_free(message);
    return FileStatus::failure("GMS database \"" + path_ + "\": " + text + ".");
}

// The previous table is closed while path_ still names its file; setting path_ earlier would write
// the old table to the new path. A caller who needs the outcome of that close calls close() first.
FileStatus GmsTable::begin(const std::string& path) {
    (void)close();
    path_ = path;
    std::string why;
    workFolder_ = makeWorkFolder(why);
    if (workFolder_.empty()) return FileStatus::failure("GMS database \"" + path + "\" is not opened: " + why);
    return {};
}

FileStatus GmsTable::openWorkingCopy(bool create) {
    const std::string work = workFolder_ + "/" + WorkName;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(work.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        FileStatus st = failure(create ? "cannot be created" : "cannot be opened");
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db_);
        db_ = nullptr;
        endWork();
        return st;
    }
    // The copy is thrown away when the program stops short; the race's file
    // is only ever replaced whole. Waiting for the disk at every row would
    // buy nothing.
    (void)exec("PRAGMA synchronous = OFF; PRAGMA temp_store = MEMORY;");
    return {};
}

// Copies the file as it is on disk, so no transaction may be open. close() has closed the database
// by then; create() calls this with it open, but after its statements have been committed.
FileStatus GmsTable::writeBack() {
    std::string why;
    if (!guarded::copyReplacing(workFolder_ + "/" + WorkName, path_, why))
        return FileStatus::failure("GMS database \"" + path_ + "\" cannot be written: " + why);
    return {};
}

FileStatus GmsTable::create(const std::string& path) {
    if (FileStatus st = begin(path); !st) return st;
    // The database that was there goes, whatever it was (removing a name
    // never touches the file another name leads to).
    std::error_code ec;
    // From here on the old table is gone, even if a later step fails.
    std::filesystem::remove(fileSystemPath(path), ec);
    if (FileStatus st = openWorkingCopy(true); !st) return st;
    if (!CreateGmsTable(*this, GmsTableName)) {
        FileStatus st = failure("the table cannot be created");
        sqlite3_close(db_);
        db_ = nullptr;
        endWork();
        return st;
    }
    // The new, empty table takes its place in the race folder at once.
    if (FileStatus st = writeBack(); !st) {
        sqlite3_close(db_);
        db_ = nullptr;
        endWork();
        return st;
    }
    // Makes close() write the file again even when no row was stored.
    changed_ = true;
    return {};
}

FileStatus GmsTable::open(const std::string& path) {
    if (FileStatus st = begin(path); !st) return st;
    auto refused = [&](const std::string& why) {
        endWork();
        return FileStatus::failure("GMS database \"" + path + "\" is not opened: " + why);
    };
    // A link or a second name at the table's own name is not the race's own
    // table; a FIFO or a device is never waited on.
    if (std::string why = guarded::whyNotWritableInPlace(path); !why.empty()) return refused(why);
    // A missing file is reported through this flag, so it gets its own test before the copying.
    bool missing = false;
    if (std::string why = guarded::whyNotReadable(path, MaxTableBytes, &missing); !why.empty()) return refused(why);
    if (missing) return refused("the file does not exist.");
    if (std::string why; !guarded::copyReplacing(path, workFolder_ + "/" + WorkName, why)) return refused(why);
    return openWorkingCopy(false);
}

bool CreateGmsTable(GmsTable& table, const std::string& tableName) {
    if (tableName != GmsTableName) return false;
    // Builds one text of four statements, run together by exec. The bib column comes out as "Bib"
    // VARCHAR(3) NOT NULL. SQLite does not enforce the length in VARCHAR, which is why storeRow
    // checks sizes itself.
    std::string sql = "CREATE TABLE " + quoted(tableName) + " (";
    bool first = true;
    for (const auto& [name, size] : gmsColumns()) {
        if (!first) sql += ", ";
        first = false;
        sql += quoted(name) + " VARCHAR(" + std::to_string(size) + ")";
        if (name == "Bib") sql += " NOT NULL";
    }
    sql += ");";
    sql += "CREATE UNIQUE INDEX \"PrimaryKey\" ON " + quoted(tableName) + " (\"Bib\");";
    sql += "CREATE INDEX \"Name\" ON " + quoted(tableName) + " (\"Name\");";
    sql += "CREATE INDEX \"Final Score\" ON " + quoted(tableName) + " (\"Final Score\");";
    return table.exec(sql).ok();
}

FileStatus GmsTable::storeRow(const std::vector<std::string>& fields) {
    if (!db_) return FileStatus::failure("The GMS database is not open.");
    const auto& columns = gmsColumns();
    if (fields.size() > columns.size())
        return FileStatus::failure("A GMS line holds " + std::to_string(fields.size()) + " fields; at most " +
                                   std::to_string(columns.size()) + " are allowed.");
    std::vector<std::string> values;
    for (size_t k = 0; k < fields.size(); ++k) {
        // The blank stands in before the length check and fits even the one-character Gender
        // column. A bib of 1234 has four characters for a size of 3, so the whole line is refused.
        std::string v = fields[k].empty() ? std::string(" ") : fields[k];
        if (textLength(v) > columns[k].second)
            return FileStatus::failure("The GMS value \"" + v + "\" is longer than the column " + columns[k].first +
                                       " (" + std::to_string(columns[k].second) + " characters).");
        values.push_back(v);
    }
    // A line with an empty bib, or with fewer than 13 fields, searches for the row with a blank
    // bib. If there is none, a line that short fails at the insert, because Bib is NOT NULL.
    const std::string bib = values.size() > BibColumn ? TrimStr(values[BibColumn]) : std::string();
    bool found = false;
    {
        // The block ends this statement before the row is written.
        Statement find(db_, "SELECT 1 FROM \"OLYMPICS_GMS\" WHERE trim(\"Bib\") = ?1");
        if (!find.ok()) return failure("cannot be searched");
        find.bind(1, bib);
        found = find.step() == SQLITE_ROW;
    }
    std::string sql;
    if (found) {
        sql = "UPDATE \"OLYMPICS_GMS\" SET ";
        // Two values give SET "EventName" = ?1, "Sport" = ?2 and the bib as ?3; a full line has
        // the bib as ?28. Columns beyond the line's last field are not named, so they keep their
        // old values.
        for (size_t k = 0; k < values.size(); ++k)
            sql += (k ? ", " : "") + quoted(columns[k].first) + " = ?" + std::to_string(k + 1);
        sql += " WHERE trim(\"Bib\") = ?" + std::to_string(values.size() + 1);
    } else {
        sql = "INSERT INTO \"OLYMPICS_GMS\" (";
        std::string params;
        for (size_t k = 0; k < values.size(); ++k) {
            sql += (k ? ", " : "") + quoted(columns[k].first);
            params += (k ? ", ?" : "?") + std::to_string(k + 1);
        }
        sql += ") VALUES (" + params + ")";
    }
    Statement st(db_, sql);
    if (!st.ok()) return failure("the row cannot be stored");
    for (size_t k = 0; k < values.size(); ++k) st.bind(static_cast<int>(k + 1), values[k]);
    if (found) st.bind(static_cast<int>(values.size() + 1), bib);
    if (st.step() != SQLITE_DONE) return failure("the row cannot be stored");
    // Set only after a row is really stored, so a table that was only read is not written back.
    changed_ = true;
    return {};
}

// Three outcomes are kept apart: a failure status, success without a row, and success with the
// row, in which a column may still be nullopt.
FileResult<std::optional<std::vector<std::optional<std::string>>>> GmsTable::rowOfBib(const std::string& bibText) {
    using Row = std::vector<std::optional<std::string>>;
    if (!db_) return FileStatus::failure("The GMS database is not open.");
    Statement st(db_, "SELECT * FROM \"OLYMPICS_GMS\" WHERE trim(\"Bib\") = ?1");
    if (!st.ok()) return failure("cannot be searched");
    st.bind(1, TrimStr(bibText));
    if (st.step() != SQLITE_ROW) return std::optional<Row>();
    Row row;
    // SELECT * gives the columns in the order CreateGmsTable defined them, so index k here is
    // index k in gmsColumns().
    for (size_t k = 0; k < gmsColumns().size(); ++k) row.push_back(st.column(static_cast<int>(k)));
    return std::optional<Row>(row);
}

}  // namespace vexal
