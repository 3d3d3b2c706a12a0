#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/base/DataDirectory.h"
#include "engine/base/Log.h"
#include "engine/base/StandardLibrary.h"

namespace engine {

namespace {

// Marks the file as ours, so a database of some other program dropped under
// our name is moved aside rather than written into.
constexpr int32_t APPLICATION_ID = 0x46424c50;  // "FBLP", 1178750032
constexpr int32_t SCHEMA_VERSION = 1;
// Long enough for the tool and the game to share the file, short enough that
// a stuck lock does not freeze the game's start.
constexpr int BUSY_TIMEOUT_MS = 2000;
constexpr int WAL_SWITCH_RETRY_MS = 5;

// Floats are kept as their 32-bit pattern in an INTEGER column: a REAL column
// would turn NaN into NULL and may fold -0.0 into 0, and the store promises
// to give back exactly the float it was given. The kind column has no CHECK
// of its own (stores made by earlier builds have one, and work the same):
// each write statement names its kind, and a row of any other kind, edited
// in by hand, reads as absent (DecodeValue); the check would cost every
// progress write about 5%.
constexpr const char* SCHEMA_SQL =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL,"
    " value NOT NULL"
    ") WITHOUT ROWID;";

// Leaves a cached statement ready for its next use however the scope ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* operator*() const { return _statement; }

private:
    sqlite3_stmt* _statement;
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC is safe: every use binds all its parameters afresh before
    // it steps, and resets the statement after, while the text is alive.
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// The only answers of SQLite that speak about the file's content. An I/O
// error, a full disk, "cannot open", a read-only medium or a lock says nothing
// about it, and a store failing that way must never be moved aside.
bool IsContentFailure(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs a statement that may return rows, discarding them.
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

std::optional<int64_t> QueryInteger(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        return std::nullopt;
    }
    std::optional<int64_t> result;
    if (sqlite3_step(raw) == SQLITE_ROW) {
        result = sqlite3_column_int64(raw, 0);
    }
    sqlite3_finalize(raw);
    return result;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

// Renames the store and its -wal/-shm companions to a free "corrupt-" name.
// The companions must go too: a fresh file next to an old -wal would replay
// the old frames into the new store. Returns the new name, empty on failure.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error) {
    const std::string base = ".corrupt-" + Timestamp();
    std::filesystem::path target = WithSuffix(file, base);
    std::error_code ec;
    for (int attempt = 2;
         std::filesystem::exists(target, ec) || std::filesystem::exists(WithSuffix(target, "-wal"), ec); ++attempt) {
        target = WithSuffix(file, base + "-" + std::to_string(attempt));
    }
    std::filesystem::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const std::filesystem::path from = WithSuffix(file, companion);
        if (std::filesystem::exists(from, ec)) {
            std::filesystem::rename(from, WithSuffix(target, companion), ec);
            if (ec) {
                // A stale companion must not meet the fresh store either.
                std::filesystem::remove(from, ec);
            }
        }
    }
    return target;
}

// Switching a file to WAL needs it to itself for a moment, and SQLite answers
// "busy" at once there instead of waiting (waiting could deadlock inside its
// own statement), so the wait happens here: another process opening the same
// new store holds it only while it checks the schema.
int SwitchToWal(sqlite3* db) {
    for (int waited = 0;; waited += WAL_SWITCH_RETRY_MS) {
        const int code = Exec(db, "PRAGMA journal_mode = WAL");
        if ((code & 0xff) != SQLITE_BUSY || waited >= BUSY_TIMEOUT_MS) {
            return code;
        }
        sqlite3_sleep(WAL_SWITCH_RETRY_MS);
    }
}

// "file:" URI of path with the given query, every byte that could end or
// change the path percent-encoded.
std::string FileUri(const std::filesystem::path& path, std::string_view query) {
    std::error_code ec;
    const std::string text = std::filesystem::absolute(path, ec).string();
    std::string uri = "file:";
    for (unsigned char c : ec ? path.string() : text) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            constexpr const char* HEX = "0123456789ABCDEF";
            uri += '%';
            uri += HEX[c >> 4];
            uri += HEX[c & 15];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

struct SchemaCheck {
    std::string problem;  // empty when the store is ours and ready
    bool damaged = false;
};

// Reads the schema (creating it in an empty file when allowed) inside one
// write transaction: two processes opening a new folder at once would
// otherwise both find it empty and the second's creation fail.
SchemaCheck CheckOrCreateSchema(sqlite3* db, bool mayCreate) {
    SchemaCheck check;
    auto failed = [&](std::string_view what) {
        check.damaged = IsContentFailure(sqlite3_extended_errcode(db));
        check.problem = Format("{0}: {1}", what, sqlite3_errmsg(db));
        if (mayCreate) Exec(db, "ROLLBACK");
        return check;
    };
    // Waits for the busy timeout if another process is creating the schema.
    if (mayCreate && Exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        return failed("cannot start reading the schema");
    }
    const std::optional<int64_t> tables = QueryInteger(db, "SELECT count(*) FROM sqlite_master");
    const std::optional<int64_t> applicationId = QueryInteger(db, "PRAGMA application_id");
    const std::optional<int64_t> version = QueryInteger(db, "PRAGMA user_version");
    if (!tables || !applicationId || !version) {
        return failed("cannot read the schema");
    }
    if (*tables == 0 && *applicationId == 0 && *version == 0) {
        if (!mayCreate) {
            check.problem = "the file holds no preferences yet";
            return check;
        }
        const std::string create = Format("{0} PRAGMA application_id = {1}; PRAGMA user_version = {2};", SCHEMA_SQL,
                                          APPLICATION_ID, SCHEMA_VERSION);
        if (Exec(db, create.c_str()) != SQLITE_OK) {
            return failed("cannot create the schema");
        }
    } else if (*applicationId != APPLICATION_ID) {
        check.problem = Format("not a preference store (application id {0})", *applicationId);
    } else if (*version != SCHEMA_VERSION) {
        check.problem = Format("unknown schema version {0}, expected {1}", *version, SCHEMA_VERSION);
    } else {
        std::string columns;
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &raw, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(raw) == SQLITE_ROW) {
                columns += columns.empty() ? "" : ",";
                columns += reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            }
            sqlite3_finalize(raw);
        }
        if (columns != "key,kind,value") {
            check.problem = Format("unexpected table layout '{0}'", columns);
        }
    }
    if (!check.problem.empty()) {
        // A file of some other program, or of a layout this build does not know.
        check.damaged = true;
        if (mayCreate) Exec(db, "ROLLBACK");
        return check;
    }
    if (mayCreate && Exec(db, "COMMIT") != SQLITE_OK) {
        return failed("cannot commit the schema");
    }
    return check;
}

}  // namespace

