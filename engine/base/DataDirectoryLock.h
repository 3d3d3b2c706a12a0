#pragma once
// An advisory lock on a data folder, held for as long as the object lives, so
// that only one game runs on a folder at a time: two games each holding the
// coin balance in memory would overwrite each other's progress.
//
// The lock is flock() on the folder itself, opened as a directory, so nothing
// done to the files inside it (deleting one, putting a directory in its place)
// can take the lock from the running game. The kernel drops it when the
// process ends, however it ends, so a crash never leaves a folder locked.
//
// The file "fabula.lock" in the folder only names the holder: it holds the
// number of the process that took the lock, for the message of the one turned
// away. It is written only when it is a plain file of its own (never through
// a link), and a folder where it cannot be written still locks.
//
// A folder that cannot be made because its medium is read-only (a first run
// from read-only media) can be neither locked nor written, so nothing is at
// stake there: that case is ReadOnly. Any other reason the lock cannot be
// taken is Failed, and a game does not start on such a folder.
#include <filesystem>
#include <string>

namespace engine {

class DataDirectoryLock {
public:
    static constexpr const char* FILE_NAME = "fabula.lock";

    enum class State {
        Held,      // this object holds the lock
        Taken,     // another process (or another lock object) holds it
        ReadOnly,  // the folder cannot be made on a read-only medium: nothing there can be written
        Failed,    // the lock cannot be taken for another reason
    };

    // Tries once, without waiting; creates the folder when needed.
    explicit DataDirectoryLock(const std::filesystem::path& directory);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    State GetState() const { return _state; }
    bool IsHeld() const { return _state == State::Held; }
    // For every state but Held: one sentence naming the folder, e.g. "the data
    // folder '/x' is in use by another Fabula process (pid 12345)".
    const std::string& Problem() const { return _problem; }

private:
    int _fd = -1;
    State _state = State::Failed;
    std::string _problem;
};

}  // namespace engine
