/*
 * Builds a small set of analytics events by hand and checks the report made from it at two levels.
 * The first tests pass events, or bare times, straight to the report types and compare counts,
 * rates and medians. The fixture tests write the same events to a log file in a temp folder, run
 * the whole command with string arguments, and check its exit code, its text and error streams,
 * and the HTML page. The charts in that page are cut out and parsed as XML, so their bar values
 * can be compared with the same hand-counted figures.
 */
#include "tools/fabula-analytics/AnalyticsReport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/analytics/AnalyticsEventLog.h"
#include "engine/platform/analytics/AnalyticsSdks.h"
#include "tests/support/TempDirectory.h"

namespace tools {
namespace {

using engine::AnalyticsEvent;
using engine::AnalyticsParameters;

// The timestamp is the same for every event, so no result in these tests can hinge on when an
// event happened; only session, name, parameters and position in the list differ.
AnalyticsEvent Event(const std::string& session, const std::string& name, AnalyticsParameters parameters) {
    return {1700000000000, session, name, std::move(parameters)};
}

// A finished level in session "s1". Only the level, its number, the result and the time vary,
// since those feed the rows being checked; the remaining parameters are fixed filler that makes
// the record complete.
AnalyticsEvent LevelFinish(const std::string& level, int64_t number, const char* result, int64_t time) {
    return Event("s1", "level_finish",
                 {{"level_diff", "normal"},
                  {"time", time},
                  {"result", result},
                  {"mistakes", int64_t{0}},
                  {"level_name", level},
                  {"level_number", number},
                  {"start_type", "new_game"},
                  {"hint", int64_t{0}},
                  {"level_count", int64_t{1}}});
}

// An answered stage of Level0001, in session "s2" so that the sample spans two sessions. `isFirst`
// is 1 for a first try and 0 for a repeat: both count as answers, but only first tries enter the
// first-try win rate.
AnalyticsEvent StageFinish(int64_t stage, const char* result, int64_t isFirst) {
    return Event("s2", "stage_finish",
                 {{"level_diff", "normal"},
                  {"time", int64_t{4}},
                  {"result", result},
                  {"is_first", isFirst},
                  {"mistakes", int64_t{0}},
                  {"level_name", "Level0001"},
                  {"level_number", int64_t{1}},
                  {"stage_number", stage},
                  {"start_type", "new_game"},
                  {"hint", int64_t{0}},
                  {"level_count", int64_t{1}}});
}

// One ad event. The event name and `result` together pick the column it is counted in:
// "video_ads_available" with "success" or "not_available" gives two different columns, and
// "video_ads_watch" splits into watched and clicked.
AnalyticsEvent Ad(const char* name, const char* placement, const char* type, const char* result) {
    return Event("s2", name, {{"placement", placement}, {"ad_type", type}, {"result", result}, {"connection", true}});
}

// Two levels (Level0002 listed first in the log), three stages, two placements, and an SDK record.
std::vector<AnalyticsEvent> Sample() {
    // 21 records, of which 20 are expected in the report because "$activate" is left out. The
    // expected numbers in the tests below are counted by hand from this list, so adding or
    // removing a record means updating the totals, the tables, the bar values and the line number
    // of the cut-short line.
    return {
        Event("s1", "$activate", {}),
        Event("s1", "level_start", {{"level_name", "Level0002"}, {"level_number", int64_t{2}}}),
        LevelFinish("Level0002", 2, "lose", 30),
        Event("s1", "level_start", {{"level_name", "Level0001"}, {"level_number", int64_t{1}}}),
        Event("s1", "level_start", {{"level_name", "Level0001"}, {"level_number", int64_t{1}}}),
        Event("s1", "level_start", {{"level_name", "Level0001"}, {"level_number", int64_t{1}}}),
        LevelFinish("Level0001", 1, "win", 40),
        LevelFinish("Level0001", 1, "win", 10),
        LevelFinish("Level0001", 1, "lose", 25),
        StageFinish(1, "win", 1),
        StageFinish(1, "win", 0),
        StageFinish(2, "lose", 1),
        StageFinish(2, "win", 1),
        StageFinish(3, "win", 0),
        Ad("video_ads_available", "after_level", "interstitial", "success"),
        Ad("video_ads_available", "after_level", "interstitial", "not_available"),
        Ad("video_ads_started", "after_level", "interstitial", "start"),
        Ad("video_ads_watch", "after_level", "interstitial", "clicked"),
        Ad("video_ads_available", "add_coins_after_level", "rewarded", "success"),
        Ad("video_ads_started", "add_coins_after_level", "rewarded", "start"),
        Ad("video_ads_watch", "add_coins_after_level", "rewarded", "watched"),
    };
}

TEST(AnalyticsReportTest, LevelsStagesAndPlacementsAreCountedFromTheEvents) {
    // No file is involved here: the events go directly into the report, so a failure points at the
    // counting and not at reading the log.
    AnalyticsReport report = AnalyticsReport::FromEvents(Sample());
    EXPECT_EQ(report.events, 20u);
    EXPECT_EQ(report.sessions, 2u);
    ASSERT_EQ(report.levels.size(), 2u);
    const LevelRow& first = report.levels[0];
    EXPECT_EQ(first.levelName, "Level0001");
    // Three starts and three finishes, two won and one lost, give a win rate of 2/3. The times 40,
    // 10 and 25 sort to 10, 25, 40, so the median is 25.
    EXPECT_EQ(std::tie(first.starts, first.wins, first.losses), std::make_tuple(3, 2, 1));
    EXPECT_DOUBLE_EQ(first.WinRate(), 2.0 / 3);
    EXPECT_DOUBLE_EQ(first.MedianTime(), 25);
    // Level0002 comes second although its events were logged first, so rows are not in log order.
    // Its single finish was lost, hence 0 and not a "no data" value.
    EXPECT_EQ(report.levels[1].levelName, "Level0002");
    EXPECT_DOUBLE_EQ(report.levels[1].WinRate(), 0);

    ASSERT_EQ(report.stages.size(), 3u);
    // Stage 1 was answered twice and won twice, but just one of those was a first try, so the rate
    // is 1 of 1.
    EXPECT_EQ(report.stages[0].answers, 2);
    EXPECT_DOUBLE_EQ(report.stages[0].FirstTryWinRate(), 1);
    // Both answers to stage 2 are first tries, one lost and one won: 1 of 2.
    EXPECT_DOUBLE_EQ(report.stages[1].FirstTryWinRate(), 0.5);
    EXPECT_LT(report.stages[2].FirstTryWinRate(), 0);  // no first try recorded

    ASSERT_EQ(report.placements.size(), 2u);
    // "add_coins_after_level" precedes "after_level" here, the reverse of their order in the
    // sample.
    const PlacementRow& coins = report.placements[0];
    EXPECT_EQ(coins.placement, "add_coins_after_level");
    EXPECT_EQ(std::tie(coins.available, coins.notAvailable, coins.started, coins.watched, coins.clicked),
              std::make_tuple(1, 0, 1, 1, 0));
    const PlacementRow& after = report.placements[1];
    // One ad was available and one was not; the one that started ended in a click, which is not
    // counted as watched as well.
    EXPECT_EQ(std::tie(after.available, after.notAvailable, after.started, after.watched, after.clicked),
              std::make_tuple(1, 1, 1, 0, 1));
}

TEST(AnalyticsReportTest, MedianTimesOfEvenAndOddCounts) {
    struct Case {
        std::vector<int64_t> times;
        double median;
    };
    // 2^62 and 2^62 + 2^61: their sum is beyond int64_t, their median 2^62 + 2^60 is not.
    const Case large{{int64_t{1} << 62, (int64_t{1} << 62) + (int64_t{1} << 61)}, 5764607523034234880.0};
    // No times give -1, a value no real median of times has. {9, 1, 4} is unsorted on purpose: the
    // middle by position would be 1, by value it is 4. With four times the two middle ones are
    // averaged, (25 + 30) / 2 = 27.5.
    for (const Case& c : {Case{{}, -1}, Case{{7}, 7}, Case{{9, 1, 4}, 4}, Case{{10, 40, 25, 30}, 27.5}, large}) {
        LevelRow row;
        row.times = c.times;
        EXPECT_DOUBLE_EQ(row.MedianTime(), c.median);
    }
}

// Parses one <svg> element as XML; null (and a failure) when it does not parse.
xmlDocPtr ParseSvg(const std::string& svg) {
    // The caller owns the returned document and must release it with xmlFreeDoc. The flags forbid
    // network access and silence libxml's own messages, so a broken chart is reported once, by the
    // check below, together with its text.
    xmlDocPtr doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "chart.svg", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(doc, nullptr) << svg;
    return doc;
}

// The data-count of every bar of a kind, in document order.
std::vector<int> BarCounts(xmlNodePtr node, const std::string& kind) {
    // Walks a node and its following siblings, descending into each one's children before moving
    // on, which yields document order. A null node gives an empty list and ends the recursion.
    std::vector<int> counts;
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST "rect")) {
            xmlChar* cls = xmlGetProp(node, BAD_CAST "class");
            xmlChar* count = xmlGetProp(node, BAD_CAST "data-count");
            // The class must match exactly, as in "bar wins", so a rect with any further class is
            // not counted. xmlGetProp returns null for an absent attribute, and otherwise a copy
            // that has to be freed.
            if (cls && count && std::string(reinterpret_cast<char*>(cls)) == "bar " + kind)
                counts.push_back(std::stoi(reinterpret_cast<char*>(count)));
            xmlFree(cls);
            xmlFree(count);
        }
        auto inner = BarCounts(node->children, kind);
        counts.insert(counts.end(), inner.begin(), inner.end());
    }
    return counts;
}