std::string_view PrefKindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::String:
            return "string";
    }
    return "unknown";
}

std::optional<PrefKind> ParsePrefKind(std::string_view name) {
    for (PrefKind kind : {PrefKind::Int, PrefKind::Float, PrefKind::String}) {
        if (PrefKindName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

void PrefsStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PrefsStore::PrefsStore(PassKey, sqlite3* db, std::filesystem::path filePath, PrefsAccess access)
    : _db(db), _filePath(std::move(filePath)), _access(access) {}

PrefsStore::~PrefsStore() {
    _upsertInt.reset();
    _upsertFloat.reset();
    _upsertString.reset();
    _select.reset();
    _delete.reset();
    _deleteAll.reset();
    _selectAll.reset();
    // The last connection to close checkpoints the WAL into the main file.
    sqlite3_close_v2(_db);
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& directory) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    const std::filesystem::path file = directory / FILE_NAME;
    if (ec) {
        Log::Error(
            "Preference store: cannot create the directory '{0}' ({1}); preferences are kept in memory "
            "for this run and will not be saved",
            directory.string(), ec.message());
        return OpenInMemory();
    }

    std::string reason;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool existed = std::filesystem::exists(file, ec);
        OpenResult result = OpenFile(file, Connection::ReadWrite);
        if (result.failure.empty()) {
            return std::move(result.store);
        }
        reason = result.failure;
        if (!result.damaged || !existed || attempt > 0) {
            break;
        }
        // Moved while the failed connection is still open: closing it deletes
        // the -wal by name, and by then that name is free.
        std::string moveError;
        const std::filesystem::path aside = MoveAside(file, moveError);
        result.store.reset();
        if (aside.empty()) {
            Log::Error("Preference store '{0}' is unreadable ({1}) and could not be moved aside ({2})", file.string(),
                       reason, moveError);
            break;
        }
        Log::Error("Preference store '{0}' is unreadable ({1}); moved it aside to '{2}', starting a fresh store",
                   file.string(), reason, aside.string());
    }
    if (std::filesystem::exists(file, ec)) {
        OpenResult readable = OpenFileForReading(file);
        if (readable.failure.empty()) {
            Log::Error(
                "Preference store '{0}' cannot be written ({1}); playing with the progress saved in it, "
                "but nothing will be saved this run",
                file.string(), reason);
            return std::move(readable.store);
        }
        reason += "; reading it: " + readable.failure;
    }
    Log::Error(
        "Preference store '{0}' cannot be opened ({1}); preferences are kept in memory for this run and "
        "will not be saved",
        file.string(), reason);
    return OpenInMemory();
}

std::unique_ptr<PrefsStore> PrefsStore::OpenAsIs(const std::filesystem::path& directory, PrefsOpenMode mode,
                                                 std::string& error) {
    const std::filesystem::path file = directory / FILE_NAME;
    std::error_code ec;
    if (mode == PrefsOpenMode::Create) {
        std::filesystem::create_directories(directory, ec);
        if (ec) {
            error = Format("cannot create the folder '{0}' ({1})", directory.string(), ec.message());
            return nullptr;
        }
    } else if (!std::filesystem::exists(file, ec)) {
        error = Format("there is no preference store in '{0}'", directory.string());
        return nullptr;
    }
    OpenResult result =
        mode == PrefsOpenMode::ReadOnly ? OpenFileForReading(file) : OpenFile(file, Connection::ReadWrite);
    if (result.failure.empty()) {
        return std::move(result.store);
    }
    error = result.damaged ? Format(
                                 "the preference store '{0}' is damaged ({1}); the game moves it aside when it "
                                 "next starts",
                                 file.string(), result.failure)
                           : Format("cannot open the preference store '{0}' ({1})", file.string(), result.failure);
    return nullptr;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    OpenResult result = OpenFile({}, Connection::Memory);
    if (!result.failure.empty()) {
        // Only an out-of-memory condition gets here; nothing sensible is left.
        Log::Error("In-memory preference store cannot be created: {0}", result.failure);
        std::terminate();
    }
    return std::move(result.store);
}

PrefsStore::OpenResult PrefsStore::OpenFileForReading(const std::filesystem::path& filePath) {
    // The last connection to close removes the -wal, so without one nothing
    // has the store open and the main file alone is the whole store: read it
    // as immutable, which makes no companion files and takes no locks.
    // Otherwise read through the companions to see the latest commits, and
    // fall back to the main file where they cannot be made (a read-only
    // folder left by a killed run); that shows only what was checkpointed,
    // never more than was saved.
    std::error_code ec;
    if (!std::filesystem::exists(WithSuffix(filePath, "-wal"), ec)) {
        return OpenFile(filePath, Connection::Immutable);
    }
    OpenResult result = OpenFile(filePath, Connection::ReadOnly);
    if (result.failure.empty() || result.damaged) {
        return result;
    }
    result.store.reset();
    return OpenFile(filePath, Connection::Immutable);
}

PrefsStore::OpenResult PrefsStore::OpenFile(const std::filesystem::path& filePath, Connection connection) {
    std::string name = filePath.string();
    int flags = SQLITE_OPEN_READONLY;
    PrefsAccess access = PrefsAccess::ReadOnly;
    switch (connection) {
        case Connection::ReadWrite:
            flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            access = PrefsAccess::ReadWrite;
            break;
        case Connection::ReadOnly:
            break;
        case Connection::Immutable:
            name = FileUri(filePath, "immutable=1");
            flags |= SQLITE_OPEN_URI;
            break;
        case Connection::Memory:
            name = ":memory:";
            flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            access = PrefsAccess::Memory;
            break;
    }
    const bool inMemory = connection == Connection::Memory;
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    // From here on the store owns db and closes it when dropped.
    OpenResult result;
    result.store = std::make_unique<PrefsStore>(PassKey{}, db, inMemory ? std::filesystem::path() : filePath, access);
    auto fail = [&](std::string text, bool damaged) {
        result.damaged = damaged;
        result.failure = text.empty() ? std::string("unknown error") : std::move(text);
        return std::move(result);
    };
    if (code != SQLITE_OK) {
        return fail(db ? sqlite3_errmsg(db) : sqlite3_errstr(code), IsContentFailure(code));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);

    if (!inMemory) {
        sqlite3_stmt* raw = nullptr;
        code = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &raw, nullptr);
        std::string verdict;
        if (code == SQLITE_OK) {
            code = sqlite3_step(raw);
            if (code == SQLITE_ROW) {
                verdict = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
                code = SQLITE_OK;
            }
            sqlite3_finalize(raw);
        }
        if (code != SQLITE_OK) {
            return fail(Format("cannot check the file: {0}", sqlite3_errmsg(db)),
                        IsContentFailure(sqlite3_extended_errcode(db)));
        }
        if (verdict != "ok") {
            // SQLite's report spans lines; keep the log entry on one.
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');
            return fail("integrity check failed: " + verdict, true);
        }
        if (connection == Connection::ReadWrite && sqlite3_db_readonly(db, "main") == 1) {
            return fail("the file is read-only", false);
        }
    }
    // Checked before the journal mode is touched, so a file that is not ours
    // is moved aside exactly as it was found.
    SchemaCheck schema =
        CheckOrCreateSchema(db, connection == Connection::ReadWrite || connection == Connection::Memory);
    if (!schema.problem.empty()) {
        return fail(std::move(schema.problem), schema.damaged);
    }
    if (connection == Connection::ReadWrite) {
        code = SwitchToWal(db);
        if (code == SQLITE_OK) {
            code = Exec(db, "PRAGMA synchronous = NORMAL");
        }
        if (code != SQLITE_OK) {
            return fail(Format("cannot set the journal mode: {0}", sqlite3_errmsg(db)), IsContentFailure(code));
        }
        sqlite3_stmt* raw = nullptr;
        std::string mode;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &raw, nullptr) == SQLITE_OK) {
            if (sqlite3_step(raw) == SQLITE_ROW) {
                mode = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            }
            sqlite3_finalize(raw);
        }
        // Without WAL each commit would rewrite pages in place; still safe,
        // only slower, so it is worth a warning rather than a failure.
        if (mode != "wal") {
            Log::Warning("Preference store '{0}': journal mode is '{1}', not 'wal'", filePath.string(), mode);
        }
        if (QueryInteger(db, "PRAGMA synchronous") != 1) {
            return fail("cannot set synchronous=NORMAL", false);
        }
    }
    if (!result.store->Prepare()) {
        return fail(Format("cannot prepare statements: {0}", sqlite3_errmsg(db)),
                    IsContentFailure(sqlite3_extended_errcode(db)));
    }
    return result;
}

