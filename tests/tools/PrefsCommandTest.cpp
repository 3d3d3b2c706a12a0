/*
 * Tests the fabula-prefs command by calling RunPrefsCommand in this process, with string streams
 * in place of standard output and error, and checking the exit code and both texts. Prefs points a
 * command at the fixture's temporary folder, while RunRaw passes the arguments on as given.
 * Several tests also prepare or inspect the same folder directly, through PrefsStore or as raw
 * file bytes, so the command is judged by what it leaves on disk as well as by what it prints. Bad
 * arguments and values expect PREFS_EXIT_USAGE; a missing, damaged or locked store, or a missing
 * key, expects PREFS_EXIT_FAILED. The last test runs the built executable through a shell.
 */
#include "tools/fabula-prefs/PrefsCommand.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/base/DataDirectoryLock.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/support/TempDirectory.h"

namespace tools {
namespace {

using engine::PrefKind;
using engine::PrefsStore;

struct CommandRun {
    int code;
    std::string out;
    std::string err;
};

// GoogleTest builds a new fixture object for each test, so no test sees the store that another one
// wrote.
class PrefsCommandTest : public ::testing::Test {
protected:
    // Runs the command against the fixture's data directory.
    CommandRun Prefs(std::vector<std::string> args) {
        // The option goes at the end, after whatever the test passed. A command containing "--"
        // therefore can't use this helper: "--data" would become a plain word. Such tests call
        // RunRaw and place the option themselves.
        args.push_back("--data");
        args.push_back(_dir.Path().string());
        return RunRaw(args);
    }

    static CommandRun RunRaw(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunPrefsCommand(args, out, err);
        return {code, out.str(), err.str()};
    }

    std::filesystem::path File() const { return _dir.Path() / PrefsStore::FILE_NAME; }