class AnalyticsCommandTest : public ::testing::Test {
protected:
    // Puts the log where the command looks for it under the data folder. `tail` is added raw after
    // the events, which lets a test leave an unfinished last line.
    void WriteLog(const std::vector<AnalyticsEvent>& events, const std::string& tail = "") {
        const auto file = _data.Path() / engine::AnalyticsSdks::FOLDER / engine::AnalyticsSdks::EVENT_REPORTING_FILE;
        {
            // The inner scope ends the log object before a second stream opens the same file to
            // append the tail.
            engine::AnalyticsEventLog log(file);
            for (const auto& e : events) log.Append(e);
        }
        std::ofstream(file, std::ios::app) << tail;
    }
    // Both streams are emptied first, so a test that runs the command several times sees the
    // output of the latest run alone.
    int Run(const std::vector<std::string>& args) {
        _out.str("");
        _err.str("");
        return RunAnalyticsCommand(args, _out, _err);
    }
    testsupport::TempDirectory _data;
    std::ostringstream _out, _err;
};

TEST_F(AnalyticsCommandTest, PrintsTheTablesAndSkipsACutShortLastLine) {
    WriteLog(Sample(), R"({"time":"2024-01-01T00:00:00.000Z","sess)");
    engine::ScopedLogCapture log;
    ASSERT_EQ(Run({"--data", _data.Path().string()}), ANALYTICS_EXIT_OK) << _err.str();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "appmetrica.jsonl: line 22 is cut short"));
    const std::string text = _out.str();
    // rfind with position 0 can match only at the start, so this checks that the text begins with
    // the summary.
    EXPECT_EQ(text.rfind("20 events from 2 sessions\n", 0), 0u) << text;
    // Compared with its padding, so a change of column widths or number format fails here too.
    EXPECT_NE(text.find("level      number  starts  wins  losses  win rate  median time\n"
                        "Level0001       1       3     2       1     66.7%         25 s\n"
                        "Level0002       2       1     0       1      0.0%         30 s\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Level0001      1        2              100.0%\n"
                        "Level0001      2        2               50.0%\n"),
              std::string::npos)
        << text;
    // A stage without a first try shows "-", the printed form of the negative rate, and not 0.0%.
    EXPECT_NE(text.find("Level0001      3        1                   -\n"), std::string::npos) << text;
    EXPECT_NE(text.find("after_level            interstitial          1              1        1        0        1\n"),
              std::string::npos)
        << text;
}

