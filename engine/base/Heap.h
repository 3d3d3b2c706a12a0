#pragma once
// The C library's heap as the engine wants it.
#include <cstddef>

namespace engine {

class Heap {
public:
    // Blocks of at least this many bytes (decoded pictures and sounds, a
    // software GL driver's textures) are mapped on their own.
    static constexpr size_t LARGE_BLOCK_BYTES = size_t{256} << 10;

    // Large blocks go back to the system the moment they are freed, all run
    // long. The C library would otherwise raise its threshold for them after
    // the first one is freed, and the pictures freed after that would stay in
    // the heap's memory. Called once, early, by a program that draws.
    static void KeepLargeBlocksMapped();
    // Whether the C library lets the program set that (false: it does as it does).
    static bool CanKeepLargeBlocksMapped();
};

}  // namespace engine
