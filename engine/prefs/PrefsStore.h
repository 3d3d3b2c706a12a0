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
// Opening for the game (Open) never throws the player's progress away on a
// guess. Only a file whose content is bad (SQLite says corrupt or not a
// database, quick_check fails, or the schema is not ours) is moved aside as
// "prefs.sqlite3.corrupt-YYYYMMDD-HHMMSS" and a fresh store started. Anything
// else that stops a writable open (an I/O error, a full disk, a read-only
// folder or file, a lock held too long) says nothing about the content: the
// file stays where it is and is opened read-only, so the game plays with the
// saved progress and every write reports failure. Only when not even that
// works does the store live in memory. Each case is logged once.
//
// Tools open with OpenAsIs, which never moves, repairs or falls back.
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

// What an opened store can do with a write.
enum class PrefsAccess {
    ReadWrite,  // kept in the file
    ReadOnly,   // the file could only be read: every write fails
    Memory,     // no file: writes are kept for this run only
};

// How a tool wants the store opened.
enum class PrefsOpenMode {
    ReadOnly,   // an existing store, only read: never created, moved or repaired
    ReadWrite,  // an existing store, to change
    Create,     // the store, created with its folder when absent
};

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

    // The game's open: creates the directory and file when needed and copes
    // with what it finds (see the top of this file). Never returns null.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& directory);
    // Opens exactly what is in directory, never moving, repairing or falling
    // back; null with the reason in error (naming the folder or file) when the
    // store is absent, damaged or cannot be opened as asked.
    static std::unique_ptr<PrefsStore> OpenAsIs(const std::filesystem::path& directory, PrefsOpenMode mode,
                                                std::string& error);
    // A store that lives only as long as the object.
    static std::unique_ptr<PrefsStore> OpenInMemory();

    // Only Open and OpenInMemory can make the key, so stores are always
    // checked before use; the constructor is public for make_unique.
    class PassKey {
        friend class PrefsStore;
        PassKey() = default;
    };
    PrefsStore(PassKey, sqlite3* db, std::filesystem::path filePath, PrefsAccess access);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Writes replace the key's value and kind; false when the write could not
    // be committed (a read-only store, a full disk, an I/O error). Failures are
    // counted (FailedWrites) and the first is logged with its reason.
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
    // True when a key was there and is now gone.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Forces everything written so far onto the disk; false (quietly) for a
    // store that cannot write.
    bool Save();

    // Every entry, sorted by key.
    std::vector<Entry> All() const;
    // What SQLite's full integrity check finds wrong with the file, one line
    // per problem; empty when it is sound.
    std::vector<std::string> CheckIntegrity() const;

    // How a stored row reads back from its kind text, the SQLite type of its
    // value column and that column read as an integer and as text (floats are
    // kept as their bit pattern). Nothing for a row this class never writes
    // (one edited by hand), which then reads as absent.
    static std::optional<Value> DecodeValue(std::string_view kindText, int columnType, int64_t integer,
                                            std::string_view text);

    PrefsAccess Access() const { return _access; }
    bool IsInMemory() const { return _access == PrefsAccess::Memory; }
    // Writes and deletions that did not land since the store was opened.
    int32_t FailedWrites() const { return _failedWrites; }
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

    // How one connection is opened; Immutable reads the main file without
    // locks or companion files, for a folder where even those cannot be made.
    enum class Connection { ReadWrite, ReadOnly, Immutable, Memory };

    struct OpenResult {
        // Set even on failure while SQLite holds the file: see Open.
        std::unique_ptr<PrefsStore> store;
        std::string failure;   // empty when the store is ready
        bool damaged = false;  // the failure is the file's content, not the medium or a lock
    };

    static OpenResult OpenFile(const std::filesystem::path& filePath, Connection connection);
    // Immutable when no connection has the store open, else ReadOnly and,
    // where the companion files cannot be made, Immutable.
    static OpenResult OpenFileForReading(const std::filesystem::path& filePath);
    bool Prepare();
    bool Write(std::string_view key, PrefKind kind, const Value& value);
    // Counts a write that did not land; logs the first with its reason.
    void WriteFailed(std::string_view what);
    // A write that landed: what mirrors the store's folder to lasting storage hears of it (DataDirectory.h).
    void Persist() const;
    std::optional<Stored> Read(std::string_view key) const;
    std::optional<Stored> ReadRow(sqlite3_stmt* statement, int kindColumn, std::string_view key) const;
    std::string Describe() const;

    sqlite3* _db = nullptr;
    std::filesystem::path _filePath;
    PrefsAccess _access;
    int32_t _failedWrites = 0;
    // One write statement per kind, the kind written into it: a write binds the key and the value only.
    Statement _upsertInt;
    Statement _upsertFloat;
    Statement _upsertString;
    Statement _select;
    Statement _delete;
    Statement _deleteAll;
    Statement _selectAll;
};

}  // namespace engine
