#pragma once
// Sprites: PNG images below assets/ as textures of the renderer, loaded once by path and kept until
// the renderer shuts down. A path without extension gets ".png". A missing file is remembered as
// missing, so asking again costs a map lookup and gives nothing again.

#include <map>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

struct Sprite {
    std::string name;  // the path it was loaded by
    SDL_Texture* texture = nullptr;
    // The pixels as ARGB8888, kept for the software fast path (may be null: then SDL draws).
    SDL_Surface* surface = nullptr;
    int width = 0;  // texture pixels
    int height = 0;
};

class SpriteCache {
  public:
    explicit SpriteCache(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    const Sprite* Load(std::string_view path);

  private:
    SDL_Renderer* m_renderer;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> m_sprites;  // null: missing
};

// GetRenderer().LoadSprite(path).
const Sprite* LoadSprite(std::string_view path);

}  // namespace engine
