// Input scripts: parse, then play the script for a few frames into a
// headless engine with one canvas, as an end-to-end run would.
#include "engine/input/InputScript.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto script = engine::input::InputScript::FromText(fuzz::AsText(data, size), "fuzz/script.json");
    if (!script) return 0;
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    engine.Extension<engine::Renderer>().Open(engine::RenderMode::Headless);
    auto* canvas = engine::GameObject::CreateWith<engine::ui::RectTransform>("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    engine::GameObject::CreateWith<engine::ui::RectTransform>("Button", canvas->GetTransform());
    engine::input::InputScriptPlayer::Current().Play(script);
    engine.StepFrames(8, 1.0 / 30);
    return 0;
}
