/*
 * Wraps each test in a setup and teardown of the shared engine objects and steps the frame loop by
 * hand. Pointer helpers build on one another: Click and Drag use Press and Release, which queue an
 * event through PushMouse and then run a frame to have it read. PushMouse alone only queues, so a
 * test that calls it directly must step a frame itself. SetScreen keeps the height that PushMouse
 * needs to flip y.
 */
#pragma once
// Helpers of the UI tests: a fresh scene with the UI service installed in the frame loop, nodes
// built in code, and pointer and keyboard input pushed as SDL events and read by the frame loop's
// own polling.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UISystem.h"

namespace ui_test {

struct UIFixture : ::testing::Test {
    engine::Scene& scene = engine::CurrentScene();
    int width = 540, height = 960;

    // Stages are cleared before the tween stage is added, as clearing later would drop it. Without
    // that stage, Frame would not advance tweens. A failed platform start ends the setup here, and
    // the test body is then not run.
    void SetUp() override {
        ASSERT_TRUE(engine::GetApp().InitPlatform(true));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        engine::RegisterUIComponents();
        engine::GetApp().ClearStages();
        engine::UI().Reset();
        engine::UI().Install();
        engine::GetApp().AddStage(engine::FrameStage::Tweens, [] { engine::Tweens().Update(); });
        SetScreen(540, 960);
    }
    // The UI and the tweens let go of their state before the scene's nodes are cleared, and
    // leftover SDL events are flushed so the next test does not read them.
    void TearDown() override {
        engine::UI().Reset();
        engine::UI().Uninstall();
        engine::GetApp().ClearStages();
        engine::Tweens().Clear();
        scene.Clear();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Change the size through here rather than on the input object directly: PushMouse flips y
    // with the stored height.
    void SetScreen(int w, int h) {
        width = w, height = h;
        engine::GetInput().SetOutputSize(w, h);
    }
    // Each frame is a fixed 1/60 s, so a 0.2 s tween needs 12 of them however fast the test runs.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) engine::GetApp().Frame(1.0 / 60);
    }

    // A node with a RectTransform under `parent`.
    engine::Node* UINode(const char* name, engine::Node* parent, engine::Vec2 size = {100, 100},
                         engine::Vec2 position = {}) {
        engine::Node* node = scene.CreateNode(name, parent);
        auto* rect = node->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return node;
    }
    // The node needs a RectTransform already. Its anchored position is left alone, so it matches
    // the parent exactly only if that is zero, as UINode sets by default.
    static void Stretch(engine::Node* node) {
        auto* rect = node->GetComponent<engine::RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
    }

    // Pointer input at output pixels with the bottom-left origin (SDL counts from the top).
    void PushMouse(Uint32 type, engine::Vec2 p) {
        SDL_Event e{};
        e.type = type;
        // Fractions are cut off before the flip: at height 960, y = 100.9 becomes 960 - 100 = 860.
        const int x = static_cast<int>(p.x), y = height - static_cast<int>(p.y);
        // The SDL event is a union, so only the member belonging to the type is filled in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // The button stays down afterwards, so a test can run frames or move the pointer before
    // calling Release.
    void Press(engine::Vec2 p) {
        PushMouse(SDL_MOUSEBUTTONDOWN, p);
        Frame();
    }
    void Release(engine::Vec2 p) {
        PushMouse(SDL_MOUSEBUTTONUP, p);
        Frame();
    }
    void Click(engine::Vec2 p) {
        Press(p);
        Release(p);
    }
    // A drag in `steps` frames of one motion event each.
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 5) {
        // Takes steps + 2 frames, with the press and the release in frames of their own. From x =
        // 0 to 100 in 5 steps the motions land on 20, 40, 60, 80 and 100, so the last one is
        // already at `to`.
        Press(from);
        for (int i = 1; i <= steps; ++i) {
            PushMouse(SDL_MOUSEMOTION,
                      from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
        Release(to);
    }
    void Wheel(engine::Vec2 at, int notches) {
        // The wheel event is given no position here, so the pointer is moved first; both events
        // are read in the same frame.
        PushMouse(SDL_MOUSEMOTION, at);
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Frame();
    }
    void Type(const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event holds text in a fixed-size buffer, so longer text is cut to fit; send long
        // input in several calls.
        SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Frame();
    }
    void Key(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = modifiers;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        // The same event is reused, so the release carries the same key and modifiers. Both are
        // queued before the one frame runs.
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Frame();
    }
};

}  // namespace ui_test
