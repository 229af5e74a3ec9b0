#pragma once
// A text in its node's rectangle: font size in reference units (scaled with the canvas), colour,
// alignment in the rectangle, wrapping at spaces to the rectangle's width, bold, and the rich-text
// tags <color=name|#rrggbb[aa]>…</color> and <b>…</b>. Glyph pieces are rasterised once by the
// renderer's text cache and reused while the text, size and boldness stay the same; colour and
// alpha changes never rasterise.

#include <string>
#include <string_view>

#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
  public:
    Text() { SetRaycastTarget(false); }

    const std::string& GetText() const { return m_text; }
    void SetText(std::string_view text) {
        if (text != m_text) m_text.assign(text.data(), text.size());
    }
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    TextAlign Alignment() const { return m_align; }
    void SetAlignment(TextAlign align) { m_align = align; }
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool wrap) { m_wrap = wrap; }
    bool RichText() const { return m_richText; }
    void SetRichText(bool on) { m_richText = on; }
    bool Bold() const { return m_bold; }
    void SetBold(bool bold) { m_bold = bold; }
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }

    // Size of the laid-out text in reference units, wrapped to `width` when wrapping (<= 0: the
    // rectangle's width). Needs the process renderer's fonts; zero without them.
    Vec2 PreferredSize(float width = 0) const;

    // Editing support for input fields: a caret before byte `index` of the text (-1: none). While a
    // caret is shown the text is kept on one line, clipped to the rectangle and scrolled so that
    // the caret stays visible.
    void SetCaret(int index) { m_caret = index; }
    int Caret() const { return m_caret; }

    void Draw(Renderer& renderer, const GraphicDraw& draw) override;

    // Fields: text, fontSize, color, alignment ("UpperLeft" … "LowerRight"), wrap, richText, bold,
    // lineSpacing, raycastTarget (default false), alpha.
    static void Load(Text& text, const Fields& fields);

  private:
    TextStyle Style(float scale) const;
    void DrawWithCaret(Renderer& renderer, const RectF& box, TextStyle style);

    std::string m_text;
    int m_fontSize = 40;
    TextAlign m_align = TextAlign::UpperLeft;
    bool m_wrap = true;
    bool m_richText = true;
    bool m_bold = false;
    float m_lineSpacing = 1;
    int m_caret = -1;
};

// "MiddleCenter" -> TextAlign::MiddleCenter; false when unknown.
bool ParseTextAlign(std::string_view name, TextAlign& out);

}  // namespace engine
