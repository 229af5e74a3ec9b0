// The frame loop's drawing: a headless run draws only the frames asked for (a request made before
// the render stage draws that frame, one made after it the next) and, for a screenshot, the last
// frame of a bounded run; frames stepped one by one draw every time. A frame longer than the
// simulation's step is played as equal steps, with its input and drawing once.

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <vector>

#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"

namespace {

class FrameLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(app.InitPlatform(true));
        app.ClearStages();
        // The requests are made only inside a headless run, so a test stepping frames itself
        // leaves none pending for the next test (the suites run shuffled).
        app.AddStage(engine::FrameStage::Input, [this] {
            ++frame;
            if (frame == 3 && app.RendersOnRequest()) app.RequestRender();
        });
        app.AddStage(engine::FrameStage::Render, [this] { drawn.push_back(frame); });
        app.AddStage(engine::FrameStage::EndOfFrame, [this] {
            if (frame == 5 && app.RendersOnRequest()) app.RequestRender();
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

// Records the game time each of its updates sees.
class StepRecorder : public engine::Component {
  public:
    std::vector<double>* steps = nullptr;

  protected:
    void Update() override { steps->push_back(engine::GameClock().DeltaTime()); }
};

TEST_F(FrameLoopTest, AFrameLongerThanTheStepIsPlayedInEqualStepsWithItsInputAndDrawingOnce) {
    std::vector<double> steps;
    int endOfFrame = 0;
    app.AddStage(engine::FrameStage::EndOfFrame, [&] { ++endOfFrame; });
    engine::CurrentScene().CreateNode("recorder")->AddComponent<StepRecorder>()->steps = &steps;
    const struct {
        double frame;
        std::size_t steps;
    } rows[] = {{1.0 / 60, 1}, {engine::App::MAX_STEP, 1}, {0.25, 3}, {0.3, 3}, {1.0, 10}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frame);
        steps.clear();
        drawn.clear();
        endOfFrame = 0;
        const int inputs = frame;
        const double before = engine::GameClock().Time();
        app.Frame(row.frame);
        ASSERT_EQ(steps.size(), row.steps);
        for (double step : steps) EXPECT_NEAR(step, row.frame / static_cast<double>(row.steps), 1e-12);
        EXPECT_NEAR(engine::GameClock().Time() - before, row.frame, 1e-9);
        EXPECT_EQ(frame - inputs, 1);
        EXPECT_EQ(drawn.size(), 1u);
        EXPECT_EQ(endOfFrame, 1);
    }
    engine::CurrentScene().Clear();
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
    EXPECT_TRUE(app.TakeResumed()) << "the loop did not tell that the window came back";
    EXPECT_FALSE(app.TakeResumed());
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

namespace {

// The back press of a frame: Esc, the mouse's back button or a phone's back key, pressed (not held
// repeating, not released); other keys and buttons are not a back press, and the next frame starts
// without it.
TEST(BackPressTest, EscTheMouseBackButtonAndThePhoneBackKeyAreABackPress) {
    auto key = [](SDL_Keycode code, Uint32 type, Uint8 repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.repeat = repeat;
        return e;
    };
    auto button = [](Uint8 which, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        return e;
    };
    struct Case {
        const char* what;
        SDL_Event event;
        bool back;
    };
    const Case cases[] = {
        {"Esc down", key(SDLK_ESCAPE, SDL_KEYDOWN, 0), true},
        {"Esc held (repeat)", key(SDLK_ESCAPE, SDL_KEYDOWN, 1), false},
        {"Esc up", key(SDLK_ESCAPE, SDL_KEYUP, 0), false},
        {"phone back key", key(SDLK_AC_BACK, SDL_KEYDOWN, 0), true},
        {"another key", key(SDLK_BACKSPACE, SDL_KEYDOWN, 0), false},
        {"mouse back button", button(SDL_BUTTON_X1, SDL_MOUSEBUTTONDOWN), true},
        {"mouse back button up", button(SDL_BUTTON_X1, SDL_MOUSEBUTTONUP), false},
        {"mouse forward button", button(SDL_BUTTON_X2, SDL_MOUSEBUTTONDOWN), false},
        {"left button", button(SDL_BUTTON_LEFT, SDL_MOUSEBUTTONDOWN), false},
    };
    engine::Input input;
    for (const Case& c : cases) {
        input.BeginFrame();
        input.Feed(c.event, 960);
        EXPECT_EQ(input.BackPressed(), c.back) << c.what;
        input.BeginFrame();
        EXPECT_FALSE(input.BackPressed()) << c.what << " lasted into the next frame";
    }
    input.Feed(key(SDLK_ESCAPE, SDL_KEYDOWN, 0), 960);
    input.ConsumeBack();
    EXPECT_FALSE(input.BackPressed()) << "a used back press is still seen";
}

}  // namespace
