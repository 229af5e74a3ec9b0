/*
 * Measures UTF-8 text, splits it between a font and a fallback face, and opens those faces on
 * first use. FontCache::Get creates one font per size and weight and links its fallback; Segments
 * then cuts a text into runs by face, and Measure adds up the runs. The cache keeps both faces, so
 * the pointers it hands out are borrowed.
 */
#include "engine/render/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <string>

#include "engine/log/Log.h"
#include "engine/res/Resources.h"

namespace engine {

Font::~Font() {
    if (m_handle) TTF_CloseFont(m_handle);
}

int Font::LineSkip() const {
    return TTF_FontLineSkip(m_handle);
}

int Font::Height() const {
    return TTF_FontHeight(m_handle);
}

int Font::Ascent() const {
    return TTF_FontAscent(m_handle);
}

namespace {

// The code point starting at text[i] and its length in bytes; a broken sequence reads as one byte.
char32_t DecodeUtf8(std::string_view text, size_t i, size_t& length) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A stray continuation byte or a sequence cut off by the end of the text lands here; the
    // length of 1 keeps the caller's loop advancing.
    if (extra < 0 || i + extra >= text.size()) {
        length = 1;
        return b;
    }
    // For 0xC3 0xA9, extra is 1 and 0xC3 & 0x1f leaves 3; then 3 << 6 | 0x29 makes 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next >> 6) != 2) {
            length = 1;
            return b;
        }
        c = (c << 6) | (next & 0x3f);
    }
    length = static_cast<size_t>(extra) + 1;
    return c;
}

}  // namespace

// The segments are views into `text`, so its characters must outlive them. If only the fallback
// has the middle character of a three-character text, three segments result.
std::vector<Font::Segment> Font::Segments(std::string_view text) const {
    std::vector<Segment> segments;
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    if (m_fallback == nullptr || ascii) {
        if (!text.empty()) segments.push_back({text, this});
        return segments;
    }
    size_t start = 0;
    const Font* current = nullptr;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const char32_t c = DecodeUtf8(text, i, length);
        // A character neither face has stays with this face (its missing-glyph box).
        const Font* face = this;
        if (!TTF_GlyphIsProvided32(m_handle, c)) {
            if (TTF_GlyphIsProvided32(m_fallback->m_handle, c)) face = m_fallback;
        }
        if (face != current) {
            if (current != nullptr) segments.push_back({text.substr(start, i - start), current});
            start = i;
            current = face;
        }
        i += length;
    }
    if (current != nullptr) segments.push_back({text.substr(start), current});
    return segments;
}

Vec2 Font::Measure(std::string_view text) const {
    const std::vector<Segment> segments = Segments(text);
    // A single run in the fallback face must not take this shortcut, since MeasureOwn would size
    // it with the wrong face.
    if (segments.size() <= 1 && (segments.empty() || segments[0].font == this)) return MeasureOwn(text);
    float width = 0;
    for (const Segment& segment : segments) width += segment.font->MeasureOwn(segment.text).x;
    return {width, static_cast<float>(Height())};
}

Vec2 Font::MeasureOwn(std::string_view text) const {
    if (text.empty()) return {0, static_cast<float>(Height())};
    // SDL_ttf wants a terminated string, which a string_view does not promise.
    const std::string copy(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(m_handle, copy.c_str(), &w, &h) != 0) return {0, static_cast<float>(Height())};
    return {static_cast<float>(w), static_cast<float>(h)};
}

Font* FontCache::Get(int pixelSize, bool bold) {
    // Clamping comes before the key, so sizes 300 and 256 share one entry.
    pixelSize = std::clamp(pixelSize, 4, 256);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second.get();
    Font* font = Open(bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf", pixelSize, bold, false);
    // A failed open is stored as null too, so later calls return null without trying the file or
    // logging again.
    m_fonts[key].reset(font);
    if (font != nullptr) {
        // Without the fallback file the missing characters keep drawing as boxes.
        Font* fallback = Open("fonts/DroidSansFallback.ttf", pixelSize, bold, bold);
        m_fallbacks[key].reset(fallback);
        font->SetFallback(fallback);
    }
    return font;
}

Font* FontCache::Open(const char* file, int pixelSize, bool bold, bool synthesiseBold) {
    const std::string path = res::FullPath(file);
    TTF_Font* handle = TTF_OpenFont(path.c_str(), pixelSize);
    if (!handle) {
        log::Error("render", "cannot open font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    if (synthesiseBold) TTF_SetFontStyle(handle, TTF_STYLE_BOLD);
    return new Font(handle, pixelSize, bold);
}

}  // namespace engine
