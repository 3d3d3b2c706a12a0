#pragma once
// fabula-prefs: dump, read and edit the preference store from the shell.
//
//   fabula-prefs dump [--data DIR]
//   fabula-prefs get KEY [--data DIR]
//   fabula-prefs set KEY VALUE --int|--float|--string [--data DIR]
//   fabula-prefs delete KEY [--data DIR]
//   fabula-prefs check [--data DIR]
//   fabula-prefs --help
//
// Without --data the game's default data directory is used. dump, get and
// check (SQLite's full integrity check) open the store read-only and never
// create, move or repair a store, so they also work while the game runs; set and delete refuse while the game holds the
// data folder, and never move or repair a damaged store either.
#include <ostream>
#include <string>
#include <vector>

namespace tools {

// Exit codes of RunPrefsCommand.
constexpr int PREFS_EXIT_OK = 0;
constexpr int PREFS_EXIT_FAILED = 1;  // key or store absent, store damaged or busy with the game
constexpr int PREFS_EXIT_USAGE = 2;   // bad arguments or a value that does not parse

// Runs one command; args are the words after the program name.
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
