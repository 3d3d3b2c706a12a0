// Canvas costs per frame: building the draw list of a dialog-sized tree
// (a 60-row list of images and texts under a mask, with a layout group)
// against an empty canvas, and a pointer raycast through the same tree.
// Rasterisations per frame are reported: a still UI must show zero.
//
// Layout: one pass over a 60-row list whose rows are groups of an icon and a
// text (sizes up from the leaves, then places down from the root), when the
// list's width changes every pass, when one row's label changes, and when
// nothing changes (the pass finds the tree settled and does nothing), beside
// the full pass over the unchanged tree that a still frame cost before it was
// skipped, and a plain walk of the same tree. Allocations per pass are reported.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneVersion.h"
#include "bench/support/AllocationCounter.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;
using engine::ui::RectTransform;

RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                        Vector2 position = {}) {
    auto* rect = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->GetTransform());
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

ui::Canvas* MakeCanvas() {
    return GameObject::CreateWith<RectTransform>("Canvas")->AddComponent<ui::Canvas>();
}

void BuildList(ui::Canvas* canvas, int rows) {
    RectTransform* view = MakeRect("List", canvas->Rect(), {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 500});
    view->GetGameObject()->AddComponent<ui::Image>();
    view->GetGameObject()->AddComponent<ui::RectMask>();
    RectTransform* content = MakeRect("Content", view, {0, 1}, {1, 1}, {0, 0});
    auto* group = content->GetGameObject()->AddComponent<ui::VerticalLayoutGroup>();
    group->spacing = 4;
    group->fitContent = true;
    for (int i = 0; i < rows; ++i) {
        RectTransform* row = MakeRect("Row" + std::to_string(i), content, {0, 1}, {0, 1}, {380, 40});
        row->GetGameObject()->AddComponent<ui::Image>();
        row->GetGameObject()->AddComponent<ui::Button>();
        RectTransform* label = MakeRect("Label", row, {0, 0}, {1, 1}, {0, 0});
        label->GetGameObject()->AddComponent<ui::Text>()->SetText("Level " + std::to_string(i + 1));
    }
    group->Rebuild();
}

