#include "engine/base/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "engine/base/Format.h"

namespace engine {

namespace {

// " (pid 123)" from the lock file, or nothing when it holds no number.
std::string HolderText(int fd) {
    char text[32] = {};
    const ssize_t length = ::pread(fd, text, sizeof text - 1, 0);
    std::string_view digits(text, length > 0 ? static_cast<size_t>(length) : 0);
    while (!digits.empty() && (digits.back() == '\n' || digits.back() == ' ')) digits.remove_suffix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return {};
    }
    return Format(" (pid {0})", digits);
}

}  // namespace

DataDirectoryLock::DataDirectoryLock(const std::filesystem::path& directory) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    const std::filesystem::path file = directory / FILE_NAME;
    bool writable = true;
    _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int openError = errno;
    if (_fd < 0 && (openError == EACCES || openError == EROFS || openError == EPERM)) {
        // flock needs no write access, so a read-only folder that already
        // has the file can still be locked.
        writable = false;
        _fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (_fd < 0) {
        _problem = Format("the data folder '{0}' cannot be locked ({1})", directory.string(), std::strerror(openError));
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
                              HolderText(_fd));
        } else {
            _problem = Format("the data folder '{0}' cannot be locked ({1})", directory.string(), std::strerror(error));
        }
        ::close(_fd);
        _fd = -1;
        return;
    }
    _state = State::Held;
    if (writable && ::ftruncate(_fd, 0) == 0) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        // Only a courtesy for the message above; a failed write changes nothing.
        [[maybe_unused]] const ssize_t written = ::pwrite(_fd, pid.data(), pid.size(), 0);
    }
}

DataDirectoryLock::~DataDirectoryLock() {
    if (_fd >= 0) {
        ::close(_fd);  // releases the lock
    }
}

}  // namespace engine
