/*
 * Checks the event log that stores one JSON object per line: the line format, writing to disk,
 * reading back, rotation and the fallback to memory. Most tests append samples, bring them to disk
 * by flushing, closing or destroying the log, and then read the file with the static readers.
 * Damaged lines must cost only themselves and leave a warning with their line number, which the
 * captured engine log is searched for.
 */
#include "engine/platform/analytics/AnalyticsEventLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

// The number changes the time, the stage and the flag, so samples with different numbers compare
// unequal and a lost or swapped event shows up.
AnalyticsEvent Sample(int n) {
    return {1700000000000 + n,
            "5eed5eed5eed5eed",
            "stage_start",
            {{"level_name", "Level0001"}, {"stage_number", int64_t{n}}, {"connection", n % 2 == 0}}};
}

class AnalyticsEventLogTest : public ::testing::Test {
protected:
    testsupport::TempDirectory _dir;
    // Declared after _dir, whose path it needs. The "analytics" folder isn't created here, so the
    // log has to make it when it opens the file.
    std::filesystem::path _file = _dir.Path() / "analytics" / "service.jsonl";
    ScopedLogCapture _log;
};

TEST_F(AnalyticsEventLogTest, ALineKeepsTheParametersInOrderWithTheirJsonTypes) {
    // The names are not in alphabetical order, so a writer that sorts them would fail, and the
    // last value needs its quotes escaped.
    AnalyticsEvent event{0,
                         "abc",
                         "video_ads_watch",
                         {{"placement", "after_level"}, {"count", int64_t{-3}}, {"connection", true}, {"a", "\"q\""}}};
    EXPECT_EQ(AnalyticsEventLog::ToLine(event),
              R"({"time":"1970-01-01T00:00:00.000Z","session":"abc","event":"video_ads_watch",)"
              R"("params":{"placement":"after_level","count":-3,"connection":true,"a":"\"q\""}})");
    std::string error;
    auto back = AnalyticsEventLog::FromLine(AnalyticsEventLog::ToLine(event), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, event);
}

TEST_F(AnalyticsEventLogTest, FlushedEventsAreOnDiskWhileTheLogStaysOpen) {
    AnalyticsEventLog log(_file);
    ASSERT_TRUE(log.HasFile());
    log.Append(Sample(1));
    log.Append(Sample(2));
    log.Flush();
    EXPECT_EQ(AnalyticsEventLog::ReadFile(_file), (std::vector<AnalyticsEvent>{Sample(1), Sample(2)}));
    log.Append(Sample(3));
    // The third event is appended without a flush, so closing has to write it out.
    log.Close();
    EXPECT_EQ(AnalyticsEventLog::ReadFile(_file).size(), 3u);
}

TEST_F(AnalyticsEventLogTest, ALineCutShortByAKillIsSkippedWithAWarningAndTheNextRunAppendsAfterIt) {
    std::filesystem::create_directories(_file.parent_path());
    const std::string whole = AnalyticsEventLog::ToLine(Sample(1));
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read. Half a line without a line end is what a killed process leaves.
    std::ofstream(_file, std::ios::binary) << whole << "\n" << whole.substr(0, whole.size() / 2);

    EXPECT_EQ(AnalyticsEventLog::ReadFile(_file), std::vector<AnalyticsEvent>{Sample(1)});
    EXPECT_TRUE(_log->Contains(LogLevel::Warning, _file.string() + ": line 2 is cut short")) << _log->Messages()[0];

    {
        // The log must end the broken line before it appends; otherwise the new event would be
        // joined to it and lost as well. The scope closes the log before the file is read again.
        AnalyticsEventLog log(_file);
        log.Append(Sample(2));
    }
    _log->Clear();
    EXPECT_EQ(AnalyticsEventLog::ReadFile(_file), (std::vector<AnalyticsEvent>{Sample(1), Sample(2)}));
    EXPECT_TRUE(_log->Contains(LogLevel::Warning, _file.string() + ": line 2 is not an event"));
}

