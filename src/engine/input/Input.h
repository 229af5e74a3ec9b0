#pragma once
// Input of one frame: pointer (mouse as the finger), wheel, text and keys, gathered from SDL events
// by the frame loop before anything else runs. Pointer positions are pixels of the output with the
// origin at the bottom left, y up (the convention the game's drag and layout rules are written in).
// Tests feed synthetic SDL events through SDL_PushEvent or Input().Feed(), the same path as a window.

#include <string>
#include <vector>

#include "engine/math/Vec.h"

union SDL_Event;

namespace engine {

struct PointerEvent {
    enum class Type { Down, Move, Up, Wheel };
    Type type;
    Vec2 position;  // pixels, origin bottom left, y up
    Vec2 wheel;     // for Wheel: scroll amount, y positive = away from the user
};

struct KeyEvent {
    int key = 0;        // SDL_Keycode
    int modifiers = 0;  // SDL_Keymod
    bool down = true;
    unsigned window = 0;  // SDL window id the key went to
};

class Input {
  public:
    // Drop last frame's events (the pointer state stays).
    void BeginFrame();
    // Translate one SDL event; `outputHeight` flips y to the bottom-left origin.
    void Feed(const SDL_Event& event, int outputHeight);
    // Pull every pending SDL event (SDL must be initialised); returns false when the window was closed.
    bool Poll(int outputHeight);

    const std::vector<PointerEvent>& PointerEvents() const { return m_pointer; }
    const std::vector<KeyEvent>& KeyEvents() const { return m_keys; }
    const std::string& TextInput() const { return m_text; }
    bool PointerHeld() const { return m_held; }
    Vec2 PointerPosition() const { return m_position; }
    bool QuitRequested() const { return m_quit; }
    // The player asked to go back this frame: Esc, the mouse's back button or a phone's back key
    // (held keys repeating do not count).
    bool BackPressed() const { return m_back; }
    // Something earlier in the frame used the back press (an edited text field let go on Esc).
    void ConsumeBack() { m_back = false; }
    // The window is minimised (iconified); the frame loop then sleeps until it comes back.
    bool Minimized() const { return m_minimized; }

    // Output size changes (window resize), read by the renderer and the UI.
    void SetOutputSize(int width, int height) { m_width = width, m_height = height; }
    int OutputWidth() const { return m_width; }
    int OutputHeight() const { return m_height; }

  private:
    std::vector<PointerEvent> m_pointer;
    std::vector<KeyEvent> m_keys;
    std::string m_text;
    Vec2 m_position;
    bool m_held = false;
    bool m_quit = false;
    bool m_back = false;
    bool m_minimized = false;
    int m_width = 540;
    int m_height = 960;
};

Input& GetInput();

}  // namespace engine
