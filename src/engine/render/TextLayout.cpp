#include "engine/render/TextLayout.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/RichText.h"

namespace engine {
namespace {

class LineBuilder {
  public:
    LineBuilder(FontCache& fonts, const TextStyle& style, TextLayout& out)
        : m_fonts(fonts), m_style(style), m_out(out) {}

    float X() const { return m_x; }
    bool Empty() const { return m_line.empty(); }

    void Add(std::string_view token, bool bold, const std::optional<Color>& color, float width) {
        const bool sameStyle = !m_line.empty() && m_line.back().bold == bold &&
                               m_line.back().hasColor == color.has_value() &&
                               (!color || m_line.back().color == *color);
        if (!sameStyle) {
            TextPiece piece;
            piece.bold = bold;
            piece.hasColor = color.has_value();
            if (color) piece.color = *color;
            m_line.push_back(std::move(piece));
        }
        m_line.back().text += token;
        m_x += width;
    }

    // Closes the current line; trailing spaces of a wrapped line are dropped.
    void Finish(bool trimTrailingSpaces) {
        if (trimTrailingSpaces) {
            while (!m_line.empty()) {
                std::string& text = m_line.back().text;
                while (!text.empty() && text.back() == ' ') text.pop_back();
                if (!text.empty()) break;
                m_line.pop_back();
            }
        }
        // Positions from the measured width of each whole piece (kerning inside a piece counts).
        float x = 0;
        for (TextPiece& piece : m_line) {
            Font* font = m_fonts.Get(m_style.size, piece.bold);
            piece.x = x;
            piece.width = font ? font->Measure(piece.text).x : 0;
            piece.line = static_cast<int>(m_out.lineWidths.size());
            x += piece.width;
            m_out.pieces.push_back(std::move(piece));
        }
        m_out.lineWidths.push_back(x);
        m_out.width = std::max(m_out.width, x);
        m_line.clear();
        m_x = 0;
    }

  private:
    FontCache& m_fonts;
    const TextStyle& m_style;
    TextLayout& m_out;
    std::vector<TextPiece> m_line;
    float m_x = 0;
};

}  // namespace

TextLayout LayOutText(FontCache& fonts, std::string_view text, const TextStyle& style, float wrapWidth) {
    TextLayout out;
    Font* regular = fonts.Get(style.size, style.bold);
    if (!regular) return out;
    out.lineHeight = static_cast<float>(regular->LineSkip()) * style.lineSpacing;

    std::vector<TextRun> runs;
    if (style.richText) {
        runs = ParseRichText(text);
    } else if (!text.empty()) {
        runs.push_back({std::string(text), false, std::nullopt});
    }

    // The text as tokens: words, runs of spaces and newlines. A word goes on across a run boundary
    // (a colour tag inside a word or an address), so a line breaks only at spaces and newlines.
    struct Token {
        std::string_view text;
        bool bold;
        const std::optional<Color>* color;
        float width;
        char kind;  // 'w' part of a word, ' ' spaces, '\n' newline
    };
    std::vector<Token> tokens;
    for (const TextRun& run : runs) {
        const bool bold = run.bold || style.bold;
        Font* font = fonts.Get(style.size, bold);
        if (!font) font = regular;
        std::string_view rest = run.text;
        while (!rest.empty()) {
            if (rest[0] == '\n') {
                tokens.push_back({rest.substr(0, 1), bold, &run.color, 0, '\n'});
                rest.remove_prefix(1);
                continue;
            }
            const bool space = rest[0] == ' ';
            size_t n = 0;
            while (n < rest.size() && rest[n] != '\n' && (rest[n] == ' ') == space) ++n;
            const std::string_view token = rest.substr(0, n);
            rest.remove_prefix(n);
            tokens.push_back({token, bold, &run.color, font->Measure(token).x, space ? ' ' : 'w'});
        }
    }

    const bool wrap = wrapWidth > 0;
    LineBuilder line(fonts, style, out);
    bool lineFromWrap = false;  // the current line began at a wrap: its leading spaces are dropped
    for (size_t i = 0; i < tokens.size();) {
        const Token& token = tokens[i];
        if (token.kind == '\n') {
            line.Finish(false);
            lineFromWrap = false;
            ++i;
            continue;
        }
        if (token.kind == ' ') {
            if (!(line.Empty() && lineFromWrap)) line.Add(token.text, token.bold, *token.color, token.width);
            ++i;
            continue;
        }
        // A whole word: its parts up to the next space or newline, in whatever runs they are.
        size_t end = i;
        float width = 0;
        while (end < tokens.size() && tokens[end].kind == 'w') width += tokens[end++].width;
        if (wrap && !line.Empty() && line.X() + width > wrapWidth) {
            line.Finish(true);
            lineFromWrap = true;
        }
        for (; i < end; ++i) line.Add(tokens[i].text, tokens[i].bold, *tokens[i].color, tokens[i].width);
    }
    line.Finish(lineFromWrap);
    out.height = out.lineHeight * static_cast<float>(out.lineWidths.size());
    return out;
}

}  // namespace engine
