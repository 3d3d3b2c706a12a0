/*
 * Writes analytics events as lines of JSON to an append-only file, splits that file by size, and
 * reads the pieces back as events. Append turns an event into a line with ToLine and starts a new
 * file through Rotate when the line would not fit; ReadAll goes the other way, from FilesOf
 * through ReadFile to FromLine. A null _file is the switch to memory: it holds before a file is
 * opened, after Close and after a failed open. The readers are static and open the files by path,
 * so they see appended lines only once stdio's buffer has been written out, which Flush forces.
 */
#include "engine/platform/analytics/AnalyticsEventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/base/DataDirectory.h"
#include "engine/base/Log.h"
#include "engine/runtime/WallClock.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

constexpr size_t FILE_BUFFER_BYTES = 64 * 1024;
constexpr const char* EXTENSION = ".jsonl";

// The n of "<stem>.<n>.jsonl", or 0 when `name` is not a rotated file of `stem`.
uint64_t RotationNumber(const std::string& name, const std::string& stem) {
    // With stem "events", the name "events.12.jsonl" has 15 characters: 7 of prefix and 6 of
    // extension leave "12". The live "events.jsonl" has 12, not more than 13, and gives 0.
    const std::string prefix = stem + ".";
    const size_t extension = std::strlen(EXTENSION);
    // The size test comes first because the subtractions below are unsigned and would wrap on a
    // short name.
    if (name.size() <= prefix.size() + extension || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - extension, extension, EXTENSION) != 0)
        return 0;
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - extension);
    // Nine digits at most keeps std::stoull from throwing on overflow. A file numbered 0 also
    // counts as not rotated, since 0 is the "no" answer.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    return std::stoull(digits);
}

std::filesystem::path RotatedPath(const std::filesystem::path& file, uint64_t number) {
    return file.parent_path() / (file.stem().string() + "." + std::to_string(number) + EXTENSION);
}

// What stands where a log file belongs when it is not one, for the message that skips it.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

// Whether `path` is a regular file (through links); anything else that is
// there is skipped with a warning naming it. Only regular files are opened:
// a folder reads as empty, and opening a named pipe waits for a writer.
bool IsRegularFile(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // A missing file is ordinary, for example a log that has not been written yet, so ENOENT
        // gives no warning.
        if (errno != ENOENT) Log::Warning("{0}: cannot be read ({1}); skipped", path.string(), std::strerror(errno));
        return false;
    }
    if (S_ISREG(status.st_mode)) return true;
    Log::Warning("{0}: {1}, not an event log; skipped", path.string(), KindOf(status.st_mode));
    return false;
}

