/*
 * Tests draw into an off-screen renderer, save the frame through the fixture's Shot and load the
 * returned path as a Png to inspect single pixels. Where two renderers should agree, their
 * surfaces are compared directly in memory, with no file in between.
 */
#pragma once
// Helpers of the renderer tests: a headless renderer for one test, and a PNG read back as pixels.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "TestSupport.h"
#include "engine/render/Renderer.h"

namespace render_test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A PNG file loaded as an XRGB8888 surface.
class Png {
  public:
    explicit Png(const std::string& path) {
        // A file that cannot be loaded leaves the surface null, which shows as a width and height
        // of 0.
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Png() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    // The surface is owned, so a copy would free it twice.
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;

    bool Loaded() const { return m_surface != nullptr; }
    int Width() const { return m_surface ? m_surface->w : 0; }
    int Height() const { return m_surface ? m_surface->h : 0; }
    Rgb At(int x, int y) const {
        // The pitch is in bytes and can exceed 4 * width, so the row is found in bytes before
        // 32-bit pixels are read. The picture must be loaded, with x and y inside it.
        const auto* row = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch;
        const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
        Uint8 r, g, b;
        SDL_GetRGB(pixel, m_surface->format, &r, &g, &b);
        return {r, g, b};
    }

  private:
    SDL_Surface* m_surface = nullptr;
};

// Pixels that differ between two outputs of one size.
inline int DifferentPixels(const engine::Renderer& a, const engine::Renderer& b) {
    // SDL batches draw calls, so pending ones must reach the surfaces before they are read.
    SDL_RenderFlush(a.Handle());
    SDL_RenderFlush(b.Handle());
    const SDL_Surface* sa = a.Surface();
    const SDL_Surface* sb = b.Surface();
    int count = 0;
    for (int y = 0; y < sa->h; ++y) {
        const auto* ra =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(sa->pixels) + y * sa->pitch);
        const auto* rb =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(sb->pixels) + y * sb->pitch);
        // Only the low 24 bits count; a difference in the top byte alone is ignored.
        for (int x = 0; x < sa->w; ++x) count += (ra[x] & 0xffffff) != (rb[x] & 0xffffff);
    }
    return count;
}

struct HeadlessFixture : ::testing::Test {
    engine::Renderer renderer;
    testing_support::TempDir dir;
    // A derived fixture that overrides this must call it before drawing, since it sets up the
    // renderer.
    void SetUp() override { ASSERT_TRUE(renderer.InitHeadless(200, 300)); }
    void TearDown() override { renderer.Shutdown(); }
    // Writes the current frame and reads it back.
    std::string Shot(const std::string& name = "frame.png") {
        const std::string path = dir.File(name);
        EXPECT_TRUE(renderer.SaveScreenshot(path));
        return path;
    }
};

}  // namespace render_test
