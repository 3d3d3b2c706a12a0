#pragma once
// Where the game keeps what outlives a run (preferences, logs) when the
// launcher is not given a directory of its own.
#include <filesystem>

namespace engine {

// $XDG_DATA_HOME/fabula, else $HOME/.local/share/fabula, else ./fabula-data.
// Empty variables count as unset, and a relative $XDG_DATA_HOME is ignored (the
// XDG convention requires an absolute path), so a stray value cannot scatter
// data into whatever the current directory happens to be.
std::filesystem::path DefaultDataDirectory();

}  // namespace engine
