// Translucent fills drawn straight into the headless surface must cover and blend exactly as SDL's
// own blended fill does: each case is drawn both ways over the same background and compared.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

using render_test::DifferentPixels;

// A background with every level of each channel somewhere.
void Background(Renderer& renderer) {
    renderer.BeginFrame();
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; x += 8) {
            renderer.FillRect({static_cast<float>(x), static_cast<float>(y), 8, 1},
                              Color::Rgb((x * 13 + y) % 256, (y * 7) % 256, (x + y * 3) % 256));
        }
    }
}

}  // namespace

TEST(TranslucentFill, CoversAndBlendsAsSdlsOwnFill) {
    struct Case {
        RectF rect;
        Color color;
        std::optional<RectF> clip;
    };
    const std::vector<Case> cases = {
        {{0, 0, 160, 120}, Color::Rgb(0, 0, 0, 150), {}},                      // a modal mask
        {{10.7f, 5.2f, 40.9f, 30.5f}, Color::Rgb(255, 255, 255, 1), {}},       // fractional edges
        {{-20.5f, -3.9f, 60, 20}, Color::Rgb(200, 40, 90, 254), {}},           // off the top left
        {{140, 100, 50, 50}, Color::Rgb(12, 250, 128, 77), {}},                // off the bottom right
        {{30, 40, 0.4f, 0.3f}, Color::Rgb(255, 0, 0, 128), {}},                // thinner than a pixel
        {{50, 50, 30, 30}, Color::Rgb(90, 180, 30, 200), RectF{0, 0, 0, 10}},  // empty clip
        {{0, 0, 160, 120}, Color::Rgb(90, 180, 30, 200), RectF{20.5f, 10.2f, 50.4f, 40.7f}},
    };
    Renderer fast, sdl;
    ASSERT_TRUE(fast.InitHeadless(160, 120));
    ASSERT_TRUE(sdl.InitHeadless(160, 120));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Background(fast);
        Background(sdl);
        ASSERT_EQ(DifferentPixels(fast, sdl), 0);
        if (c.clip) {
            fast.PushClip(*c.clip);
            sdl.PushClip(*c.clip);
        }
        fast.FillRect(c.rect, c.color);
        // SDL's fill with the same clip.
        SDL_Renderer* r = sdl.Handle();
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(
            r, static_cast<Uint8>(c.color.r * 255 + 0.5f), static_cast<Uint8>(c.color.g * 255 + 0.5f),
            static_cast<Uint8>(c.color.b * 255 + 0.5f), static_cast<Uint8>(c.color.a * 255 + 0.5f));
        const SDL_FRect rect{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
        SDL_RenderFillRectF(r, &rect);
        EXPECT_EQ(DifferentPixels(fast, sdl), 0) << "case " << i;
        if (c.clip) {
            fast.PopClip();
            sdl.PopClip();
        }
    }
    // The last case did change the picture.
    Background(sdl);
    EXPECT_GT(DifferentPixels(fast, sdl), 0);
}
