// Templates and scenes: parse, instantiate under a fresh headless engine, run
// one frame (Start, Update, layout, the draw list), then destroy it all. The
// content root is the game's own content, so "template" and asset references
// in an input reach real files.
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Engine.h"
#include "tests/fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static const bool rooted = (engine::Resources::SetRoot(FABULA_SOURCE_DIR "/content"), true);
    (void)rooted;
    auto tmpl = engine::Template::FromText(fuzz::AsText(data, size), "fuzz/Template.json");
    if (!tmpl) return 0;
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    engine.Extension<engine::Renderer>().Open(engine::RenderMode::Headless);
    engine::InstantiateWithReport(*tmpl);
    engine.StepFrames(1, 1.0 / 30);
    engine.GetWorld().DestroyAll();
    return 0;
}