bool PrefsStore::Prepare() {
    auto prepare = [this](Statement& slot, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
            return false;
        }
        slot.reset(raw);
        return true;
    };
    return prepare(_upsertInt, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, 'int', ?2)") &&
           prepare(_upsertFloat, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, 'float', ?2)") &&
           prepare(_upsertString, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, 'string', ?2)") &&
           prepare(_select, "SELECT kind, value FROM prefs WHERE key = ?1") &&
           prepare(_delete, "DELETE FROM prefs WHERE key = ?1") && prepare(_deleteAll, "DELETE FROM prefs") &&
           prepare(_selectAll, "SELECT key, kind, value FROM prefs ORDER BY key");
}

std::string PrefsStore::Describe() const {
    return IsInMemory() ? std::string("(in memory)") : _filePath.string();
}

bool PrefsStore::Write(std::string_view key, PrefKind kind, const Value& value) {
    sqlite3_stmt* statement = kind == PrefKind::Int     ? _upsertInt.get()
                              : kind == PrefKind::Float ? _upsertFloat.get()
                                                        : _upsertString.get();
    // Both parameters are bound afresh for every write, so a reset is all a statement needs after one; the key
    // and text it points at are rebound before it runs again.
    BindText(statement, 1, key);
    switch (kind) {
        case PrefKind::Int:
            sqlite3_bind_int(statement, 2, std::get<int32_t>(value));
            break;
        case PrefKind::Float:
            sqlite3_bind_int64(statement, 2, std::bit_cast<uint32_t>(std::get<float>(value)));
            break;
        case PrefKind::String:
            BindText(statement, 2, std::get<std::string>(value));
            break;
    }
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    if (!done) {
        WriteFailed(Format("cannot write key '{0}'", key));
        return false;
    }
    Persist();
    return true;
}

