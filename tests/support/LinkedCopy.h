#pragma once
// Puts a file or a folder tree into a test's content folder as hard links,
// file by file: no data is copied, and every file's real location is inside
// the content folder, as the game's content rule asks (a symbolic link out of
// the folder is refused). Where the file system cannot link (the temp folder
// on another one), the files are copied.
#include <filesystem>

namespace testsupport {

inline void LinkedCopy(const std::filesystem::path& target, const std::filesystem::path& at) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy(target, at, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (!ec) return;
    fs::remove_all(at, ec);
    fs::copy(target, at, fs::copy_options::recursive);
}

}  // namespace testsupport