TEST_F(AnalyticsCommandTest, ThePageHoldsThreeChartsThatParseAsSvgAndShowTheCounts) {
    WriteLog(Sample());
    const auto page = _data.Path() / "report.html";
    ASSERT_EQ(Run({"--data", _data.Path().string(), "--html", page.string()}), ANALYTICS_EXIT_OK) << _err.str();
    std::ifstream in(page);
    std::stringstream html;
    html << in.rdbuf();
    const std::string text = html.str();
    EXPECT_EQ(text.find("<script"), std::string::npos);  // self-contained, nothing to run or fetch
    EXPECT_EQ(text.find("src="), std::string::npos);

    std::vector<std::string> ids;
    for (size_t at = text.find("<svg"); at != std::string::npos; at = text.find("<svg", at + 1)) {
        // The 6 is the length of "</svg>", so the piece includes its closing tag and can be parsed
        // as a document of its own.
        const std::string svg = text.substr(at, text.find("</svg>", at) + 6 - at);
        xmlDocPtr doc = ParseSvg(svg);
        if (!doc) continue;
        xmlNodePtr root = xmlDocGetRootElement(doc);
        EXPECT_TRUE(xmlStrEqual(root->name, BAD_CAST "svg"));
        xmlChar* id = xmlGetProp(root, BAD_CAST "id");
        ids.emplace_back(reinterpret_cast<char*>(id));
        xmlFree(id);
        if (ids.back() == "wins-losses") {
            // One bar per level, in row order: Level0001 with 2 wins and 1 loss, Level0002 with 0
            // and 1.
            EXPECT_EQ(BarCounts(root, "wins"), (std::vector<int>{2, 0}));
            EXPECT_EQ(BarCounts(root, "losses"), (std::vector<int>{1, 1}));
        } else if (ids.back() == "stage-funnel") {
            EXPECT_EQ(BarCounts(root, "answers"), (std::vector<int>{2, 2, 1}));
        } else if (ids.back() == "ad-outcomes") {
            // Five bars for each placement, in the column order available, not available, started,
            // watched, clicked: 1, 0, 1, 1, 0 for the first and 1, 1, 1, 0, 1 for the second. Zero
            // counts still have a bar.
            EXPECT_EQ(BarCounts(root, "outcome"), (std::vector<int>{1, 0, 1, 1, 0, 1, 1, 1, 0, 1}));
        }
        xmlFreeDoc(doc);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"wins-losses", "stage-funnel", "ad-outcomes"}));
}