void PrefsStore::Persist() const {
    if (!IsInMemory()) PersistDataDirectory();
}

void PrefsStore::WriteFailed(std::string_view what) {
    // A read-only store said so once when it opened; a full disk would fail
    // every write after the first, so one line with the reason is enough.
    if (++_failedWrites == 1 && _access == PrefsAccess::ReadWrite) {
        Log::Error("Preference store '{0}': {1}: {2}; further failures are only counted", Describe(), what,
                   sqlite3_errmsg(_db));
    }
}

bool PrefsStore::SetInt(std::string_view key, int32_t value) {
    return Write(key, PrefKind::Int, value);
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    return Write(key, PrefKind::Float, value);
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, PrefKind::String, std::string(value));
}

std::optional<PrefsStore::Value> PrefsStore::DecodeValue(std::string_view kindText, int columnType, int64_t integer,
                                                         std::string_view text) {
    const std::optional<PrefKind> kind = ParsePrefKind(kindText);
    if (kind == PrefKind::Int && columnType == SQLITE_INTEGER && integer >= std::numeric_limits<int32_t>::min() &&
        integer <= std::numeric_limits<int32_t>::max()) {
        return Value(static_cast<int32_t>(integer));
    }
    if (kind == PrefKind::Float && columnType == SQLITE_INTEGER && integer >= 0 &&
        integer <= std::numeric_limits<uint32_t>::max()) {
        return Value(std::bit_cast<float>(static_cast<uint32_t>(integer)));
    }
    if (kind == PrefKind::String && columnType == SQLITE_TEXT) return Value(std::string(text));
    return std::nullopt;
}

