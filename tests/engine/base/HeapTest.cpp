// Large blocks go back to the system when they are freed, all run long: a
// freed picture never stays in the heap's memory.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/Heap.h"

namespace engine {
namespace {

TEST(HeapTest, ALargeBlockIsMappedOnItsOwnEvenAfterALargerOneWasFreed) {
    if (!Heap::CanKeepLargeBlocksMapped()) GTEST_SKIP() << "this C library (or a sanitizer's) keeps its own policy";
    Heap::KeepLargeBlocksMapped();
    // Left to itself, the C library would take the second block from the heap once the first was freed.
    void* first = std::malloc(size_t{8} << 20);
    ASSERT_TRUE(first);
    std::memset(first, 1, size_t{8} << 20);
    std::free(first);
    const size_t mappedBefore = mallinfo2().hblkhd;
    void* second = std::malloc(size_t{2} << 20);
    ASSERT_TRUE(second);
    EXPECT_GE(mallinfo2().hblkhd - mappedBefore, size_t{2} << 20);
    std::free(second);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore) << "freed, it is the system's again";
}

}  // namespace
}  // namespace engine
