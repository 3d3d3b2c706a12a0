#pragma once
// A whole file mapped read-only into memory. Its pages are read from the file
// when they are first touched and are only memory then (and the system may
// drop them again), so a large font of which a few glyphs are drawn costs
// those few pages, not the whole file. Where a file cannot be mapped its
// bytes are read in instead.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace engine {

class MappedFile {
public:
    // Null, with `error` saying why (without the file name), when the file
    // cannot be opened or read or holds more than `maxBytes`; the messages
    // are those of ReadFileContents.
    static std::unique_ptr<MappedFile> Open(const std::filesystem::path& file, size_t maxBytes, std::string& error);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const uint8_t> Bytes() const { return {_data, _size}; }
    // Whether the bytes are a mapping of the file (false: read into memory).
    bool IsMapped() const { return _mapped; }

private:
    MappedFile() = default;

    const uint8_t* _data = nullptr;
    size_t _size = 0;
    bool _mapped = false;
    std::string _read;  // the bytes when the file could not be mapped
};

}  // namespace engine