std::optional<PrefsStore::Stored> PrefsStore::ReadRow(sqlite3_stmt* statement, int kindColumn,
                                                      std::string_view key) const {
    const int valueColumn = kindColumn + 1;
    const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(statement, kindColumn));
    const int type = sqlite3_column_type(statement, valueColumn);
    const int64_t number = sqlite3_column_int64(statement, valueColumn);
    std::string_view text;
    if (type == SQLITE_TEXT) {
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, valueColumn));
        text = std::string_view(chars, static_cast<size_t>(sqlite3_column_bytes(statement, valueColumn)));
    }
    // The value holds the kinds in PrefKind order. Rows are only ever written by
    // this class; a row that does not decode was edited by hand and reads as
    // absent rather than as a wrong value.
    if (auto value = DecodeValue(kindText ? kindText : "", type, number, text))
        return Stored{static_cast<PrefKind>(value->index()), std::move(*value)};
    Log::Warning("Preference store '{0}': key '{1}' holds an undecodable value and reads as absent", Describe(), key);
    return std::nullopt;
}

std::optional<PrefsStore::Stored> PrefsStore::Read(std::string_view key) const {
    StatementUse use(_select.get());
    BindText(*use, 1, key);
    const int code = sqlite3_step(*use);
    if (code == SQLITE_ROW) {
        return ReadRow(*use, 0, key);
    }
    if (code != SQLITE_DONE) {
        Log::Error("Preference store '{0}': cannot read key '{1}': {2}", Describe(), key, sqlite3_errmsg(_db));
    }
    return std::nullopt;
}

