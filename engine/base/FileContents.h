#pragma once
// Reading a whole file that content names, with a limit on its size: a file
// of the wrong kind or a huge one is refused before it is read into memory.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The file's bytes; nothing, with `error` saying why (without the file name),
// when it cannot be opened or read or holds more than `maxBytes`.
std::optional<std::string> ReadFileContents(const std::filesystem::path& file, size_t maxBytes, std::string& error);

}  // namespace engine
