/*
 * Picks the folder for lasting data from the environment, falling back to one under the current
 * directory; persisting it needs no work here.
 */
#include "engine/base/DataDirectory.h"

#include <cstdlib>

namespace engine {

namespace {

std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return {};
    }
    return std::filesystem::path(value);
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
    const std::filesystem::path xdg = FromEnvironment("XDG_DATA_HOME");
    // An unset or empty variable gives an empty path, which is not absolute, so this one test
    // covers it too.
    if (xdg.is_absolute()) {
        return xdg / "fabula";
    }
    const std::filesystem::path home = FromEnvironment("HOME");
    if (!home.empty()) {
        return home / ".local" / "share" / "fabula";
    }
    return std::filesystem::path(".") / "fabula-data";
}

void PersistDataDirectory() {}

}  // namespace engine