    testsupport::TempDirectory _dir;
};

// All cases write the same key, so each set after the first must also replace the kind the
// previous one left behind.
TEST_F(PrefsCommandTest, SetThenGetRoundTripsEachKind) {
    struct Case {
        const char* flag;
        const char* text;
        const char* printed;
        PrefKind kind;
    };
    // The values sit on edges: -2147483648 is the smallest 32-bit int, 0.1 has no exact float, -0
    // must keep its sign, "12" must stay a string although it looks like a number, and the quotes
    // must be stored as text. The negative numbers also show that a value with a single dash needs
    // no "--" before it.
    const Case cases[] = {
        {"--int", "42", "42", PrefKind::Int},
        {"--int", "-2147483648", "-2147483648", PrefKind::Int},
        {"--float", "0.1", "0.1", PrefKind::Float},
        {"--float", "-0", "-0", PrefKind::Float},
        {"--string", "hello world", "hello world", PrefKind::String},
        {"--string", "12", "12", PrefKind::String},
        {"--string", "'; DROP TABLE prefs; --", "'; DROP TABLE prefs; --", PrefKind::String},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.text);
        const CommandRun set = Prefs({"set", "key", c.text, c.flag});
        EXPECT_EQ(set.code, PREFS_EXIT_OK) << set.err;
        const CommandRun get = Prefs({"get", "key"});
        EXPECT_EQ(get.code, PREFS_EXIT_OK) << get.err;
        EXPECT_EQ(get.out, std::string(c.printed) + "\n");
        // Printed text can't tell the string "12" from the int 12, so the kind is read from the
        // store itself.
        EXPECT_EQ(PrefsStore::Open(_dir.Path())->KindOf("key"), c.kind);
    }
}

TEST_F(PrefsCommandTest, SetRejectsValuesThatDoNotParseAsTheKind) {
    // 2147483648 is one above the largest 32-bit int and 1e40 is beyond the largest float, about
    // 3.4e38. The others check that the whole text must be a number, with no leading space or
    // trailing letter, and that NaN and infinity are refused in several spellings.
    const std::pair<const char*, const char*> cases[] = {
        {"--int", "12x"},    {"--int", "2147483648"}, {"--int", ""},       {"--int", "1.5"},        {"--int", " 1"},
        {"--float", "abc"},  {"--float", "1e40"},     {"--float", "0.5f"}, {"--float", "nan"},      {"--float", "NAN"},
        {"--float", "-nan"}, {"--float", "inf"},      {"--float", "-inf"}, {"--float", "Infinity"},
    };
    for (const auto& [flag, text] : cases) {
        SCOPED_TRACE(std::string(flag) + " '" + text + "'");
        const CommandRun run = Prefs({"set", "key", text, flag});
        EXPECT_EQ(run.code, PREFS_EXIT_USAGE);
        // The quotes make the check meaningful for the empty value too, where the message has to
        // contain ''.
        EXPECT_NE(run.err.find(std::string("'") + text + "'"), std::string::npos) << run.err;
    }
    // Nothing was written, not even an empty store.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(PrefsCommandTest, DumpListsEveryKeySortedWithKindAndValue) {
    {
        // The inner scope lets go of the store before the command opens it.
        auto store = PrefsStore::Open(_dir.Path());
        store->SetString("name", "Ada");
        store->SetInt("coins", 3);
        store->SetFloat("volume", 0.7f);
        // Written through the store because the set command refuses NaN. JSON has no number for
        // it, so dump has to print the string "NaN" and still give the kind as float.
        store->SetFloat("broken", std::numeric_limits<float>::quiet_NaN());
    }
    const CommandRun run = Prefs({"dump"});
    ASSERT_EQ(run.code, PREFS_EXIT_OK) << run.err;
    const nlohmann::json expected = {
        {"broken", {{"kind", "float"}, {"value", "NaN"}}},
        {"coins", {{"kind", "int"}, {"value", 3}}},
        {"name", {{"kind", "string"}, {"value", "Ada"}}},
        {"volume", {{"kind", "float"}, {"value", 0.7}}},
    };
    // Parsed objects compare without regard to the order in the text, so the sorting is checked on
    // the raw output next.
    EXPECT_EQ(nlohmann::json::parse(run.out), expected);
    EXPECT_LT(run.out.find("\"coins\""), run.out.find("\"name\""));
    // Shortest text that reads back as the same float.
    EXPECT_NE(run.out.find("0.7\n"), std::string::npos) << run.out;
}

// Everything in the folder, by name, with its bytes.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    // Looks at one level only and throws if the folder doesn't exist. Comparing two of these maps
    // reveals added, removed and changed files alike.
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        contents[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
}

TEST_F(PrefsCommandTest, AFolderWithoutAStoreIsReportedAndNothingIsCreated) {
    // One folder exists but is empty, the other doesn't exist. The second lies inside the first,
    // so creating it by mistake would show up in the final check.
    const std::filesystem::path folders[] = {_dir.Path(), _dir.Path() / "mistyped"};
    for (const auto& folder : folders) {
        // The first element spells out its type because the compiler can't deduce one from bare
        // nested braces.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"dump"}, {"get", "coins"}, {"delete", "coins"}}) {
            SCOPED_TRACE(folder.string() + " " + command[0]);
            std::vector<std::string> args = command;
            args.insert(args.end(), {"--data", folder.string()});
            const CommandRun run = RunRaw(args);
            EXPECT_EQ(run.code, PREFS_EXIT_FAILED);
            EXPECT_EQ(run.err, "fabula-prefs: there is no preference store in '" + folder.string() + "'\n");
            EXPECT_TRUE(run.out.empty()) << run.out;
        }
    }
    EXPECT_TRUE(FolderContents(_dir.Path()).empty());
}

