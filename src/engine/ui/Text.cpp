/*
 * Measures and draws a string through the renderer, converting between reference units and output
 * pixels. Style builds the font settings for both, at the canvas scale when measuring and at the
 * node's world scale when drawing. Draw turns the y-up rectangle into a box measured from the top
 * of the screen, then either leaves wrapping and alignment to the renderer or, when a caret is
 * set, places a single line itself in DrawWithCaret.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// The order must match the values of TextAlign, as the index is cast to it. DrawWithCaret also
// relies on three columns per row.
constexpr const char* kAlignNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                       "LowerLeft",  "LowerCenter",  "LowerRight"};

}  // namespace

// On failure `out` is left untouched, so Load keeps the previous alignment.
bool ParseTextAlign(std::string_view name, TextAlign& out) {
    for (int i = 0; i < 9; ++i) {
        if (name == kAlignNames[i]) {
            out = static_cast<TextAlign>(i);
            return true;
        }
    }
    return false;
}

TextStyle Text::Style(float scale) const {
    TextStyle style;
    // Size 40 at scale 1.5 gives 60; very small scales stop at 1 rather than reaching 0.
    style.size = std::max(1, static_cast<int>(std::lround(static_cast<float>(m_fontSize) * scale)));
    style.bold = m_bold;
    style.align = m_align;
    style.wrap = m_wrap;
    style.richText = m_richText;
    style.lineSpacing = m_lineSpacing;
    return style;
}

Vec2 Text::PreferredSize(float width) const {
    Renderer& renderer = GetRenderer();
    if (!renderer.Ready() || m_text.empty()) return {};
    // Measure at output pixels so wrapping matches what is drawn, then return reference units.
    const float scale = UI().ScaleFactor();
    // Falls back to the width of the last layout, so the result is only as current as that pass.
    if (width <= 0 && NodePtr())
        if (auto* rect = GetNode().GetComponent<RectTransform>()) width = rect->Size().x;
    const TextStyle style = Style(scale);
    const Vec2 size = renderer.MeasureText(m_text, style, m_wrap ? width * scale : 0);
    return {size.x / scale, size.y / scale};
}

void Text::Draw(Renderer& renderer, const GraphicDraw& draw) {
    TextStyle style = Style(draw.world.ScaleY());
    style.color = DrawColor(draw.alpha);
    if (style.color.a <= 0) return;
    const float sx = draw.world.ScaleX(), sy = draw.world.ScaleY();
    const Vec2 pivot = draw.world.Apply({0, 0});
    // On a screen 1080 high, a pivot at y 500 with the rectangle reaching 50 above it gives a top
    // of 1080 - 550 = 530.
    const RectF box{
        pivot.x + draw.rectMin.x * sx,
        static_cast<float>(draw.screenHeight) - (pivot.y + (draw.rectMin.y + draw.rectSize.y) * sy),
        draw.rectSize.x * sx, draw.rectSize.y * sy};
    // Checked before the empty-text return so that an empty field still shows its caret.
    if (m_caret >= 0) {
        DrawWithCaret(renderer, box, style);
        return;
    }
    if (m_text.empty()) return;
    renderer.DrawText(m_text, box, style);
}

void Text::DrawWithCaret(Renderer& renderer, const RectF& box, TextStyle style) {
    // Tags and wrapping would break the link between the caret's byte index and the measured width
    // of the text before it.
    style.wrap = false;
    style.richText = false;
    // The text may have become shorter since the caret was set.
    const size_t caret = std::min(static_cast<size_t>(m_caret), m_text.size());
    const float full = m_text.empty() ? 0 : renderer.MeasureText(m_text, style).x;
    const float before =
        caret == 0 ? 0 : renderer.MeasureText(std::string_view(m_text).substr(0, caret), style).x;
    const int column = static_cast<int>(m_align) % 3, row = static_cast<int>(m_align) / 3;
    float left = column == 0 ? box.x : column == 1 ? box.x + (box.w - full) * 0.5f : box.x + box.w - full;
    const float caretWidth = std::max(2.0f, std::round(static_cast<float>(style.size) / 14.0f));
    // With a box 200 wide, 260 before the caret and a caret of 3, the line starts 63 left of the
    // box and the caret ends exactly at its right edge. The minimum keeps the line's start at the
    // box edge while the caret is near the beginning.
    if (full > box.w) {
        // Too long for the field: scroll so that the caret stays inside.
        left = std::min(box.x, box.x + box.w - before - caretWidth);
    }
    Font* font = renderer.GetFont(style.size, style.bold);
    const float lineHeight = font ? static_cast<float>(font->LineSkip()) : static_cast<float>(style.size);
    const float top = row == 0   ? box.y
                      : row == 1 ? box.y + (box.h - lineHeight) * 0.5f
                                 : box.y + box.h - lineHeight;
    renderer.PushClip(box);
    if (!m_text.empty()) {
        TextStyle single = style;
        // `left` already holds the horizontal alignment, so only the row is passed on; otherwise
        // it would be applied twice.
        single.align = static_cast<TextAlign>(row * 3);  // left of its own line box
        renderer.DrawText(m_text, {left, box.y, std::max(full, box.w) + 1, box.h}, single);
    }
    renderer.FillRect({std::round(left + before), top, caretWidth, lineHeight}, style.color);
    renderer.PopClip();
}

void Text::Load(Text& text, const Fields& fields) {
    LoadGraphic(text, fields);
    std::string value;
    if (fields.Has("text")) {
        fields.Read("text", value);
        text.m_text = value;
    }
    fields.Read("fontSize", text.m_fontSize);
    // The string is reused, and leftover text content would be parsed as an alignment name.
    value.clear();
    fields.Read("alignment", value);
    if (!value.empty() && !ParseTextAlign(value, text.m_align))
        log::Warning("ui", "unknown text alignment \"" + value + "\"");
    fields.Read("wrap", text.m_wrap);
    fields.Read("richText", text.m_richText);
    fields.Read("bold", text.m_bold);
    fields.Read("lineSpacing", text.m_lineSpacing);
}

}  // namespace engine
