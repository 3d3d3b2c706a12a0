/*
 * Steps a view's open, close, hide and display passes frame by frame on a manual clock. MakeView
 * builds a view and points the shared raw fields at it, OpenByHand starts its coroutines, and the
 * tests then read scale, alpha, input and recorded events part-way and at the end. Changing the
 * time scale tells apart passes on scaled and on unscaled time. A loop must be rid of the old view
 * before it calls MakeView again, as the fields reach only the latest one.
 */
#include "ui/BaseViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ClipAnimation.h"
#include "engine/ui/RectTransform.h"

namespace ui {
namespace {

constexpr double FRAME = 1.0 / 30;

// A view on its own, outside a running App: what the base does by itself.
class BaseViewControllerTest : public ::testing::Test {
protected:
    // `configure` sets the fields before the view wakes, as a template would.
    BaseViewController* MakeView(const std::function<void(BaseViewController&)>& configure = {},
                                 bool withGroup = true) {
        object = engine::GameObject::CreateWith<engine::ui::RectTransform>("View");
        // Kept inactive while components and fields are set, so that the view wakes with its group
        // and durations already in place.
        object->SetActive(false);
        group = withGroup ? object->AddComponent<engine::ui::CanvasGroup>() : nullptr;
        if (group) group->interactable = false;  // as view templates have it: input comes at the end of the opening
        animation = object->AddComponent<engine::ui::ClipAnimation>();
        view = object->AddComponent<BaseViewController>();
        view->canvasGroup = group;
        view->inDuration = view->outDuration = 0.3f;
        if (configure) configure(*view);
        object->SetActive(true);
        view->AddOnClosingBegin({this, "closingBegin", [this](IDialogController&) { events.push_back("closing"); }});
        view->AddOnClosed({this, "closed", [this](IDialogController&) { events.push_back("closed"); }});
        return view;
    }
    // Adds two spare frames to the whole ones: Wait(0.3) steps 9 + 2 = 11 frames, about 0.37
    // seconds, enough for a 0.3 second pass to finish.
    void Wait(double seconds) { engine.StepFrames(static_cast<int>(seconds / FRAME) + 2, FRAME); }
    void SetTimeScale(float scale) { engine.GetTime().SetTimeScale(scale); }
    void OpenByHand(bool instant = false) {
        // Both coroutines begin inside StartCoroutine, so the scale is already 0 when an animated
        // opening returns, and a test may close a view right after an instant one with no frame
        // between.
        view->StartCoroutine(view->InitializeDialog());
        view->StartCoroutine(view->Open(instant));
    }
    // Dereferences group, so it must not be called for a view made without one.
    bool Interactive() const { return group->interactable && group->blocksRaycasts; }

    static std::shared_ptr<engine::ui::AnimationClip> PopIn() {
        return engine::ui::AnimationClip::FromJson(nlohmann::json::parse(R"({"name": "PopIn", "length": 0.5,
            "curves": [{"path": "", "property": "scale.x", "keys": [[0, 0], [0.5, 1]]}]})"),
                                                   "test:PopIn");
    }

    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::ScopedLogCapture log;
    engine::GameObject* object = nullptr;
    engine::ui::CanvasGroup* group = nullptr;
    engine::ui::ClipAnimation* animation = nullptr;
    BaseViewController* view = nullptr;
    std::vector<std::string> events;
};

TEST_F(BaseViewControllerTest, AShowClipSetsTheOpeningTimeAndPlaysOnTheClockOfItsComponent) {
    struct Case {
        bool unscaledClip;
        bool openAtTimeScaleZero;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        MakeView([&](BaseViewController& v) {
            v.dialogAnimation = animation;
            v.showClip = PopIn();
        });
        animation->useUnscaledTime = c.unscaledClip;
        // The clip's length of 0.5 wins over the inDuration of 0.3 set in MakeView.
        EXPECT_FLOAT_EQ(view->InDuration(), 0.5f);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                                  "View (ui::BaseViewController) - Does not have its show clip assigned to its "
                                  "Animation component in the inspector."));
        EXPECT_NE(animation->GetClip("PopIn"), nullptr);  // repaired
        SetTimeScale(0);
        OpenByHand();
        EXPECT_TRUE(animation->IsPlaying("PopIn"));
        // At time scale 0 these 17 frames carry an unscaled clip past its 0.5 seconds and input
        // opens; a scaled clip stands still, so the view stays without input.
        Wait(0.5);
        EXPECT_EQ(Interactive(), c.openAtTimeScaleZero) << "unscaled clip " << c.unscaledClip;
        SetTimeScale(1);
        // The view is still open here, so it has to be destroyed by hand before MakeView
        // overwrites the pointer to it.
        engine::DestroyImmediate(object);
    }
}

