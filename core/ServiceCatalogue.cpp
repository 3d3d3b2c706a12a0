#include "core/ServiceCatalogue.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace core {

namespace {
std::vector<ServiceCatalogue::Entry>& Entries() {
    static std::vector<ServiceCatalogue::Entry> entries;
    return entries;
}
}  // namespace

void ServiceCatalogue::Add(Entry entry) {
    for (const auto& e : Entries())
        if (e.subsystem == entry.subsystem && e.place == entry.place) {
            engine::Log::Error("Services '{0}' and '{1}' both claim place {2} of {3}", e.serviceName, entry.serviceName,
                               entry.place, entry.subsystemName);
            return;
        }
    Entries().push_back(std::move(entry));
}

std::vector<ServiceCatalogue::Entry> ServiceCatalogue::For(std::type_index subsystem) {
    std::vector<Entry> out;
    for (const auto& e : Entries())
        if (e.subsystem == subsystem) out.push_back(e);
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.place < b.place; });
    return out;
}

}  // namespace core
