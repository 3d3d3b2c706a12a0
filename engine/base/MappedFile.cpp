/*
 * Gives read-only access to a whole file, through a mapping where possible and a copy in memory
 * otherwise. Open chooses between them and sets the same pointer and size either way; the
 * destructor needs the flag to know which it was.
 */
#include "engine/base/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/FileContents.h"
#include "engine/base/Format.h"

namespace engine {

std::unique_ptr<MappedFile> MappedFile::Open(const std::filesystem::path& file, size_t maxBytes, std::string& error) {
    std::unique_ptr<MappedFile> mapped(new MappedFile());
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    // Empty files go to the reading path because mmap refuses a length of zero.
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        const auto size = static_cast<uintmax_t>(status.st_size);
        if (size > maxBytes) {
            ::close(descriptor);
            error = Format("the file is {0} bytes; at most {1} are read", size, maxBytes);
            return nullptr;
        }
        // The mapping stays valid after the descriptor is closed.
        void* at = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, descriptor, 0);
        ::close(descriptor);
        if (at != MAP_FAILED) {
            mapped->_data = static_cast<const uint8_t*>(at);
            mapped->_size = static_cast<size_t>(size);
            mapped->_mapped = true;
            return mapped;
        }
    } else if (descriptor >= 0) {
        ::close(descriptor);
    }
    // Not mappable (an empty file, a pipe, a file system without mappings): read it.
    auto bytes = ReadFileContents(file, maxBytes, error);
    if (!bytes) return nullptr;
    mapped->_read = std::move(*bytes);
    // Taken only after the move: a short string keeps its bytes inside the object, so an earlier
    // pointer would not follow them.
    mapped->_data = reinterpret_cast<const uint8_t*>(mapped->_read.data());
    mapped->_size = mapped->_read.size();
    return mapped;
}

MappedFile::~MappedFile() {
    if (_mapped) ::munmap(const_cast<uint8_t*>(_data), _size);
}

}  // namespace engine