TEST_F(BaseViewControllerTest, WithoutAlphaAnimationOnlyTheScaleMovesUntilTheEnd) {
    MakeView([](BaseViewController& v) { v.animAlpha = false; });
    group->alpha = 0.4f;
    OpenByHand();
    EXPECT_EQ(view->GetTransform()->LocalScale().x, 0);
    // Four frames are 0.13 of the 0.3 seconds, so the scale is under way while alpha keeps its
    // 0.4; only the end of the opening sets alpha to 1.
    engine.StepFrames(4, FRAME);
    EXPECT_GT(view->GetTransform()->LocalScale().x, 0.3f);
    EXPECT_EQ(group->alpha, 0.4f);
    Wait(0.3);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(view->GetTransform()->LocalScale().x, 1);
    EXPECT_TRUE(Interactive());
}

TEST_F(BaseViewControllerTest, AnInstantCloseReportsBeginAndEndWithinTheCallThenTheViewGoes) {
    MakeView();
    OpenByHand(true);
    engine::Ref<BaseViewController> closing(view);
    view->CloseDialog(true);
    EXPECT_EQ(events, (std::vector<std::string>{"closing", "closed"}));
    // The end state is applied within the call, but the object lives until the next frame, so its
    // transform and group can still be read.
    EXPECT_EQ(view->GetTransform()->LocalScale().x, 0);
    EXPECT_EQ(group->alpha, 0);
    engine.StepFrames(1, FRAME);
    EXPECT_FALSE(closing);
}

TEST_F(BaseViewControllerTest, AViewThatBeganClosingTakesNoInputUntilItIsGone) {
    struct Case {
        const char* what;
        bool withGroup;
        bool groupSwitchedOff;
        bool whileOpening;
    } cases[] = {
        {"an open view", true, false, false},
        {"a view still opening", true, false, true},
        {"an open view without a canvas group", false, false, false},
        {"a view without a canvas group still opening", false, false, true},
        {"an open view whose canvas group is switched off", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeView({}, c.withGroup);
        // With the group missing or switched off, its flags cannot hold input back, so the closing
        // view has to block the button by other means.
        if (c.groupSwitchedOff) group->SetEnabled(false);
        auto* buttonObject = engine::GameObject::CreateWith<engine::ui::RectTransform>("Button");
        buttonObject->GetTransform()->SetParent(object->GetTransform(), false);
        engine::Ref<engine::ui::Button> button(buttonObject->AddComponent<engine::ui::Button>());
        OpenByHand();
        if (c.whileOpening) {
            // Three frames are 0.1 of the 0.3 seconds, so the closing starts with the opening
            // unfinished.
            engine.StepFrames(3, FRAME);
        } else {
            Wait(0.3);
            ASSERT_TRUE(button->IsInteractable());
        }
        engine::Ref<BaseViewController> alive(view);
        view->CloseDialog(false);
        bool tookInput = false;
        bool shownAgain = false;
        float alpha = group ? group->alpha : 0;
        // The button goes with the view, so alive is tested before each use. The limit of 30
        // frames is one second, over three times the closing time.
        for (int frame = 0; alive && frame < 30; ++frame) {
            tookInput = tookInput || button->IsInteractable();
            // The opening gives way: nothing brings the view back while it fades.
            shownAgain = shownAgain || (group && group->alpha > alpha);
            if (group) alpha = group->alpha;
            engine.StepFrames(1, FRAME);
        }
        EXPECT_FALSE(alive);
        EXPECT_FALSE(tookInput);
        EXPECT_FALSE(shownAgain);
        EXPECT_EQ(events, (std::vector<std::string>{"closing", "closed"}));
        // The listeners write to the fixture's vector, which outlives the view and must start
        // empty for the next comparison.
        events.clear();
    }
}

TEST_F(BaseViewControllerTest, TheHidePassRunsOnScaledTimeAndKeepsTheViewForTheNextDisplay) {
    MakeView();
    OpenByHand(true);
    SetTimeScale(0.5f);
    view->StartHide(false);
    EXPECT_EQ(events, std::vector<std::string>{"closed"});  // reported as the pass starts
    Wait(0.3);
    // 11 frames at scale 0.5 make 0.18 of the 0.3 seconds; the second wait brings it to 0.37 and
    // the pass ends.
    EXPECT_TRUE(object->ActiveSelf());  // half-way at half speed
    Wait(0.3);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_FALSE(view->IsAnimating());

    view->StartDisplay(false);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_FALSE(Interactive());
    Wait(0.3);  // the display pass runs on unscaled time
    // The time scale is still 0.5, so on scaled time only 0.18 seconds would have passed and input
    // would still be off.
    EXPECT_TRUE(Interactive());
    EXPECT_EQ(group->alpha, 1);
    EXPECT_FALSE(view->IsAnimating());
}

}  // namespace
}  // namespace ui
