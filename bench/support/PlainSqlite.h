/*
 * Stores integers by key in one SQLite table over a single connection; the constructor compiles
 * both statements once, and Insert and Select rebind, step and reset them on each call.
 */
#pragma once
// The baseline of the preference store's figures: the same file layout and
// pragmas (WAL, synchronous=NORMAL), one autocommitted INSERT OR REPLACE per
// write through one prepared statement, nothing else.
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace benchsupport {

class PlainSqlite {
public:
    explicit PlainSqlite(const std::filesystem::path& file) {
        sqlite3_open(file.string().c_str(), &_db);
        // Must run before the prepares, since SQLite compiles a statement against tables that
        // already exist.
        sqlite3_exec(_db,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                     "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL,"
                     " value NOT NULL) WITHOUT ROWID;",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, 'int', ?2)", -1, &_insert,
                           nullptr);
        sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1 AND kind = 'int'", -1, &_select, nullptr);
    }
    ~PlainSqlite() {
        // Statements go first: sqlite3_close refuses with SQLITE_BUSY while one is unfinalized.
        sqlite3_finalize(_insert);
        sqlite3_finalize(_select);
        sqlite3_close(_db);
    }
    PlainSqlite(const PlainSqlite&) = delete;
    PlainSqlite& operator=(const PlainSqlite&) = delete;

    bool Insert(const std::string& key, int value) {
        // SQLITE_STATIC binds the pointer without copying, so key must stay unchanged until the
        // step is done.
        sqlite3_bind_text(_insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(_insert, 2, value);
        const bool done = sqlite3_step(_insert) == SQLITE_DONE;
        // Without this reset, the next call's binds would fail with SQLITE_MISUSE.
        sqlite3_reset(_insert);
        return done;
    }

    int Select(const std::string& key) {
        sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        // A missing key gives 0, the same as a stored 0; the column is read before the reset
        // discards the row.
        const int value = sqlite3_step(_select) == SQLITE_ROW ? sqlite3_column_int(_select, 0) : 0;
        sqlite3_reset(_select);
        return value;
    }

private:
    sqlite3* _db = nullptr;
    sqlite3_stmt* _insert = nullptr;
    sqlite3_stmt* _select = nullptr;
};

}  // namespace benchsupport
