// Renderer benchmarks into the 540×960 software surface: the world pass of a busy late-game city
// built here (figures posed by their animators, particles, trails and 3-D texts;
// BM_RenderLateGameFrame), and BM_Renderer2DCallsFrame: 200 texts and 300 images (some rotated or
// radially filled) drawn straight through the renderer's 2-D calls, no UI components or layout. Pass
// --png=FILE to also write one frame of the city (--ui-png=FILE: the UI frame, --street-png=FILE: a quiet
// street) for looking at.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "CityScene.h"
#include "engine/log/Log.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"

using namespace engine;

namespace {

// Set by main from the command line before the benchmarks run; an empty path means that no image
// is written.
std::string g_cityPng, g_uiPng, g_streetPng;

// Building and warming up the city happen before the timed loop. The loop moves the clock on and
// draws but does not call UpdateAll, so the cost of scene updates stays out of the figure.
void BM_RenderLateGameFrame(benchmark::State& state) {
    Renderer renderer;
    if (!renderer.InitHeadless(540, 960)) {
        // SkipWithError only marks the run as failed, so the return is needed to keep from going
        // on with an unusable renderer.
        state.SkipWithError("no renderer");
        return;
    }
    Scene scene;
    const int figures = bench_render::BuildCity(scene);
    bench_render::WarmUp(scene);
    for (auto _ : state) {
        GameClock().Advance(1.0 / 60);
        renderer.BeginFrame();
        renderer.DrawWorld(scene);
        renderer.EndFrame();
    }
    state.counters["figures"] = figures;
    // Saved after the loop, which keeps the file writing out of the timing.
    if (!g_cityPng.empty()) renderer.SaveScreenshot(g_cityPng);
}
BENCHMARK(BM_RenderLateGameFrame)->Unit(benchmark::kMillisecond);

// A sprite made in memory: a rounded button-like white shape with soft alpha edges.
Sprite MakeSprite(Renderer& renderer, int w, int h) {
    // The caller owns both the texture and the converted surface in the returned sprite and has to
    // free them; only this working surface is freed here.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The distance is measured from an inner rectangle 8 pixels in from the edges, which
            // rounds the corners with radius 8. In a 64 by 64 sprite, pixel (3, 2) has dx 5 and dy
            // 6, so d is about 7.81 and alpha 48; at d = 7 or less it is fully opaque.
            const float dx = std::max(0.0f, std::abs(x - w / 2.0f) - (w / 2.0f - 8));
            const float dy = std::max(0.0f, std::abs(y - h / 2.0f) - (h / 2.0f - 8));
            const float d = std::sqrt(dx * dx + dy * dy);
            const Uint8 a = d >= 8 ? 0 : static_cast<Uint8>(255 * std::min(1.0f, 8 - d));
            const Uint8 shade = static_cast<Uint8>(200 + 55 * (1 - static_cast<float>(y) / h));
            // The pitch is in bytes and a pixel takes four, hence the division; rows may be
            // padded, so w is no substitute.
            pixels[y * (surface->pitch / 4) + x] = SDL_MapRGBA(surface->format, shade, shade, shade, a);
        }
    }
    Sprite sprite;
    sprite.name = "generated";
    sprite.texture = SDL_CreateTextureFromSurface(renderer.Handle(), surface);
    SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
    sprite.width = w;
    sprite.height = h;
    sprite.surface = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return sprite;
}

