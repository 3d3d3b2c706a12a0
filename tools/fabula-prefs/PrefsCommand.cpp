/*
 * Reads or changes a preference store according to one command line. RunPrefsCommand turns the
 * words into Arguments, checks them against COMMANDS, and parses a value to be set before it
 * touches the disk, so a mistyped command leaves the store as it was. Reading commands then open
 * the store read-only and take no lock. Changing commands take the data folder lock first, open
 * the store for writing, and save before they report success. Results go to out and problems to
 * err, and the exit code tells a bad command line from a failed operation.
 */
#include "tools/fabula-prefs/PrefsCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/DataDirectory.h"
#include "engine/base/DataDirectoryLock.h"
#include "engine/base/Format.h"
#include "engine/prefs/PrefsStore.h"

namespace tools {

namespace {

using engine::PrefKind;
using engine::PrefsOpenMode;
using engine::PrefsStore;

// The lines under "For example:" are run by the tests, DIR and all.
constexpr const char* USAGE =
    "usage: fabula-prefs dump [--data DIR]\n"
    "       fabula-prefs get KEY [--data DIR]\n"
    "       fabula-prefs set KEY VALUE --int|--float|--string [--data DIR]\n"
    "       fabula-prefs delete KEY [--data DIR]\n"
    "       fabula-prefs check [--data DIR]\n"
    "       fabula-prefs --help\n"
    "Without --data the default data directory is used. dump, get and check only read, also while the\n"
    "game runs (check runs SQLite's full integrity check and prints ok or each problem); set and delete refuse while "
    "the game runs on the folder. Floats must be finite.\n"
    "Options may stand anywhere until \"--\": every word after it is a KEY or VALUE, even one that\n"
    "starts with \"-\", so options go before it. For example:\n"
    "  fabula-prefs set KEY --string --data DIR -- --dash\n"
    "  fabula-prefs set --int --data DIR -- --key -7\n";

// After parsing, positional[0] is the command and the rest are its operands. An empty data means
// the default folder, and an empty kind means that no type option was given, which set refuses and
// the other commands require.
struct Arguments {
    std::vector<std::string> positional;
    std::optional<std::filesystem::path> data;
    std::optional<PrefKind> kind;
    bool help = false;
};

// The commands and the words each takes after its name.
struct CommandShape {
    const char* name;
    size_t operands;
    const char* takes;
};

// RunPrefsCommand looks the command up here and compares its operand count before it indexes
// positional, so a new command needs a row here as well as a branch there.
constexpr CommandShape COMMANDS[] = {
    {"dump", 0, "no KEY or VALUE"}, {"get", 1, "one KEY"},           {"set", 2, "a KEY and a VALUE"},
    {"delete", 1, "one KEY"},       {"check", 0, "no KEY or VALUE"},
};

// Fills parsed, or returns the problem to report above the usage text.
std::string ParseArguments(const std::vector<std::string>& args, Arguments& parsed) {
    // Once this is set, no word is read as an option, so "-- --key -7" yields the two operands
    // "--key" and "-7".
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "-h") {
            // Only a double dash marks an option, apart from this one, so "-7" is taken as a value
            // even without "--", while a value of "-h" needs "--" before it.
            parsed.help = true;
        } else if (optionsEnded || arg.rfind("--", 0) != 0) {
            parsed.positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            parsed.help = true;
        } else if (arg == "--data") {
            if (i + 1 == args.size()) {
                return "--data needs a directory";
            }
            // The next word is taken as it stands, even if it starts with dashes, and the
            // increment keeps it from being parsed again. If the option is repeated, the last
            // directory wins.
            parsed.data = args[++i];
        } else if (arg == "--int" || arg == "--float" || arg == "--string") {
            // Dropping the two dashes leaves the kind's name. The result is dereferenced
            // unchecked, so each option accepted by this branch must be a name that ParsePrefKind
            // knows.
            const PrefKind kind = *engine::ParsePrefKind(std::string_view(arg).substr(2));
            // Repeating the same kind is accepted; only two different kinds conflict.
            if (parsed.kind && *parsed.kind != kind) {
                return "give only one of --int, --float, --string";
            }
            parsed.kind = kind;
        } else {
            return engine::Format("unknown option '{0}'", arg);
        }
    }
    return {};
}

// Parses the text as one number of type T, with nothing left over. from_chars ignores the locale
// and skips no leading spaces, so "12x", " 12" and "+12" all give nullopt, as does a number
// outside the range of T, such as 2147483648 for int32_t.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Plain text for get and for the confirmation of set. The last line relies on a string being the
// only alternative left, since std::get throws on any other.
std::string ValueText(const PrefsStore::Value& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) {
        return std::to_string(*number);
    }
    if (const auto* real = std::get_if<float>(&value)) {
        return engine::FloatToString(*real);
    }
    return std::get<std::string>(value);
}

