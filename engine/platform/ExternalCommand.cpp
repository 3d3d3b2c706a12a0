/*
 * Finds a program on a colon-separated folder list and starts it as a child process. FindOnPath
 * gives a path that Run can spawn; Run then polls the child until it exits or the wait is over,
 * and describes the outcome in its Result. Children still running at the deadline go on a list
 * guarded by a mutex, and each Run begins by collecting those that have ended since.
 */
#include "engine/platform/ExternalCommand.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/base/Format.h"

extern char** environ;

namespace engine {

namespace {

// Children that outlived their wait; reaped on later runs so none stays a zombie for long.
std::mutex g_leftoverMutex;
std::vector<pid_t> g_leftovers;

void ReapLeftovers() {
    std::lock_guard lock(g_leftoverMutex);
    std::erase_if(g_leftovers, [](pid_t child) {
        int status = 0;
        pid_t done = ::waitpid(child, &status, WNOHANG);
        // A child that still runs gives 0 and stays listed. ECHILD means there is no such child
        // left to collect, so its entry is dropped as well.
        return done == child || (done < 0 && errno == ECHILD);
    });
}

}  // namespace

std::optional<std::filesystem::path> ExternalCommand::FindOnPath(std::string_view command, std::string_view pathList) {
    if (command.empty() || command.find('/') != std::string_view::npos) return std::nullopt;
    while (true) {
        size_t colon = pathList.find(':');
        // Without a colon the count is npos and the rest is taken, so the last folder is still
        // tried: "/a:/b" gives "/a", then "/b".
        std::string_view folder = pathList.substr(0, colon);
        // Only absolute folders: an empty entry, "." or any relative one names a
        // folder that depends on the working directory, not trusted for a program handed data.
        if (!folder.empty() && folder.front() == '/') {
            std::filesystem::path candidate = std::filesystem::path(folder) / command;
            std::error_code ec;
            // Directories can pass the X_OK test too, so the file type is checked first.
            if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) return std::nullopt;
        pathList.remove_prefix(colon + 1);
    }
}

ExternalCommand::Result ExternalCommand::Run(const std::filesystem::path& program,
                                             const std::vector<std::string>& arguments,
                                             std::chrono::milliseconds wait) {
    ReapLeftovers();
    Result result;
    // argv needs writable strings, hence the copy. It must not change size once the pointers are
    // taken, and must live until the spawn returns.
    std::vector<std::string> owned = arguments;
    if (owned.empty()) owned.push_back(program.filename().string());
    std::vector<char*> argv;
    for (std::string& argument : owned) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    int failed = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        // posix_spawn returns the error number itself, so errno is not consulted.
        result.error = Format("{0} failed to start ({1})", program.string(), std::strerror(failed));
        return result;
    }
    result.started = true;

    auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        int status = 0;
        pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (WIFEXITED(status)) {
                result.exitCode = WEXITSTATUS(status);
            } else if (WIFSIGNALED(status)) {
                result.error = Format("{0} was ended by signal {1}", program.string(), WTERMSIG(status));
            }
            return result;
        }
        // An interrupted wait is no failure; the loop simply tries again.
        if (done < 0 && errno != EINTR) {
            result.error = Format("{0} could not be waited for ({1})", program.string(), std::strerror(errno));
            return result;
        }
        // Checked after waitpid, so even a wait of zero looks at the child once.
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.stillRunning = true;
    std::lock_guard lock(g_leftoverMutex);
    g_leftovers.push_back(child);
    return result;
}

}  // namespace engine