TEST_F(AnalyticsCommandTest, BadArgumentsAndAMissingLogAreRefused) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const std::string data = _data.Path().string();
    // A trailing "--data" with no value is reported as an unexpected argument. The last case has
    // correct arguments but no log was written, so it fails with a different exit code than the
    // usage errors.
    const Case cases[] = {
        {{}, ANALYTICS_EXIT_USAGE, "--data DIR is required"},
        {{"--data"}, ANALYTICS_EXIT_USAGE, "unexpected argument '--data'"},
        {{"--data", data, "--colour"}, ANALYTICS_EXIT_USAGE, "unexpected argument '--colour'"},
        {{"--data", data}, ANALYTICS_EXIT_FAILED, "appmetrica.jsonl: no event log"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), c.code) << c.message;
        EXPECT_NE(_err.str().find(c.message), std::string::npos) << _err.str();
    }
}

TEST_F(AnalyticsCommandTest, AMedianOfLargeTimesIsPrintedWhole) {
    WriteLog({LevelFinish("Level0001", 1, "win", int64_t{1} << 62),
              LevelFinish("Level0001", 1, "win", (int64_t{1} << 62) + (int64_t{1} << 61))});
    ASSERT_EQ(Run({"--data", _data.Path().string()}), ANALYTICS_EXIT_OK) << _err.str();
    // The expected number is 2^62 + 2^60, which a double holds exactly; it must appear with all
    // its digits, neither rounded nor in exponent form.
    EXPECT_NE(_out.str().find("100.0%  5764607523034234880 s\n"), std::string::npos) << _out.str();
}

