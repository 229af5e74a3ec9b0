#pragma once
// Where the game's window was and how large, kept in the save's settings so the next start opens
// it there again. Only the plain window is remembered: while it is maximised or fills the screen,
// the last plain placement stays. A remembered place no display shows any more (a monitor
// unplugged) is dropped and the window opens centred at the remembered size.

#include <optional>

struct SDL_Window;

namespace engine {

struct WindowPlacement {
    int x = 0, y = 0;           // top left, desktop pixels
    int width = 0, height = 0;  // window size in screen coordinates
    bool hasPosition = false;   // false: open centred
};

// Save keys of the placement (ints).
inline constexpr const char* kWindowXKey = "Window_X";
inline constexpr const char* kWindowYKey = "Window_Y";
inline constexpr const char* kWindowWidthKey = "Window_Width";
inline constexpr const char* kWindowHeightKey = "Window_Height";
// Sizes outside this range are not taken back (a damaged value, a size no screen shows).
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 8192;

// The remembered placement (the save must be open; the video system up to check the displays),
// or nothing when no usable size is stored.
std::optional<WindowPlacement> LoadWindowPlacement();
// Writes the window's plain placement when it changed since the last call; nothing while the
// window is maximised, full screen or minimised.
void RememberWindowPlacement(SDL_Window* window);

}  // namespace engine
