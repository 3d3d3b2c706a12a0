// The stage as a player sees it: every shipped level played through the
// real game screen, every wrong answer (continued) and then the right one of
// every stage, and each frame looked at on the four screens the game is laid
// out for (a tall phone with its notch and rounded corners as safe-area
// insets). From what is drawn (the level's regions, the game screen's
// rectangles, the bubbles): no answer card stands over an actor or a prop
// while the cards are up, nothing of the level runs under the top bar, every
// actor stands inside the screen while the player chooses, every bubble
// stays inside the safe area and clear of the top bar, of the cards and of
// every face and held prop, and a grown-up or a kid standing fills at least
// 40% of a 20:9 screen's height. Headless: the layout and the poses are the
// same as drawn, without the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/NotificationParams.h"
#include "engine/math/Rect.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Bubble.h"
#include "game/CameraOrthoSize.h"
#include "game/StageFraming.h"
#include "screens/GameScreen.h"
#include "screens/GameWindowAnswers.h"
#include "screens/GameWindowStages.h"
#include "tests/screens/ScreensTestSupport.h"
#include "ui/SafeArea.h"

namespace screens {
namespace {

using core::NotificationType;
using core::ViewName;

using Shape = testing::ScreenShape;
constexpr const auto& SHAPES = testing::SCREEN_SHAPES;
// Screen pixels two rectangles may share, through rounding and the soft rims of the pictures.
constexpr float TOLERANCE = 2;
// The least share of a 20:9 screen's height a standing person fills.
constexpr float PERSON_HEIGHT = 0.40f;
// A bubble is looked at once it stands at its size, not while it pops in or out.
constexpr float BUBBLE_AT_REST = 0.02f;

std::string Describe(const engine::Rect& r) {
    std::ostringstream out;
    out << "[" << static_cast<int>(r.x) << "," << static_cast<int>(r.y) << " " << static_cast<int>(r.width) << "x"
        << static_cast<int>(r.height) << "]";
    return out.str();
}

// The part two rectangles share, or nothing when it is thinner than the tolerance either way.
std::optional<engine::Rect> Shared(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.Max().x, b.Max().x), y1 = std::min(a.Max().y, b.Max().y);
    if (x1 - x0 <= TOLERANCE || y1 - y0 <= TOLERANCE) return std::nullopt;
    return engine::Rect::MinMax({x0, y0}, {x1, y1});
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - TOLERANCE && inner.y >= outer.y - TOLERANCE &&
           inner.Max().x <= outer.Max().x + TOLERANCE && inner.Max().y <= outer.Max().y + TOLERANCE;
}

engine::Rect Union(const engine::Rect& a, const engine::Rect& b) {
    return engine::Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                                {std::max(a.Max().x, b.Max().x), std::max(a.Max().y, b.Max().y)});
}

// The shipped catalogue, read before any game runs so that every level gets a case of its own.
std::vector<int32_t> ShippedCatalogue() {
    std::ifstream file(game::testing::SHIPPED / "settings/GameSettings.json");
    const nlohmann::json settings = nlohmann::json::parse(file, nullptr, false);
    if (!settings.is_object() || !settings.contains("levels") || !settings["levels"].is_array()) return {};
    return settings["levels"].get<std::vector<int32_t>>();
}

// A member of the level's cast as its skeleton shows it: an actor is the bones under "<name>Root" and the
// slots on them; every other slot but the background is a prop.
struct Member {
    std::string name;
    bool actor = false;
    bool person = false;         // an actor on the biped rig
    std::vector<int> slots;      // indexes into the skeleton's slots
    std::vector<int> sensitive;  // what a bubble must leave in view: the face and what the hands hold
};

class StageLayoutTest : public testing::ScreensTest, public ::testing::WithParamInterface<size_t> {
protected:
    ~StageLayoutTest() override { engine::Device::SetSafeArea({}); }

    void Boot() {
        game::testing::Boot boot = testing::ScreensBoot();
        game::testing::ContentLinks links = testing::ScreensContent();
        for (auto& [name, target] : links) {
            if (name == "Levels") target = game::testing::SHIPPED / "Levels";
            if (name == "settings/GameSettings.json") target = game::testing::SHIPPED / "settings/GameSettings.json";
        }
        boot.content = links;
        boot.width = SHAPES[0].width;
        boot.height = SHAPES[0].height;
        boot.draw = false;
        // No ad covers the level however long the play runs.
        boot.adNetwork = {.fillRate = 0, .seed = 7};
        StartAt(0, std::move(boot));
    }

