/*
 * Checks what the notification service leaves pending in the scheduler, both for notifications
 * given in full and for typed ones whose texts come from a settings record. The fixture installs
 * an in-memory scheduler, points the resources at the project's content folder and starts an app
 * with one reminder record. Calls go in through the service, and the results are read back from
 * the scheduler.
 */
#include "services/notifications/LocalNotificationService.h"

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/platform/NotificationScheduler.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"

namespace services::notifications {
namespace {

using namespace std::chrono_literals;
using engine::NotificationScheduler;

class LocalNotificationServiceTest : public ::testing::Test {
protected:
    LocalNotificationServiceTest() {
        NotificationScheduler::Install(nullptr);  // a fresh in-memory scheduler
        // The resource root is shared by the whole process, so the old one is kept for the
        // destructor. The cache is cleared because it may hold assets loaded from the former root.
        _oldRoot = engine::Resources::Root();
        engine::Resources::SetRoot(std::filesystem::path(FABULA_SOURCE_DIR) / "content");
        engine::Resources::ClearCache();
        // Set before the app starts, so that the texts are English whatever the device's locale.
        engine::PlayerPrefs::SetString("Language", "English");
        _app.emplace(std::vector<std::shared_ptr<core::SettingsAsset>>{Reminders()});
    }
    ~LocalNotificationServiceTest() override {
        // The app goes first, while its scheduler and content root are still in place; as a member
        // it would otherwise be destroyed after this body.
        _app.reset();
        NotificationScheduler::Install(nullptr);
        engine::Resources::SetRoot(_oldRoot);
    }
    static std::shared_ptr<core::LocalNotificationSettings> Reminders() {
        auto settings = std::make_shared<core::LocalNotificationSettings>();
        // The two strings are text ids, from which the localized title and message are looked up.
        settings->localNotifications.push_back(
            {core::LocalNotificationType::None, "sorry", "ad_not_ready", engine::Color{1, 0.5f, 0, 1}});
        return settings;
    }
    ILocalNotificationService& Service() { return _app->Get<ILocalNotificationService>(); }
    std::vector<engine::PendingNotification> Pending() { return NotificationScheduler::Current().Pending(); }

    std::filesystem::path _oldRoot;
    testing::PrefsFolder _prefs;
    std::optional<testing::RunningApp> _app;
};

TEST_F(LocalNotificationServiceTest, SchedulingAnIdTwiceLeavesTheLaterOne) {
    Service().AddNotification(2, "a", "first", 10s, engine::Color{}, "");
    Service().AddNotification(2, "b", "second", 20s, engine::Color{}, "chime");  // the sound is not used
    auto pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].title, "b");
    EXPECT_EQ(pending[0].message, "second");
    // The clock runs on between scheduling and this check, hence the tolerance. The replaced
    // notification's 10 s would fall outside the accepted 15 to 25 s.
    EXPECT_NEAR(static_cast<double>(pending[0].dueUnixMs - NotificationScheduler::NowUnixMs()), 20'000.0, 5'000.0);
    EXPECT_EQ(pending[0].icon, NotificationScheduler::DEFAULT_ICON);
}

TEST_F(LocalNotificationServiceTest, CancelAllThenTwoNotificationsLeavesExactlyThose) {
    Service().AddNotification(9, "x", "y", 1s, engine::Color{}, "");
    Service().CancelAllLocalNotification();
    Service().AddNotification(1, "one", "", 1s, engine::Color{}, "");
    Service().AddNotification(2, "two", "", 1s, engine::Color{}, "");
    // No notification has the id 7; removing it leaves the others alone.
    Service().RemoveNotification(7);
    auto pending = Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].id, 1);
    EXPECT_EQ(pending[1].id, 2);
    Service().RemoveNotification(1);
    EXPECT_EQ(Pending().size(), 1u);
}

TEST_F(LocalNotificationServiceTest, ATypedNotificationUsesItsRecordWithLocalizedTexts) {
    Service().AddNotification(core::LocalNotificationType::None, 60s, "");
    auto pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    // A typed notification has an id too, 0 for None, and removing by the same type takes it out
    // again.
    EXPECT_EQ(pending[0].id, 0);
    EXPECT_EQ(pending[0].title, "Sorry");
    EXPECT_EQ(pending[0].message, "The video is not ready yet. Please try again in a moment.");
    EXPECT_EQ(pending[0].color.ToHex(), (engine::Color{1, 0.5f, 0, 1}.ToHex()));
    Service().RemoveNotification(core::LocalNotificationType::None);
    EXPECT_TRUE(Pending().empty());
}

}  // namespace
}  // namespace services::notifications
