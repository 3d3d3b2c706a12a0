#include "tools/fabula-prefs/PrefsCommand.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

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

class PrefsCommandTest : public ::testing::Test {
protected:
    // Runs the command against the fixture's data directory.
    CommandRun Prefs(std::vector<std::string> args) {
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

TEST_F(PrefsCommandTest, SetThenGetRoundTripsEachKind) {
    struct Case {
        const char* flag;
        const char* text;
        const char* printed;
        PrefKind kind;
    };
    const Case cases[] = {
        {"--int", "42", "42", PrefKind::Int},
        {"--int", "-2147483648", "-2147483648", PrefKind::Int},
        {"--float", "0.1", "0.1", PrefKind::Float},
        {"--float", "-0", "-0", PrefKind::Float},
        {"--float", "-inf", "-Infinity", PrefKind::Float},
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
        EXPECT_EQ(PrefsStore::Open(_dir.Path())->KindOf("key"), c.kind);
    }
}

TEST_F(PrefsCommandTest, SetRejectsValuesThatDoNotParseAsTheKind) {
    const std::pair<const char*, const char*> cases[] = {
        {"--int", "12x"}, {"--int", "2147483648"}, {"--int", ""},       {"--int", "1.5"},
        {"--int", " 1"},  {"--float", "abc"},      {"--float", "1e40"}, {"--float", "0.5f"},
    };
    for (const auto& [flag, text] : cases) {
        SCOPED_TRACE(std::string(flag) + " '" + text + "'");
        const CommandRun run = Prefs({"set", "key", text, flag});
        EXPECT_EQ(run.code, PREFS_EXIT_USAGE);
        EXPECT_NE(run.err.find(std::string("'") + text + "'"), std::string::npos) << run.err;
    }
    // Nothing was written, not even an empty store.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(PrefsCommandTest, DumpListsEveryKeySortedWithKindAndValue) {
    {
        auto store = PrefsStore::Open(_dir.Path());
        store->SetString("name", "Ada");
        store->SetInt("coins", 3);
        store->SetFloat("volume", 0.7f);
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
    EXPECT_EQ(nlohmann::json::parse(run.out), expected);
    EXPECT_LT(run.out.find("\"coins\""), run.out.find("\"name\""));
    // Shortest text that reads back as the same float.
    EXPECT_NE(run.out.find("0.7\n"), std::string::npos) << run.out;
}

TEST_F(PrefsCommandTest, ReadingAMissingStoreFindsNothingAndCreatesNothing) {
    const CommandRun dump = Prefs({"dump"});
    EXPECT_EQ(dump.code, PREFS_EXIT_OK);
    EXPECT_EQ(nlohmann::json::parse(dump.out), nlohmann::json::object());
    EXPECT_EQ(Prefs({"get", "coins"}).code, PREFS_EXIT_FAILED);
    EXPECT_EQ(Prefs({"delete", "coins"}).code, PREFS_EXIT_FAILED);
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(PrefsCommandTest, DeleteRemovesTheKey) {
    ASSERT_EQ(Prefs({"set", "coins", "5", "--int"}).code, PREFS_EXIT_OK);
    ASSERT_EQ(Prefs({"set", "name", "x", "--string"}).code, PREFS_EXIT_OK);
    EXPECT_EQ(Prefs({"delete", "coins"}).code, PREFS_EXIT_OK);

    const CommandRun get = Prefs({"get", "coins"});
    EXPECT_EQ(get.code, PREFS_EXIT_FAILED);
    EXPECT_NE(get.err.find("coins"), std::string::npos);
    EXPECT_EQ(Prefs({"delete", "coins"}).code, PREFS_EXIT_FAILED);
    EXPECT_EQ(Prefs({"get", "name"}).out, "x\n");
}

TEST_F(PrefsCommandTest, OperandsStartingWithDashesFollowTheEndOfOptions) {
    const std::string data = _dir.Path().string();
    ASSERT_EQ(RunRaw({"set", "--int", "--data", data, "--", "--key", "-7"}).code, PREFS_EXIT_OK);
    EXPECT_EQ(RunRaw({"get", "--data", data, "--", "--key"}).out, "-7\n");
    // After "--" an option is only a word.
    EXPECT_EQ(RunRaw({"get", "--data", data, "--", "--key", "--data"}).code, PREFS_EXIT_USAGE);
}

TEST_F(PrefsCommandTest, BadArgumentsPrintUsage) {
    const std::vector<std::string> cases[] = {
        {},
        {"frobnicate"},
        {"get"},
        {"get", "a", "b"},
        {"dump", "extra"},
        {"set", "k", "1"},
        {"set", "k", "1", "--int", "--float"},
        {"get", "k", "--int"},
        {"dump", "--bogus"},
        {"dump", "--data"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CommandRun run = RunRaw(args);
        EXPECT_EQ(run.code, PREFS_EXIT_USAGE);
        EXPECT_NE(run.err.find("usage: fabula-prefs"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(PrefsCommandTest, UnusableDataDirectoryFailsInsteadOfWritingToMemory) {
    std::ofstream(_dir.Path() / "blocked") << "file";
    const CommandRun run = RunRaw({"set", "k", "1", "--int", "--data", (_dir.Path() / "blocked" / "data").string()});
    EXPECT_EQ(run.code, PREFS_EXIT_FAILED);
    EXPECT_NE(run.err.find("cannot open"), std::string::npos) << run.err;
}

// One run of the real executable, to check the main wires arguments, output
// and the exit status through.
TEST_F(PrefsCommandTest, ExecutableSmokeTest) {
    const std::filesystem::path tool = std::filesystem::path(FABULA_BINARY_DIR) / "tools" / "fabula-prefs";
    if (!std::filesystem::exists(tool)) {
        GTEST_SKIP() << tool << " is not built";
    }
    PrefsStore::Open(_dir.Path())->SetInt("coins", 11);
    const std::string command = tool.string() + " get coins --data '" + _dir.Path().string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    const int status = ::pclose(pipe);
    EXPECT_EQ(output, "11\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tools
