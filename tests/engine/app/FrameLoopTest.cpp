// The frame loop's drawing: a headless run draws only the frames asked for (a request made before
// the render stage draws that frame, one made after it the next) and, for a screenshot, the last
// frame of a bounded run; frames stepped one by one draw every time.

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <vector>

#include "engine/app/App.h"
#include "engine/input/Input.h"

namespace {

class FrameLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(app.InitPlatform(true));
        app.ClearStages();
        app.AddStage(engine::FrameStage::Input, [this] {
            ++frame;
            if (frame == 3) app.RequestRender();
        });
        app.AddStage(engine::FrameStage::Render, [this] { drawn.push_back(frame); });
        app.AddStage(engine::FrameStage::EndOfFrame, [this] {
            if (frame == 5) app.RequestRender();
        });
    }
    void TearDown() override { app.ClearStages(); }

    engine::App& app = engine::GetApp();
    int frame = 0;
    std::vector<int> drawn;
};

TEST_F(FrameLoopTest, AHeadlessRunDrawsTheFramesAskedFor) {
    engine::AppOptions options;
    options.headless = true;
    options.frames = 10;
    EXPECT_EQ(app.Run(options), 10);
    EXPECT_EQ(drawn, (std::vector<int>{3, 6}));

    drawn.clear();
    frame = 0;
    options.renderLastFrame = true;
    app.Run(options);
    EXPECT_EQ(drawn, (std::vector<int>{3, 6, 10}));
}

TEST_F(FrameLoopTest, FramesSteppedOneByOneDrawEveryFrame) {
    for (int i = 0; i < 4; ++i) app.Frame(1.0 / 60);
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace

// A window on SDL's dummy video driver, for the desktop conventions of the windowed loop.
class WindowedLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(app.InitPlatform(false));
        app.ClearStages();
        window = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }
    void TearDown() override {
        app.ClearStages();
        if (window) SDL_DestroyWindow(window);
    }
    void Push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        e.window.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&e);
    }

    engine::App& app = engine::GetApp();
    SDL_Window* window = nullptr;
    Uint32 windowId = 0;
};

TEST_F(WindowedLoopTest, AMinimisedWindowRunsNoFramesUntilItComesBack) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    static std::atomic<int> frames{0};
    static std::atomic<int> framesAtRestore{-1};
    frames = 0;
    framesAtRestore = -1;
    int framesAtMinimise = -1;
    app.AddStage(engine::FrameStage::EndOfFrame, [&] {
        ++frames;
        if (frames == 3) {
            framesAtMinimise = frames;
            Push(SDL_WINDOWEVENT_MINIMIZED);
            // Brought back a moment later from SDL's timer thread, as a desktop would.
            SDL_AddTimer(
                300,
                [](Uint32, void* param) -> Uint32 {
                    framesAtRestore = frames.load();
                    SDL_Event e{};
                    e.type = SDL_WINDOWEVENT;
                    e.window.event = SDL_WINDOWEVENT_RESTORED;
                    e.window.windowID = *static_cast<Uint32*>(param);
                    SDL_PushEvent(&e);
                    return 0;
                },
                &windowId);
        }
        if (framesAtRestore >= 0 && frames >= framesAtRestore + 2) app.Quit();
    });
    windowId = SDL_GetWindowID(window);
    engine::AppOptions options;
    app.Run(options);
    EXPECT_EQ(framesAtRestore.load(), framesAtMinimise) << "frames ran while the window was minimised";
    EXPECT_GE(frames.load(), framesAtMinimise + 2) << "the loop did not go on after the window came back";
    EXPECT_FALSE(engine::GetInput().Minimized());
}

TEST_F(WindowedLoopTest, F11SwitchesBetweenTheWindowAndTheWholeScreen) {
    auto pressF11 = [&] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        e.key.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&e);
        app.Frame(1.0 / 60);
    };
    pressF11();
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    pressF11();
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}
