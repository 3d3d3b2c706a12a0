#pragma once
// Where the game keeps what outlives a run (preferences, logs) when the
// launcher is not given a directory of its own, and how what is written
// there reaches lasting storage.
#include <filesystem>

namespace engine {

// $XDG_DATA_HOME/fabula, else $HOME/.local/share/fabula, else ./fabula-data.
// Empty variables count as unset, and a relative $XDG_DATA_HOME is ignored (the
// XDG convention requires an absolute path), so a stray value cannot scatter
// data into whatever the current directory happens to be.
// In a browser: /data, the folder the page keeps in its persistent storage.
std::filesystem::path DefaultDataDirectory();

// Called after each write to the data folder that a player could lose (a
// stored preference, a saved schedule, an analytics send). On the desktop
// the folder is on the disk and its writers sync what must last, so this does
// nothing. In a browser the folder is memory mirrored to the browser's
// persistent storage (IndexedDB), and this starts copying what changed there
// at once, never later on a timer.
void PersistDataDirectory();

}  // namespace engine