// The whole of a regular file. Opened without waiting, so a named pipe put
// there after the check is refused instead of blocking the reader.
bool ReadRegularFile(const std::filesystem::path& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Log::Warning("{0}: cannot be read ({1})", path.string(), std::strerror(errno));
        return false;
    }
    struct stat status {};
    // Asks the open descriptor rather than the path, so the type checked belongs to the very file
    // that is read.
    bool ok = ::fstat(fd, &status) == 0;
    if (ok && !S_ISREG(status.st_mode)) {
        Log::Warning("{0}: {1}, not an event log; skipped", path.string(), KindOf(status.st_mode));
        ok = false;
    }
    char buffer[64 * 1024];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n > 0) {
            // A read may return less than the buffer holds, so the loop goes on until it gets 0; a
            // read interrupted by a signal (EINTR) is simply tried again.
            text.append(buffer, static_cast<size_t>(n));
        } else if (errno != EINTR) {
            Log::Warning("{0}: cannot be read ({1})", path.string(), std::strerror(errno));
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

AnalyticsEventLog::AnalyticsEventLog(std::filesystem::path file, uint64_t rotateBytes)
    : _path(std::move(file)), _rotateBytes(rotateBytes) {
    if (!OpenFile()) Log::Error("Analytics: cannot write {0}; events are kept in memory", _path.string());
}

// Must close here, before the members go: stdio still uses _buffer until fclose returns.
AnalyticsEventLog::~AnalyticsEventLog() {
    Close();
}

bool AnalyticsEventLog::OpenFile() {
    std::error_code ec;
    std::filesystem::create_directories(_path.parent_path(), ec);
    // "a" sends every write to the end of the file and "+" allows the read of the last byte below.
    _file = std::fopen(_path.c_str(), "a+b");
    if (!_file) return false;
    _buffer.resize(FILE_BUFFER_BYTES);
    // setvbuf has to come before any other operation on the stream, and _buffer must not be
    // resized while the file is open.
    std::setvbuf(_file, _buffer.data(), _IOFBF, _buffer.size());
    std::fseek(_file, 0, SEEK_END);
    long size = std::ftell(_file);
    // Starts from the existing size, so what earlier runs wrote counts towards rotation.
    _bytes = size > 0 ? static_cast<uint64_t>(size) : 0;
    if (_bytes > 0) {
        // A run killed while writing leaves a partial last line: end it, so the
        // next event starts a line of its own and only the partial one is lost.
        std::fseek(_file, -1, SEEK_END);
        if (std::fgetc(_file) != '\n') {
            // A stream open for both reading and writing needs a seek between a read and the next
            // write; the seek at the end of this block does the same for the first Append.
            std::fseek(_file, 0, SEEK_END);
            std::fputc('\n', _file);
            ++_bytes;
        }
        std::fseek(_file, 0, SEEK_END);
    }
    return true;
}

void AnalyticsEventLog::Append(const AnalyticsEvent& event) {
    std::string line = ToLine(event);
    if (!_file) {
        _memory.push_back(std::move(line));
        return;
    }
    line.push_back('\n');
    // With a limit of 100 and 80 bytes written, a 20-byte line still fits and a 30-byte one
    // rotates first. An empty file takes a line of any length, since rotating it would gain
    // nothing.
    if (_bytes > 0 && _bytes + line.size() > _rotateBytes) Rotate();
    if (!_file || std::fwrite(line.data(), 1, line.size(), _file) != line.size()) {
        Log::Error("Analytics: writing {0} failed", _path.string());
        return;
    }
    _bytes += line.size();
}

void AnalyticsEventLog::Flush() {
    if (!_file) return;
    // The order matters: fflush hands stdio's buffer to the system, and only then can fsync put
    // those bytes on disk.
    if (std::fflush(_file) != 0 || ::fsync(::fileno(_file)) != 0) {
        Log::Error("Analytics: syncing {0} to disk failed", _path.string());
        return;
    }
    PersistDataDirectory();
}

void AnalyticsEventLog::Close() {
    if (!_file) return;
    Flush();
    std::fclose(_file);
    // Makes a second Close do nothing, so the destructor may follow an explicit one.
    _file = nullptr;
}

void AnalyticsEventLog::Rotate() {
    // Closing first puts the buffered lines into the file about to be renamed and releases _buffer
    // for OpenFile.
    Close();
    // Takes one more than the highest number present and leaves gaps unfilled: with files 1 and 4
    // the next is 5. Numbers therefore keep rising with age order, which FilesOf relies on.
    uint64_t next = 1;
    for (const auto& existing : FilesOf(_path))
        next = std::max(next, RotationNumber(existing.filename().string(), _path.stem().string()) + 1);
    std::error_code ec;
    std::filesystem::rename(_path, RotatedPath(_path, next), ec);
    if (ec) Log::Error("Analytics: cannot rotate {0}: {1}", _path.string(), ec.message());
    if (!OpenFile()) Log::Error("Analytics: cannot write {0}; events are kept in memory", _path.string());
}

std::string AnalyticsEventLog::ToLine(const AnalyticsEvent& event) {
    Json params = Json::object();
    // Not a structured binding: a lambda may not capture one before C++20 compilers caught up (clang 16).
    for (const auto& parameter : event.parameters) {
        const std::string& key = parameter.first;
        // A repeated key keeps its first position and takes the last value.
        std::visit([&params, &key](const auto& v) { params[key] = v; }, parameter.second);
    }
    Json line = Json::object();
    line["time"] = FormatUtc(event.unixMs);
    line["session"] = event.session;
    line["event"] = event.name;
    line["params"] = std::move(params);
    // An indent of -1 gives compact text, and newlines inside strings are escaped, so an event
    // stays on one line. Invalid UTF-8 is replaced instead of making dump throw.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<AnalyticsEvent> AnalyticsEventLog::FromLine(std::string_view line, std::string& error) {
    // Parsing with exceptions off turns bad text into a discarded value, tested next.
    Json json = Json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    auto text = [&json](const char* key) -> const Json* {
        auto it = json.find(key);
        return it != json.end() && it->is_string() ? &*it : nullptr;
    };
    const Json* time = text("time");
    const Json* session = text("session");
    const Json* name = text("event");
    auto params = json.find("params");
    if (!time || !session || !name || params == json.end() || !params->is_object()) {
        error = "needs \"time\", \"session\" and \"event\" texts and a \"params\" object";
        return std::nullopt;
    }
    auto unixMs = ParseUtc(time->get<std::string>());
    if (!unixMs) {
        error = "\"time\" is not a UTC time with milliseconds";
        return std::nullopt;
    }
    AnalyticsEvent event{*unixMs, session->get<std::string>(), name->get<std::string>(), {}};
    for (const auto& [key, value] : params->items()) {
        if (value.is_string()) {
            event.parameters.emplace_back(key, value.get<std::string>());
        } else if (value.is_boolean()) {
            event.parameters.emplace_back(key, value.get<bool>());
        } else if (value.is_number_integer()) {
            // Fractional numbers fail this test, even 1.0, and one unsupported parameter rejects
            // the whole event.
            event.parameters.emplace_back(key, value.get<int64_t>());
        } else {
            error = "parameter \"" + key + "\" is not a string, an integer or a boolean";
            return std::nullopt;
        }
    }
    return event;
}

std::vector<AnalyticsEvent> AnalyticsEventLog::ReadFile(const std::filesystem::path& file) {
    std::vector<AnalyticsEvent> events;
    std::string text;
    if (!ReadRegularFile(file, text)) return events;
    size_t start = 0;
    for (int lineNumber = 1; start < text.size(); ++lineNumber) {
        size_t end = text.find('\n', start);
        // The newline is the proof that a line was written whole, so a last line without one is
        // skipped unparsed.
        bool complete = end != std::string::npos;
        std::string_view line(text.data() + start, (complete ? end : text.size()) - start);
        // Moves on before the skips below, so blank lines cannot stall the loop; they still count
        // in the line numbers of the warnings.
        start = complete ? end + 1 : text.size();
        if (line.empty()) continue;
        std::string error;
        auto event = complete ? FromLine(line, error) : std::nullopt;
        if (event) {
            events.push_back(std::move(*event));
        } else if (!complete) {
            Log::Warning("{0}: line {1} is cut short (the run ended while writing it); skipped", file.string(),
                         lineNumber);
        } else {
            Log::Warning("{0}: line {1} is not an event ({2}); skipped", file.string(), lineNumber, error);
        }
    }
    return events;
}

std::vector<std::filesystem::path> AnalyticsEventLog::FilesOf(const std::filesystem::path& file) {
    std::vector<std::pair<uint64_t, std::filesystem::path>> rotated;
    std::error_code ec;
    const std::string stem = file.stem().string();
    // If the folder cannot be opened, the error code leaves an empty iteration instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        uint64_t number = RotationNumber(entry.path().filename().string(), stem);
        if (number > 0 && IsRegularFile(entry.path())) rotated.emplace_back(number, entry.path());
    }
    // Sorts by number, not by name, so file 10 comes after file 9.
    std::sort(rotated.begin(), rotated.end());
    std::vector<std::filesystem::path> files;
    for (auto& [number, path] : rotated) files.push_back(std::move(path));
    // The live file goes last because it holds the newest events.
    if (IsRegularFile(file)) files.push_back(file);
    return files;
}

std::vector<AnalyticsEvent> AnalyticsEventLog::ReadAll(const std::filesystem::path& file) {
    std::vector<AnalyticsEvent> events;
    for (const auto& part : FilesOf(file)) {
        auto read = ReadFile(part);
        events.insert(events.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    }
    return events;
}

// ToLine writes times through this and FromLine reads them with ParseUtc, so the two must stay
// matched: a time that ParseUtc refuses costs the whole event.
std::string AnalyticsEventLog::FormatUtc(int64_t unixMs) {
    return WallClock::FormatUtc(unixMs);
}

std::optional<int64_t> AnalyticsEventLog::ParseUtc(std::string_view text) {
    return WallClock::ParseUtc(text);
}

}  // namespace engine
