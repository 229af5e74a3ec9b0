#pragma once
// A PNG written by a render test, read back for checks of what must be visible. Positions are
// output pixels with the bottom-left origin (the UI's screen convention); rectangles are clipped
// to the picture.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Renderer.h"

struct Pixel {
    int r, g, b;
};

class Shot {
  public:
    explicit Shot(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Shot() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    bool Loaded() const { return m_surface != nullptr; }
    Pixel At(int x, int y) const {
        const auto* row =
            static_cast<const Uint8*>(m_surface->pixels) + (m_surface->h - 1 - y) * m_surface->pitch;
        Uint8 r, g, b;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], m_surface->format, &r, &g, &b);
        return {r, g, b};
    }
    Pixel At(engine::Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }

    // Pixels of `r` for which f(pixel) holds.
    template <class F>
    int Count(const engine::RectF& r, F f) const {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.y));
             y < std::min(m_surface->h, static_cast<int>(r.y + r.h)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x));
                 x < std::min(m_surface->w, static_cast<int>(r.x + r.w)); ++x)
                n += f(At(x, y)) ? 1 : 0;
        return n;
    }
    // Light pixels of `r` (text and highlights on dark buttons).
    int Light(const engine::RectF& r) const {
        return Count(r, [](Pixel p) { return p.r + p.g + p.b > 600; });
    }
    // Distinct colours (to 4 bits a channel) along the rectangle's middle row: a drawn picture has many.
    int Colours(const engine::RectF& r) const {
        std::vector<int> seen;
        const int y = static_cast<int>(r.y + r.h / 2);
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
            const Pixel p = At(x, y);
            const int key = ((p.r & 0xf0) << 16) | ((p.g & 0xf0) << 8) | (p.b & 0xf0);
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        }
        return static_cast<int>(seen.size());
    }

  private:
    SDL_Surface* m_surface = nullptr;
};
