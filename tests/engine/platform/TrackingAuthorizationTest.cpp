/*
 * Checks that the tracking question is answered Authorized synchronously, inside Request, and that
 * Status agrees. An empty callback must be accepted too.
 */
#include "engine/platform/TrackingAuthorization.h"

#include <gtest/gtest.h>

#include <optional>

namespace engine {
namespace {

TEST(TrackingAuthorization, AnswersAuthorizedBeforeRequestReturns) {
    std::optional<TrackingStatus> answer;
    // Counted separately, since the stored answer alone would not reveal a callback that ran
    // twice.
    int answers = 0;
    TrackingAuthorization::Request([&](TrackingStatus status) {
        answer = status;
        ++answers;
    });
    EXPECT_EQ(answer, TrackingStatus::Authorized);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(TrackingAuthorization::Status(), TrackingStatus::Authorized);
    EXPECT_EQ(TrackingStatusName(*answer), "Authorized");
}

TEST(TrackingAuthorization, ANullCallbackIsIgnored) {
    EXPECT_NO_FATAL_FAILURE(TrackingAuthorization::Request({}));
    EXPECT_EQ(TrackingAuthorization::Status(), TrackingStatus::Authorized);
}

}  // namespace
}  // namespace engine
