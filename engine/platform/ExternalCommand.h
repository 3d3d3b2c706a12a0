#pragma once
// Starting a helper program of the desktop (a link opener, say) without a
// shell: the program is looked up on a PATH list by hand and run with its
// arguments as separate argv entries, so text passed to it is never parsed
// as shell syntax.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ExternalCommand {
public:
    struct Result {
        bool started = false;
        // Set when the program exited within the wait; empty while it still
        // runs (it is reaped later) or when a signal ended it.
        std::optional<int> exitCode;
        bool stillRunning = false;
        std::string error;  // why it did not start, or what ended it
    };

    // The first executable file named `command` in the colon-separated
    // `pathList`. Only absolute entries are searched (an empty entry, "." or
    // "bin" would depend on the working directory), and a command holding a
    // '/' is refused: only a plain name is looked up.
    static std::optional<std::filesystem::path> FindOnPath(std::string_view command, std::string_view pathList);

    // Starts `program` with `arguments` (argv[0] included) and waits up to
    // `wait` for it to exit. A program still running then is left to run and
    // reaped by a later call, so the caller is never blocked for long.
    static Result Run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      std::chrono::milliseconds wait);
};

}  // namespace engine
