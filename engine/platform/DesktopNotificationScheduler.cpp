/*
 * Keeps a list of pending notifications in memory, sorted by id, and mirrors it to a JSON file so
 * that a schedule outlives the process. Construction loads the file; sending, cancelling and
 * delivering change the list and then rewrite the whole file. Nothing here runs on a timer: a
 * notification comes out when ShowDue is called at or after its due time. Delivery goes through a
 * replaceable show function, which by default runs a command found on PATH.
 */
#include "engine/platform/DesktopNotificationScheduler.h"

#include "engine/platform/ExternalCommand.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/DataDirectory.h"
#include "engine/base/Log.h"

extern char** environ;

namespace engine {

namespace {

// The colour is stored as two hex digits a channel, so a reloaded one is rounded to 8-bit steps.
nlohmann::json ToJson(const PendingNotification& n) {
    return {{"id", n.id},           {"due", n.dueUnixMs},           {"title", n.title},
            {"message", n.message}, {"color", n.color.ToHex(true)}, {"icon", n.icon}};
}

// Throws nlohmann::json exceptions on a malformed entry; Load reports them.
PendingNotification FromJson(const nlohmann::json& j) {
    PendingNotification n;
    // The id and due time are required, since at() throws without them; the fields below fall back
    // to defaults when absent.
    n.id = j.at("id").get<int32_t>();
    n.dueUnixMs = j.at("due").get<int64_t>();
    n.title = j.value("title", "");
    n.message = j.value("message", "");
    // A missing colour and an unreadable one both end up opaque white.
    n.color = Color::FromHex(j.value("color", "#FFFFFFFF")).value_or(Color{});
    n.icon = j.value("icon", NotificationScheduler::DEFAULT_ICON);
    return n;
}

}  // namespace

DesktopNotificationScheduler::DesktopNotificationScheduler(std::filesystem::path directory, NowFunction now,
                                                           ShowFunction show)
    : _file(std::move(directory) / FILE_NAME),
      _now(now ? std::move(now) : NowFunction(&NotificationScheduler::NowUnixMs)),
      _show(show ? std::move(show) : ShowFunction(&DesktopNotificationScheduler::ShowWithCommand)) {
    Load();
}

void DesktopNotificationScheduler::Send(int32_t id, std::chrono::milliseconds delay, const std::string& title,
                                        const std::string& message, const Color& color, const std::string& icon) {
    // Sending an id again replaces its earlier notification. With ids 2, 5, 9 pending, sending 5
    // first leaves 2, 9, then inserts before 9.
    std::erase_if(_pending, [id](const PendingNotification& p) { return p.id == id; });
    // Due times are absolute wall-clock milliseconds, so they still hold after a restart: now 1000
    // plus delay 500 is stored as 1500.
    PendingNotification added{id, _now() + delay.count(), title, message, color, icon};
    auto at = std::lower_bound(_pending.begin(), _pending.end(), id,
                               [](const PendingNotification& p, int32_t v) { return p.id < v; });
    _pending.insert(at, std::move(added));
    Store();
}

void DesktopNotificationScheduler::Cancel(int32_t id) {
    // An unknown id leaves the file untouched.
    if (std::erase_if(_pending, [id](const PendingNotification& p) { return p.id == id; }) > 0) Store();
}

void DesktopNotificationScheduler::CancelAll() {
    _pending.clear();
    Store();
}

int DesktopNotificationScheduler::ShowDue() {
    int64_t now = _now();
    std::vector<PendingNotification> due;
    // The predicate also copies what it removes; a due time equal to now counts as due.
    std::erase_if(_pending, [&](const PendingNotification& p) {
        if (p.dueUnixMs > now) return false;
        due.push_back(p);
        return true;
    });
    if (due.empty()) return 0;
    // Dropped before showing: a notification is shown at most once, even if showing fails.
    Store();
    // The list was in id order, so equal due times stay in id order: ids 1, 2, 3 due at 300, 100,
    // 100 are shown as 2, 3, 1.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.dueUnixMs < b.dueUnixMs; });
    for (const PendingNotification& notification : due) _show(notification);
    // Counts the notifications handed to the show function, whatever it returned.
    return static_cast<int>(due.size());
}

void DesktopNotificationScheduler::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) return;
    std::ifstream in(_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        nlohmann::json root = nlohmann::json::parse(text.str());
        // One malformed entry rejects the whole file; entries already read are cleared below.
        for (const nlohmann::json& entry : root.at("notifications")) _pending.push_back(FromJson(entry));
        // Send's binary search relies on id order, which the file need not have.
        std::sort(_pending.begin(), _pending.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    } catch (const std::exception& e) {
        _pending.clear();
        std::filesystem::path aside = _file;
        aside += ".corrupt";
        std::filesystem::rename(_file, aside, ec);
        Log::Error("Notification file {0} cannot be read ({1}); moved aside to {2}, starting with no notifications",
                   _file.string(), e.what(), aside.string());
    }
}

void DesktopNotificationScheduler::Store() const {
    nlohmann::json list = nlohmann::json::array();
    for (const PendingNotification& n : _pending) list.push_back(ToJson(n));
    std::error_code ec;
    std::filesystem::create_directories(_file.parent_path(), ec);
    // Written beside and renamed over, so a crash mid-write keeps the old file.
    std::filesystem::path temporary = _file;
    temporary += ".tmp";
    {
        // The inner scope closes the stream, flushing it, before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << nlohmann::json{{"notifications", list}}.dump(2) << '\n';
        if (!out) {
            Log::Error("Notification file {0} cannot be written", temporary.string());
            return;
        }
    }
    std::filesystem::rename(temporary, _file, ec);
    if (ec) {
        Log::Error("Notification file {0} cannot be replaced: {1}", _file.string(), ec.message());
        return;
    }
    PersistDataDirectory();
}

std::vector<std::string> DesktopNotificationScheduler::CommandArguments(const PendingNotification& notification) {
    // "--" ends the options, so a title starting with '-' is shown, not parsed.
    return {COMMAND, "--app-name=Fabula", "--", notification.title, notification.message};
}

bool DesktopNotificationScheduler::ShowWithCommand(const PendingNotification& notification) {
    const char* path = std::getenv("PATH");
    auto command = ExternalCommand::FindOnPath(COMMAND, path ? path : "");
    // Without the command the text goes to the log instead, which counts as shown.
    if (!command) {
        Log::Info("Notification {0}: {1} - {2}", notification.id, notification.title, notification.message);
        return true;
    }
    auto result = ExternalCommand::Run(*command, CommandArguments(notification), std::chrono::seconds(5));
    if (!result.started) {
        Log::Warning("Notification {0} could not be shown: {1} failed to start ({2})", notification.id,
                     command->string(), result.error);
        return false;
    }
    // A result without an exit code is taken as success.
    if (result.exitCode && *result.exitCode != 0) {
        Log::Warning("Notification {0}: {1} did not succeed (exit {2})", notification.id, command->string(),
                     *result.exitCode);
        return false;
    }
    return true;
}

}  // namespace engine
