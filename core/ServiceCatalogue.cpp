/*
 * Keeps one program-wide list of declared services and one of names to leave out. Registrars fill
 * the first through Add, and For filters it by exact subsystem class, drops left-out names and
 * sorts by place. Missing asks For, so a left-out service counts as missing too.
 */
#include "core/ServiceCatalogue.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace core {

namespace {
// A function-local static is built on first use, so a registrar running during static
// initialisation finds the vector ready whatever order the source files initialise in.
std::vector<ServiceCatalogue::Entry>& Entries() {
    static std::vector<ServiceCatalogue::Entry> entries;
    return entries;
}

std::vector<std::string>& LeftOut() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

void ServiceCatalogue::Add(Entry entry) {
    for (const auto& e : Entries())
        if (e.subsystem == entry.subsystem && e.place == entry.place) {
            engine::Log::Error("Services '{0}' and '{1}' both claim place {2} of {3}", e.serviceName, entry.serviceName,
                               entry.place, entry.subsystemName);
            // The entry already listed keeps the place; the newcomer is dropped.
            return;
        }
    Entries().push_back(std::move(entry));
}

std::vector<ServiceCatalogue::Entry> ServiceCatalogue::For(std::type_index subsystem) {
    std::vector<Entry> out;
    const std::vector<std::string>& leftOut = LeftOut();
    for (const auto& e : Entries())
        if (e.subsystem == subsystem && std::find(leftOut.begin(), leftOut.end(), e.serviceName) == leftOut.end())
            out.push_back(e);
    // Registration order varies between source files, so place alone must decide.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.place < b.place; });
    return out;
}

void ServiceCatalogue::LeaveOut(std::vector<std::string> serviceNames) {
    LeftOut() = std::move(serviceNames);
}

std::vector<std::string> ServiceCatalogue::Missing(const std::vector<Expectation>& expected) {
    std::vector<std::string> messages;
    for (const Expectation& expectation : expected) {
        std::vector<Entry> declared = For(expectation.subsystem);
        std::string missing;
        size_t count = 0;
        for (const std::string& service : expectation.services) {
            bool found = std::any_of(declared.begin(), declared.end(),
                                     [&](const Entry& entry) { return entry.serviceName == service; });
            if (found) continue;
            missing += (missing.empty() ? "" : ", ") + service;
            ++count;
        }
        if (count == 0) continue;
        // With A and B expected and neither declared, this reads "has none of its services (A,
        // B)"; with only B absent, "lacks B".
        std::string what =
            count == expectation.services.size() ? "has none of its services (" + missing + ")" : "lacks " + missing;
        messages.push_back(engine::Format("{0} {1}: the library that declares {2} is not linked into this program",
                                          expectation.subsystemName, what, count == 1 ? "it" : "them"));
    }
    return messages;
}

}  // namespace core