    // The level now playing, its skeleton split into its cast.
    void Cast() {
        _members.clear();
        engine::skeleton::Skeleton* skeleton = Skeleton();
        ASSERT_NE(skeleton, nullptr);
        std::map<const engine::skeleton::Bone*, size_t> owner;
        for (const engine::skeleton::Bone& bone : skeleton->Bones()) {
            const std::string& name = bone.Data().name;
            if (bone.Parent() == skeleton->RootBone() && name.size() > 4 && name.ends_with("Root")) {
                Member actor;
                actor.name = name.substr(0, name.size() - 4);
                actor.actor = true;
                actor.person = skeleton->FindBone(actor.name + "Hips") != nullptr;
                owner[&bone] = _members.size();
                _members.push_back(actor);
            } else if (bone.Parent() && owner.count(bone.Parent())) {
                owner[&bone] = owner[bone.Parent()];
            }
        }
        for (const engine::skeleton::Slot& slot : skeleton->Slots()) {
            if (slot.Name() == "background") continue;
            auto found = owner.find(&slot.GetBone());
            if (found == owner.end()) {
                Member prop;
                prop.name = slot.Name();
                prop.slots.push_back(slot.Index());
                _members.push_back(prop);
                continue;
            }
            Member& actor = _members[found->second];
            actor.slots.push_back(slot.Index());
            for (const char* part : {"Head", "Eyes", "Mouth", "Glasses", "PropL", "PropR"})
                if (slot.Name() == actor.name + part) actor.sensitive.push_back(slot.Index());
        }
    }

    engine::skeleton::SkeletonAnimation* Animation() {
        game::Level* level = CurrentLevel();
        return level ? level->SkeletonAnimation() : nullptr;
    }
    engine::skeleton::Skeleton* Skeleton() {
        engine::skeleton::SkeletonAnimation* animation = Animation();
        return animation ? animation->GetSkeleton() : nullptr;
    }

    // The screen takes a shape and everything that follows the screen is laid out for it at once: the camera,
    // the level's framing, the canvases with their safe areas and the bubbles on their bones.
    void TakeShape(const Shape& shape) {
        engine::Renderer::Current().Resize(shape.width, shape.height);
        engine::Device::SetSafeArea(shape.safeArea);
        if (engine::Camera* camera = engine::Camera::Main())
            if (auto* fit = camera->GetGameObject()->GetComponent<game::CameraOrthoSize>()) fit->UpdateCamera();
        if (game::Level* level = CurrentLevel())
            if (auto* framing = level->GetGameObject()->GetComponent<game::StageFraming>()) framing->Apply();
        GameScreen* screen = Screen();
        for (engine::ui::Canvas* canvas :
             {screen ? engine::ui::FindCanvas(screen->GetTransform()) : nullptr, Controller().bubbleCanvas.Get()}) {
            if (!canvas) continue;
            canvas = canvas->RootCanvas();
            canvas->RefreshLayout();
            engine::Transform* area = screen ? screen->GetTransform()->Find("SafeArea") : nullptr;
            if (auto* safe = area ? area->GetGameObject()->GetComponent<ui::SafeArea>() : nullptr) safe->Apply();
            canvas->RefreshLayout();
        }
        for (game::Bubble* bubble : Bubbles()) bubble->FollowBone();
        _shape = &shape;
    }

    GameScreen* Screen() { return Open<GameScreen>(ViewName::GameScreen); }

    std::vector<game::Bubble*> Bubbles() {
        std::vector<game::Bubble*> bubbles;
        engine::ui::RectTransform* container = Controller().bubbleContainer.Get();
        if (!container) return bubbles;
        for (int i = 0; i < container->ChildCount(); ++i)
            if (auto* bubble = container->GetChild(i)->GetGameObject()->GetComponent<game::Bubble>())
                bubbles.push_back(bubble);
        return bubbles;
    }

