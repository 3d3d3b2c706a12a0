/*
 * Holds the notification scheduler in use and supplies an in-memory one when the slot is empty.
 * Installing null therefore only clears the slot, and the next call of Current creates a fresh
 * scheduler with nothing pending. Open installs the desktop scheduler first, so that ShowDue then
 * runs on that one.
 */
#include "engine/platform/NotificationScheduler.h"

#include <algorithm>

#include "engine/platform/DesktopNotificationScheduler.h"
#include "engine/runtime/WallClock.h"

namespace engine {

namespace {

// Keeps the notifications for the run only: what tests and early code see.
class MemoryNotificationScheduler final : public NotificationScheduler {
public:
    void Send(int32_t id, std::chrono::milliseconds delay, const std::string& title, const std::string& message,
              const Color& color, const std::string& icon) override {
        // Removing the old entry first keeps ids unique, and the sorted insert below keeps their
        // order: with 2 and 7 pending, 5 goes between them.
        Cancel(id);
        PendingNotification added{id, NowUnixMs() + delay.count(), title, message, color, icon};
        auto at = std::lower_bound(_pending.begin(), _pending.end(), id,
                                   [](const PendingNotification& p, int32_t v) { return p.id < v; });
        _pending.insert(at, std::move(added));
    }
    void Cancel(int32_t id) override {
        std::erase_if(_pending, [id](const PendingNotification& p) { return p.id == id; });
    }
    void CancelAll() override { _pending.clear(); }
    std::vector<PendingNotification> Pending() const override { return _pending; }
    int ShowDue() override {
        int64_t now = NowUnixMs();
        // Nothing is displayed here; the number erased is the number due, and an entry due exactly
        // now is included.
        return static_cast<int>(
            std::erase_if(_pending, [now](const PendingNotification& p) { return p.dueUnixMs <= now; }));
    }

private:
    std::vector<PendingNotification> _pending;
};

std::unique_ptr<NotificationScheduler>& Installed() {
    static std::unique_ptr<NotificationScheduler> scheduler;
    return scheduler;
}

}  // namespace

NotificationScheduler& NotificationScheduler::Current() {
    auto& scheduler = Installed();
    if (!scheduler) scheduler = std::make_unique<MemoryNotificationScheduler>();
    return *scheduler;
}

void NotificationScheduler::Install(std::unique_ptr<NotificationScheduler> scheduler) {
    // The assignment destroys the previous scheduler, so a reference obtained from Current earlier
    // must not be used afterwards.
    Installed() = std::move(scheduler);
}

void NotificationScheduler::Open(const std::filesystem::path& directory) {
    Install(std::make_unique<DesktopNotificationScheduler>(directory));
    Current().ShowDue();
}

int64_t NotificationScheduler::NowUnixMs() {
    return WallClock::NowUnixMs();
}

}  // namespace engine
