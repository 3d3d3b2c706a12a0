/*
 * Keeps the drivers that linked libraries declare and searches them by name or by option in order
 * of declaration, so the first match wins.
 */
#include "engine/runtime/LaunchDriver.h"

#include <algorithm>

namespace engine {

namespace {
// Built on first use, so drivers can be declared during static initialisation, whatever order the
// source files initialise in.
std::vector<LaunchDriverDeclaration>& Declared() {
    static std::vector<LaunchDriverDeclaration> declared;
    return declared;
}
}  // namespace

void LaunchDrivers::Declare(LaunchDriverDeclaration declaration) {
    Declared().push_back(std::move(declaration));
}

const LaunchDriverDeclaration* LaunchDrivers::Find(std::string_view name) {
    // The result points into the list, so a further Declare may invalidate it.
    for (const LaunchDriverDeclaration& d : Declared())
        if (d.name == name) return &d;
    return nullptr;
}

const LaunchDriverDeclaration* LaunchDrivers::Owning(std::string_view option) {
    for (const LaunchDriverDeclaration& d : Declared())
        if (std::any_of(d.options.begin(), d.options.end(),
                        [&](const LaunchDriverOption& o) { return o.name == option; }))
            return &d;
    return nullptr;
}

std::string LaunchDrivers::Usage() {
    std::string usage;
    for (const LaunchDriverDeclaration& d : Declared())
        for (const LaunchDriverOption& o : d.options) usage += "  " + o.name + " " + o.value + "  " + o.help + "\n";
    return usage;
}

}  // namespace engine
