#include "exchange/gms_table.h"

#include <sqlite3.h>

#include <filesystem>

#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/written_names.h"

namespace vexal {

namespace {

std::string quoted(const std::string& name) {
    std::string q = "\"";
    for (char ch : name) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
}

constexpr int BibColumn = 12;  // 0-based: the 13th column

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        ok_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(st_); }
    bool ok() const { return ok_; }
    void bind(int k, const std::string& v) {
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

// SQLite opens the table's file and the journal files it keeps beside it by
// their names, and looks for a journal left by a crash before anything else:
// a FIFO there would hold the program for ever, a link or a second name would
// have the table's pages written into another file. Each of those names is
// looked at before SQLite opens anything; one that is not an ordinary file
// with no other name (or nothing at all) refuses the table, with its name.
#ifdef SQLITE_OPEN_NOFOLLOW
constexpr int kNoFollow = SQLITE_OPEN_NOFOLLOW;
#else
constexpr int kNoFollow = 0;
#endif

FileStatus refusedNames(const std::string& path) {
    for (std::string_view beside :
         {std::string_view{}, written::GmsJournal.ext, written::GmsWriteAhead.ext, written::GmsSharedMemory.ext})
        if (std::string why = guarded::whyNotWritableInPlace(path + std::string(beside)); !why.empty())
            return FileStatus::failure("GMS database \"" + path + "\" is not opened: " + why);
    return {};
}

}  // namespace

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
    close();
}

void GmsTable::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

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

FileStatus GmsTable::create(const std::string& path) {
    close();
    path_ = path;
    // The database that was there goes, whatever it was (removing a name
    // never touches the file another name leads to).
    std::error_code ec;
    std::filesystem::remove(fileSystemPath(path), ec);
    if (FileStatus refused = refusedNames(path); !refused) return refused;
    if (sqlite3_open_v2(fileSystemPath(path).c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kNoFollow,
                        nullptr) != SQLITE_OK) {
        FileStatus st = failure("cannot be created");
        close();
        return st;
    }
    if (!CreateGmsTable(*this, GmsTableName)) {
        FileStatus st = failure("the table cannot be created");
        close();
        return st;
    }
    return {};
}

FileStatus GmsTable::open(const std::string& path) {
    close();
    path_ = path;
    if (FileStatus refused = refusedNames(path); !refused) return refused;
    if (sqlite3_open_v2(fileSystemPath(path).c_str(), &db_, SQLITE_OPEN_READWRITE | kNoFollow, nullptr) != SQLITE_OK) {
        FileStatus st = failure("cannot be opened");
        close();
        return st;
    }
    return {};
}

bool CreateGmsTable(GmsTable& table, const std::string& tableName) {
    if (tableName != GmsTableName) return false;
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
        std::string v = fields[k].empty() ? std::string(" ") : fields[k];
        if (textLength(v) > columns[k].second)
            return FileStatus::failure("The GMS value \"" + v + "\" is longer than the column " + columns[k].first +
                                       " (" + std::to_string(columns[k].second) + " characters).");
        values.push_back(v);
    }
    const std::string bib = values.size() > BibColumn ? TrimStr(values[BibColumn]) : std::string();
    bool found = false;
    {
        Statement find(db_, "SELECT 1 FROM \"OLYMPICS_GMS\" WHERE trim(\"Bib\") = ?1");
        if (!find.ok()) return failure("cannot be searched");
        find.bind(1, bib);
        found = find.step() == SQLITE_ROW;
    }
    std::string sql;
    if (found) {
        sql = "UPDATE \"OLYMPICS_GMS\" SET ";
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
    return {};
}

FileResult<std::optional<std::vector<std::optional<std::string>>>> GmsTable::rowOfBib(const std::string& bibText) {
    using Row = std::vector<std::optional<std::string>>;
    if (!db_) return FileStatus::failure("The GMS database is not open.");
    Statement st(db_, "SELECT * FROM \"OLYMPICS_GMS\" WHERE trim(\"Bib\") = ?1");
    if (!st.ok()) return failure("cannot be searched");
    st.bind(1, TrimStr(bibText));
    if (st.step() != SQLITE_ROW) return std::optional<Row>();
    Row row;
    for (size_t k = 0; k < gmsColumns().size(); ++k) row.push_back(st.column(static_cast<int>(k)));
    return std::optional<Row>(row);
}

}  // namespace vexal
