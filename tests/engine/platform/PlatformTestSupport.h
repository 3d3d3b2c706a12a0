/*
 * Gives tests a throwaway folder and temporary changes to environment variables, each undone when
 * its object leaves scope. The two text helpers read and write whole files in binary mode, so line
 * ends stay as given. Environment changes act on the whole process, not just the calling thread.
 */
#pragma once
// Small helpers for the device-service tests: a scratch folder and
// environment variables changed for one test only.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace engine::testing {

class ScratchFolder {
public:
    // The process id keeps parallel test runs apart and the counter keeps folders within one
    // process apart: process 123 gets "fabula-platform-123-0", then "fabula-platform-123-1".
    ScratchFolder() {
        static std::atomic<int> counter{0};
        _path = std::filesystem::temp_directory_path() /
                ("fabula-platform-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an earlier run may carry the same name.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// A file that cannot be opened reads as "", the same as an empty one.
inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Sets (or, with nullopt, removes) variables and puts the old values back at the end of the scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, std::optional<std::string>>> changes) {
        for (const auto& [name, value] : changes) {
            const char* old = std::getenv(name);
            // Copied before Apply, because changing the environment may invalidate the pointer
            // from getenv. An unset variable is kept as nullopt, distinct from one set to "".
            _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            Apply(name, value);
        }
    }
    ~ScopedEnvironment() {
        // Newest first matters when one name is listed twice: with "a" changed to "b" and then
        // "c", the saved values are "a", "b", and only undoing "b" before "a" ends at "a".
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) Apply(it->first.c_str(), it->second);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static void Apply(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

}  // namespace engine::testing
