/*
 * Loads a file into a string under a byte limit, tested against the size on disk and again as the
 * bytes arrive.
 */
#include "engine/base/FileContents.h"

#include <fstream>

#include "engine/base/Format.h"

namespace engine {

std::optional<std::string> ReadFileContents(const std::filesystem::path& file, size_t maxBytes, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    // A failed size query is no error: the loop below enforces the limit by itself.
    if (!ec && size > maxBytes) {
        error = Format("the file is {0} bytes; at most {1} are read", size, maxBytes);
        return std::nullopt;
    }
    // Read in pieces: the size on disk may change while reading, and the limit still holds.
    std::string bytes;
    if (!ec) bytes.reserve(size);
    char buffer[1 << 16];
    // The last piece comes up short and fails the read, but gcount still has its bytes: 70000
    // bytes arrive as 65536, then 4464, then 0.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        if (bytes.size() > maxBytes) {
            error = Format("the file is more than {0} bytes", maxBytes);
            return std::nullopt;
        }
    }
    if (in.bad()) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine
