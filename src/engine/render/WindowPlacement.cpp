/*
 * Restores and records the window's place through the settings store. Loading settles the size
 * first, because without a usable one nothing is returned, and then tests the position against the
 * displays SDL reports, so hasPosition is true only for a spot where the window can be grabbed.
 * Saving reads the live window and writes only the values that differ from the stored ones.
 */
#include "engine/render/WindowPlacement.h"

#include <SDL.h>

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace engine {
namespace {

// A window whose title bar shows at least this much on some display can be grabbed and moved.
constexpr int kVisibleSide = 64;

bool OnSomeDisplay(int x, int y, int width) {
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        // The shared width decides: x = -1200 with width 1280 on a display spanning 0 to 1920
        // overlaps from 0 to 80, which is enough. The top edge must also lie on that same display,
        // more than 64 pixels above its bottom.
        const int left = std::max(x, bounds.x);
        const int right = std::min(x + width, bounds.x + bounds.w);
        const bool topInside = y >= bounds.y && y < bounds.y + bounds.h - kVisibleSide;
        if (right - left >= kVisibleSide && topInside) return true;
    }
    return false;
}

}  // namespace

std::optional<WindowPlacement> LoadWindowPlacement() {
    const KeyValueStore& store = Store();
    if (!store.HasKey(kWindowWidthKey) || !store.HasKey(kWindowHeightKey)) return std::nullopt;
    WindowPlacement placement;
    placement.width = store.GetInt(kWindowWidthKey, 0);
    placement.height = store.GetInt(kWindowHeightKey, 0);
    auto usable = [](int side) { return side >= kMinWindowSide && side <= kMaxWindowSide; };
    if (!usable(placement.width) || !usable(placement.height)) {
        log::Warning("render", "remembered window size " + std::to_string(placement.width) + "x" +
                                   std::to_string(placement.height) + " not used");
        return std::nullopt;
    }
    if (store.HasKey(kWindowXKey) && store.HasKey(kWindowYKey)) {
        placement.x = store.GetInt(kWindowXKey, 0);
        placement.y = store.GetInt(kWindowYKey, 0);
        placement.hasPosition = OnSomeDisplay(placement.x, placement.y, placement.width);
        if (!placement.hasPosition)
            log::Info("render", "remembered window position " + std::to_string(placement.x) + "," +
                                    std::to_string(placement.y) + " is on no display; centred");
    }
    return placement;
}

void RememberWindowPlacement(SDL_Window* window) {
    if (window == nullptr) return;
    const Uint32 flags = SDL_GetWindowFlags(window);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
        return;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    KeyValueStore& store = Store();
    const auto write = [&store](const char* key, int value) {
        // The fallback value + 1 can never equal value, so an entry for which GetInt falls back is
        // written again instead of passing as unchanged.
        if (!store.HasKey(key) || store.GetInt(key, value + 1) != value) store.SetInt(key, value);
    };
    write(kWindowXKey, x);
    write(kWindowYKey, y);
    write(kWindowWidthKey, width);
    write(kWindowHeightKey, height);
}

}  // namespace engine
