#pragma once
// The engine's log: three levels and any number of sinks. Standard error is
// the default sink; a file sink and an in-memory capture (for tests) can be
// added. Everything runs on the main thread, but sinks are guarded anyway so
// a stray background writer cannot corrupt a line.
//
// Log lines carry data (file names, keys, titles, links), and data must not
// forge lines or hide text: a message handed over whole has every control
// character escaped (see ControlCharacters.h), newlines included. A message
// written as a format keeps the line breaks of its format, which is the
// code's own text, and escapes only its arguments:
//
//   Log::Info(title)                      one line: a newline in `title` is written as \n
//   Log::Info("Usage:\n  {0}", command)   two lines; `command` is escaped
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Lines as "[I] message" / "[W] message" / "[E] message" on standard error.
class StderrLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
};

// Appends every line to a file, flushed per line so a crash keeps the tail.
// A line that cannot be written (a full disk, /dev/full) is said once, as an
// error to the other sinks, and the file takes no more lines: it would only
// hold a log with holes.
class FileLogSink final : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    bool IsOpen() const { return _file != nullptr; }
    // Whether a line could not be written.
    bool Failed() const { return _failed; }
    void Write(LogLevel level, std::string_view message) override;

private:
    std::string _path;
    std::FILE* _file = nullptr;
    bool _failed = false;
};

// Keeps every line in memory, for tests to assert on.
class MemoryLogSink final : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };

    void Write(LogLevel level, std::string_view message) override;

    const std::vector<Entry>& Entries() const { return _entries; }
    void Clear() { _entries.clear(); }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;
    size_t CountContaining(std::string_view text) const;
    std::vector<std::string> Messages() const;
    std::vector<std::string> Messages(LogLevel level) const;

private:
    std::vector<Entry> _entries;
};

class Log {
public:
    // Escapes every control character of `message`.
    static void Write(LogLevel level, std::string_view message);
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    template <class A, class... Args>
    static void Info(std::string_view format, const A& a, const Args&... args) {
        WriteFormatted(LogLevel::Info, format, {FormatArg(a), FormatArg(args)...});
    }
    template <class A, class... Args>
    static void Warning(std::string_view format, const A& a, const Args&... args) {
        WriteFormatted(LogLevel::Warning, format, {FormatArg(a), FormatArg(args)...});
    }
    template <class A, class... Args>
    static void Error(std::string_view format, const A& a, const Args&... args) {
        WriteFormatted(LogLevel::Error, format, {FormatArg(a), FormatArg(args)...});
    }

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    // Drops every sink, the default standard-error one included.
    static void ClearSinks();
    // Back to the single standard-error sink.
    static void ResetToDefault();
    // With the time on, every line starts with the milliseconds since the
    // process started, "[12.3 ms] ", for reading a start-up from its log.
    static void SetTimePrefix(bool on);
    static bool TimePrefix();

private:
    static void WriteFormatted(LogLevel level, std::string_view format, std::initializer_list<FormatArg> args);
    static void Deliver(LogLevel level, std::string_view line);
};

// Adds a memory sink for the lifetime of the scope; tests use it to read what
// was logged without silencing the other sinks.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    MemoryLogSink& operator*() const { return *_sink; }
    MemoryLogSink* operator->() const { return _sink.get(); }

private:
    std::shared_ptr<MemoryLogSink> _sink;
};

}  // namespace engine