// Both lists must be non-empty, since they are indexed modulo their size. All positions come from
// the index, so every frame draws the same thing.
void DrawUi(Renderer& renderer, const std::vector<Sprite>& sprites, const std::vector<std::string>& texts) {
    for (int i = 0; i < 300; ++i) {
        const Sprite& sprite = sprites[i % sprites.size()];
        QuadDraw quad;
        // Left edges stay below 480 and tops below 900, so an unrotated 60 by 40 quad always fits
        // the 540 by 960 surface.
        quad.dest = {static_cast<float>((i * 37) % 480), static_cast<float>((i * 53) % 900), 60, 40};
        quad.color = Color::Rgb(80 + (i * 17) % 175, 120 + (i * 29) % 135, 200, 230);
        // The three cases never meet on one index: 30 quads fill horizontally, 10 radially and 20
        // are rotated, leaving 240 plain.
        if (i % 10 == 1) {
            quad.fill = FillMethod::Horizontal;
            quad.fillAmount = 0.6f;
        } else if (i % 30 == 2) {
            quad.fill = FillMethod::Radial360;
            quad.fillAmount = 0.7f;
        } else if (i % 15 == 3) {
            quad.rotation = 20;
        }
        renderer.DrawQuad(&sprite, quad);
    }
    TextStyle style;
    for (int i = 0; i < 200; ++i) {
        style.size = 18 + (i % 3) * 6;
        style.bold = i % 4 == 0;
        style.align = i % 2 ? TextAlign::MiddleCenter : TextAlign::MiddleLeft;
        style.color = Color::Rgb(255, 255, 255);
        renderer.DrawText(texts[i % texts.size()],
                          {static_cast<float>((i * 41) % 400), static_cast<float>((i * 47) % 920), 140, 40},
                          style);
    }
}

void BM_Renderer2DCallsFrame(benchmark::State& state) {
    Renderer renderer;
    if (!renderer.InitHeadless(540, 960)) {
        state.SkipWithError("no renderer");
        return;
    }
    std::vector<Sprite> sprites{MakeSprite(renderer, 120, 80), MakeSprite(renderer, 64, 64),
                                MakeSprite(renderer, 200, 60)};
    // Made before timing so that string building is not measured. Every fifth text carries a
    // colour tag, which brings markup into the text drawing.
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) {
        texts.push_back(i % 5 == 0 ? "<color=yellow>$" + std::to_string(i * 13) + "K</color> / s"
                                   : "Level " + std::to_string(i) + " upgrade");
    }
    for (auto _ : state) {
        renderer.BeginFrame();
        DrawUi(renderer, sprites, texts);
        renderer.EndFrame();
    }
    // A plain counter, so the value is reported as read and not averaged over the iterations.
    state.counters["rasterised"] = static_cast<double>(renderer.TextRasterisations());
    if (!g_uiPng.empty()) renderer.SaveScreenshot(g_uiPng);
    // Freed while the renderer that the textures were created with is still alive; it goes only
    // when the function returns.
    for (Sprite& sprite : sprites) {
        SDL_DestroyTexture(sprite.texture);
        SDL_FreeSurface(sprite.surface);
    }
}
BENCHMARK(BM_Renderer2DCallsFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // The number compared is the prefix's length, and the same number skips to the path. These
        // flags are kept out of args, so the benchmark library sees only its own.
        if (std::strncmp(argv[i], "--png=", 6) == 0) {
            g_cityPng = argv[i] + 6;
        } else if (std::strncmp(argv[i], "--street-png=", 13) == 0) {
            g_streetPng = argv[i] + 13;
        } else if (std::strncmp(argv[i], "--ui-png=", 9) == 0) {
            g_uiPng = argv[i] + 9;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    log::SetStderrLevel(LogLevel::Warning);
    // Done before the benchmarks run and the street is built, as both create scenes.
    RegisterRenderComponents();
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    if (!g_streetPng.empty()) {
        // A quiet street: a few officers, thieves and prisoners.
        Renderer renderer;
        Scene scene;
        if (renderer.InitHeadless(540, 960)) {
            // Eight prisoners leave six figures for the street: an officer with one thief and a
            // kneeling thief, then an officer with two. The budget ends before the first fleeing
            // thief, so this picture has no trail and WarmUp moves nobody.
            bench_render::BuildCity(scene, {14, 8});
            bench_render::WarmUp(scene);
            renderer.RenderFrame(scene);
            renderer.SaveScreenshot(g_streetPng);
        }
    }
    benchmark::Shutdown();
    return 0;
}
