/*
 * Turns log calls into lines and passes them to the registered sinks. Write and WriteFormatted
 * differ only in what they escape; both end in Deliver, which adds the optional time prefix and
 * writes to a copy of the sink list. That list is shared by the whole process and changed only
 * under its mutex, which is released before a sink is called.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/base/ControlCharacters.h"
#include "engine/base/ProcessInfo.h"

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks{std::make_shared<StderrLogSink>()};
};

// Built on first use, so a line logged while other static objects are being initialised still
// finds the standard-error sink.
LogState& State() {
    static LogState state;
    return state;
}

// Kept outside the mutex; relaxed order is enough because no other data depends on the flag.
std::atomic<bool> g_timePrefix{false};

char LevelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return 'I';
        case LogLevel::Warning:
            return 'W';
        case LogLevel::Error:
            return 'E';
    }
    return '?';
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "unknown";
}

void StderrLogSink::Write(LogLevel level, std::string_view message) {
    // The length is passed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%c] %.*s\n", LevelLetter(level), static_cast<int>(message.size()), message.data());
}

// Opens for appending, so earlier contents stay. If opening fails the pointer is null, IsOpen is
// false and Write does nothing.
FileLogSink::FileLogSink(const std::string& path) : _path(path), _file(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (_file) std::fclose(_file);
}

void FileLogSink::Write(LogLevel level, std::string_view message) {
    if (!_file || _failed) return;
    // The flush is part of the test: fprintf may only fill the buffer, and a full disk then shows
    // up when it is flushed.
    const bool written =
        std::fprintf(_file, "[%c] %.*s\n", LevelLetter(level), static_cast<int>(message.size()), message.data()) >= 0 &&
        std::fflush(_file) == 0;
    if (written) return;
    // Copied at once, since later library calls may change errno.
    const int error = errno;
    // Set first: the error below reaches every sink, this one included.
    _failed = true;
    // This enters Deliver again from inside a delivery, which works because the mutex is no longer
    // held. Sinks later in the list get this error before the line that failed.
    Log::Error("Cannot write the log file '{0}' ({1}): later lines are not in it", _path, std::strerror(error));
}

void MemoryLogSink::Write(LogLevel level, std::string_view message) {
    _entries.push_back({level, std::string(message)});
}

bool MemoryLogSink::Contains(std::string_view text) const {
    return CountContaining(text) > 0;
}

// Level and text must match in the same entry.
bool MemoryLogSink::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& e) { return e.level == level && e.message.find(text) != std::string::npos; });
}

size_t MemoryLogSink::Count(LogLevel level) const {
    return static_cast<size_t>(
        std::count_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.level == level; }));
}

// Counts entries, not occurrences: a message holding the text twice counts once, and an empty text
// matches every entry.
size_t MemoryLogSink::CountContaining(std::string_view text) const {
    return static_cast<size_t>(std::count_if(
        _entries.begin(), _entries.end(), [&](const Entry& e) { return e.message.find(text) != std::string::npos; }));
}

std::vector<std::string> MemoryLogSink::Messages() const {
    std::vector<std::string> out;
    for (const auto& e : _entries) out.push_back(e.message);
    return out;
}

std::vector<std::string> MemoryLogSink::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : _entries)
        if (e.level == level) out.push_back(e.message);
    return out;
}

void Log::Write(LogLevel level, std::string_view message) {
    Deliver(level, EscapeControlCharacters(message));
}

void Log::WriteFormatted(LogLevel level, std::string_view format, std::initializer_list<FormatArg> args) {
    Deliver(level, FormatArgs(format, std::span<const FormatArg>(args.begin(), args.size()), /*escapeText=*/true));
}

void Log::Deliver(LogLevel level, std::string_view message) {
    // Copy the list so a sink may add or remove sinks while writing.
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(State().mutex);
        // The copied pointers also keep a sink alive if it is removed during the loop; it still
        // gets this line.
        sinks = State().sinks;
    }
    if (g_timePrefix.load(std::memory_order_relaxed)) {
        // The message goes in as an argument, so its braces are not read as placeholders, and
        // Format does not escape it a second time. 0.0123 seconds gives "[12.3 ms] ".
        const std::string timed = Format("[{0:F1} ms] {1}", ProcessInfo::SecondsSinceStart() * 1000, message);
        for (auto& sink : sinks) sink->Write(level, timed);
    } else {
        for (auto& sink : sinks) sink->Write(level, message);
    }
}

// Duplicates are not checked: a sink added twice gets each line twice.
void Log::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(std::move(sink));
}

// Compares pointers and removes every occurrence; a sink that is not in the list changes nothing.
void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::ClearSinks() {
    std::lock_guard lock(State().mutex);
    State().sinks.clear();
}

void Log::ResetToDefault() {
    std::lock_guard lock(State().mutex);
    State().sinks = {std::make_shared<StderrLogSink>()};
}

void Log::SetTimePrefix(bool on) {
    g_timePrefix.store(on, std::memory_order_relaxed);
}

bool Log::TimePrefix() {
    return g_timePrefix.load(std::memory_order_relaxed);
}

ScopedLogCapture::ScopedLogCapture() : _sink(std::make_shared<MemoryLogSink>()) {
    Log::AddSink(_sink);
}

// Removes only its own sink, so nested captures do not disturb each other.
ScopedLogCapture::~ScopedLogCapture() {
    Log::RemoveSink(_sink);
}

}  // namespace engine
