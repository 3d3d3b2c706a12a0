#pragma once
// A count that grows whenever something about the scene's trees changes that
// a cached result may depend on: a parent, a sibling order, an object made or
// destroyed, an object activated or deactivated, a component added, removed,
// enabled or disabled, and (counted by engine/ui) a rectangle's values. Code
// that keeps a result computed from the trees compares the count with the one
// it saw, instead of walking the trees again to find out whether anything
// moved. It counts every scene of the process, so it never repeats a value.
#include <cstdint>

namespace engine {

class SceneVersion {
public:
    static uint64_t Current() { return _current; }
    static void Advance() { ++_current; }

private:
    static inline uint64_t _current = 1;
};

}  // namespace engine
