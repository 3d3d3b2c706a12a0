#include <gtest/gtest.h>

#include <string>

#include "core/Delegate.h"

namespace {

using Callback = core::Delegate<void()>;

// Long enough that the text lives on the heap, where a dangling view would be caught.
Callback Named(const int* owner, int n) {
    return Callback(owner, "a handler id built at run time, number " + std::to_string(n), [] {});
}

TEST(DelegateTest, AnIdBuiltFromATemporaryStringIsKeptByTheDelegate) {
    int owner = 0;
    Callback first = Named(&owner, 7);
    Callback same = Named(&owner, 7);
    Callback other = Named(&owner, 8);
    std::string reuse(200, 'x');  // give freed text a chance to be overwritten
    EXPECT_EQ(first.Id(), "a handler id built at run time, number 7");
    EXPECT_TRUE(first == same);
    EXPECT_FALSE(first == other);
    Callback copy = first;
    EXPECT_EQ(copy.Id(), first.Id());
}

}  // namespace
