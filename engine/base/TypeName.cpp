/*
 * Makes type names readable with the C++ ABI's demangler, falling back to the raw name when it
 * fails.
 */
#include "engine/base/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string DemangleTypeName(const std::type_info& info) {
    int status = 0;
    // The demangler allocates with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                     std::free);
    if (status != 0 || !demangled) return info.name();
    return demangled.get();
}

}  // namespace engine