// The tool is how a player's damaged store gets looked at: looking, or a
// refused change, must leave it exactly as found for the game to deal with.
TEST_F(PrefsCommandTest, ADamagedStoreIsReportedAndLeftExactlyAsFound) {
    std::string junk;
    for (int i = 0; i < 400; ++i) junk += "not a database ";
    // The temporary stream is closed at the end of the statement, so all 6000 bytes (400 times 15)
    // are on disk before the snapshot is taken.
    std::ofstream(File(), std::ios::binary) << junk;
    const auto before = FolderContents(_dir.Path());
    const std::vector<std::string> commands[] = {
        {"dump"}, {"get", "coins"}, {"check"}, {"set", "coins", "5", "--int"}, {"delete", "coins"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        const CommandRun run = Prefs(command);
        EXPECT_EQ(run.code, PREFS_EXIT_FAILED);
        EXPECT_NE(run.err.find("'" + File().string() + "' is damaged"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        // The lock file of a refused change is the one thing allowed to appear.
        auto after = FolderContents(_dir.Path());
        // Erasing a name that isn't there does nothing, so the same line serves the commands that
        // leave no lock file.
        after.erase(engine::DataDirectoryLock::FILE_NAME);
        EXPECT_EQ(after, before);
    }
}

// A real store with one page overwritten, as a torn write would leave it:
// the file still opens as a database, and check names it and fails.
TEST_F(PrefsCommandTest, CheckFailsOnAStoreWithADamagedPage) {
    {
        auto store = PrefsStore::Open(_dir.Path());
        // Enough keys to spread the file over at least three pages, which the assertion on its
        // size confirms before the third is overwritten.
        for (int i = 0; i < 200; ++i) store->SetInt("level_complete_" + std::to_string(i), 1);
    }
    // Shows that the store passes before the damage, so the later failure can only come from the
    // overwritten page.
    ASSERT_EQ(Prefs({"check"}).out, "ok\n");
    std::string bytes;
    {
        std::ifstream in(File(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The page size is stored in the file at bytes 16 and 17, high byte first: 16 and 0 give 256 *
    // 16 + 0 = 4096. The casts keep a byte above 127 from counting as negative where char is
    // signed.
    const size_t pageSize = 256 * static_cast<uint8_t>(bytes[16]) + static_cast<uint8_t>(bytes[17]);
    ASSERT_GE(bytes.size(), 3 * pageSize);
    // Fills the third page except its first 8 bytes; with pages of 4096 bytes that is offsets 8200
    // to 12287. The first page stays whole, so the file is still recognised, and the length
    // doesn't change.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(2 * pageSize) + 8,
              bytes.begin() + static_cast<std::ptrdiff_t>(3 * pageSize), '\x5a');
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;

    const CommandRun run = Prefs({"check"});
    EXPECT_EQ(run.code, PREFS_EXIT_FAILED);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("fabula-prefs: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(File().string()), std::string::npos) << run.err;
}

TEST_F(PrefsCommandTest, ReadingAStoreChangesNoFile) {
    {
        auto store = PrefsStore::Open(_dir.Path());
        store->SetInt("coins", 3);
    }
    const auto before = FolderContents(_dir.Path());
    EXPECT_EQ(Prefs({"get", "coins"}).out, "3\n");
    EXPECT_EQ(Prefs({"dump"}).code, PREFS_EXIT_OK);
    EXPECT_EQ(Prefs({"check"}).out, "ok\n");
    EXPECT_EQ(FolderContents(_dir.Path()), before);
}

// The game holds the folder's lock and its store open, with recent writes
// still in the log beside the file.
TEST_F(PrefsCommandTest, AStoreTheGameHoldsCanBeReadButNotChanged) {
    // The test plays the game within the same process as the command, so the lock has to conflict
    // between two holders in one process too. It is declared before the store and so is released
    // after it.
    const engine::DataDirectoryLock game(_dir.Path());
    ASSERT_TRUE(game.IsHeld());
    auto store = PrefsStore::Open(_dir.Path());
    store->SetInt("coins", 3);

    EXPECT_EQ(Prefs({"get", "coins"}).out, "3\n");
    EXPECT_EQ(nlohmann::json::parse(Prefs({"dump"}).out)["coins"]["value"], 3);
    const CommandRun check = Prefs({"check"});
    EXPECT_EQ(check.code, PREFS_EXIT_OK) << check.err;
    EXPECT_EQ(check.out, "ok\n");
    const std::vector<std::string> changes[] = {{"set", "coins", "99", "--int"}, {"delete", "coins"}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change[0]);
        const CommandRun run = Prefs(change);
        EXPECT_EQ(run.code, PREFS_EXIT_FAILED);
        EXPECT_NE(run.err.find("while the game runs"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("'" + _dir.Path().string() + "'"), std::string::npos) << run.err;
    }
    // Read through the handle that stayed open all along, as the running game would see it.
    EXPECT_EQ(store->GetInt("coins", 0), 3);
}

// The game's lock is on the folder: the file beside the store only names the game.
TEST_F(PrefsCommandTest, AChangeIsRefusedWhileTheGameRunsWhateverBecameOfTheLockFile) {
    // Lambdas without captures convert to plain function pointers, which lets the table hold them.
    const std::pair<const char*, void (*)(const std::filesystem::path&)> cases[] = {
        {"deleted", [](const std::filesystem::path& file) { std::filesystem::remove(file); }},
        {"a directory in its place",
         [](const std::filesystem::path& file) {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        // Removes the folder itself, so each case starts from nothing and the lock must be
        // obtainable on a folder that doesn't exist yet. The previous case's lock was released
        // when its loop pass ended.
        std::filesystem::remove_all(_dir.Path());
        const engine::DataDirectoryLock game(_dir.Path());
        ASSERT_TRUE(game.IsHeld());
        PrefsStore::Open(_dir.Path())->SetInt("coins", 3);
        // Runs after the lock is taken: the refusal below must not depend on the file still being
        // there or being readable.
        change(_dir.Path() / engine::DataDirectoryLock::FILE_NAME);

        const CommandRun run = Prefs({"set", "coins", "99", "--int"});
        EXPECT_EQ(run.code, PREFS_EXIT_FAILED);
        EXPECT_NE(run.err.find("while the game runs"), std::string::npos) << run.err;
        EXPECT_EQ(PrefsStore::Open(_dir.Path())->GetInt("coins", 0), 3);
    }
}

TEST_F(PrefsCommandTest, SetIntoANewFolderSaysItCreatedTheStore) {
    const std::filesystem::path folder = _dir.Path() / "new";
    const CommandRun run = RunRaw({"set", "coins", "5", "--int", "--data", folder.string()});
    EXPECT_EQ(run.code, PREFS_EXIT_OK) << run.err;
    EXPECT_EQ(run.out,
              "created a new preference store " + (folder / PrefsStore::FILE_NAME).string() + "\ncoins = 5 (int)\n");
    // The whole output is compared, so a second set must not claim again to have created the
    // store.
    EXPECT_EQ(RunRaw({"set", "coins", "6", "--int", "--data", folder.string()}).out, "coins = 6 (int)\n");
}

TEST_F(PrefsCommandTest, DeleteRemovesTheKey) {
    ASSERT_EQ(Prefs({"set", "coins", "5", "--int"}).code, PREFS_EXIT_OK);
    ASSERT_EQ(Prefs({"set", "name", "x", "--string"}).code, PREFS_EXIT_OK);
    EXPECT_EQ(Prefs({"delete", "coins"}).code, PREFS_EXIT_OK);

    const CommandRun get = Prefs({"get", "coins"});
    EXPECT_EQ(get.code, PREFS_EXIT_FAILED);
    EXPECT_NE(get.err.find("coins"), std::string::npos);
    // Deleting a key that is already gone is a failure, not a silent success.
    EXPECT_EQ(Prefs({"delete", "coins"}).code, PREFS_EXIT_FAILED);
    EXPECT_EQ(Prefs({"get", "name"}).out, "x\n");
}

TEST_F(PrefsCommandTest, OperandsStartingWithDashesFollowTheEndOfOptions) {
    const std::string data = _dir.Path().string();
    // "--data" has to stand before "--" here, and "-7" after it is still read as an int.
    ASSERT_EQ(RunRaw({"set", "--int", "--data", data, "--", "--key", "-7"}).code, PREFS_EXIT_OK);
    EXPECT_EQ(RunRaw({"get", "--data", data, "--", "--key"}).out, "-7\n");
    // After "--" an option is only a word.
    EXPECT_EQ(RunRaw({"get", "--data", data, "--", "--key", "--data"}).code, PREFS_EXIT_USAGE);
}

TEST_F(PrefsCommandTest, BadArgumentsPrintUsageAndSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* problem;  // empty: the usage alone
    };
    // RunRaw adds no "--data", so each mistake must be reported without a data directory being
    // given. The second "frob" case shows that an unknown command is named before its words are
    // counted.
    const Case cases[] = {
        {{}, ""},
        {{"frob"}, "unknown command 'frob'"},
        {{"frob", "a", "b"}, "unknown command 'frob'"},
        {{"get"}, "get takes one KEY, got 0 word(s)"},
        {{"get", "a", "b"}, "get takes one KEY, got 2 word(s)"},
        {{"dump", "extra"}, "dump takes no KEY or VALUE, got 1 word(s)"},
        {{"check", "extra"}, "check takes no KEY or VALUE, got 1 word(s)"},
        {{"set", "k"}, "set takes a KEY and a VALUE, got 1 word(s)"},
        {{"set", "k", "1"}, "set needs one of --int, --float, --string"},
        {{"set", "k", "1", "--int", "--float"}, "give only one of --int, --float, --string"},
        {{"get", "k", "--int"}, "--int, --float and --string only go with set"},
        {{"dump", "--bogus"}, "unknown option '--bogus'"},
        {{"dump", "--data"}, "--data needs a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandRun run = RunRaw(c.args);
        EXPECT_EQ(run.code, PREFS_EXIT_USAGE);
        EXPECT_NE(run.err.find("usage: fabula-prefs"), std::string::npos) << run.err;
        // rfind with position 0 tests whether the text starts with the prefix. The error line must
        // come first when a problem is expected and be absent when the usage stands alone. The
        // next check passes for an empty problem, since an empty string is found in any text.
        EXPECT_EQ(run.err.rfind("fabula-prefs: ", 0) == 0, *c.problem != '\0') << run.err;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(PrefsCommandTest, HelpPrintsTheUsageAndSucceeds) {
    // The last case has a valid command before the option: help still wins, and no store is
    // needed.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"get", "k", "--help"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CommandRun run = RunRaw(args);
        EXPECT_EQ(run.code, PREFS_EXIT_OK);
        EXPECT_EQ(run.out.rfind("usage: fabula-prefs dump", 0), 0u) << run.out;
        EXPECT_TRUE(run.err.empty()) << run.err;
    }
}

// The examples in the help are what a user copies: each must do what it says.
TEST_F(PrefsCommandTest, TheExamplesInTheHelpWork) {
    const std::string help = RunRaw({"--help"}).out;
    const std::string marker = "For example:\n";
    ASSERT_NE(help.find(marker), std::string::npos) << help;
    // Everything after the marker is taken as examples, one per line, so other text or a blank
    // line added below them in the help fails this test.
    std::istringstream lines(help.substr(help.find(marker) + marker.size()));
    int examples = 0;
    for (std::string line; std::getline(lines, line);) {
        SCOPED_TRACE(line);
        std::istringstream words(line);
        std::vector<std::string> args;
        // Words are split at white space without shell rules, so an example with a quoted value
        // containing spaces would not be read as a user's shell reads it.
        for (std::string word; words >> word;) args.push_back(word == "DIR" ? _dir.Path().string() : word);
        ASSERT_GE(args.size(), 2u);
        ASSERT_EQ(args[0], "fabula-prefs");
        // RunPrefsCommand takes its arguments without the program name.
        args.erase(args.begin());
        const CommandRun run = RunRaw(args);
        EXPECT_EQ(run.code, PREFS_EXIT_OK) << run.err;
        ++examples;
    }
    // Keeps the loop from passing on no examples at all; adding one to the help means changing
    // this number.
    EXPECT_EQ(examples, 2);
    // The examples ran against the fixture's folder, so the values they stored can be read back
    // here.
    EXPECT_EQ(Prefs({"get", "KEY"}).out, "--dash\n");
    EXPECT_EQ(RunRaw({"get", "--data", _dir.Path().string(), "--", "--key"}).out, "-7\n");
}

TEST_F(PrefsCommandTest, UnusableDataDirectoryFailsInsteadOfWritingToMemory) {
    // A regular file where a parent folder is needed makes creating the folder fail whatever
    // rights the user running the test has.
    std::ofstream(_dir.Path() / "blocked") << "file";
    const CommandRun run = RunRaw({"set", "k", "1", "--int", "--data", (_dir.Path() / "blocked" / "data").string()});
    EXPECT_EQ(run.code, PREFS_EXIT_FAILED);
    EXPECT_NE(run.err.find("cannot create the folder '" + (_dir.Path() / "blocked" / "data").string() + "'"),
              std::string::npos)
        << run.err;
}

// One run of the real executable, to check the main wires arguments, output
// and the exit status through.
TEST_F(PrefsCommandTest, ExecutableSmokeTest) {
    const std::filesystem::path tool = std::filesystem::path(FABULA_BINARY_DIR) / "tools" / "fabula-prefs";
    if (!std::filesystem::exists(tool)) {
        GTEST_SKIP() << tool << " is not built";
    }
    // The temporary store is gone by the end of the statement, before the other process opens the
    // file.
    PrefsStore::Open(_dir.Path())->SetInt("coins", 11);
    // Error output is merged into the pipe, so a failure message appears in the comparison below.
    // The single quotes keep a space in the folder's path from splitting it.
    const std::string command = tool.string() + " get coins --data '" + _dir.Path().string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    // Each call returns at most 255 characters, and appending them rebuilds longer lines. Reading
    // to the end first lets the tool finish writing before pclose waits for it.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    const int status = ::pclose(pipe);
    EXPECT_EQ(output, "11\n");
    // pclose returns a wait status, not the exit code. The code can be taken from it only if the
    // process ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tools
