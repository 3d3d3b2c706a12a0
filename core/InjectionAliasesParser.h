#pragma once
// Builds the injection map: objects whose class (or an ancestor) declares an
// alias go under the alias only; the others under their own class.
// Faults are general errors (std::runtime_error), not InjectionException.
#include <vector>

#include "core/InjectableObject.h"

namespace core {

class InjectionAliasesParser {
public:
    static void AppendInjectionMap(const std::vector<InjectableObject>& objects, InjectionMap& map,
                                   bool useObjectsTypeAsDefault);
    static InjectionMap GenerateInjectionMap(const std::vector<InjectableObject>& objects,
                                             bool useObjectsTypeAsDefault);
};

}  // namespace core