TEST_F(AnalyticsEventLogTest, LinesThatAreNotEventsAreSkippedOneByOne) {
    // Each line breaks a different rule: not JSON, not an object, no params, an unreadable time, a
    // number that isn't whole, and null as a value.
    const char* bad[] = {
        "not json",
        "[1,2]",
        R"({"time":"1970-01-01T00:00:00.000Z","session":"s","event":"e"})",
        R"({"time":"yesterday","session":"s","event":"e","params":{}})",
        R"({"time":"1970-01-01T00:00:00.000Z","session":"s","event":"e","params":{"x":1.5}})",
        R"({"time":"1970-01-01T00:00:00.000Z","session":"s","event":"e","params":{"x":null}})",
    };
    std::filesystem::create_directories(_file.parent_path());
    {
        std::ofstream out(_file, std::ios::binary);
        for (const char* line : bad) out << line << "\n" << AnalyticsEventLog::ToLine(Sample(1)) << "\n";
    }
    EXPECT_EQ(AnalyticsEventLog::ReadFile(_file).size(), std::size(bad));
    EXPECT_EQ(_log->Count(LogLevel::Warning), std::size(bad));
    for (size_t i = 0; i < std::size(bad); ++i)
        EXPECT_TRUE(_log->Contains(_file.string() + ": line " + std::to_string(2 * i + 1) + " is not an event")) << i;
}

TEST_F(AnalyticsEventLogTest, AFileThatWouldPassTheRotationSizeIsSetAsideAndReadBackInOrder) {
    // "false" is one byte longer than "true", so even and odd samples differ in length; the longer
    // counts, plus 1 for the line end.
    const uint64_t lineBytes =
        std::max(AnalyticsEventLog::ToLine(Sample(0)).size(), AnalyticsEventLog::ToLine(Sample(1)).size()) + 1;
    const uint64_t limit = lineBytes * 3;  // three lines a file
    {
        AnalyticsEventLog log(_file, limit);
        for (int i = 0; i < 7; ++i) log.Append(Sample(i));
    }
    {
        // A later run goes on numbering after the files already there.
        AnalyticsEventLog log(_file, limit);
        // Samples 0 to 2 and 3 to 5 fill two files and 6 is left in the open one. This run adds 7
        // and 8 to it, then sets it aside as number 3 to make room for 9.
        for (int i = 7; i < 10; ++i) log.Append(Sample(i));
    }
    auto files = AnalyticsEventLog::FilesOf(_file);
    std::vector<std::string> names;
    for (const auto& f : files) {
        names.push_back(f.filename().string());
        EXPECT_LE(std::filesystem::file_size(f), limit) << f;
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"service.1.jsonl", "service.2.jsonl", "service.3.jsonl", "service.jsonl"}));
    // Files are read from the lowest number up with the unnumbered one last, which gives the order
    // of writing.
    auto events = AnalyticsEventLog::ReadAll(_file);
    ASSERT_EQ(events.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(events[i], Sample(i));
}

TEST_F(AnalyticsEventLogTest, WithoutAFileTheLinesStayInMemory) {
    AnalyticsEventLog log;
    log.Append(Sample(4));
    log.Flush();
    EXPECT_FALSE(log.HasFile());
    EXPECT_EQ(log.MemoryLines(), std::vector<std::string>{AnalyticsEventLog::ToLine(Sample(4))});
}

TEST_F(AnalyticsEventLogTest, AFolderThatCannotBeWrittenKeepsTheEventsInMemoryWithAnError) {
    // A plain file in the place of the folder makes creating it fail whatever rights the user has,
    // which permission bits would not do for root.
    std::ofstream(_dir.Path() / "blocker") << "a file where a folder should be";
    AnalyticsEventLog log(_dir.Path() / "blocker" / "service.jsonl");
    log.Append(Sample(1));
    EXPECT_FALSE(log.HasFile());
    EXPECT_EQ(log.MemoryLines().size(), 1u);
    EXPECT_TRUE(_log->Contains(LogLevel::Error, "cannot write"));
}

TEST_F(AnalyticsEventLogTest, UtcTimesWithMillisecondsReadBack) {
    struct Case {
        int64_t unixMs;
        const char* text;
    };
    // The dates lie on and just after a leap day, 2000 being a century year that has one, and .999
    // must not round up to the next second.
    for (Case c : {Case{0, "1970-01-01T00:00:00.000Z"}, Case{1709285412345, "2024-03-01T09:30:12.345Z"},
                   Case{951782400999, "2000-02-29T00:00:00.999Z"}}) {
        EXPECT_EQ(AnalyticsEventLog::FormatUtc(c.unixMs), c.text);
        EXPECT_EQ(AnalyticsEventLog::ParseUtc(c.text), c.unixMs);
    }
    // No milliseconds, a space in place of the T, and an ending other than Z.
    for (const char* bad : {"2024-03-01T09:30:12Z", "2024-03-01 09:30:12.345Z", "2024-03-01T09:30:12.345+"})
        EXPECT_FALSE(AnalyticsEventLog::ParseUtc(bad)) << bad;
}

}  // namespace
}  // namespace engine
