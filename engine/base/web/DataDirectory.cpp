// The data folder in a browser: the page mounts /data on IndexedDB (through
// emscripten's IDBFS) and fills it from there before the game starts; its
// FabulaPage.persist() copies what changed back, one copy at a time.
#include "engine/base/DataDirectory.h"

#include <emscripten.h>

namespace engine {

namespace {
// clang-format off
EM_JS(void, PagePersist, (), {
    if (typeof FabulaPage !== "undefined") FabulaPage.persist();
});
// clang-format on
}  // namespace

std::filesystem::path DefaultDataDirectory() {
    return "/data";
}

void PersistDataDirectory() {
    PagePersist();
}

}  // namespace engine
