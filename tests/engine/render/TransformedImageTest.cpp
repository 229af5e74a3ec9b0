// Rotated and radially filled images drawn headless through the baked software path must cover the
// same pixels with the same texels and colours as SDL's textured triangles (the path a sprite
// without kept pixels takes).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Renderer.h"

using namespace engine;
using render_test::Png;

namespace {

// Supplies two sprites over one texture that differ only in whether the pixels are kept in memory.
// Passing one or the other to DrawQuad is what selects the drawing path, so the same quad can be
// drawn both ways and compared.
struct TransformedImageFixture : render_test::HeadlessFixture {
    Sprite baked;  // keeps its pixels: the software path
    Sprite plain;  // the same texture without pixels: SDL draws it
    void SetUp() override {
        // Comes first because the texture below is created on the renderer's handle.
        HeadlessFixture::SetUp();
        // 16×16: four coloured quadrants, a transparent corner cell and an opaque border.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* pixels = static_cast<Uint32*>(surface->pixels);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Red splits the image left and right, green top and bottom, and blue alternates
                // from texel to texel like a chessboard. A picture shifted by a single texel
                // therefore differs clearly and not just along its edges.
                Uint8 r = x < 8 ? 240 : 30, g = y < 8 ? 220 : 40, b = (x + y) % 2 ? 200 : 90, a = 255;
                if (x >= 12 && y >= 12) a = 0;
                // The white line runs along the top row and left column only, so a flipped or
                // turned image would show it on the wrong side. It never meets the transparent
                // cell, which begins at 12.
                if (x == 0 || y == 0) r = g = b = 255;
                // The pitch is in bytes and may be larger than 16 × 4, so it is divided by the 4
                // bytes of a pixel to step from row to row.
                pixels[y * (surface->pitch / 4) + x] = SDL_MapRGBA(surface->format, r, g, b, a);
            }
        }
        baked.texture = SDL_CreateTextureFromSurface(renderer.Handle(), surface);
        SDL_SetTextureBlendMode(baked.texture, SDL_BLENDMODE_BLEND);
        baked.width = baked.height = 16;
        // The surface is not freed after the upload: the sprite refers to it until TearDown.
        baked.surface = surface;
        // A shallow copy, so both sprites point to the same texture. TearDown releases it through
        // baked alone; doing so for plain as well would destroy it twice.
        plain = baked;
        plain.surface = nullptr;
    }
    void TearDown() override {
        // Has to precede the base TearDown, because SDL destroys a renderer's textures together
        // with the renderer and this pointer would then be stale.
        SDL_DestroyTexture(baked.texture);
        SDL_FreeSurface(baked.surface);
        HeadlessFixture::TearDown();
    }
};

// One quad to draw both ways. The pivot is a fraction of the destination box: 0.5, 0.5 turns it
// about its centre and 0, 0 about a corner. The name is printed when the two pictures disagree.
struct Case {
    const char* name;
    RectF dest;
    float rotation;
    Vec2 pivot;
    FillMethod fill;
    float amount;
    int origin;
    bool clockwise;
    Color color;
};

}  // namespace

TEST_F(TransformedImageFixture, BakedRotatedAndRadialImagesMatchSdlTriangles) {
    const Case cases[] = {
        {"rotated 20",
         {30.3f, 40.6f, 96, 64},
         20,
         {0.5f, 0.5f},
         FillMethod::None,
         1,
         0,
         true,
         Color::White()},
        {"rotated -130 about a corner",
         {100, 150, 80, 48},
         -130,
         {0, 0},
         FillMethod::None,
         1,
         0,
         true,
         Color::Rgb(255, 200, 120, 200)},
        {"radial 0.7 from the bottom",
         {50.5f, 80.25f, 96, 96},
         0,
         {0.5f, 0.5f},
         FillMethod::Radial360,
         0.7f,
         0,
         true,
         Color::White()},
        {"radial 0.3 from the left, counter-clockwise",
         {40, 60, 112, 80},
         0,
         {0.5f, 0.5f},
         FillMethod::Radial360,
         0.3f,
         3,
         false,
         Color::Rgb(120, 255, 255)},
        {"radial 0.55 from the top, rotated 35",
         {40, 70, 100, 100},
         35,
         {0.5f, 0.5f},
         FillMethod::Radial360,
         0.55f,
         2,
         true,
         Color::White()},
        {"horizontal 0.6, rotated 15",
         {20, 90, 128, 64},
         15,
         {0.5f, 0.5f},
         FillMethod::Horizontal,
         0.6f,
         0,
         true,
         Color::White()},
    };
    for (const Case& c : cases) {
        QuadDraw quad;
        quad.dest = c.dest;
        quad.rotation = c.rotation;
        quad.pivot = c.pivot;
        quad.fill = c.fill;
        quad.fillAmount = c.amount;
        quad.fillOrigin = c.origin;
        quad.fillClockwise = c.clockwise;
        quad.color = c.color;
        // Draws the current quad with the given sprite on a black ground and saves the picture.
        // The two pictures get different file names, so that the second does not overwrite the
        // first.
        auto draw = [&](const Sprite& sprite, const std::string& file) {
            renderer.BeginFrame();
            renderer.FillRect({0, 0, 200, 300}, Color::Rgb(0, 0, 0));
            renderer.DrawQuad(&sprite, quad);
            renderer.EndFrame();
            return Shot(file);
        };
        Png reference(draw(plain, "sdl.png"));
        Png fast(draw(baked, "baked.png"));
        int covered = 0, differing = 0;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 200; ++x) {
                const auto a = reference.At(x, y), b = fast.At(x, y);
                // The ground is black, so a pixel counts as covered as soon as either picture has
                // some colour there. Pixels that only one of the paths touched are thus included.
                if (a.r + a.g + a.b > 0 || b.r + b.g + b.b > 0) ++covered;
                if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2)
                    ++differing;
            }
        }
        // Two blank pictures would also agree, so enough of the image has to be there. The first
        // case, for one, covers about 96 × 64 = 6144 pixels less the transparent sixteenth, some
        // 5760.
        EXPECT_GT(covered, 1500) << c.name;
        // Same pixels, same texels; only the last bit of a blend may round the other way.
        EXPECT_EQ(differing, 0) << c.name << ": " << differing << " of " << covered;
    }
}