// Keeps numbers as JSON numbers, so dump shows 5 and "5" differently; a float that is not finite
// becomes a string.
nlohmann::json ValueJson(const PrefsStore::Value& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) {
        return *number;
    }
    if (const auto* real = std::get_if<float>(&value)) {
        // JSON has no NaN or infinity; name them the way the tool reads them.
        if (!std::isfinite(*real)) {
            return engine::FloatToString(*real);
        }
        // Through the shortest float text, so 0.1f prints as 0.1, not as the
        // double closest to it.
        return *ParseWhole<double>(engine::FloatToString(*real));
    }
    return std::get<std::string>(value);
}

int Dump(const PrefsStore& store, std::ostream& out) {
    // Starting from an object rather than a null value makes an empty store print {}. The object
    // keeps its keys sorted, so the output order does not depend on the order of All().
    nlohmann::json result = nlohmann::json::object();
    for (const PrefsStore::Entry& entry : store.All()) {
        result[entry.key] = {{"kind", engine::PrefKindName(entry.kind)}, {"value", ValueJson(entry.value)}};
    }
    // Keys and strings are whatever the game wrote; bad UTF-8 must not abort the dump.
    out << result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return PREFS_EXIT_OK;
}

// An empty list of problems is the only success. The "ok" goes to out and the problems go to err,
// one per line with the store's path.
int Check(const PrefsStore& store, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> problems = store.CheckIntegrity();
    if (problems.empty()) {
        out << "ok\n";
        return PREFS_EXIT_OK;
    }
    for (const std::string& problem : problems) {
        err << "fabula-prefs: " << store.FilePath().string() << ": " << problem << '\n';
    }
    return PREFS_EXIT_FAILED;
}

// A missing key is a failure with nothing on out, so a script can tell it from a key that holds an
// empty string, which prints an empty line.
int Get(const PrefsStore& store, const std::string& key, std::ostream& out, std::ostream& err) {
    std::optional<PrefsStore::Value> value = store.Find(key);
    if (!value) {
        err << "fabula-prefs: no key '" << key << "'\n";
        return PREFS_EXIT_FAILED;
    }
    out << ValueText(*value) << '\n';
    return PREFS_EXIT_OK;
}

// The value text as the kind asked for, or nullopt after reporting why not.
std::optional<PrefsStore::Value> ParseValue(const std::string& text, PrefKind kind, std::ostream& err) {
    switch (kind) {
        case PrefKind::Int:
            if (std::optional<int32_t> value = ParseWhole<int32_t>(text)) {
                return *value;
            }
            err << "fabula-prefs: '" << text << "' is not a 32-bit integer\n";
            return std::nullopt;
        case PrefKind::Float:
            // The game has no use for NaN or an infinity, and either would
            // poison every sum the value takes part in.
            if (std::optional<float> value = ParseWhole<float>(text); value && std::isfinite(*value)) {
                return *value;
            }
            err << "fabula-prefs: '" << text << "' is not a finite 32-bit float\n";
            return std::nullopt;
        case PrefKind::String:
            return text;
    }
    // Reached only if kind holds none of the three enumerators.
    return std::nullopt;
}

