#pragma once
// Runs one of the project's programs as a child process, its standard output
// and error going to one file (or its standard error to a descriptor of the
// test's, such as a pipe), for tests that check a real run end to end. The
// child inherits the test's environment (dummy SDL drivers included) and
// starts with SIGPIPE and SIGHUP at their default actions, as from a shell.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

class ChildProcess {
public:
    // With `errorFd` (not -1) standard error goes to that descriptor instead.
    ChildProcess(const std::filesystem::path& program, std::vector<std::string> arguments, std::filesystem::path output,
                 int errorFd = -1)
        : _output(std::move(output)) {
        arguments.insert(arguments.begin(), program.string());
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, _output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, errorFd == -1 ? STDOUT_FILENO : errorFd, STDERR_FILENO);
        // An ignored signal stays ignored across exec: a test run that ignores one must not hide how the child
        // meets it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGHUP);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&_pid, program.c_str(), &files, &attributes, argv.data(), environ) != 0) _pid = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&files);
    }
    ~ChildProcess() {
        if (_pid <= 0 || _ended) return;
        ::kill(_pid, SIGKILL);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs to the end (or is killed after `limit`); the exit code.
    static std::optional<int> Run(const std::filesystem::path& program, std::vector<std::string> arguments,
                                  const std::filesystem::path& output, std::chrono::seconds limit) {
        ChildProcess child(program, std::move(arguments), output);
        return child.Wait(limit);
    }

    bool Started() const { return _pid > 0; }
    void Signal(int signal) const {
        if (_pid > 0 && !_ended) ::kill(_pid, signal);
    }

    // The exit code once the child has ended, within `limit`; nothing when a
    // signal ended it or it still runs.
    std::optional<int> Wait(std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (_pid > 0 && !_ended && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _ended = true;
                if (WIFEXITED(status)) _exitCode = WEXITSTATUS(status);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return _exitCode;
    }

    // Waits until the output holds `text`; false if the child ended or
    // `limit` passed first.
    bool WaitForOutput(const std::string& text, std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Output().find(text) != std::string::npos) return true;
            int status = 0;
            if (_pid <= 0 || ::waitpid(_pid, &status, WNOHANG) == _pid) {
                _ended = _pid > 0;
                if (_ended && WIFEXITED(status)) _exitCode = WEXITSTATUS(status);
                return Output().find(text) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string Output() const { return ReadText(_output); }

    static std::string ReadText(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path _output;
    pid_t _pid = -1;
    bool _ended = false;
    std::optional<int> _exitCode;
};

}  // namespace testsupport