TEST_F(TransformedImageFixture, ChangedAngleOrFillIsBakedAgainAndClipApplies) {
    QuadDraw quad;
    quad.dest = {50, 50, 100, 100};
    quad.fill = FillMethod::Radial360;
    quad.fillOrigin = 2;  // from the top, clockwise
    quad.fillAmount = 0.25f;
    renderer.BeginFrame();
    renderer.FillRect({0, 0, 200, 300}, Color::Rgb(0, 0, 0));
    renderer.DrawQuad(&baked, quad);
    // The same sprite is drawn again in the same frame with another fill, so the result baked for
    // the quarter must not be used for it. The box now spans y 170..270 around a centre at (100,
    // 220).
    quad.dest.y = 170;
    quad.fillAmount = 0.75f;  // three quarters: all but the top-left quadrant
    // Cuts off the lowest 20 rows of the second image.
    renderer.PushClip({0, 0, 200, 250});
    renderer.DrawQuad(&baked, quad);
    renderer.PopClip();
    renderer.EndFrame();
    Png png(Shot());
    // Any colour at all counts as lit, because the ground is pure black.
    auto lit = [&](int x, int y) {
        const auto c = png.At(x, y);
        return c.r + c.g + c.b > 0;
    };
    EXPECT_TRUE(lit(120, 70));    // first, a quarter: top right only
    EXPECT_FALSE(lit(80, 70));    // top left
    EXPECT_FALSE(lit(120, 130));  // bottom right
    EXPECT_FALSE(lit(80, 130));   // bottom left
    EXPECT_TRUE(lit(120, 190));   // second, three quarters: top right
    EXPECT_TRUE(lit(120, 240));   // bottom right
    EXPECT_TRUE(lit(80, 240));    // bottom left
    EXPECT_FALSE(lit(80, 190));   // but not the top left
    // Column 120 is texel 11 of 16 and thus left of the transparent cell, which starts at x 125.
    // The point is dark because of the clip and not because of the image.
    EXPECT_FALSE(lit(120, 260));  // below the clip
    EXPECT_FALSE(lit(80, 260));
}

TEST_F(TransformedImageFixture, TranslucentTrianglesBlendOverTheSamePixelsAsSdl) {
    // A fan and a thin sliver at fractional positions, half transparent, over a two-colour ground.
    const std::vector<Vec2> points{{20.4f, 30.7f}, {150.2f, 60.1f}, {70.9f, 180.3f},
                                   {20.4f, 30.7f}, {70.9f, 180.3f}, {10.5f, 120.8f},
                                   {160, 200},     {163.5f, 290},   {150.2f, 230.6f}};
    const Color color = Color::Rgb(250, 120, 30, 140);
    // Starts a frame and leaves it open: the caller adds its triangles and then calls EndFrame.
    // Both pictures thus begin from the same two-colour ground.
    auto ground = [&] {
        renderer.BeginFrame();
        renderer.FillRect({0, 0, 100, 300}, Color::Rgb(0, 60, 200));
        renderer.FillRect({100, 0, 100, 300}, Color::Rgb(230, 230, 230));
    };
    ground();
    std::vector<SDL_Vertex> vertices;
    const SDL_Color c{250, 120, 30, 140};
    for (Vec2 p : points) vertices.push_back({{p.x, p.y}, c, {0, 0}});
    // Geometry without a texture is blended by the renderer's draw blend mode. It is set after
    // ground, whose fills may have left another mode behind.
    SDL_SetRenderDrawBlendMode(renderer.Handle(), SDL_BLENDMODE_BLEND);
    // Without an index list SDL takes the vertices three at a time, so the nine points make three
    // triangles, in the same order DrawTriangles receives them.
    SDL_RenderGeometry(renderer.Handle(), nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       nullptr, 0);
    renderer.EndFrame();
    Png reference(Shot("sdl.png"));
    ground();
    renderer.DrawTriangles(points, color);
    renderer.EndFrame();
    Png fast(Shot("fast.png"));
    int blended = 0, differing = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 200; ++x) {
            const auto a = reference.At(x, y), b = fast.At(x, y);
            // With alpha 140 of 255, red becomes 250 × 0.55 = 137 over the blue half, which is
            // counted. Over the grey half it is about 241 and falls outside the range, as do the
            // untouched grounds with 0 and 230. The count therefore stands for the left half only.
            if (a.r > 100 && a.r < 230) ++blended;
            if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2) ++differing;
        }
    }
    // Guards against two pictures that agree because neither holds a blended triangle.
    EXPECT_GT(blended, 5000);
    EXPECT_EQ(differing, 0);
}
