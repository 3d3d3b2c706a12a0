#pragma once
// An advisory lock on a data folder, held for as long as the object lives, so
// that only one game runs on a folder at a time: two games each holding the
// coin balance in memory would overwrite each other's progress.
//
// The lock is flock() on the file "fabula.lock" in the folder. The kernel drops
// it when the process ends, however it ends, so a crash never leaves a folder
// locked; the file itself stays (removing it would race with the next game).
// It holds the number of the process that took it, for the message of the
// one turned away. A folder where the file can be neither made nor opened
// (read-only media on a first run) cannot be locked, and cannot be written
// either, so nothing is at stake there: that case is Unavailable, not Taken.
#include <filesystem>
#include <string>

namespace engine {

class DataDirectoryLock {
public:
    static constexpr const char* FILE_NAME = "fabula.lock";

    enum class State {
        Held,         // this object holds the lock
        Taken,        // another process (or another lock object) holds it
        Unavailable,  // the lock file could not be made or opened
    };

    // Tries once, without waiting; creates the folder when needed.
    explicit DataDirectoryLock(const std::filesystem::path& directory);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    State GetState() const { return _state; }
    bool IsHeld() const { return _state == State::Held; }
    // For Taken and Unavailable: one sentence naming the folder, e.g. "the data
    // folder '/x' is in use by another Fabula process (pid 12345)".
    const std::string& Problem() const { return _problem; }

private:
    int _fd = -1;
    State _state = State::Unavailable;
    std::string _problem;
};

}  // namespace engine
