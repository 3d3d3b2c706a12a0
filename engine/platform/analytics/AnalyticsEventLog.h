#pragma once
// Analytics events kept as JSON Lines, one event per line:
//
//   {"time":"2025-03-01T09:30:12.345Z","session":"3f9c...","event":"level_start",
//    "params":{"level_diff":"normal","level_number":1,...}}
//
// Parameters keep their order and their JSON types (integers as numbers,
// booleans as booleans). Appends go through a buffer; Flush writes the buffer
// and syncs the file to disk, so a kill loses at most what came after the last
// flush. A line cut short by a kill is set apart with a newline when the file
// is next opened and skipped with a warning when it is read. A file that
// would grow past the rotation size is renamed "<name>.<n>.jsonl" (n counting
// up from 1) and a fresh one started.
//
// A log without a file keeps its lines in memory (for runs and tests that set
// no data directory).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/analytics/AnalyticsEvent.h"

namespace engine {

class AnalyticsEventLog {
public:
    static constexpr uint64_t ROTATE_BYTES = 16ull * 1024 * 1024;

    // In memory.
    AnalyticsEventLog() = default;
    // Appends to `file` (its folder is made when missing); an error is logged
    // and the lines kept in memory when it cannot be opened.
    explicit AnalyticsEventLog(std::filesystem::path file, uint64_t rotateBytes = ROTATE_BYTES);
    ~AnalyticsEventLog();
    AnalyticsEventLog(const AnalyticsEventLog&) = delete;
    AnalyticsEventLog& operator=(const AnalyticsEventLog&) = delete;

    bool HasFile() const { return _file != nullptr; }
    const std::filesystem::path& FilePath() const { return _path; }

    void Append(const AnalyticsEvent& event);
    // Writes buffered lines and syncs them to disk.
    void Flush();
    // Flushes and closes the file; later appends stay in memory.
    void Close();

    // Lines kept in memory (without their newline).
    const std::vector<std::string>& MemoryLines() const { return _memory; }

    // The JSON text of one event, without the newline.
    static std::string ToLine(const AnalyticsEvent& event);
    // Parses one line; nullopt with `error` set when it is not an event.
    static std::optional<AnalyticsEvent> FromLine(std::string_view line, std::string& error);

    // The events of one file in order. Lines that are cut short or are not
    // events are skipped with a warning naming the file and the line; a file
    // that cannot be read, or is no regular file, gives nothing and a warning.
    static std::vector<AnalyticsEvent> ReadFile(const std::filesystem::path& file);
    // The rotated files of a log, oldest first, then the log itself: the
    // regular files among them. Anything else standing where one belongs (a
    // folder, a named pipe) is skipped with a warning naming it.
    static std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& file);
    // Every event of a log and its rotated files, oldest first.
    static std::vector<AnalyticsEvent> ReadAll(const std::filesystem::path& file);

    // "2025-03-01T09:30:12.345Z" and back (nullopt when malformed).
    static std::string FormatUtc(int64_t unixMs);
    static std::optional<int64_t> ParseUtc(std::string_view text);

private:
    bool OpenFile();
    void Rotate();

    std::filesystem::path _path;
    uint64_t _rotateBytes = ROTATE_BYTES;
    std::FILE* _file = nullptr;
    uint64_t _bytes = 0;
    std::vector<char> _buffer;  // stdio's buffer for the file
    std::vector<std::string> _memory;
};

}  // namespace engine
