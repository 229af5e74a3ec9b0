#include "engine/app/App.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <thread>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/task/TaskRunner.h"
#include "engine/time/Clock.h"

namespace engine {

bool App::InitPlatform(bool headless) {
    m_headless = headless;
    if (m_platformUp) return true;
    if (headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::Error("app", std::string("SDL_Init failed: ") + SDL_GetError());
        return false;
    }
    m_platformUp = true;
    return true;
}

void App::ShutdownPlatform() {
    if (!m_platformUp) return;
    SDL_Quit();
    m_platformUp = false;
}

void App::AddStage(FrameStage stage, std::function<void()> step) {
    m_stages[static_cast<int>(stage)].push_back(std::move(step));
}

void App::ClearStages() {
    for (auto& list : m_stages) list.clear();
}

void App::RunStage(FrameStage stage) {
    for (auto& step : m_stages[static_cast<int>(stage)]) {
        try {
            step();
        } catch (const std::exception& e) {
            log::Error("app", std::string("frame stage threw: ") + e.what());
        } catch (...) {
            log::Error("app", "frame stage threw");
        }
    }
}

namespace {

// F11 switches the focused window between a window and the whole screen (the desktop's mode, so
// no display mode change).
void ToggleFullscreenOnF11(const Input& input) {
    for (const KeyEvent& key : input.KeyEvents()) {
        if (!key.down || key.key != SDLK_F11) continue;
        SDL_Window* window = key.window ? SDL_GetWindowFromID(key.window) : SDL_GetKeyboardFocus();
        if (!window) continue;
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            log::Warning("app", std::string("cannot switch full screen: ") + SDL_GetError());
    }
}

}  // namespace

void App::Frame(double unscaledSeconds) {
    Input& input = GetInput();
    input.BeginFrame();
    if (m_platformUp && !input.Poll(input.OutputHeight())) m_quit = true;
    // A window minimised by this frame's events: the frame is not played (Run then sleeps).
    if (m_platformUp && !m_headless && input.Minimized()) return;
    if (m_platformUp) ToggleFullscreenOnF11(input);
    // A frame longer than the simulation's step is played as equal steps no longer than it: the
    // frame's input and UI dispatch go with the first, drawing, the end-of-frame stages and the
    // commit after the last.
    const int steps = StepsOf(unscaledSeconds);
    const double step = unscaledSeconds / steps;
    Scene& scene = CurrentScene();
    for (int i = 0; i < steps; ++i) {
        const bool last = i + 1 == steps;
        GameClock().Advance(step);
        if (i == 0) {
            RunStage(FrameStage::Input);
            RunStage(FrameStage::UI);
        }
        scene.StartPending();
        scene.UpdateAll();
        Runner().ResumeFrame();
        RunStage(FrameStage::Tweens);
        if (last && (!m_renderOnRequest || m_renderRequested)) {
            m_renderRequested = false;
            RunStage(FrameStage::Render);
        }
        Runner().ResumeEndOfFrame();
        if (last) RunStage(FrameStage::EndOfFrame);
        scene.FlushDestroyed();
    }
    Store().Commit();
}

int App::StepsOf(double unscaledSeconds) {
    if (!(unscaledSeconds > MAX_STEP)) return 1;
    // A hair over a whole number of steps (0.30000000000000004 for 0.3) takes no extra step.
    const double steps = std::ceil(unscaledSeconds / MAX_STEP - 1e-9);
    return steps < kMaxStepsPerFrame ? static_cast<int>(steps) : kMaxStepsPerFrame;
}

long App::Run(const AppOptions& options) {
    m_quit = false;
    m_headless = options.headless;
    long frames = 0;
    if (options.headless) {
        const bool bounded = options.frames >= 0 || options.seconds >= 0;
        const long limit = options.frames >= 0 ? options.frames
                           : options.seconds >= 0
                               ? static_cast<long>(options.seconds / options.frameTime + 0.5)
                               : 0;
        m_renderOnRequest = true;
        while (!m_quit && (!bounded || frames < limit)) {
            if (bounded && options.renderLastFrame && frames + 1 == limit) RequestRender();
            Frame(options.frameTime);
            ++frames;
        }
        m_renderOnRequest = false;
        return frames;
    }
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    auto deadline = last;  // when the next capped frame may start
    while (!m_quit) {
        // Minimised: no simulation and no drawing; sleep on the event queue until the window is
        // back (or closed), then go on with one ordinary step.
        if (GetInput().Minimized() && m_platformUp) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 250)) GetInput().Feed(event, GetInput().OutputHeight());
            if (GetInput().QuitRequested()) m_quit = true;
            if (!GetInput().Minimized()) NoteResumed();
            last = deadline = clock::now();
            continue;
        }
        const auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A long stall (window dragged, debugger) is not played back: at most one step.
        if (dt > MAX_STEP) dt = MAX_STEP;
        Frame(dt);
        ++frames;
        if (m_frameCap > 0) {
            // Sleep out the rest of the frame's share of a second. The deadlines advance by whole
            // periods, so a sleep that wakes late shortens the next one instead of lowering the
            // rate; a schedule more than a period behind (a slow frame) starts afresh, no burst.
            const auto period =
                std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / m_frameCap));
            deadline += period;
            const auto after = clock::now();
            if (after - deadline > period)
                deadline = after;
            else if (after < deadline)
                std::this_thread::sleep_until(deadline);
        }
    }
    return frames;
}

App& GetApp() {
    static App app;
    return app;
}

}  // namespace engine
