/*
 * Caches text drawn in white and computed text layouts, in two maps whose keys are built in the
 * one scratch string `m_key`. A miss in `Piece` rasterises the text, splitting it by face where
 * needed, and uploads it as a texture; a miss in `Layout` runs `LayOutText`. Each lookup stamps
 * its entry with the frame, and `Trim` uses that stamp to drop old ones.
 */
#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <vector>

#include "engine/render/Font.h"

namespace engine {

// Resetting the piece clears its pointers, so releasing it again does nothing.
void TextCache::Release(Texture& piece) {
    if (piece.texture) SDL_DestroyTexture(piece.texture);
    if (piece.surface) SDL_FreeSurface(piece.surface);
    piece = {};
}

namespace {

// SDL_ttf needs a null-terminated string, which a view does not promise. Returns null when
// rendering fails; otherwise the caller owns the surface.
SDL_Surface* RenderWhite(const Font& font, std::string_view text) {
    const std::string copy(text);
    return TTF_RenderUTF8_Blended(font.Handle(), copy.c_str(), {255, 255, 255, 255});
}

}  // namespace

SDL_Surface* TextCache::Rasterise(const Font& font, std::string_view text) {
    const std::vector<Font::Segment> segments = font.Segments(text);
    if (segments.size() <= 1 && (segments.empty() || segments[0].font == &font))
        return RenderWhite(font, text);
    // Segments side by side on the main face's baseline, in a piece of the main face's height.
    std::vector<SDL_Surface*> parts;
    int width = 0;
    for (const Font::Segment& segment : segments) {
        SDL_Surface* part = RenderWhite(*segment.font, segment.text);
        parts.push_back(part);
        if (part) width += part->w;
    }
    // If no part has any width there is no piece, and the result is null.
    SDL_Surface* piece =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, font.Height(), 32, SDL_PIXELFORMAT_ARGB8888)
                  : nullptr;
    int x = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        SDL_Surface* part = parts[i];
        if (!part) continue;
        if (piece) {
            // Copies colour and alpha unchanged; blending onto the empty piece would alter the
            // soft glyph edges.
            SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
            // Lines up the baselines: with a main ascent of 20 and a fallback ascent of 16, the
            // part starts 4 pixels down.
            SDL_Rect at{x, font.Ascent() - segments[i].font->Ascent(), part->w, part->h};
            SDL_BlitSurface(part, nullptr, piece, &at);
        }
        // Advances by the part's own width, since SDL_BlitSurface may change `at` through
        // clipping. Parts are freed even when no piece was created.
        x += part->w;
        SDL_FreeSurface(part);
    }
    return piece;
}

TextCache::~TextCache() {
    for (auto& [key, piece] : m_pieces) Release(piece);
}

const TextCache::Texture& TextCache::Piece(Font& font, std::string_view text, int64_t frame) {
    // The letter after the size ends the number, so text that begins with digits cannot be
    // mistaken for part of it.
    m_key.clear();
    m_key += std::to_string(font.PixelSize());
    m_key += font.Bold() ? 'b' : 'r';
    m_key += text;
    auto it = m_pieces.find(m_key);
    if (it == m_pieces.end()) {
        Texture piece;
        ++m_rasterisations;
        if (SDL_Surface* surface = Rasterise(font, text)) {
            piece.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            if (piece.texture) SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
            piece.width = surface->w;
            piece.height = surface->h;
            if (m_keepPixels && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
                piece.surface = surface;
            } else {
                SDL_FreeSurface(surface);
            }
        }
        // Text that rendered to nothing is stored too, with a null texture, and is not tried again
        // until its entry is dropped.
        it = m_pieces.emplace(m_key, piece).first;
    }
    it->second.lastUsed = frame;
    return it->second;
}

const TextLayout& TextCache::Layout(FontCache& fonts, std::string_view text, const TextStyle& style,
                                    float wrapWidth, int64_t frame) {
    // Wrap widths of 0 or less share one key, as they all mean no wrapping. Width 200 and spacing
    // 1.5 contribute "200:150:", where the colons keep the numbers apart.
    m_key.clear();
    m_key += std::to_string(style.size);
    m_key += style.bold ? 'b' : 'r';
    m_key += style.richText ? 'R' : 'P';
    m_key += std::to_string(static_cast<int>(wrapWidth > 0 ? wrapWidth : 0));
    m_key += ':';
    m_key += std::to_string(static_cast<int>(style.lineSpacing * 100));
    m_key += ':';
    m_key += text;
    auto it = m_layouts.find(m_key);
    if (it == m_layouts.end()) {
        it = m_layouts.emplace(m_key, CachedLayout{LayOutText(fonts, text, style, wrapWidth), frame}).first;
    }
    it->second.lastUsed = frame;
    return it->second.layout;
}

// The two maps are measured against `limit` separately. Pieces need a loop because `Texture` has
// no destructor and must be released before erasing; layouts free themselves.
void TextCache::Trim(int64_t frame, size_t limit, int64_t maxAge) {
    if (m_pieces.size() > limit) {
        for (auto it = m_pieces.begin(); it != m_pieces.end();) {
            if (frame - it->second.lastUsed > maxAge) {
                Release(it->second);
                it = m_pieces.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (m_layouts.size() > limit) {
        std::erase_if(m_layouts, [&](const auto& entry) { return frame - entry.second.lastUsed > maxAge; });
    }
}

}  // namespace engine
