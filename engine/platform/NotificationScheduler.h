#pragma once
// Local notifications: reminders the system shows at a time, identified by
// an integer id. Scheduling an id replaces whatever is pending under it.
//
// The game reaches the scheduler in use through NotificationScheduler::Current().
// The launcher opens the desktop one in the data directory; before that (and
// in tests that install none) an in-memory scheduler is used, which keeps the
// notifications for the run only.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct PendingNotification {
    int32_t id = 0;
    // When it is due, in milliseconds since the Unix epoch (wall clock, so it
    // means the same after a restart).
    int64_t dueUnixMs = 0;
    std::string title;
    std::string message;
    Color color;                // the small icon's tint
    std::string icon = "bell";  // the small icon; the scheduler's default
};

class NotificationScheduler {
public:
    static constexpr const char* DEFAULT_ICON = "bell";

    virtual ~NotificationScheduler() = default;

    // Schedules id `delay` from now, replacing a pending notification with that id.
    virtual void Send(int32_t id, std::chrono::milliseconds delay, const std::string& title, const std::string& message,
                      const Color& color, const std::string& icon = DEFAULT_ICON) = 0;
    // Nothing happens for an id that is not pending.
    virtual void Cancel(int32_t id) = 0;
    virtual void CancelAll() = 0;
    // Pending notifications ordered by id.
    virtual std::vector<PendingNotification> Pending() const = 0;
    // Shows (and drops) the notifications that are due; how many were due.
    virtual int ShowDue() = 0;

    // The scheduler in use; an in-memory one when none was installed.
    static NotificationScheduler& Current();
    // Installs a scheduler (null: back to the in-memory one).
    static void Install(std::unique_ptr<NotificationScheduler> scheduler);
    // Installs the desktop scheduler kept in `directory` and shows what came
    // due while the game was not running.
    static void Open(const std::filesystem::path& directory);
    static void Close() { Install(nullptr); }

    static int64_t NowUnixMs();
};

}  // namespace engine
