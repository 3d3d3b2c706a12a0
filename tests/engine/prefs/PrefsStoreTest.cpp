/*
 * Exercises a preference store against real SQLite files in a temporary directory: typed reads and
 * writes, persistence, damaged files, failing disks, read-only folders and competing processes.
 * Tests write through one store object, then check through a reopened one, a second connection or
 * the raw bytes, so that a value held merely in memory cannot pass. The fixture supplies the
 * directory and looks at it from outside the store, which shows whether a file was kept, replaced
 * or moved aside. Damage and medium faults are parameterised: a case carries the function that
 * causes the trouble, and a shared body checks the outcome. Where messages from opening are
 * counted, the log capture is created before the store.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>

#include "engine/base/Log.h"
#include "tests/support/FaultyVfs.h"
#include "tests/support/FilePermissions.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

using testsupport::TempDirectory;

class PrefsStoreTest : public ::testing::Test {
protected:
    // Every call opens a separate connection to the same directory, so two may be live at once.
    // Dropping the returned pointer closes the store, which tests do with an inner scope before
    // reopening.
    std::unique_ptr<PrefsStore> OpenStore() { return PrefsStore::Open(_dir.Path()); }
    std::filesystem::path File() const { return _dir.Path() / PrefsStore::FILE_NAME; }

    // Names in the directory other than the live store and its companions.
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_dir.Path())) {
            const std::string name = entry.path().filename().string();
            // A substring match also catches the companions of a moved store: a copy together with
            // its -wal counts as two names.
            if (name.find(".corrupt-") != std::string::npos) {
                names.push_back(name);
            }
        }
        // Directory iteration has no defined order. After sorting, a name comes before the longer
        // names that start with it, so callers can rely on the first and last positions.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Google Test builds a new fixture object for each test, so no test sees another's files.
    // Stores are locals of the test body and are therefore closed before this member is destroyed.
    TempDirectory _dir;
};

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are in the file when the function returns. Existing content is dropped first.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Picks the setter from the alternative the variant holds. The setter's result is dropped, so
// callers must check the write by reading it back.
void Store(PrefsStore& store, const std::string& key, const PrefsStore::Value& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) {
        store.SetInt(key, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
        store.SetFloat(key, *real);
    } else {
        // This branch takes whatever is left to be a string; another alternative added to Value
        // would make std::get throw here.
        store.SetString(key, std::get<std::string>(value));
    }
}

// Each typed read gives the stored value only for its own kind.
TEST_F(PrefsStoreTest, TypedReadsReturnTheDefaultForAbsentKeysAndOtherKinds) {
    struct Case {
        const char* name;
        PrefsStore::Value stored;
    };
    const Case cases[] = {{"int", int32_t{7}}, {"float", 2.5f}, {"string", std::string("seven")}};
    auto store = OpenStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one key, so the second and third rounds also check that nothing of the
        // earlier kind can still be read.
        Store(*store, "k", c.stored);
        const bool isInt = std::holds_alternative<int32_t>(c.stored);
        const bool isFloat = std::holds_alternative<float>(c.stored);
        const bool isString = std::holds_alternative<std::string>(c.stored);
        // In the float round, for example, GetInt gives -1, GetFloat 2.5 and GetString "def":
        // there is no conversion between kinds. 2.5 is exact in binary, so plain equality is
        // enough.
        EXPECT_EQ(store->GetInt("k", -1), isInt ? 7 : -1);
        EXPECT_EQ(store->GetFloat("k", -1.0f), isFloat ? 2.5f : -1.0f);
        EXPECT_EQ(store->GetString("k", "def"), isString ? "seven" : "def");
        EXPECT_TRUE(store->HasKey("k"));
    }
    EXPECT_EQ(store->GetInt("absent", 3), 3);
    EXPECT_EQ(store->GetFloat("absent", 3.5f), 3.5f);
    EXPECT_EQ(store->GetString("absent", "d"), "d");
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->KindOf("absent"), std::nullopt);
}

TEST_F(PrefsStoreTest, OverwritingReplacesValueAndKind) {
    // Three ways to say one, so a store that mixed up kinds could not hide behind a different
    // number. The two loops try all nine ordered pairs, including a kind overwritten by itself.
    const PrefsStore::Value values[] = {int32_t{1}, 1.0f, std::string("1")};
    auto store = OpenStore();
    for (const auto& first : values) {
        for (const auto& second : values) {
            Store(*store, "k", first);
            Store(*store, "k", second);
            // The cast holds only while the PrefKind enumerators have the same order as the
            // alternatives of Value: int, float, string. Reordering either one breaks this check.
            EXPECT_EQ(store->KindOf("k"), static_cast<PrefKind>(second.index()));
            EXPECT_EQ(store->Find("k"), second);
            EXPECT_EQ(store->All().size(), 1u);
        }
    }
}

TEST_F(PrefsStoreTest, FloatsRoundTripBitExactlyAcrossReopen) {
    // The floats are kept as bit patterns because comparing floats would miss errors: a NaN is
    // unequal to itself, and -0.0 equals 0.0.
    const uint32_t patterns[] = {
        std::bit_cast<uint32_t>(0.1f),
        std::bit_cast<uint32_t>(-0.0f),
        std::bit_cast<uint32_t>(1.0f / 3.0f),
        std::bit_cast<uint32_t>(std::numeric_limits<float>::denorm_min()),
        std::bit_cast<uint32_t>(std::numeric_limits<float>::max()),
        std::bit_cast<uint32_t>(std::numeric_limits<float>::lowest()),
        std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity()),
        std::bit_cast<uint32_t>(-std::numeric_limits<float>::infinity()),
        0x7fc12345u,  // quiet NaN with a payload
        0xffc00001u,  // negative quiet NaN
    };
    {
        auto store = OpenStore();
        for (uint32_t bits : patterns) {
            store->SetFloat(std::to_string(bits), std::bit_cast<float>(bits));
        }
    }
    auto store = OpenStore();
    for (uint32_t bits : patterns) {
        SCOPED_TRACE(bits);
        // The default 5.0 is not among the patterns, so a lost key cannot pass for a stored value.
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat(std::to_string(bits), 5.0f)), bits);
    }
}

TEST_F(PrefsStoreTest, IntExtremesRoundTrip) {
    auto store = OpenStore();
    for (int32_t value : {std::numeric_limits<int32_t>::min(), -1, 0, std::numeric_limits<int32_t>::max()}) {
        store->SetInt("k", value);
        EXPECT_EQ(store->GetInt("k", 42), value);
    }
}

TEST_F(PrefsStoreTest, DeleteKeyRemovesOneKeyAndDeleteAllEmptiesTheStore) {
    auto store = OpenStore();
    store->SetInt("a", 1);
    store->SetFloat("b", 2.0f);
    store->SetString("c", "3");

    EXPECT_TRUE(store->DeleteKey("b"));
    // The result tells whether a key was removed, so deleting the same key again gives false.
    EXPECT_FALSE(store->DeleteKey("b"));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("a", 0), 1);
    EXPECT_EQ(store->GetString("c", ""), "3");

    store->DeleteAll();
    EXPECT_TRUE(store->All().empty());
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("a", 5);
    EXPECT_EQ(store->GetInt("a", 0), 5);
}

TEST_F(PrefsStoreTest, ValuesPersistAcrossCloseAndReopenAndListSortedByKey) {
    {
        auto store = OpenStore();
        EXPECT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->FilePath(), File());
        // The keys are written out of alphabetical order, so the sorted listing below cannot come
        // from insertion order.
        store->SetString("zeta", "last");
        store->SetInt("alpha", -12);
        store->SetFloat("mid", 0.25f);
        store->SetInt("gone", 1);
        // Four keys are written and three must come back: a deletion has to survive the reopen
        // just as the writes do.
        store->DeleteKey("gone");
    }
    auto store = OpenStore();
    const std::vector<PrefsStore::Entry> all = store->All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "alpha");
    EXPECT_EQ(all[0].kind, PrefKind::Int);
    EXPECT_EQ(all[0].value, PrefsStore::Value(int32_t{-12}));
    EXPECT_EQ(all[1].key, "mid");
    EXPECT_EQ(all[1].kind, PrefKind::Float);
    EXPECT_EQ(all[1].value, PrefsStore::Value(0.25f));
    EXPECT_EQ(all[2].key, "zeta");
    EXPECT_EQ(all[2].kind, PrefKind::String);
    EXPECT_EQ(all[2].value, PrefsStore::Value(std::string("last")));
}

TEST_F(PrefsStoreTest, SqlLookingAndUnusualTextIsStoredLiterally) {
    // Each text serves as key and as value. The string with the embedded nul is given its length,
    // 3 + 1 + 6 = 10, because construction from a plain literal would stop at "nul". The empty
    // string counts as an ordinary key, distinct from an absent one.
    const std::string texts[] = {
        "'; DROP TABLE prefs; --", "\" OR 1=1 --", "?1", "%_*", "", std::string("nul\0inside", 10), "Ünïcødé ✓",
        std::string(10000, 'x'),
    };
    {
        auto store = OpenStore();
        for (const std::string& text : texts) {
            store->SetString(text, text);
        }
    }
    auto store = OpenStore();
    for (const std::string& text : texts) {
        // Cut to 30 bytes so that a failure does not print the ten-thousand-character text.
        SCOPED_TRACE(text.substr(0, 30));
        EXPECT_EQ(store->GetString(text, "missing"), text);
    }
    // Eight texts must give eight rows; a key cut short or merged with another would change the
    // count.
    EXPECT_EQ(store->All().size(), std::size(texts));
}

// Stores made by earlier builds check the kind column in the table itself;
// they open, read and take writes as a new one does.
TEST_F(PrefsStoreTest, AStoreWhoseTableChecksTheKindWorksTheSame) {
    {
        // The file is built with plain SQLite calls, so its table, ids and first row do not depend
        // on what the store creates today. The handle is closed before the store opens the file.
        sqlite3* db = nullptr;
        sqlite3_open(File().string().c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN ('int', "
                     "'float', 'string')), value NOT NULL) WITHOUT ROWID; PRAGMA application_id = 1178750032; "
                     "PRAGMA user_version = 1; INSERT INTO prefs VALUES ('coins', 'int', 120);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    auto store = OpenStore();
    EXPECT_EQ(store->Access(), PrefsAccess::ReadWrite);
    EXPECT_EQ(store->GetInt("coins", 0), 120);
    EXPECT_TRUE(store->SetFloat("volume", 0.5f));
    EXPECT_TRUE(store->SetString("Language", "Russian"));
    EXPECT_EQ(store->GetFloat("volume", 0), 0.5f);
    EXPECT_EQ(store->GetString("Language", ""), "Russian");
    // The old table is used where it is; had it been rejected, a moved copy would show up here.
    EXPECT_TRUE(AsideFiles().empty());
}

// A row the store never writes (a kind edited in by hand) reads as absent,
// with a warning, and writing the key replaces it.
TEST_F(PrefsStoreTest, ARowOfAnUnknownKindReadsAsAbsent) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("coins", 5));
    {
        // The edit goes through a second connection while the store stays open, so the reads below
        // must look at the file again instead of repeating what was written before.
        sqlite3* db = nullptr;
        sqlite3_open(File().string().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET kind = 'bool' WHERE key = 'coins';", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ScopedLogCapture log;
    EXPECT_EQ(store->GetInt("coins", -1), -1);
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "key 'coins' holds an undecodable value"));
    // The odd row still occupies its key in the table, so this write has to replace it; a plain
    // insert would collide with the primary key.
    ASSERT_TRUE(store->SetInt("coins", 7));
    EXPECT_EQ(store->GetInt("coins", -1), 7);
}

// Both stores are open before the first write. A store that loaded its values once at opening
// would miss the other's change in either direction.
TEST_F(PrefsStoreTest, SecondConnectionSeesWritesAtOnce) {
    auto game = OpenStore();
    auto tool = OpenStore();
    tool->SetInt("coins", 40);
    EXPECT_EQ(game->GetInt("coins", 0), 40);
    game->DeleteKey("coins");
    EXPECT_FALSE(tool->HasKey("coins"));
}

TEST_F(PrefsStoreTest, SaveCheckpointsIntoTheMainFile) {
    auto store = OpenStore();
    store->SetInt("coins", 99);
    EXPECT_TRUE(store->Save());

    // The main file alone, without its -wal, must already hold the value.
    TempDirectory copy;
    // The copy is taken while the store is still open. Closing the last connection makes SQLite
    // checkpoint by itself, which would hide a Save that did nothing.
    std::filesystem::copy_file(File(), copy.Path() / PrefsStore::FILE_NAME);
    auto copied = PrefsStore::Open(copy.Path());
    EXPECT_EQ(copied->GetInt("coins", 0), 99);
}

// A run that writes nothing still saves at exit: on a brand-new store the schema
// is not loaded yet, which once made the checkpoint fail as "locked".
TEST_F(PrefsStoreTest, SaveSucceedsOnAFreshStoreAndAfterReadsOnly) {
    ScopedLogCapture capture;
    auto store = OpenStore();
    // Save comes before any read or write here, and again after a read of an absent key, so both
    // states of the connection are covered.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->GetString("Language", "none"), "none");
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(capture->Count(LogLevel::Error), 0u);
}

// The child writes and is killed the moment the call returns: no destructor,
// no checkpoint, no clean close.
TEST_F(PrefsStoreTest, WritesSurviveTheProcessBeingKilled) {
    constexpr int KEYS = 50;
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = OpenStore();
        for (int i = 0; i < KEYS; ++i) {
            // Status 3 marks a refused write, and the parent prints it if the child exits instead
            // of dying by signal. _exit leaves the child without running destructors or the test
            // runner's own exit work.
            if (!store->SetInt("key" + std::to_string(i), i)) {
                ::_exit(3);
            }
        }
        store->SetString("last", "written");
        // SIGKILL cannot be caught, so neither the store's nor the fixture's destructor runs in
        // the child. The exit after it is reached only if the signal fails to end the process.
        std::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    // Waiting makes sure the child is gone, and its file locks with it, before the directory is
    // examined and reopened.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The writes still sit in the log the killed process left behind.
    EXPECT_TRUE(std::filesystem::exists(File().string() + "-wal"));

    // Opening has to recover the writes from the log left behind, since the child never closed its
    // connection.
    auto store = OpenStore();
    for (int i = 0; i < KEYS; ++i) {
        EXPECT_EQ(store->GetInt("key" + std::to_string(i), -1), i);
    }
    EXPECT_EQ(store->GetString("last", ""), "written");
}

// Ways the file can be unusable; each must be moved aside and replaced.
struct DamageCase {
    const char* name;
    void (*damage)(const std::filesystem::path& file);
    const char* reason;  // part of the logged reason
};

// Google Test finds this by argument lookup and prints the case name in failures in place of the
// raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

// 512 times 11 bytes gives 5632 bytes that do not begin with SQLite's file header, so the file is
// refused for what it is and not for being short.
void WriteJunk(const std::filesystem::path& file) {
    std::string junk;
    for (int i = 0; i < 512; ++i) {
        junk += "junk bytes ";
    }
    WriteBytes(file, junk);
}

// A sound SQLite file that lacks the prefs table and sets no application_id: SQLite itself has no
// complaint, so the store must recognise that the file is not its own.
void MakeForeignDatabase(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
}

// Carries the same application_id and user_version as the table accepted earlier, but has no kind
// column. Those two numbers cannot reveal the difference; the columns must be looked at.
void MakeOlderLayout(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); PRAGMA application_id = 1178750032;"
                 "PRAGMA user_version = 1;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A real store whose b-tree pages are overwritten: the header is intact, so
// only the integrity check can notice.
void DamagePages(const std::filesystem::path& file) {
    {
        // Open takes the directory, hence parent_path. The scope closes the store before the bytes
        // are read, so that the rows are in the main file and not in its log.
        auto store = PrefsStore::Open(file.parent_path());
        for (int i = 0; i < 400; ++i) {
            store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        }
    }
    std::string bytes = ReadBytes(file);
    // 400 values of 100 characters far exceed the required 12288 bytes. The check guards against a
    // file so small that the loop below would hardly touch any rows.
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Starts past the first 4096 bytes and overwrites offsets 4096, 4103, 4110 and so on, leaving
    // the length as it was.
    for (size_t i = 4096; i < bytes.size(); i += 7) {
        bytes[i] = static_cast<char>(0xA5);
    }
    WriteBytes(file, bytes);
}

class PrefsStoreDamageTest : public PrefsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsStoreDamageTest, UnreadableFileIsMovedAsideWithTimestampAndFreshStoreWorks) {
    GetParam().damage(File());
    // Read after the damage is done, because the moved copy must match the damaged bytes and not
    // some earlier state.
    const std::string original = ReadBytes(File());
    // A stale companion of the damaged file must not be replayed into the new one.
    WriteBytes(File().string() + "-wal", "stale log");

    ScopedLogCapture log;
    auto store = OpenStore();

    ASSERT_FALSE(store->IsInMemory());
    store->SetInt("fresh", 1);
    EXPECT_EQ(store->GetInt("fresh", 0), 1);
    // The new store holds just the key written here: nothing is carried over from the damaged
    // file.
    EXPECT_EQ(store->All().size(), 1u);

    // Sorted: the store's copy, then its -shm (made by SQLite) and -wal.
    const std::vector<std::string> aside = AsideFiles();
    // Two names are certain, the copy and its -wal; a -shm may lie between them, so the checks use
    // the first and last entries and not fixed positions.
    ASSERT_GE(aside.size(), 2u);
    EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(prefs\.sqlite3\.corrupt-\d{8}-\d{6})"))) << aside[0];
    EXPECT_EQ(aside.back(), aside[0] + "-wal");
    EXPECT_EQ(ReadBytes(_dir.Path() / aside[0]), original);
    EXPECT_EQ(ReadBytes(_dir.Path() / aside.back()), "stale log");

    // An assertion and not an expectation, because the next line takes the first message. That one
    // message must name the original path, the reason and the new name.
    ASSERT_EQ(log->Count(LogLevel::Error), 1u);
    const std::string message = log->Messages(LogLevel::Error)[0];
    EXPECT_NE(message.find(File().string()), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    EXPECT_NE(message.find(aside[0]), std::string::npos) << message;
}

// The last argument turns case names into test names, which allow no spaces or punctuation; hence
// "ForeignDatabase" as one word.
INSTANTIATE_TEST_SUITE_P(Damage, PrefsStoreDamageTest,
                         ::testing::Values(DamageCase{"Junk", WriteJunk, "not a database"},
                                           DamageCase{"ForeignDatabase", MakeForeignDatabase, "not a preference store"},
                                           DamageCase{"OlderLayout", MakeOlderLayout, "unexpected table layout"},
                                           DamageCase{"DamagedPages", DamagePages, "integrity check failed"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreTest, SecondDamageInTheSameSecondKeepsBothCopies) {
    WriteJunk(File());
    // Opens, moves the junk aside and closes at once, so that no connection is left on the file
    // when the next line overwrites it.
    OpenStore().reset();
    WriteJunk(File());
    OpenStore().reset();
    // Two opens in quick succession normally get the same timestamp, so the second copy needs a
    // name of its own or it would replace the first. The count also holds if the clock ticks in
    // between.
    EXPECT_EQ(AsideFiles().size(), 2u);
}

TEST_F(PrefsStoreTest, UnusableDirectoryFallsBackToMemoryAndSaysSo) {
    // A plain file where the directory should be: cannot be created, even as root.
    const std::filesystem::path blocked = _dir.Path() / "blocked";
    WriteBytes(blocked, "file");

    ScopedLogCapture log;
    auto store = PrefsStore::Open(blocked / "data");

    EXPECT_TRUE(store->IsInMemory());
    EXPECT_TRUE(store->FilePath().empty());
    store->SetString("name", "kept for this run");
    EXPECT_EQ(store->GetString("name", ""), "kept for this run");
    // Values can be set and read for the run, but Save reports failure since there is no file to
    // put them in.
    EXPECT_FALSE(store->Save());
    ASSERT_EQ(log->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "in memory"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, blocked.string()));
}

TEST_F(PrefsStoreTest, DirectoryInPlaceOfTheStoreIsLeftAlone) {
    // SQLite cannot open it, which says nothing about any content: it stays.
    std::filesystem::create_directories(File() / "inside");

    ScopedLogCapture log;
    auto store = OpenStore();

    EXPECT_TRUE(store->IsInMemory());
    EXPECT_TRUE(AsideFiles().empty());
    // The inner folder shows that the directory was neither emptied nor replaced, and the check
    // above that it was not renamed.
    EXPECT_TRUE(std::filesystem::exists(File() / "inside"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, File().string()));
}

// A healthy store with coins 3, closed cleanly; returns its bytes.
std::string SeedHealthyStore(const std::filesystem::path& directory) {
    {
        // Closed before the bytes are read, so the value is in the main file and the returned
        // bytes are a fair baseline for later comparison.
        auto store = PrefsStore::Open(directory);
        store->SetInt("coins", 3);
    }
    return ReadBytes(directory / PrefsStore::FILE_NAME);
}

// Faults of the medium, not of the content: none may cost the player the file.
struct MediumFaultCase {
    const char* name;
    void (*inject)(testsupport::FaultyVfs& vfs);
    PrefsAccess access;  // what the game is left with while the fault lasts
};

void PrintTo(const MediumFaultCase& c, std::ostream* out) {
    *out << c.name;
}

class PrefsStoreMediumFaultTest : public PrefsStoreTest, public ::testing::WithParamInterface<MediumFaultCase> {};

TEST_P(PrefsStoreMediumFaultTest, OpeningKeepsTheFileInPlaceAndLosesNoProgress) {
    const std::string saved = SeedHealthyStore(_dir.Path());
    {
        // Declaration order matters: the store is destroyed first, still under the fault and with
        // its messages captured, and the VFS last, after the connection using it has closed.
        testsupport::FaultyVfs vfs;
        GetParam().inject(vfs);
        ScopedLogCapture log;
        auto store = OpenStore();

        // Proves that the fault was really met; without this the test could pass on a store that
        // never touched the failing operation.
        EXPECT_GT(vfs.Failures(), 0);
        EXPECT_EQ(store->Access(), GetParam().access);
        // With read-only access the saved value can still be read, so it is checked. In the memory
        // cases the file could not be read, and the value is looked for after the fault has gone.
        if (GetParam().access == PrefsAccess::ReadOnly) {
            EXPECT_EQ(store->GetInt("coins", 0), 3) << "plays with the saved progress";
            EXPECT_FALSE(store->SetInt("coins", 40));
            EXPECT_EQ(store->GetInt("coins", 0), 3);
            // Only the refused SetInt counts; trouble met while opening is not a failed write.
            EXPECT_EQ(store->FailedWrites(), 1);
        }
        EXPECT_TRUE(AsideFiles().empty());
        // One error covers the opening fault, and the refused write adds no second one.
        ASSERT_EQ(log->Count(LogLevel::Error), 1u) << ::testing::PrintToString(log->Messages());
        EXPECT_TRUE(log->Contains(LogLevel::Error, File().string()));
    }
    EXPECT_EQ(ReadBytes(File()), saved);
    // Once the fault is gone the same file opens as before.
    auto store = OpenStore();
    EXPECT_EQ(store->Access(), PrefsAccess::ReadWrite);
    EXPECT_EQ(store->GetInt("coins", 0), 3);
}

// Failing writes leave the file readable, so read-only access is expected; when reads or opens
// fail, memory is all that remains. The lambdas capture nothing, which lets them convert to the
// plain function pointer in the case.
INSTANTIATE_TEST_SUITE_P(
    Faults, PrefsStoreMediumFaultTest,
    ::testing::Values(MediumFaultCase{"FullDisk", [](testsupport::FaultyVfs& vfs) { vfs.FailWrites(SQLITE_FULL); },
                                      PrefsAccess::ReadOnly},
                      MediumFaultCase{"WriteError",
                                      [](testsupport::FaultyVfs& vfs) { vfs.FailWrites(SQLITE_IOERR_WRITE); },
                                      PrefsAccess::ReadOnly},
                      MediumFaultCase{"ReadError",
                                      [](testsupport::FaultyVfs& vfs) { vfs.FailReads(SQLITE_IOERR_READ); },
                                      PrefsAccess::Memory},
                      MediumFaultCase{"CannotOpen", [](testsupport::FaultyVfs& vfs) { vfs.FailOpens(SQLITE_CANTOPEN); },
                                      PrefsAccess::Memory}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreTest, WritesThatFailAreReportedCountedAndLoggedOnce) {
    for (const int fault : {SQLITE_FULL, SQLITE_IOERR_WRITE}) {
        SCOPED_TRACE(sqlite3_errstr(fault));
        // Removes the directory itself as well, so each fault starts from nothing and opening has
        // to create the folder again.
        std::filesystem::remove_all(_dir.Path());
        testsupport::FaultyVfs vfs;
        ScopedLogCapture log;
        {
            auto store = OpenStore();
            ASSERT_TRUE(store->SetInt("coins", 3));
            ASSERT_TRUE(store->SetString("name", "Ada"));

            // Armed after two good writes, so there are stored values to compare with once writes
            // start to fail.
            vfs.FailWrites(fault);
            EXPECT_FALSE(store->SetInt("coins", 40));
            EXPECT_FALSE(store->SetFloat("volume", 0.5f));
            EXPECT_FALSE(store->DeleteKey("name"));
            EXPECT_FALSE(store->DeleteAll());
            // SetInt, SetFloat, DeleteKey and DeleteAll make four: deletions count as writes.
            EXPECT_EQ(store->FailedWrites(), 4);
            // Nothing reads as written that was not.
            EXPECT_EQ(store->GetInt("coins", 0), 3);
            EXPECT_FALSE(store->HasKey("volume"));
            EXPECT_EQ(store->GetString("name", ""), "Ada");
            // Four failures give one message, and it names the key of the first.
            EXPECT_EQ(log->Count(LogLevel::Error), 1u);
            EXPECT_TRUE(log->Contains(LogLevel::Error, "cannot write key 'coins'"));

            // The store keeps working once the disk does.
            vfs.Heal();
            EXPECT_TRUE(store->SetInt("coins", 40));
            // A later success does not reset the count, so it still tells that something was lost
            // during the run.
            EXPECT_EQ(store->FailedWrites(), 4);
        }
        EXPECT_EQ(OpenStore()->GetInt("coins", 0), 40);
    }
}

struct ReadOnlyCase {
    const char* name;
    std::filesystem::perms folder;
    std::filesystem::perms file;
};

TEST_F(PrefsStoreTest, AReadOnlyStoreIsPlayedWithItsSavedProgressAndKeptUnchanged) {
    using std::filesystem::perms;
    const perms readOnly = perms::owner_read | perms::group_read | perms::others_read;
    // Execute permission on a folder allows its entries to be reached by name; without it the
    // store could not be opened even for reading.
    const perms listable = readOnly | perms::owner_exec | perms::group_exec | perms::others_exec;
    const ReadOnlyCase cases[] = {
        {"read-only folder", listable, readOnly},
        {"read-only file", perms::all, readOnly},
    };
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::permissions(_dir.Path(), perms::all);
        std::filesystem::remove_all(_dir.Path());
        std::filesystem::create_directories(_dir.Path());
        // Seeded while folder and file are still writable; the restrictions are applied only after
        // the store has closed.
        const std::string saved = SeedHealthyStore(_dir.Path());
        std::filesystem::permissions(File(), c.file);
        std::filesystem::permissions(_dir.Path(), c.folder);

        // Root is not held back by permission bits, so the body runs through a helper that returns
        // false where the bits cannot be made to apply.
        const bool ran = testsupport::RunWhereFilePermissionsBind([&] {
            ScopedLogCapture log;
            auto store = OpenStore();
            EXPECT_EQ(store->Access(), PrefsAccess::ReadOnly);
            EXPECT_EQ(store->GetInt("coins", 0), 3);
            EXPECT_FALSE(store->SetInt("coins", 40));
            EXPECT_FALSE(store->Save());
            EXPECT_EQ(store->GetInt("coins", 0), 3);
            EXPECT_EQ(log->Count(LogLevel::Error), 1u) << ::testing::PrintToString(log->Messages());
            EXPECT_TRUE(log->Contains(LogLevel::Error, "nothing will be saved this run"));
        });

        // Write access comes back before the skip below, which leaves the test at once; otherwise
        // the directory would stay locked against removal.
        std::filesystem::permissions(_dir.Path(), perms::all);
        if (!ran) {
            GTEST_SKIP() << "running as root without the right to become another user, and chmod does not stop "
                            "root from writing: the read-only case cannot be made here";
        }
        EXPECT_TRUE(AsideFiles().empty());
        EXPECT_EQ(ReadBytes(File()), saved);
    }
}

// Several processes open a brand-new folder at the same moment, many times:
// each must get the one healthy store, none may fall back or move it aside.
TEST_F(PrefsStoreTest, ProcessesOpeningANewFolderTogetherShareOneStore) {
    constexpr int TRIALS = 40;
    constexpr int PROCESSES = 3;
    for (int trial = 0; trial < TRIALS; ++trial) {
        const std::filesystem::path folder = _dir.Path() / std::to_string(trial);
        // The pipe is a starting gate and carries no data: read returns at end of file, which
        // comes when the last write end closes. That is why each child closes its own copy first;
        // a copy left open would keep the children waiting.
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> children;
        for (int p = 0; p < PROCESSES; ++p) {
            const pid_t child = ::fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                ::close(gate[1]);
                char byte = 0;
                // Released together when the parent closes its end.
                [[maybe_unused]] const ssize_t ignored = ::read(gate[0], &byte, 1);
                ScopedLogCapture log;
                auto store = PrefsStore::Open(folder);
                // Each process writes its own key, so the parent can later tell whose write is
                // missing.
                const bool written = store->SetInt("process" + std::to_string(p), p);
                const bool healthy = store->Access() == PrefsAccess::ReadWrite && written &&
                                     log->Count(LogLevel::Error) == 0 && log->Count(LogLevel::Warning) == 0;
                // Closed by hand because _exit runs no destructors; this process is meant to leave
                // in an orderly way, unlike the killed one above.
                store.reset();
                ::_exit(healthy ? 0 : 1);
            }
            children.push_back(child);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        // Results are added up and judged after the loop, so a bad child does not stop the others
        // from being waited for. Exits of 0, 1 and 0 give a count of 1.
        int unhealthy = 0;
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // Death by signal counts as unhealthy too, since only a normal exit with status 0 adds
            // nothing.
            unhealthy += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
        }
        ASSERT_EQ(unhealthy, 0) << "trial " << trial;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << "trial " << trial;
        }
        auto store = PrefsStore::Open(folder);
        for (int p = 0; p < PROCESSES; ++p) {
            // Finding all three keys in one store shows that no process wrote to a file that
            // another then replaced.
            ASSERT_EQ(store->GetInt("process" + std::to_string(p), -1), p) << "trial " << trial;
        }
    }
}

TEST(PrefKindTest, NamesRoundTrip) {
    for (PrefKind kind : {PrefKind::Int, PrefKind::Float, PrefKind::String}) {
        EXPECT_EQ(ParsePrefKind(PrefKindName(kind)), kind);
    }
    // An unknown name gives an empty result instead of falling back to some kind; "bool" is also
    // the kind edited into a row by hand above.
    EXPECT_EQ(ParsePrefKind("bool"), std::nullopt);
}

}  // namespace
}  // namespace engine
