// BM_UIServiceCardsFrame: a frame of UI components, laid out and drawn by the UI service into the
// 540×960 software surface: 300 images (sprites, sliced panels, fills) and 200 texts (labels,
// numbers, a few rich-text lines) in a grid of 100 cards, in a scene of their own (no game). Texts are
// unchanged between frames, so none is rasterised again (the "rasterised/frame" counter). Pass --png=FILE to
// write one frame.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

std::string g_png;

Node* Rect(Scene& scene, Node* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    Node* node = scene.CreateNode("n", parent);
    auto* rect = node->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return node;
}

// 100 cards of three images and two texts each: 300 images, 200 texts.
void BuildScreen(Scene& scene) {
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    const char* icons[] = {"iconArrest", "iconPrison", "iconIncome", "iconPolice", "iconLight"};
    for (int i = 0; i < 100; ++i) {
        const int col = i % 5, row = i / 5;
        Node* card = Rect(
            scene, canvas->NodePtr(), {0, 1},
            {110.0f + 215.0f * static_cast<float>(col), -50.0f - 93.0f * static_cast<float>(row)}, {205, 88});
        auto* panel = card->AddComponent<Image>();
        panel->SetSprite("UI", "row_bg@2x");
        panel->SetType(ImageType::Sliced);
        panel->SetBorder({36, 36, 36, 36});
        Node* icon = Rect(scene, card, {0, 0.5f}, {40, 0}, {64, 64});
        icon->AddComponent<Image>()->SetSprite("UI", icons[i % 5]);
        Node* bar = Rect(scene, card, {0.5f, 0}, {30, 16}, {110, 16});
        auto* fill = bar->AddComponent<Image>();
        fill->SetSprite("UI", "bar_fill@2x");
        fill->SetType(ImageType::Filled);
        fill->SetFillAmount(static_cast<float>(i % 10) / 10.0f);
        Node* name = Rect(scene, card, {0.5f, 1}, {30, -22}, {130, 36});
        auto* label = name->AddComponent<Text>();
        label->SetText(i % 10 == 0 ? "<color=red>Lv</color> " + std::to_string(i)
                                   : "Row " + std::to_string(i));
        label->SetFontSize(28);
        label->SetBold(true);
        label->SetColor(Color::Rgb(40, 50, 70));
        Node* value = Rect(scene, card, {0.5f, 0.5f}, {30, -6}, {130, 30});
        auto* number = value->AddComponent<Text>();
        number->SetText(std::to_string(1000 + i * 37) + "K");
        number->SetFontSize(24);
        number->SetColor(Color::Rgb(90, 100, 120));
    }
}

void BM_UIServiceCardsFrame(benchmark::State& state) {
    log::SetStderrEnabled(false);
    Renderer renderer;
    if (!renderer.InitHeadless(540, 960)) {
        state.SkipWithError("no renderer");
        return;
    }
    Scene scene;
    BuildScreen(scene);
    scene.StartPending();
    // Warm the caches (fonts, glyph pieces, sprites) with one frame.
    renderer.BeginFrame();
    UI().Draw(renderer);
    renderer.EndFrame();
    const long rasterisedBefore = renderer.TextRasterisations();
    for (auto _ : state) {
        renderer.BeginFrame();
        UI().Draw(renderer);
        renderer.EndFrame();
    }
    state.counters["rasterised/frame"] =
        benchmark::Counter(static_cast<double>(renderer.TextRasterisations() - rasterisedBefore) /
                           static_cast<double>(state.iterations()));
    if (!g_png.empty()) renderer.SaveScreenshot(g_png);
    scene.Clear();
    UI().Reset();
}
BENCHMARK(BM_UIServiceCardsFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--png=", 6) == 0) g_png = argv[i] + 6;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
