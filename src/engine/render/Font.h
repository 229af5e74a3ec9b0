#pragma once
// A DejaVu Sans face at one pixel size, regular or bold, opened with SDL_ttf from assets/fonts/.
// FontCache opens each (size, bold) pair once and keeps it until the renderer shuts down.

#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/math/Vec.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Font {
  public:
    Font(TTF_Font* handle, int pixelSize, bool bold) : m_handle(handle), m_size(pixelSize), m_bold(bold) {}
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    TTF_Font* Handle() const { return m_handle; }
    int PixelSize() const { return m_size; }
    bool Bold() const { return m_bold; }
    // Distance between baselines of consecutive lines, in pixels.
    int LineSkip() const;
    int Height() const;
    // Width and height of a UTF-8 run in pixels.
    Vec2 Measure(std::string_view text) const;

  private:
    TTF_Font* m_handle;
    int m_size;
    bool m_bold;
};

class FontCache {
  public:
    // Null (and logged once per face) when the font file cannot be opened. Sizes are clamped to
    // 4..256 pixels.
    Font* Get(int pixelSize, bool bold);

  private:
    std::map<std::pair<int, bool>, std::unique_ptr<Font>> m_fonts;  // null entries: failed to open
};

}  // namespace engine
