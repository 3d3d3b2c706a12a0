#include "engine/platform/analytics/AnalyticsSdks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/platform/analytics/AnalyticsEventLog.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

class AnalyticsSdksTest : public ::testing::Test {
protected:
    ~AnalyticsSdksTest() override { AnalyticsSdks::Close(); }
    std::filesystem::path File(const char* name) const { return _dir.Path() / AnalyticsSdks::FOLDER / name; }
    testsupport::TempDirectory _dir;
};

TEST_F(AnalyticsSdksTest, TheDesktopStandInsWriteOneFileEachUnderTheDataFolderWithOneSession) {
    AnalyticsSdks::Open(_dir.Path());
    AnalyticsSdks::EventReporting().Activate();
    AnalyticsSdks::EventReporting().ReportEvent("level_start", {{"level_number", int64_t{1}}});
    AnalyticsSdks::EventReporting().SendEventsBuffer();
    AnalyticsSdks::ConversionEvents().LogEvent(IConversionEventSdk::LOGIN_EVENT);
    AnalyticsSdks::Attribution().InitSdk("k3yK3yk3yK3yk3yK3yk3yK", "1234567890");
    // Must come before StartSdk, which writes the one attribution record with the settings given
    // so far; InitSdk writes none.
    AnalyticsSdks::Attribution().SetMinTimeBetweenSessions(300);
    AnalyticsSdks::Attribution().StartSdk();

    auto reported = AnalyticsEventLog::ReadFile(File(AnalyticsSdks::EVENT_REPORTING_FILE));
    auto conversions = AnalyticsEventLog::ReadFile(File(AnalyticsSdks::CONVERSION_EVENTS_FILE));
    auto attribution = AnalyticsEventLog::ReadFile(File(AnalyticsSdks::ATTRIBUTION_FILE));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].name, "$activate");
    EXPECT_EQ(reported[1].name, "level_start");
    ASSERT_EQ(conversions.size(), 1u);
    EXPECT_EQ(conversions[0].name, "login");
    EXPECT_TRUE(conversions[0].parameters.empty());
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0].name, "$start");
    // The comparison covers order and type as well: two flags, then the interval as an integer.
    EXPECT_EQ(attribution[0].parameters,
              (AnalyticsParameters{
                  {"dev_key_present", true}, {"app_id_present", true}, {"min_time_between_sessions", int64_t{300}}}));
    EXPECT_EQ(reported[0].session.size(), 16u);
    // One session id goes into all three files, so records of the same run can be matched across
    // them.
    EXPECT_EQ(conversions[0].session, reported[0].session);
    EXPECT_EQ(attribution[0].session, reported[0].session);
}

TEST_F(AnalyticsSdksTest, TheAttributionRecordSaysWhetherAKeyWasGivenButNeverHoldsIt) {
    AnalyticsSdks::Open(_dir.Path());
    AnalyticsSdks::Attribution().InitSdk("", "1234567890");
    AnalyticsSdks::Attribution().StartSdk();
    // A second InitSdk replaces the values of the first, and the next StartSdk writes a new record
    // from them.
    AnalyticsSdks::Attribution().InitSdk("k3yK3yk3yK3yk3yK3yk3yK", "1234567890");
    AnalyticsSdks::Attribution().StartSdk();
    AnalyticsSdks::Close();
    auto records = AnalyticsEventLog::ReadFile(File(AnalyticsSdks::ATTRIBUTION_FILE));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].parameters[0], (std::pair<std::string, AnalyticsValue>{"dev_key_present", false}));
    EXPECT_EQ(records[1].parameters[0], (std::pair<std::string, AnalyticsValue>{"dev_key_present", true}));
    std::ifstream in(File(AnalyticsSdks::ATTRIBUTION_FILE));
    std::ostringstream text;
    text << in.rdbuf();
    // Searching for just the beginning of the key also finds a shortened copy of it.
    EXPECT_EQ(text.str().find("k3yK3y"), std::string::npos);
    EXPECT_EQ(text.str().find("1234567890"), std::string::npos);
}

TEST_F(AnalyticsSdksTest, ReportedEventsAreOnDiskAfterTheSendOperationAndAfterClose) {
    AnalyticsSdks::Open(_dir.Path());
    const auto file = File(AnalyticsSdks::EVENT_REPORTING_FILE);
    AnalyticsSdks::EventReporting().ReportEvent("rate_us", {{"rate_result", int64_t{5}}});
    AnalyticsSdks::EventReporting().SendEventsBuffer();
    EXPECT_EQ(AnalyticsEventLog::ReadFile(file).size(), 1u);
    // No send follows this event, so it is Close that has to bring it to disk.
    AnalyticsSdks::EventReporting().ReportEvent("video_ads_watch", {{"connection", false}});
    AnalyticsSdks::Close();
    EXPECT_EQ(AnalyticsEventLog::ReadFile(file).size(), 2u);
}

TEST_F(AnalyticsSdksTest, WithoutADataFolderTheStandInsKeepTheirLinesInMemory) {
    AnalyticsSdks::EventReporting().ReportEvent("tutorial", {{"step", "finish"}});
    const AnalyticsEventLog* log = AnalyticsSdks::EventReportingLog();
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->HasFile());
    ASSERT_EQ(log->MemoryLines().size(), 1u);
    // Matching a part of the line leaves out the time and the session, which the test can't know
    // beforehand.
    EXPECT_NE(log->MemoryLines()[0].find(R"("event":"tutorial","params":{"step":"finish"})"), std::string::npos);
}

}  // namespace
}  // namespace engine
