#pragma once
// fabula-prefs: dump, read and edit the preference store from the shell.
//
//   fabula-prefs dump [--data DIR]
//   fabula-prefs get KEY [--data DIR]
//   fabula-prefs set KEY VALUE --int|--float|--string [--data DIR]
//   fabula-prefs delete KEY [--data DIR]
//
// Without --data the game's default data directory is used.
#include <ostream>
#include <string>
#include <vector>

namespace tools {

// Exit codes of RunPrefsCommand.
constexpr int PREFS_EXIT_OK = 0;
constexpr int PREFS_EXIT_FAILED = 1;  // key absent, or the store could not be used
constexpr int PREFS_EXIT_USAGE = 2;   // bad arguments or a value that does not parse

// Runs one command; args are the words after the program name.
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
