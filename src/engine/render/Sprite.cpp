/*
 * Turns image paths into textures paired with their ARGB pixels and owns both until the cache is
 * destroyed. Failures are stored as null entries, so one map lookup answers later requests.
 */
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/Renderer.h"
#include "engine/res/Resources.h"

namespace engine {

// Textures belong to `m_renderer`, so the cache must go before that renderer does.
SpriteCache::~SpriteCache() {
    for (auto& [name, sprite] : m_sprites) {
        if (sprite && sprite->texture) SDL_DestroyTexture(sprite->texture);
        if (sprite && sprite->surface) SDL_FreeSurface(sprite->surface);
    }
}

const Sprite* SpriteCache::Load(std::string_view path) {
    // The path is the key as given, so "a" and "a.png" are separate entries for the same file.
    if (auto it = m_sprites.find(path); it != m_sprites.end()) return it->second.get();
    std::string file(path);
    if (!file.ends_with(".png")) file += ".png";
    std::unique_ptr<Sprite> sprite;
    SDL_Surface* loaded = IMG_Load(res::FullPath(file).c_str());
    SDL_Surface* surface = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (surface) {
        if (SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface)) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            sprite = std::make_unique<Sprite>();
            sprite->name = std::string(path);
            sprite->texture = texture;
            sprite->width = surface->w;
            sprite->height = surface->h;
            sprite->surface = surface;
        } else {
            // Without a texture the sprite stays null, and the surface has no other owner.
            SDL_FreeSurface(surface);
        }
    }
    auto& slot = m_sprites[std::string(path)];
    slot = std::move(sprite);
    return slot.get();
}

const Sprite* LoadSprite(std::string_view path) {
    return GetRenderer().LoadSprite(path);
}

}  // namespace engine
