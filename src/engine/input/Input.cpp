/*
 * Translates SDL events into the pointer, key and text input of one frame. The expected order per
 * frame is BeginFrame, then Poll, which drains SDL's queue through Feed, and then the readers.
 * Events, text and the back press last one frame, while the held button, position, window state
 * and quit request carry over.
 */
#include "engine/input/Input.h"

#include <SDL.h>

namespace engine {

// Without this call the lists would keep growing and old events would be seen again.
void Input::BeginFrame() {
    m_pointer.clear();
    m_keys.clear();
    m_text.clear();
    m_back = false;
}

void Input::Feed(const SDL_Event& event, int outputHeight) {
    auto flip = [outputHeight](int x, int y) {
        // With a height of 960, SDL's y of 0 (top) becomes 960 and 960 becomes 0.
        return Vec2{static_cast<float>(x), static_cast<float>(outputHeight - y)};
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // The side button only sets the back flag; the next check leaves before a pointer
            // event is made of it.
            if (event.button.button == SDL_BUTTON_X1) m_back = true;
            if (event.button.button != SDL_BUTTON_LEFT) break;
            m_held = true;
            m_position = flip(event.button.x, event.button.y);
            m_pointer.push_back({PointerEvent::Type::Down, m_position, {}});
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            m_held = false;
            m_position = flip(event.button.x, event.button.y);
            m_pointer.push_back({PointerEvent::Type::Up, m_position, {}});
            break;
        case SDL_MOUSEMOTION:
            m_position = flip(event.motion.x, event.motion.y);
            // Moves are recorded whether or not the button is held; PointerHeld tells a drag from
            // a hover.
            m_pointer.push_back({PointerEvent::Type::Move, m_position, {}});
            break;
        case SDL_MOUSEWHEEL:
            // The wheel event is placed at the last known pointer position, since only its scroll
            // amounts are read here.
            m_pointer.push_back({PointerEvent::Type::Wheel,
                                 m_position,
                                 {static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)}});
            break;
        case SDL_TEXTINPUT:
            // One frame can bring several text events, so they are joined in order of arrival.
            m_text += event.text.text;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats of a held key are left out of the back press but still enter m_keys below,
            // so text editing can use them.
            if (event.type == SDL_KEYDOWN && !event.key.repeat &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
                m_back = true;
            m_keys.push_back(
                {event.key.keysym.sym, event.key.keysym.mod, event.type == SDL_KEYDOWN, event.key.windowID});
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    SetOutputSize(event.window.data1, event.window.data2);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    m_minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    m_minimized = false;
                    break;
                default:
                    break;
            }
            break;
        case SDL_QUIT:
            // Not reset by BeginFrame, so once set every later Poll returns false.
            m_quit = true;
            break;
        default:
            break;
    }
}

bool Input::Poll(int outputHeight) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Feed(event, outputHeight);
    return !m_quit;
}

Input& GetInput() {
    static Input input;
    return input;
}

}  // namespace engine