// Only regular files are read: whatever else stands where a log file belongs is named and skipped, and a named
// pipe there never makes the tool wait for a writer.
TEST_F(AnalyticsCommandTest, WhatIsNoRegularFileIsNamedAndSkipped) {
    struct Case {
        const char* name;  // what stands at `path`, beside or instead of the log
        const char* path;
        bool log;  // a real log beside it
        int code;
        const char* warning;
    };
    const Case cases[] = {
        {"folder", "appmetrica.jsonl", false, ANALYTICS_EXIT_FAILED,
         "appmetrica.jsonl: a folder, not an event log; skipped"},
        {"pipe", "appmetrica.jsonl", false, ANALYTICS_EXIT_FAILED,
         "appmetrica.jsonl: a named pipe, not an event log; skipped"},
        {"pipe", "appmetrica.1.jsonl", true, ANALYTICS_EXIT_OK,
         "appmetrica.1.jsonl: a named pipe, not an event log; skipped"},
        {"folder", "appmetrica.2.jsonl", true, ANALYTICS_EXIT_OK,
         "appmetrica.2.jsonl: a folder, not an event log; skipped"},
    };
    for (const Case& c : cases) {
        const auto folder = _data.Path() / engine::AnalyticsSdks::FOLDER;
        // Clears what the previous case left, so each case has just its own obstacle. Without a
        // log nothing else creates the folder, which is why it is made explicitly below.
        std::filesystem::remove_all(folder);
        if (c.log) WriteLog(Sample());
        std::filesystem::create_directories(folder);
        if (std::string(c.name) == "folder")
            std::filesystem::create_directory(folder / c.path);
        else
            ASSERT_EQ(::mkfifo((folder / c.path).c_str(), 0600), 0) << c.path;
        engine::ScopedLogCapture log;
        EXPECT_EQ(Run({"--data", _data.Path().string()}), c.code) << c.name << " " << c.path << "\n" << _err.str();
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, c.warning)) << c.name << " " << c.path;
        // With a real log beside the obstacle, the report must be complete; without one, the
        // skipped entry counts as no log at all.
        if (c.log) {
            EXPECT_EQ(_out.str().rfind("20 events from 2 sessions\n", 0), 0u) << _out.str();
        } else {
            EXPECT_NE(_err.str().find("appmetrica.jsonl: no event log"), std::string::npos) << _err.str();
        }
    }
}

TEST_F(AnalyticsCommandTest, AnEmptyLogStillGivesAPageThatParses) {
    WriteLog({});
    const auto page = _data.Path() / "empty.html";
    ASSERT_EQ(Run({"--data", _data.Path().string(), "--html", page.string()}), ANALYTICS_EXIT_OK) << _err.str();
    EXPECT_EQ(_out.str().rfind("0 events from 0 sessions\n", 0), 0u);
    std::ifstream in(page);
    std::stringstream html;
    html << in.rdbuf();
    const std::string text = html.str();
    size_t charts = 0;
    // Each chart is counted whether or not it parses; ParseSvg records the failure itself. All
    // three must be present even when there are no rows to draw.
    for (size_t at = text.find("<svg"); at != std::string::npos; at = text.find("<svg", at + 1), ++charts)
        if (xmlDocPtr doc = ParseSvg(text.substr(at, text.find("</svg>", at) + 6 - at))) xmlFreeDoc(doc);
    EXPECT_EQ(charts, 3u);
}

}  // namespace
}  // namespace tools