void DrawLoop(benchmark::State& state, ui::Canvas* canvas) {
    DrawList list;
    const RenderTarget& target = Renderer::Current().Target();
    canvas->Draw(list, target);  // first draw rasterises the labels
    uint64_t rasterized = Font::RasterizedCount();
    for (auto _ : state) {
        list.Clear();
        canvas->Draw(list, target);
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["commands"] = static_cast<double>(list.Commands().size());
    state.counters["rasterized_per_frame"] =
        static_cast<double>(Font::RasterizedCount() - rasterized) / static_cast<double>(state.iterations());
}

void BM_CanvasDrawList(benchmark::State& state) {
    Engine engine{std::make_unique<ManualClock>()};
    ui::Canvas* canvas = MakeCanvas();
    BuildList(canvas, static_cast<int>(state.range(0)));
    DrawLoop(state, canvas);
}
BENCHMARK(BM_CanvasDrawList)->Arg(60)->Unit(benchmark::kMicrosecond);

// Baseline: the same call on an empty canvas.
void BM_CanvasDrawListEmpty(benchmark::State& state) {
    Engine engine{std::make_unique<ManualClock>()};
    DrawLoop(state, MakeCanvas());
}
BENCHMARK(BM_CanvasDrawListEmpty)->Unit(benchmark::kMicrosecond);

// The list of the level screen: rows of an icon and a label, each row a group.
RectTransform* BuildTextRows(ui::Canvas* canvas, int rows) {
    RectTransform* view = MakeRect("List", canvas->Rect(), {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 500});
    RectTransform* content = MakeRect("Content", view, {0, 1}, {1, 1}, {0, 0});
    auto* list = content->GetGameObject()->AddComponent<ui::VerticalLayoutGroup>();
    list->spacing = 4;
    list->fitContent = true;
    list->childControlWidth = list->childForceExpandWidth = true;
    list->childControlHeight = true;
    for (int i = 0; i < rows; ++i) {
        RectTransform* row = MakeRect("Row" + std::to_string(i), content, {0, 1}, {0, 1}, {380, 40});
        row->GetGameObject()->AddComponent<ui::Image>();
        auto* h = row->GetGameObject()->AddComponent<ui::HorizontalLayoutGroup>();
        h->spacing = 8;
        h->childControlWidth = h->childControlHeight = true;
        h->childForceExpandWidth = true;
        MakeRect("Icon", row, {0, 0}, {0, 0}, {40, 40})->GetGameObject()->AddComponent<ui::Image>();
        MakeRect("Label", row, {0, 0}, {0, 0}, {100, 40})
            ->GetGameObject()
            ->AddComponent<ui::Text>()
            ->SetText("Level " + std::to_string(i + 1) + " of the story");
    }
    return view;
}

enum class ListChange { None, Width, Label, NoneButFullPass };

void LayoutLoop(benchmark::State& state, ListChange change) {
    Engine engine{std::make_unique<ManualClock>()};
    ui::Canvas* canvas = MakeCanvas();
    RectTransform* view = BuildTextRows(canvas, static_cast<int>(state.range(0)));
    auto* label = view->Find("Content/Row30/Label")->GetGameObject()->GetComponent<ui::Text>();
    ui::LayoutRebuilder pass;
    pass.Rebuild(canvas->Rect());  // the first pass measures every label
    pass.Rebuild(canvas->Rect());  // and the second finds the tree settled
    const float widths[2] = {400, 360};
    const std::string labels[2] = {"Level 31 of the whole story", "Level 31 of the story"};
    int k = 0;
    uint64_t allocations = benchsupport::AllocationCount();
    for (auto _ : state) {
        switch (change) {
            case ListChange::None:
                break;
            case ListChange::Width:
                view->SetSizeDelta({widths[k++ & 1], 500});
                break;
            case ListChange::Label:
                label->SetText(labels[k++ & 1]);
                break;
            case ListChange::NoneButFullPass:
                SceneVersion::Advance();  // as if something had moved: the whole pass runs
                break;
        }
        pass.Rebuild(canvas->Rect());
    }
    state.counters["allocations_per_pass"] =
        static_cast<double>(benchsupport::AllocationCount() - allocations) / static_cast<double>(state.iterations());
}

void BM_ListLayoutWidthChanges(benchmark::State& state) {
    LayoutLoop(state, ListChange::Width);
}
BENCHMARK(BM_ListLayoutWidthChanges)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_ListLayoutLabelChanges(benchmark::State& state) {
    LayoutLoop(state, ListChange::Label);
}
BENCHMARK(BM_ListLayoutLabelChanges)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_ListLayoutStill(benchmark::State& state) {
    LayoutLoop(state, ListChange::None);
}
BENCHMARK(BM_ListLayoutStill)->Arg(60)->Unit(benchmark::kMicrosecond);

// Baseline: the full pass over the same still tree, which every frame ran before settled trees were skipped.
void BM_ListLayoutStillFullPass(benchmark::State& state) {
    LayoutLoop(state, ListChange::NoneButFullPass);
}
BENCHMARK(BM_ListLayoutStillFullPass)->Arg(60)->Unit(benchmark::kMicrosecond);

// Baseline: walking the same tree in draw order, laying out nothing.
void BM_ListWalk(benchmark::State& state) {
    Engine engine{std::make_unique<ManualClock>()};
    ui::Canvas* canvas = MakeCanvas();
    BuildTextRows(canvas, static_cast<int>(state.range(0)));
    std::vector<ui::CanvasTreeItem> items;
    for (auto _ : state) {
        items.clear();
        ui::FlattenCanvas(*canvas, items);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_ListWalk)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Engine engine{std::make_unique<ManualClock>()};
    ui::Canvas* canvas = MakeCanvas();
    BuildList(canvas, static_cast<int>(state.range(0)));
    auto& events = ui::EventSystem::Current();
    for (auto _ : state) benchmark::DoNotOptimize(events.Raycast({640, 300}));
}
BENCHMARK(BM_Raycast)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