// Picks the setter by the type held in value, so the kind that is stored follows from what
// ParseValue returned.
int Set(PrefsStore& store, const std::string& key, const PrefsStore::Value& value, std::ostream& out,
        std::ostream& err) {
    bool written = false;
    if (const auto* number = std::get_if<int32_t>(&value)) {
        written = store.SetInt(key, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
        written = store.SetFloat(key, *real);
    } else {
        written = store.SetString(key, std::get<std::string>(value));
    }
    // The tool exits right away, so make the change safe from power loss too.
    if (!written || !store.Save()) {
        err << "fabula-prefs: could not write '" << key << "' to " << store.FilePath().string() << '\n';
        return PREFS_EXIT_FAILED;
    }
    // Value and kind are read back from the store, so the line shows what it now holds and not
    // merely what was typed.
    out << key << " = " << ValueText(*store.Find(key)) << " (" << engine::PrefKindName(*store.KindOf(key)) << ")\n";
    return PREFS_EXIT_OK;
}

int Delete(PrefsStore& store, const std::string& key, std::ostream& out, std::ostream& err) {
    // Checked first so that an absent key gets its own message instead of passing for a failed
    // write.
    if (!store.HasKey(key)) {
        err << "fabula-prefs: no key '" << key << "'\n";
        return PREFS_EXIT_FAILED;
    }
    if (!store.DeleteKey(key) || !store.Save()) {
        err << "fabula-prefs: could not delete '" << key << "' from " << store.FilePath().string() << '\n';
        return PREFS_EXIT_FAILED;
    }
    out << "deleted " << key << '\n';
    return PREFS_EXIT_OK;
}

// Returns the usage exit code so that callers can report and leave in one statement. With an empty
// problem only the usage text is printed.
int Usage(std::ostream& err, const std::string& problem) {
    if (!problem.empty()) {
        err << "fabula-prefs: " << problem << '\n';
    }
    err << USAGE;
    return PREFS_EXIT_USAGE;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Arguments parsed;
    const std::string problem = ParseArguments(args, parsed);
    // Help wins over a problem, but parsing stops at the first problem: "--help --bogus" prints
    // the help and succeeds, while "--bogus --help" is a usage error.
    if (parsed.help) {
        out << USAGE;
        return PREFS_EXIT_OK;
    }
    if (!problem.empty()) {
        return Usage(err, problem);
    }
    if (parsed.positional.empty()) {
        return Usage(err, "");
    }
    const std::string& command = parsed.positional[0];
    // The command itself is not counted: "set volume --int" has one operand, so it is refused with
    // "set takes a KEY and a VALUE, got 1 word(s)".
    const size_t operands = parsed.positional.size() - 1;
    const auto shape = std::find_if(std::begin(COMMANDS), std::end(COMMANDS),
                                    [&](const CommandShape& known) { return command == known.name; });
    if (shape == std::end(COMMANDS)) {
        return Usage(err, engine::Format("unknown command '{0}'", command));
    }
    if (operands != shape->operands) {
        return Usage(err, engine::Format("{0} takes {1}, got {2} word(s)", command, shape->takes, operands));
    }
    if (command == "set" && !parsed.kind) {
        return Usage(err, "set needs one of --int, --float, --string");
    }
    if (command != "set" && parsed.kind) {
        return Usage(err, "--int, --float and --string only go with set");
    }
    std::optional<PrefsStore::Value> value;
    if (command == "set") {
        // The operand check guarantees positional[2], and the kind check above guarantees the
        // kind. ParseValue has already reported a bad value, so the usage text is not added.
        value = ParseValue(parsed.positional[2], *parsed.kind, err);
        if (!value) {
            return PREFS_EXIT_USAGE;
        }
    }

    const std::filesystem::path directory = parsed.data.value_or(engine::DefaultDataDirectory());
    std::string error;
    if (command == "dump" || command == "get" || command == "check") {
        const std::unique_ptr<PrefsStore> store = PrefsStore::OpenAsIs(directory, PrefsOpenMode::ReadOnly, error);
        if (!store) {
            err << "fabula-prefs: " << error << '\n';
            return PREFS_EXIT_FAILED;
        }
        if (command == "check") {
            return Check(*store, out, err);
        }
        return command == "dump" ? Dump(*store, out) : Get(*store, parsed.positional[1], out, err);
    }

    const std::filesystem::path file = directory / PrefsStore::FILE_NAME;
    std::error_code ec;
    // Asked before the store is opened, because opening it for set may create the file. With the
    // error code overload, a path that cannot be examined counts as absent instead of throwing.
    const bool existed = std::filesystem::exists(file, ec);
    if (command == "delete" && !existed) {
        err << "fabula-prefs: there is no preference store in '" << directory.string() << "'\n";
        return PREFS_EXIT_FAILED;
    }
    // The game keeps the balance in memory and writes it back: a change made
    // under it would be lost, or would overwrite what it has just saved.
    // Held until the change is saved, so the game cannot start in between.
    const engine::DataDirectoryLock lock(directory);
    if (lock.GetState() == engine::DataDirectoryLock::State::Taken) {
        err << "fabula-prefs: will not change preferences while the game runs: " << lock.Problem() << '\n';
        return PREFS_EXIT_FAILED;
    }
    // Declared after the lock, so it is destroyed first and the store is closed before the folder
    // is released. Only set may create a store; delete has nothing to remove from a new one.
    const std::unique_ptr<PrefsStore> store =
        PrefsStore::OpenAsIs(directory, command == "set" ? PrefsOpenMode::Create : PrefsOpenMode::ReadWrite, error);
    if (!store) {
        err << "fabula-prefs: " << error << '\n';
        return PREFS_EXIT_FAILED;
    }
    if (!existed) {
        out << "created a new preference store " << file.string() << '\n';
    }
    if (command == "set") {
        return Set(*store, parsed.positional[1], *value, out, err);
    }
    return Delete(*store, parsed.positional[1], out, err);
}

}  // namespace tools
