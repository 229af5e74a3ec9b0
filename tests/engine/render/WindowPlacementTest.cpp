// The window's plain size and place are kept in the settings and taken back at the next start;
// maximised, full-screen or minimised placements are not kept, and a kept place no display shows or
// a damaged size is not taken back; a window without vsync caps its frame rate. Windows of SDL's
// dummy video driver (one 1024 x 768 display).

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/Renderer.h"
#include "engine/render/WindowPlacement.h"
#include "engine/storage/KeyValueStore.h"

namespace {

class WindowPlacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        engine::Store().OpenInMemory();
        window = SDL_CreateWindow("test", 40, 30, 540, 700, SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (window) SDL_DestroyWindow(window);
        engine::Store().OpenInMemory();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    static void Expect(int x, int y, int width, int height) {
        const std::optional<engine::WindowPlacement> got = engine::LoadWindowPlacement();
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(got->hasPosition);
        EXPECT_EQ(got->x, x);
        EXPECT_EQ(got->y, y);
        EXPECT_EQ(got->width, width);
        EXPECT_EQ(got->height, height);
    }

    SDL_Window* window = nullptr;
};

TEST_F(WindowPlacementTest, ThePlainWindowIsRememberedAsItMovesAndResizes) {
    EXPECT_FALSE(engine::LoadWindowPlacement().has_value()) << "a fresh save remembers a window";
    engine::RememberWindowPlacement(window);
    Expect(40, 30, 540, 700);

    SDL_SetWindowPosition(window, 100, 50);
    SDL_SetWindowSize(window, 600, 650);
    engine::RememberWindowPlacement(window);
    Expect(100, 50, 600, 650);

    // The whole screen and a minimised window keep the last plain placement.
    ASSERT_EQ(SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP), 0) << SDL_GetError();
    engine::RememberWindowPlacement(window);
    Expect(100, 50, 600, 650);
    SDL_SetWindowFullscreen(window, 0);
    SDL_MinimizeWindow(window);
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) {
        SDL_SetWindowPosition(window, 300, 200);
        engine::RememberWindowPlacement(window);
        Expect(100, 50, 600, 650);
    }
}

TEST_F(WindowPlacementTest, APlaceNoDisplayShowsOpensCentredAndADamagedSizeIsNotTaken) {
    engine::KeyValueStore& store = engine::Store();
    store.SetInt(engine::kWindowWidthKey, 600);
    store.SetInt(engine::kWindowHeightKey, 650);
    struct Case {
        int x, y;
        bool shown;
    };
    for (const Case& c : {Case{100, 50, true}, Case{5000, 50, false}, Case{-590, 50, false},
                          Case{100, 740, false}, Case{100, -20, false}}) {
        store.SetInt(engine::kWindowXKey, c.x);
        store.SetInt(engine::kWindowYKey, c.y);
        const std::optional<engine::WindowPlacement> got = engine::LoadWindowPlacement();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->hasPosition, c.shown) << c.x << "," << c.y;
        EXPECT_EQ(got->width, 600);
    }
    for (int bad : {0, 10, 100000}) {
        store.SetInt(engine::kWindowWidthKey, bad);
        EXPECT_FALSE(engine::LoadWindowPlacement().has_value()) << "width " << bad;
    }
}

}  // namespace

namespace {

// A window whose presenting does not wait for the display (the dummy driver's software renderer
// has no vsync) caps the loop at the display's refresh rate, 60 when the display names none;
// headless output draws only on request and has no cap.
TEST(FrameCapTest, AWindowWithoutVsyncIsCappedAtTheDisplayRateAndHeadlessIsNot) {
    engine::Renderer renderer;
    ASSERT_TRUE(renderer.InitWindow(320, 480, "cap"));
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0) << SDL_GetError();
    const int expected = mode.refresh_rate > 0 ? mode.refresh_rate : engine::Renderer::kFallbackRefreshHz;
    EXPECT_EQ(renderer.FrameCapHz(), expected);
    ASSERT_TRUE(renderer.InitHeadless(320, 480));
    EXPECT_EQ(renderer.FrameCapHz(), 0);
    renderer.Shutdown();
}

}  // namespace
