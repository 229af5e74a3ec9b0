#pragma once
// A DejaVu Sans face at one pixel size, regular or bold, opened with SDL_ttf from assets/fonts/.
// FontCache opens each (size, bold) pair once and keeps it until the renderer shuts down.
// Characters DejaVu lacks (CJK, full-width punctuation such as "：") come from a fallback face of
// the same size (Droid Sans Fallback, bold by synthesis): a run is split into segments by the face
// that has the glyph, and measured and rasterised segment by segment on the main face's baseline.

#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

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
    int Ascent() const;
    // Width and height of a UTF-8 run in pixels (fallback segments measured with their face).
    Vec2 Measure(std::string_view text) const;

    // The face used for characters this one lacks; null: none (they draw as this face's box).
    Font* Fallback() const { return m_fallback; }
    void SetFallback(Font* fallback) { m_fallback = fallback; }
    // A byte range of a run and the face that draws it.
    struct Segment {
        std::string_view text;
        const Font* font;
    };
    // The run cut where the drawing face changes; one segment of this face when the fallback is
    // not needed (always for ASCII).
    std::vector<Segment> Segments(std::string_view text) const;

  private:
    Vec2 MeasureOwn(std::string_view text) const;

    TTF_Font* m_handle;
    int m_size;
    bool m_bold;
    Font* m_fallback = nullptr;
};

class FontCache {
  public:
    // Null (and logged once per face) when the font file cannot be opened. Sizes are clamped to
    // 4..256 pixels.
    Font* Get(int pixelSize, bool bold);

  private:
    Font* Open(const char* file, int pixelSize, bool bold, bool synthesiseBold);

    std::map<std::pair<int, bool>, std::unique_ptr<Font>> m_fonts;      // null entries: failed to open
    std::map<std::pair<int, bool>, std::unique_ptr<Font>> m_fallbacks;  // the same for the fallback
};

}  // namespace engine
