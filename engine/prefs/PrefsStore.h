#pragma once
// The engine's durable key-value preference store: one value per key, each an
// int, a float or a string, kept in an SQLite file "prefs.sqlite3" inside the
// data directory.
//
// Durability: every write is its own committed transaction in WAL mode with
// synchronous=NORMAL. A commit appends to the -wal file with write(), so once
// a Set call returns the change sits in the operating system's page cache and
// survives the process being killed or crashing; only an OS crash or power
// loss can still take the most recent commits, and Save() closes that gap by
// checkpointing with fsync. Syncing on every write (synchronous=FULL) would
// cost a disk flush per preference for a risk the game does not need to cover
// between Save calls.
//
// A store that cannot be read (not a database, failed quick_check, foreign
// schema) is moved aside as "prefs.sqlite3.corrupt-YYYYMMDD-HHMMSS" and a
// fresh one started; when not even a fresh file can be opened the store lives
// in memory so the game keeps running. Both cases are logged as errors.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefKind { Int, Float, String };

// "int", "float", "string": the names the store and the tools use.
std::string_view PrefKindName(PrefKind kind);
std::optional<PrefKind> ParsePrefKind(std::string_view name);

class PrefsStore {
public:
    using Value = std::variant<int32_t, float, std::string>;

    struct Entry {
        std::string key;
        PrefKind kind;
        Value value;  // holds the alternative matching kind
    };

    static constexpr const char* FILE_NAME = "prefs.sqlite3";

    // Opens (creating the directory and file when needed) the store in
    // directory. Never returns null: falls back to an in-memory store.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& directory);
    // A store that lives only as long as the object.
    static std::unique_ptr<PrefsStore> OpenInMemory();

    // Only Open and OpenInMemory can make the key, so stores are always
    // checked before use; the constructor is public for make_unique.
    class PassKey {
        friend class PrefsStore;
        PassKey() = default;
    };
    PrefsStore(PassKey, sqlite3* db, std::filesystem::path filePath);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Writes replace the key's value and kind; false (and an error logged)
    // when the write could not be committed.
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // The stored value when the key holds that kind, def otherwise.
    int32_t GetInt(std::string_view key, int32_t def) const;
    float GetFloat(std::string_view key, float def) const;
    std::string GetString(std::string_view key, std::string_view def) const;

    // The value under key whatever its kind, for tools that do not know it.
    std::optional<Value> Find(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    std::optional<PrefKind> KindOf(std::string_view key) const;
    // True when a key was there to remove.
    bool DeleteKey(std::string_view key);
    void DeleteAll();
    // Forces everything written so far onto the disk.
    bool Save();

    // Every entry, sorted by key.
    std::vector<Entry> All() const;

    // How a stored row reads back from its kind text, the SQLite type of its
    // value column and that column read as an integer and as text (floats are
    // kept as their bit pattern). Nothing for a row this class never writes
    // (one edited by hand), which then reads as absent.
    static std::optional<Value> DecodeValue(std::string_view kindText, int columnType, int64_t integer,
                                            std::string_view text);

    bool IsInMemory() const { return _inMemory; }
    // The database file, empty for an in-memory store.
    const std::filesystem::path& FilePath() const { return _filePath; }

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    struct Stored {
        PrefKind kind;
        Value value;
    };

    struct OpenResult {
        // Set even on failure while SQLite holds the file: see Open.
        std::unique_ptr<PrefsStore> store;
        std::string failure;       // empty when the store is ready
        bool keepInPlace = false;  // failed on a lock or permissions, not on the content
    };

    static OpenResult OpenFile(const std::filesystem::path& filePath);
    bool Prepare();
    bool Write(std::string_view key, PrefKind kind, const Value& value);
    std::optional<Stored> Read(std::string_view key) const;
    std::optional<Stored> ReadRow(sqlite3_stmt* statement, int kindColumn, std::string_view key) const;
    std::string Describe() const;

    sqlite3* _db = nullptr;
    std::filesystem::path _filePath;
    bool _inMemory = false;
    Statement _upsert;
    Statement _select;
    Statement _delete;
    Statement _deleteAll;
    Statement _selectAll;
};

}  // namespace engine