    static engine::Rect OnScreen(const engine::ui::RectTransform* rect) {
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        const engine::ui::Canvas* canvas = engine::ui::FindCanvas(rect)->RootCanvas();
        engine::Vector2 min = canvas->WorldToScreen(corners[0]), max = min;
        for (const engine::Vector3& corner : corners) {
            const engine::Vector2 p = canvas->WorldToScreen(corner);
            min = {std::min(min.x, p.x), std::min(min.y, p.y)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        }
        return engine::Rect::MinMax(min, max);
    }
    static engine::Rect OnScreen(const engine::Component* component) {
        return OnScreen(dynamic_cast<const engine::ui::RectTransform*>(component->GetTransform()));
    }

    // Every region the level draws now, by slot, in screen pixels.
    std::map<int, engine::Rect> Regions() {
        std::map<int, engine::Rect> regions;
        engine::skeleton::SkeletonAnimation* animation = Animation();
        const engine::Camera* camera = engine::Camera::Main();
        if (!animation || !animation->GetSkeleton() || !camera) return regions;
        std::vector<engine::skeleton::RegionQuad> quads;
        animation->GetSkeleton()->CollectRegions(quads);
        const float perUnit = 1 / animation->pixelsPerUnit;
        for (const engine::skeleton::RegionQuad& quad : quads) {
            std::optional<engine::Rect> box;
            for (const engine::Vector2& corner : quad.corners) {
                const engine::Vector3 world =
                    animation->GetTransform()->TransformPoint({corner.x * perUnit, corner.y * perUnit, 0});
                const engine::Vector3 p = camera->WorldToScreenPoint(world);
                const engine::Rect point(p.x, p.y, 0, 0);
                box = box ? Union(*box, point) : point;
            }
            auto [it, fresh] = regions.emplace(quad.slot->Index(), *box);
            if (!fresh) it->second = Union(it->second, *box);
        }
        return regions;
    }

    // Where the play is: "stage 2 answer 1 (stage2Answer1) at 1.40 s".
    std::string Moment() {
        std::ostringstream out;
        game::Level* level = CurrentLevel();
        out << "stage " << (level ? level->currentStageIndex + 1 : 0);
        engine::skeleton::SkeletonAnimation* animation = Animation();
        const engine::skeleton::TrackEntry* entry =
            animation && animation->State() ? animation->State()->GetCurrent(0) : nullptr;
        if (entry) {
            out << " " << entry->GetAnimation().Name() << " at ";
            out.precision(2);
            out << std::fixed << entry->AnimationTime() << " s";
        }
        return out.str();
    }

    // One fault a rule, a shape, a thing and an animation, with the moment and the rectangles where it was
    // worst (`size`: the pixels it covers).
    void Fault(const std::string& rule, const std::string& what, const std::string& detail, float size) {
        const std::string key = _shape->name + std::string(" | ") + Animated() + " | " + what + " " + rule;
        const std::string worst = Moment() + ": " + detail;
        auto [it, fresh] = _faults.emplace(key, std::make_pair(size, worst));
        if (!fresh && size > it->second.first) it->second = {size, worst};
    }
    std::string Animated() {
        engine::skeleton::SkeletonAnimation* animation = Animation();
        const engine::skeleton::TrackEntry* entry =
            animation && animation->State() ? animation->State()->GetCurrent(0) : nullptr;
        return entry ? entry->GetAnimation().Name() : std::string("-");
    }

    // What the frame shows on the shape taken, checked.
    void Look(bool choosing) {
        GameScreen* screen = Screen();
        if (!screen) return;
        const engine::SafeAreaInsets& inset = _shape->safeArea;
        const engine::Rect safe(static_cast<float>(inset.left), static_cast<float>(inset.bottom),
                                static_cast<float>(_shape->width - inset.left - inset.right),
                                static_cast<float>(_shape->height - inset.top - inset.bottom));
        std::vector<std::pair<std::string, engine::Rect>> bar;
        for (const engine::ui::Button* button :
             {screen->buttonBack.Get(), screen->buttonLevels.Get(), screen->buttonSettings.Get()})
            if (button && button->GetGameObject()->ActiveInHierarchy())
                bar.emplace_back(button->GetGameObject()->Name(), OnScreen(button));
        if (screen->gameWindowStages) bar.emplace_back("stage bar", OnScreen(screen->gameWindowStages.Get()));
        std::optional<engine::Rect> cards;
        GameWindowAnswers* answers = screen->answerContainer.Get();
        if (answers && answers->GetGameObject()->ActiveInHierarchy() &&
            answers->GetTransform()->LocalScale().x > 0.01f) {
            cards = OnScreen(answers);
            for (const auto& button : answers->Buttons())
                if (button && button->ActiveInHierarchy())
                    cards =
                        Union(*cards, OnScreen(dynamic_cast<const engine::ui::RectTransform*>(button->GetTransform())));
        }
        const std::map<int, engine::Rect> regions = Regions();
        engine::skeleton::Skeleton* skeleton = Skeleton();
        const engine::Rect screenRect(0, 0, static_cast<float>(_shape->width), static_cast<float>(_shape->height));
        for (const Member& member : _members) {
            std::optional<engine::Rect> whole;
            for (int slot : member.slots) {
                auto found = regions.find(slot);
                if (found == regions.end()) continue;
                const engine::Rect& r = found->second;
                // A wash over the whole stage (dusk) is scenery no card could hide.
                if (!member.actor && r.width >= static_cast<float>(_shape->width)) continue;
                whole = whole ? Union(*whole, r) : r;
                const std::string& name = skeleton->GetSlot(slot).Name();
                if (cards)
                    if (auto shared = Shared(r, *cards))
                        Fault("is under the answer cards", name, Describe(r) + " under " + Describe(*cards),
                              shared->width * shared->height);
                for (const auto& [element, rect] : bar)
                    if (auto shared = Shared(r, rect))
                        Fault("is under the " + element, name, Describe(r) + " under " + Describe(rect),
                              shared->width * shared->height);
            }
            // Off the stage is fine (about to come on); partly under the screen's edge or a notch is not.
            if (member.actor && choosing && whole && Shared(*whole, screenRect) && !Inside(*whole, safe))
                Fault("is cut by the edge of the safe area while the player chooses", member.name,
                      Describe(*whole) + " beyond " + Describe(safe), whole->width * whole->height);
        }
        for (game::Bubble* bubble : Bubbles()) {
            const engine::Vector3 scale = bubble->GetTransform()->LocalScale();
            if (std::abs(scale.x - 1) > BUBBLE_AT_REST || std::abs(scale.y - 1) > BUBBLE_AT_REST) continue;
            const engine::ui::Image* picture = bubble->background.Get();
            if (!picture || !picture->IsActiveAndEnabled()) continue;
            const engine::Rect r = OnScreen(picture);
            const std::string what = "bubble \"" + bubble->Text() + "\" of " + bubble->Data().boneName;
            if (!Inside(r, safe))
                Fault("is outside the safe area", what, Describe(r) + " beyond " + Describe(safe), r.width * r.height);
            for (const auto& [element, rect] : bar)
                if (auto shared = Shared(r, rect))
                    Fault("is over the " + element, what, Describe(r) + " over " + Describe(rect),
                          shared->width * shared->height);
            if (cards)
                if (auto shared = Shared(r, *cards))
                    Fault("is under the answer cards", what, Describe(r) + " under " + Describe(*cards),
                          shared->width * shared->height);
            for (const Member& member : _members)
                for (int slot : member.sensitive) {
                    auto found = regions.find(slot);
                    if (found == regions.end()) continue;
                    if (auto shared = Shared(r, found->second))
                        Fault("is over " + skeleton->GetSlot(slot).Name(), what,
                              Describe(r) + " over " + Describe(found->second), shared->width * shared->height);
                }
        }
    }

    // Steps a frame and looks at it on every shape, the first one last, since the play goes on there.
    void StepAndLook(bool choosing) {
        Step();
        for (size_t i = std::size(SHAPES); i-- > 0;) {
            TakeShape(SHAPES[i]);
            Look(choosing);
        }
    }
    bool PlayUntil(const std::function<bool()>& done, bool choosing, double maxSeconds = 30) {
        for (int frame = 0; frame < static_cast<int>(maxSeconds / game::testing::FRAME); ++frame) {
            if (done()) return true;
            StepAndLook(choosing);
        }
        return done();
    }
    bool PlayUntilNotified(const std::string& entry, bool choosing = false) {
        const size_t before = Notifications().Count(entry);
        return PlayUntil([&] { return Notifications().Count(entry) > before; }, choosing);
    }

    // The height each person and animal of the cast stands in the level's setup pose on the shape taken.
    std::vector<std::pair<const Member*, float>> StandingHeights() {
        std::vector<std::pair<const Member*, float>> heights;
        engine::skeleton::Skeleton* skeleton = Skeleton();
        skeleton->SetToSetupPose();
        skeleton->UpdateWorldTransform();
        const std::map<int, engine::Rect> regions = Regions();
        for (const Member& member : _members) {
            if (!member.actor) continue;
            std::optional<engine::Rect> box;
            for (int slot : member.slots)
                if (auto found = regions.find(slot); found != regions.end())
                    box = box ? Union(*box, found->second) : found->second;
            if (box) heights.emplace_back(&member, box->height / static_cast<float>(_shape->height));
        }
        Animation()->Refresh();
        return heights;
    }

    std::vector<Member> _members;
    const Shape* _shape = &SHAPES[0];
    std::map<std::string, std::pair<float, std::string>> _faults;
};

TEST_P(StageLayoutTest, NoCardNorBarCoversTheActionAndEveryBubbleStaysClearOfFacesAndBars) {
    const std::vector<int32_t> catalogue = ShippedCatalogue();
    const size_t index = GetParam();
    ASSERT_LT(index, catalogue.size());
    const std::string name = core::GameSettings::GetLevelName(catalogue[index]);
    Boot();
    ASSERT_TRUE(StepUntil([&] { return CurrentLevel() != nullptr; }));
    if (index > 0)
        Dispatch(NotificationType::GameStartLevelAtIndex, core::NotificationParams::Get(static_cast<int32_t>(index)));
    ASSERT_TRUE(StepUntil([&] { return CurrentLevel() && CurrentLevel()->LevelName() == name; }));
    Cast();

    for (const Shape& shape : SHAPES) {
        TakeShape(shape);
        for (const auto& [member, height] : StandingHeights()) {
            std::cout << name << " at " << shape.name << ": " << member->name << " stands " << height * 100
                      << "% of the screen's height\n";
            if (&shape == &SHAPES[0] && member->person) {
                EXPECT_GE(height, PERSON_HEIGHT) << member->name << " in " << name << " is too small to read";
            }
        }
    }
    TakeShape(SHAPES[0]);

    const std::vector<core::StageData> stages = CurrentLevel()->stages;
    for (size_t stage = 0; stage < stages.size(); ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        const auto& answers = stages[stage].answers;
        const std::string offered = "GameShowAnswers(" + std::to_string(answers.size()) + " answers)";
        std::vector<size_t> order;
        for (size_t a = 0; a < answers.size(); ++a)
            if (!answers[a].isCorrect) order.push_back(a);
        for (size_t a = 0; a < answers.size(); ++a)
            if (answers[a].isCorrect) {
                order.push_back(a);
                break;
            }
        for (size_t a : order) {
            ASSERT_TRUE(PlayUntilNotified(offered)) << "answer " << a << " was never offered";
            // The whole idle loop, while the player chooses.
            const float idle = [&] {
                engine::skeleton::SkeletonAnimation* animation = Animation();
                const engine::skeleton::TrackEntry* entry = animation->State()->GetCurrent(0);
                return entry ? entry->GetAnimation().Duration() : 0.f;
            }();
            const int frames = static_cast<int>(std::max(idle, 1.0f) / game::testing::FRAME) + 1;
            for (int f = 0; f < frames; ++f) StepAndLook(true);
            TapAnswer(static_cast<int>(a));
            const bool right = answers[a].isCorrect;
            const std::string end =
                right ? (stage + 1 < stages.size() ? "GameStageComplete(" + std::to_string(stage + 1) + ")"
                                                   : "ShowView(WinDialog)")
                      : "ShowView(LoseDialog)";
            ASSERT_TRUE(PlayUntilNotified(end)) << "answer " << a << " did not end in " << end;
            if (!right) {
                Dispatch(NotificationType::CloseView, core::CloseViewNotificationParams::Get(ViewName::LoseDialog));
                Dispatch(NotificationType::GameContinueLevel);
            }
        }
    }
    for (const auto& [key, fault] : _faults)
        ADD_FAILURE() << name << " | " << key << " (worst at " << fault.second << ", " << static_cast<int>(fault.first)
                      << " px²)";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, StageLayoutTest, ::testing::Range<size_t>(0, ShippedCatalogue().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return core::GameSettings::GetLevelName(ShippedCatalogue()[info.param]);
                         });

}  // namespace
}  // namespace screens
