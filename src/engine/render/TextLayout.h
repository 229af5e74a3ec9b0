#pragma once
// Text layout: styled runs broken into lines (at newlines, and at spaces when wrapping to a width),
// measured with the fonts, and positioned relative to the text's top left. The renderer caches
// layouts by text and style, so an unchanged text is laid out once.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

class FontCache;

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextStyle {
    int size = 24;  // pixels
    Color color = Color::White();
    bool bold = false;
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = false;         // wrap to the box width at spaces
    bool richText = true;      // parse <color=..> and <b> tags
    float lineSpacing = 1.0f;  // multiple of the font's line skip
};

struct TextPiece {
    std::string text;
    bool bold = false;
    bool hasColor = false;
    Color color;  // when hasColor
    float x = 0;  // offset from the line's left edge
    int line = 0;
    float width = 0;
};

struct TextLayout {
    std::vector<TextPiece> pieces;
    std::vector<float> lineWidths;
    float lineHeight = 0;
    float width = 0;  // widest line
    float height = 0;
};

// Lays out `text` with `style` (size, bold, richText, lineSpacing); wrapWidth <= 0: no wrapping.
TextLayout LayOutText(FontCache& fonts, std::string_view text, const TextStyle& style, float wrapWidth);

}  // namespace engine
