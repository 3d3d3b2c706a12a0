#pragma once
// The desktop's scheduler: pending notifications are kept in
// "notifications.json" in the data directory (rewritten on every change, so
// they outlive the process), and due ones are shown through `notify-send`
// when it is on PATH, or written to the log otherwise. The command is started
// directly with its arguments as separate argv entries and never through a
// shell, because titles and messages are data.
//
// A file that cannot be read is logged as an error and set aside as
// "notifications.json.corrupt", and the scheduler starts empty.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/NotificationScheduler.h"

namespace engine {

class DesktopNotificationScheduler final : public NotificationScheduler {
public:
    static constexpr const char* FILE_NAME = "notifications.json";
    static constexpr const char* COMMAND = "notify-send";

    using NowFunction = std::function<int64_t()>;
    // Shows one notification; false when it could not be shown.
    using ShowFunction = std::function<bool(const PendingNotification&)>;

    // `now` and `show` default to the wall clock and ShowWithCommand.
    explicit DesktopNotificationScheduler(std::filesystem::path directory, NowFunction now = {},
                                          ShowFunction show = {});

    void Send(int32_t id, std::chrono::milliseconds delay, const std::string& title, const std::string& message,
              const Color& color, const std::string& icon = DEFAULT_ICON) override;
    void Cancel(int32_t id) override;
    void CancelAll() override;
    std::vector<PendingNotification> Pending() const override { return _pending; }
    int ShowDue() override;

    const std::filesystem::path& FilePath() const { return _file; }

    // Runs notify-send (found on PATH) with the title and message; without it,
    // logs the notification. False when nothing could be shown.
    static bool ShowWithCommand(const PendingNotification& notification);
    // The argument list given to the command (argv[0] included).
    static std::vector<std::string> CommandArguments(const PendingNotification& notification);

private:
    void Load();
    void Store() const;

    std::filesystem::path _file;
    NowFunction _now;
    ShowFunction _show;
    std::vector<PendingNotification> _pending;  // ordered by id
};

}  // namespace engine
