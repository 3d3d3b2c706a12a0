// Small behaviours the showcase scene uses: a spinning sprite, quitting on the
// back key, a skeleton playing a list of animations and a button that counts
// its clicks in the log.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "engine/base/Log.h"
#include "engine/render/PlatformEvents.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"

namespace showcase {

// Turns its object at a steady rate, so consecutive frames differ.
class Spinner : public engine::Component {
public:
    float degreesPerSecond = 45;

protected:
    void Update() override {
        auto* t = GetTransform();
        t->SetLocalRotation(t->LocalRotation() + degreesPerSecond * engine::Engine::Current().GetTime().DeltaTime());
    }
};

// Back quits, as it would leave the showcase on a phone.
class QuitOnBack : public engine::Component {
protected:
    void Update() override {
        if (engine::PlatformEvents::Current().KeyPressedThisFrame(engine::Key::Back)) engine::Engine::Current().Quit();
    }
};

// Plays its skeleton's animations one after another on track 0, each once,
// and keeps the last one looping; shows a one-shot handing back to an idle.
class SkeletonSequence : public engine::Component {
public:
    engine::Ref<engine::skeleton::SkeletonAnimation> skeleton;
    std::vector<std::string> animations;
    float mixDuration = 0.1f;  // into each animation after the first

protected:
    void Start() override {
        auto* state = skeleton ? skeleton->State() : nullptr;
        if (!state || animations.empty()) return;
        for (size_t i = 0; i < animations.size(); ++i) {
            bool last = i + 1 == animations.size();
            auto* entry =
                i == 0 ? state->SetAnimation(0, animations[i], last) : state->AddAnimation(0, animations[i], last, 0);
            if (entry && i > 0) entry->SetMixDuration(mixDuration);
        }
        skeleton->Refresh();
    }
};

// Logs every click of the button on its object, so a scripted run (or a
// person watching) can see that a tap reached it.
class ClickCounter : public engine::Component {
public:
    int Count() const { return _count; }

protected:
    void Awake() override {
        _button = GetComponent<engine::ui::Button>();
        if (!_button) {
            engine::Log::Error("showcase::ClickCounter on '{0}': no engine::ui::Button on the object",
                               GetTransform()->Path());
            return;
        }
        _listener =
            _button->onClick.AddListener([this] { engine::Log::Info("Showcase: button clicked {0}", ++_count); });
    }
    // The button may outlive this component; it must not call back into it.
    void OnDestroy() override {
        if (_button) _button->onClick.RemoveListener(_listener);
    }
    bool WantsFrameUpdates() const override { return false; }

private:
    engine::Ref<engine::ui::Button> _button;
    int _listener = 0;
    int _count = 0;
};

}  // namespace showcase

FABULA_COMPONENT(showcase::Spinner,
                 { field("degreesPerSecond", &showcase::Spinner::degreesPerSecond).Range(-3600, 3600); });
FABULA_COMPONENT(showcase::QuitOnBack, {});
FABULA_COMPONENT(showcase::ClickCounter, {});
FABULA_COMPONENT(showcase::SkeletonSequence, {
    field("skeleton", &showcase::SkeletonSequence::skeleton);
    field("animations", &showcase::SkeletonSequence::animations);
    field("mixDuration", &showcase::SkeletonSequence::mixDuration).Range(0, 60);
});
