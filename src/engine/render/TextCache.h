#pragma once
// Rendered text pieces and text layouts of one renderer. A piece is rasterised once in white with
// SDL_ttf and drawn with colour and alpha modulation, so a colour change or fade costs nothing;
// the key is (pixel size, bold, text). Entries not used for a while are dropped at the end of a
// frame once the cache has grown large.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/TextLayout.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Font;

class TextCache {
  public:
    struct Texture {
        SDL_Texture* texture = nullptr;  // null for text that renders to nothing
        SDL_Surface* surface = nullptr;  // white ARGB8888 pixels, kept when keepPixels
        int width = 0;
        int height = 0;
        int64_t lastUsed = 0;
    };

    // keepPixels: keep each piece's pixels for the software fast path.
    TextCache(SDL_Renderer* renderer, bool keepPixels) : m_renderer(renderer), m_keepPixels(keepPixels) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    const Texture& Piece(Font& font, std::string_view text, int64_t frame);
    const TextLayout& Layout(FontCache& fonts, std::string_view text, const TextStyle& style, float wrapWidth,
                             int64_t frame);
    // Drops entries unused for `maxAge` frames when more than `limit` are held.
    void Trim(int64_t frame, size_t limit = 4096, int64_t maxAge = 120);

    long Rasterisations() const { return m_rasterisations; }
    size_t PieceCount() const { return m_pieces.size(); }

  private:
    struct CachedLayout {
        TextLayout layout;
        int64_t lastUsed = 0;
    };
    static void Release(Texture& piece);
    // White pixels of a run, its fallback segments drawn with their own face.
    static SDL_Surface* Rasterise(const Font& font, std::string_view text);
    SDL_Renderer* m_renderer;
    bool m_keepPixels;
    std::unordered_map<std::string, Texture> m_pieces;
    std::unordered_map<std::string, CachedLayout> m_layouts;
    std::string m_key;  // scratch, reused to avoid an allocation per lookup
    long m_rasterisations = 0;
};

}  // namespace engine
