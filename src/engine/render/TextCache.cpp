#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <vector>

#include "engine/render/Font.h"

namespace engine {

void TextCache::Release(Texture& piece) {
    if (piece.texture) SDL_DestroyTexture(piece.texture);
    if (piece.surface) SDL_FreeSurface(piece.surface);
    piece = {};
}

TextCache::~TextCache() {
    for (auto& [key, piece] : m_pieces) Release(piece);
}

const TextCache::Texture& TextCache::Piece(Font& font, std::string_view text, int64_t frame) {
    m_key.clear();
    m_key += std::to_string(font.PixelSize());
    m_key += font.Bold() ? 'b' : 'r';
    m_key += text;
    auto it = m_pieces.find(m_key);
    if (it == m_pieces.end()) {
        Texture piece;
        const std::string copy(text);
        ++m_rasterisations;
        if (SDL_Surface* surface =
                TTF_RenderUTF8_Blended(font.Handle(), copy.c_str(), {255, 255, 255, 255})) {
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
        it = m_pieces.emplace(m_key, piece).first;
    }
    it->second.lastUsed = frame;
    return it->second;
}

const TextLayout& TextCache::Layout(FontCache& fonts, std::string_view text, const TextStyle& style,
                                    float wrapWidth, int64_t frame) {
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
