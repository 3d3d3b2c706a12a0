#include "engine/base/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "engine/base/Format.h"

namespace engine {

namespace {

// Never through a link, and without waiting on a pipe put in the file's place.
constexpr int HOLDER_FILE_FLAGS = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// A plain file with no other name: writing it cannot change anything else.
bool IsHolderFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
}

// " (pid 123)" from the holder's file, or nothing when it names no process.
std::string HolderText(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | HOLDER_FILE_FLAGS);
    if (fd < 0) return {};
    char text[32] = {};
    const ssize_t length = IsHolderFile(fd) ? ::pread(fd, text, sizeof text - 1, 0) : 0;
    ::close(fd);
    std::string_view digits(text, length > 0 ? static_cast<size_t>(length) : 0);
    while (!digits.empty() && (digits.back() == '\n' || digits.back() == ' ')) digits.remove_suffix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return {};
    return Format(" (pid {0})", digits);
}

// Only a courtesy for the message of the one turned away: a file that cannot
// be written changes nothing about the lock.
void NameTheHolder(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | HOLDER_FILE_FLAGS, 0644);
    if (fd < 0) return;
    if (IsHolderFile(fd) && ::ftruncate(fd, 0) == 0) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    ::close(fd);
}

// A medium mounted read-only, or a place this user may not write to: no store
// can be made there either, so two games there share nothing.
bool IsReadOnly(int error) {
    return error == EROFS || error == EACCES || error == EPERM;
}

}  // namespace

DataDirectoryLock::DataDirectoryLock(const std::filesystem::path& directory) {
    std::error_code made;
    std::filesystem::create_directories(directory, made);
    _fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_fd < 0) {
        const int openError = errno;
        // A folder that is not there says why in the failure to make it.
        const bool absent = openError == ENOENT && made;
        const int error = absent ? made.value() : openError;
        if (absent && IsReadOnly(error)) {
            _state = State::ReadOnly;
            _problem = Format("the data folder '{0}' cannot be made ({1})", directory.string(), std::strerror(error));
        } else {
            _problem = Format("the data folder '{0}' cannot be locked ({1})", directory.string(), std::strerror(error));
        }
        return;
    }
    int result = 0;
    do {
        result = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            _state = State::Taken;
            _problem = Format("the data folder '{0}' is in use by another Fabula process{1}", directory.string(),
                              HolderText(directory / FILE_NAME));
        } else {
            _problem = Format("the data folder '{0}' cannot be locked ({1})", directory.string(), std::strerror(error));
        }
        ::close(_fd);
        _fd = -1;
        return;
    }
    _state = State::Held;
    NameTheHolder(directory / FILE_NAME);
}

DataDirectoryLock::~DataDirectoryLock() {
    if (_fd >= 0) {
        ::close(_fd);  // releases the lock
    }
}

}  // namespace engine
