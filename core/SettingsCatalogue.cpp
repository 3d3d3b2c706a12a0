/*
 * Collects the settings record classes that registrars declare through Add and hands out a sorted
 * copy. Add refuses a repeated class or place, so the entries in All have distinct types and
 * places.
 */
#include "core/SettingsCatalogue.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace core {

namespace {
std::vector<SettingsCatalogue::Entry>& Entries() {
    static std::vector<SettingsCatalogue::Entry> entries;
    return entries;
}
}  // namespace

void SettingsCatalogue::Add(Entry entry) {
    for (const auto& e : Entries()) {
        // The class is checked before the place, so a record declared twice in the same place is
        // reported as a repeated declaration.
        if (e.type == entry.type) {
            engine::Log::Error("Settings record '{0}' is declared twice, in places {1} and {2}", e.name, e.place,
                               entry.place);
            return;
        }
        if (e.place == entry.place) {
            engine::Log::Error("Settings records '{0}' and '{1}' both claim place {2} of the active settings", e.name,
                               entry.name, entry.place);
            return;
        }
    }
    Entries().push_back(std::move(entry));
}

std::vector<SettingsCatalogue::Entry> SettingsCatalogue::All() {
    std::vector<Entry> out = Entries();
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.place < b.place; });
    return out;
}

}  // namespace core
