// One game per browser profile: the page takes the Web Locks API's lock
// before the game starts and holds it until the tab goes, and the browser
// drops it however the tab ends. The lock stands for the whole of the
// page's persistent storage, whichever folder the run names. Without the
// API (a page not served from a secure origin) there is no lock to take:
// Unavailable, as a folder that cannot be locked is on the desktop.
#include "engine/base/DataDirectoryLock.h"

#include <emscripten.h>

#include "engine/base/Format.h"

namespace engine {

namespace {
// 0: this tab holds it, 1: another tab does, 2: no lock to be had.
// clang-format off
EM_JS(int, PageInstanceLock, (), {
    if (typeof FabulaPage === "undefined") return 2;
    return FabulaPage.instanceLock();
});
// clang-format on
}  // namespace

DataDirectoryLock::DataDirectoryLock(const std::filesystem::path& directory) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    _fd = -1;  // no lock file: the browser holds the lock
    switch (PageInstanceLock()) {
        case 0:
            _state = State::Held;
            break;
        case 1:
            _state = State::Taken;
            _problem =
                Format("the data folder '{0}' is in use by Fabula in another tab of this browser", directory.string());
            break;
        default:
            _problem = Format("the data folder '{0}' cannot be locked (the browser offers no Web Locks here)",
                              directory.string());
            break;
    }
}

DataDirectoryLock::~DataDirectoryLock() = default;

}  // namespace engine
