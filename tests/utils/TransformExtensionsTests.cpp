/*
 * Checks that clearing a transform detaches its children at once but destroys them only when the
 * frame ends, and that a pair stores two values that can be changed.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "utils/Pair.h"
#include "utils/TransformExtensions.h"

namespace {

TEST(TransformExtensionsTest, ClearingEmptiesAtOnceAndTheChildrenGoAtTheEndOfTheFrame) {
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    auto* container = engine::GameObject::Create("Container");
    // These references do not keep the objects alive; each turns false once its object is
    // destroyed.
    std::vector<engine::Ref<engine::GameObject>> children;
    for (const char* name : {"A", "B", "C"})
        children.emplace_back(engine::GameObject::Create(name, container->GetTransform()));
    utils::TransformExtensions::ClearChilds(container->GetTransform());
    EXPECT_EQ(container->GetTransform()->ChildCount(), 0);
    for (auto& child : children) EXPECT_TRUE(child);
    // One frame is enough for the pending destruction to happen.
    engine.StepFrames(1, 0.1);
    for (auto& child : children) EXPECT_FALSE(child);

    utils::TransformExtensions::ClearChilds(container->GetTransform());  // empty: nothing happens
    EXPECT_EQ(container->GetTransform()->ChildCount(), 0);
}

TEST(PairTest, HoldsBothValues) {
    utils::Pair<std::string, int> pair("coins", 3);
    pair.Second += 2;
    EXPECT_EQ(pair.First, "coins");
    EXPECT_EQ(pair.Second, 5);
}

}  // namespace
