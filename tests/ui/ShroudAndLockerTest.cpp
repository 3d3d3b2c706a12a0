/*
 * Instantiates the shipped shroud and locker in a bare engine and checks how they report and
 * disappear. Both act within the call, while their objects are destroyed in the following frame,
 * so each test steps one frame before checking its Ref.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "tests/ui/ViewsTestSupport.h"
#include "ui/Shroud.h"
#include "ui/UILocker.h"

namespace ui {
namespace {

// The shipped shroud and locker on their own.
class ShroudAndLockerTest : public ::testing::Test {
protected:
    void SetUp() override { testing::UseShippedContent(); }

    template <class T>
    T* Make(const char* templatePath) {
        // Gives null if the template's object has no T.
        return engine::Instantiate(*engine::Resources::Load<engine::Template>(templatePath))->GetComponent<T>();
    }

    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::ScopedLogCapture log;
};

TEST_F(ShroudAndLockerTest, AShroudHiddenInNoTimeReportsAndGoesAtOnce) {
    Shroud* shroud = Make<Shroud>("ui/Shroud");
    // With a duration of zero the coroutine reaches the full colour before StartCoroutine returns.
    shroud->StartCoroutine(shroud->Show(0));
    EXPECT_EQ(shroud->shroudImage->color, shroud->shroudColor);
    int closed = 0;
    // Adds 1 only if the handler receives this very shroud, so the count checks the argument too.
    shroud->onClosed.Add({this, "closed", [&](Shroud& which) { closed += &which == shroud; }});
    engine::Ref<Shroud> handle(shroud);
    shroud->StartCoroutine(shroud->Hide(0));
    EXPECT_EQ(closed, 1);
    engine.StepFrames(1, testing::FRAME);
    EXPECT_FALSE(handle);
}

TEST_F(ShroudAndLockerTest, ALockerIsDestroyedOnceAndASecondRequestIsLogged) {
    engine::Ref<UILocker> locker(Make<UILocker>("ui/UILocker"));
    locker->Destroy();
    EXPECT_TRUE(locker->IsDestroyed());
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "Trying to destroy already destroyed object"));
    // The object still exists until the frame is stepped, so this second call is valid and only
    // logs the error.
    locker->Destroy();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Trying to destroy already destroyed object"));
    engine.StepFrames(1, testing::FRAME);
    EXPECT_FALSE(locker);
}

}  // namespace
}  // namespace ui
