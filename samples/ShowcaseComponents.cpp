// Small behaviours the showcase scene uses: a spinning sprite and quitting on the back key.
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
#include "engine/resources/TypeRegistry.h"

namespace showcase {

// Turns its object at a steady rate, so consecutive frames differ.
class Spinner : public engine::Component {
public:
  float degreesPerSecond = 45;

protected:
  void Update() override {
    auto *t = GetTransform();
    t->SetLocalRotation(t->LocalRotation() +
                        degreesPerSecond *
                            engine::Engine::Current().GetTime().DeltaTime());
  }
};

// Back quits, as it would leave the showcase on a phone.
class QuitOnBack : public engine::Component {
protected:
  void Update() override {
    if (engine::PlatformEvents::Current().KeyPressedThisFrame(
            engine::Key::Back))
      engine::Engine::Current().Quit();
  }
};

} // namespace showcase

FABULA_COMPONENT(showcase::Spinner, {
  field("degreesPerSecond", &showcase::Spinner::degreesPerSecond);
});
FABULA_COMPONENT(showcase::QuitOnBack, {});