int32_t PrefsStore::GetInt(std::string_view key, int32_t def) const {
    const std::optional<Stored> stored = Read(key);
    return stored && stored->kind == PrefKind::Int ? std::get<int32_t>(stored->value) : def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
    const std::optional<Stored> stored = Read(key);
    return stored && stored->kind == PrefKind::Float ? std::get<float>(stored->value) : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
    std::optional<Stored> stored = Read(key);
    return stored && stored->kind == PrefKind::String ? std::get<std::string>(std::move(stored->value))
                                                      : std::string(def);
}

std::optional<PrefsStore::Value> PrefsStore::Find(std::string_view key) const {
    std::optional<Stored> stored = Read(key);
    return stored ? std::optional<Value>(std::move(stored->value)) : std::nullopt;
}

bool PrefsStore::HasKey(std::string_view key) const {
    return Read(key).has_value();
}

std::optional<PrefKind> PrefsStore::KindOf(std::string_view key) const {
    const std::optional<Stored> stored = Read(key);
    return stored ? std::optional<PrefKind>(stored->kind) : std::nullopt;
}

bool PrefsStore::DeleteKey(std::string_view key) {
    StatementUse use(_delete.get());
    BindText(*use, 1, key);
    if (sqlite3_step(*use) != SQLITE_DONE) {
        WriteFailed(Format("cannot delete key '{0}'", key));
        return false;
    }
    const bool deleted = sqlite3_changes(_db) > 0;
    if (deleted) Persist();
    return deleted;
}

bool PrefsStore::DeleteAll() {
    StatementUse use(_deleteAll.get());
    if (sqlite3_step(*use) != SQLITE_DONE) {
        WriteFailed("cannot delete all keys");
        return false;
    }
    Persist();
    return true;
}

bool PrefsStore::Save() {
    if (_access != PrefsAccess::ReadWrite) {
        return false;
    }
    // FULL waits for writers, fsyncs the WAL, copies it into the main file and
    // fsyncs that; a reader in another process can keep it from finishing.
    // A cached statement left mid-step holds a read lock that blocks the checkpoint.
    for (sqlite3_stmt* s = sqlite3_next_stmt(_db, nullptr); s; s = sqlite3_next_stmt(_db, s)) sqlite3_reset(s);
    // The C call, not the pragma: a pragma statement may open a read transaction of its
    // own to load the schema (on a fresh store), and then its checkpoint fails as locked.
    int walFrames = 0, checkpointed = 0;
    int code = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_FULL, &walFrames, &checkpointed);
    int64_t busy = 0;
    if (code == SQLITE_BUSY) {
        busy = 1;
        code = SQLITE_OK;
    }
    if (code != SQLITE_OK) {
        Log::Error("Preference store '{0}': cannot save: {1}", Describe(), sqlite3_errmsg(_db));
        return false;
    }
    if (busy != 0) {
        Log::Warning("Preference store '{0}': save could not finish while another process reads the store", Describe());
        return false;
    }
    return true;
}

std::vector<PrefsStore::Entry> PrefsStore::All() const {
    std::vector<Entry> entries;
    StatementUse use(_selectAll.get());
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(*use)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(*use, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(*use, 0)));
        std::optional<Stored> stored = ReadRow(*use, 1, key);
        if (stored) {
            entries.push_back({std::move(key), stored->kind, std::move(stored->value)});
        }
    }
    if (code != SQLITE_DONE) {
        Log::Error("Preference store '{0}': cannot list keys: {1}", Describe(), sqlite3_errmsg(_db));
    }
    return entries;
}

std::vector<std::string> PrefsStore::CheckIntegrity() const {
    std::vector<std::string> problems;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(_db, "PRAGMA integrity_check", -1, &raw, nullptr) != SQLITE_OK) {
        problems.push_back(Format("cannot check the file: {0}", sqlite3_errmsg(_db)));
        return problems;
    }
    const Statement statement(raw);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const std::string line = text ? text : "";
        if (line != "ok") problems.push_back(line);
    }
    if (code != SQLITE_DONE) problems.push_back(Format("the check stopped: {0}", sqlite3_errmsg(_db)));
    return problems;
}

}  // namespace engine
