/*
 * Checks which strings Resources::IsContentPath accepts as paths within the content folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/Resources.h"

namespace engine {
namespace {

TEST(ContentPath, OnlyPathsThatStayInsideTheContentFolderAreAccepted) {
    struct Case {
        std::string path;
        bool accepted;
    };
    // Dots are refused only as a whole ".." segment, so "a/..b/c.." passes. Backslashes, control
    // characters and direction overrides are refused even where the path would stay inside.
    const Case cases[] = {
        {"images/panel", true},
        {"skeletons/kid/images/arm", true},
        {"a/..b/c..", true},
        {"./images/panel", true},
        {"", false},
        {"/etc/passwd", false},
        {"../outside", false},
        {"images/../../outside", false},
        {"images\\..\\outside", false},
        {"images/pa\nnel", false},
        {std::string("images/pa\0nel", 13), false},
        {"images/\xE2\x80\xAEpng.exe", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Resources::IsContentPath(c.path), c.accepted) << c.path;
}

}  // namespace
}  // namespace engine
