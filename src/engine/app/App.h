#pragma once
// The frame loop. One frame, always in this order:
//   input events -> UI event dispatch -> Start of new components -> Update of every active
//   component -> tasks waiting for the next frame or for seconds -> tweens -> render -> tasks waiting
//   for the end of the frame -> nodes destroyed this frame are removed -> storage commit.
// A frame longer than MAX_STEP repeats the steps from Start to the removal of destroyed nodes in
// equal slices no longer than MAX_STEP (the clock advancing by a slice each time); input, UI
// dispatch, render, the end-of-frame stages and the commit run once.
// Services above the core (UI, tweens, renderer) plug into their stage with AddStage. Anything that
// escapes a stage is logged as an error and the frame goes on.
//
// A window draws every frame. A headless run (Run with options.headless) draws only the frames
// asked for: the render stage runs in a frame when RequestRender() was called before that stage
// (earlier in the frame, or since the last drawn frame), and in the last frame of a bounded run
// when options.renderLastFrame. Game logic must not depend on a frame being drawn.

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
    bool headless = false;
    int frames = -1;               // headless: stop after this many frames (-1: see seconds)
    double seconds = -1;           // headless: stop after this much real frame time
    double frameTime = 1.0 / 60;   // headless: fixed frame time in seconds
    bool renderLastFrame = false;  // headless with a budget: draw the last frame (for a screenshot)
};

enum class FrameStage { Input, UI, Tweens, Render, EndOfFrame };

class App {
  public:
    // SDL events and video (the dummy driver when headless). Safe to call twice.
    bool InitPlatform(bool headless);
    void ShutdownPlatform();

    void AddStage(FrameStage stage, std::function<void()> step);
    void ClearStages();

    // The longest simulation step: a window's frame after a stall is cut to it, and a longer
    // (headless) frame is played as that many equal steps, so the game runs the same for any frame
    // time.
    static constexpr double MAX_STEP = 0.1;
    // The steps of a frame are bounded, so a wild frame time cannot stall the loop for ever.
    static constexpr int kMaxStepsPerFrame = 100000;
    // The number of steps a frame of `unscaledSeconds` is played in.
    static int StepsOf(double unscaledSeconds);

    // One frame of `unscaledSeconds` real time, in StepsOf(unscaledSeconds) steps.
    void Frame(double unscaledSeconds);
    // Runs frames until Quit(), the window closes, or the headless frame/second budget is spent
    // (headless without a budget runs until Quit()).
    // Returns the number of frames run.
    long Run(const AppOptions& options);
    void Quit() { m_quit = true; }
    bool Headless() const { return m_headless; }

    // True once after the window came back from being minimised (the simulation stood still
    // meanwhile): whoever keeps time away catches up then. Cleared by reading.
    bool TakeResumed() {
        const bool resumed = m_resumed;
        m_resumed = false;
        return resumed;
    }
    // The frame loop's note that a minimised window came back.
    void NoteResumed() { m_resumed = true; }

    // In a window: at most this many frames per second (0: no cap, the display's vsync paces).
    void SetFrameCap(int framesPerSecond) { m_frameCap = framesPerSecond; }
    int FrameCap() const { return m_frameCap; }

    // Draws the current frame when the render stage is still ahead, else the next one.
    void RequestRender() { m_renderRequested = true; }
    // Whether frames are drawn only on request (set by Run; Frame alone draws every frame).
    bool RendersOnRequest() const { return m_renderOnRequest; }

  private:
    void RunStage(FrameStage stage);

    std::vector<std::function<void()>> m_stages[5];
    bool m_quit = false;
    bool m_headless = true;
    bool m_platformUp = false;
    bool m_renderOnRequest = false;
    bool m_renderRequested = false;
    bool m_resumed = false;
    int m_frameCap = 0;
};

App& GetApp();

}  // namespace engine
