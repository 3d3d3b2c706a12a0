#pragma once
// Runs one of the project's programs as a child process, its standard output
// and error going to one file, for tests that check a real run end to end.
// The child inherits the test's environment (dummy SDL drivers included).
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
    ChildProcess(const std::filesystem::path& program, std::vector<std::string> arguments, std::filesystem::path output)
        : _output(std::move(output)) {
        arguments.insert(arguments.begin(), program.string());
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, _output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&_pid, program.c_str(), &files, nullptr, argv.data(), environ) != 0) _pid = -1;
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
