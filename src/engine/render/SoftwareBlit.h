#pragma once
// The headless (software surface) fast path for images and text. SDL's software renderer blends
// scaled or colour-modulated textures pixel by pixel through its generic blitter, several times
// slower than an unscaled copy. UI images and texts keep their size and colour for many frames, so
// each (source, region, output size, colour) is baked once into premultiplied pixels of exactly the
// output size and then blended straight into the target surface, skipping transparent pixels.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

namespace engine {

struct BakedImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // premultiplied ARGB, row after row
    std::vector<int> rowBegin;     // per row: first and one past the last non-transparent column
    std::vector<int> rowEnd;
    int64_t lastUsed = 0;
};

struct BlitRegion {
    int x = 0, y = 0, w = 0, h = 0;
};

class BakedImageCache {
  public:
    // `source` is an ARGB8888 surface; `region` a part of it; tint components 0..255 (alpha
    // multiplies the image's own alpha). Scaling is nearest-pixel.
    const BakedImage& Get(SDL_Surface* source, const BlitRegion& region, int width, int height,
                          const uint8_t tint[4], int64_t frame);
    // Drops images unused for `maxAge` frames once more than `limit` are held.
    void Trim(int64_t frame, size_t limit = 2048, int64_t maxAge = 120);
    size_t Size() const { return m_images.size(); }

  private:
    std::unordered_map<std::string, BakedImage> m_images;
    std::string m_key;
};

// Blends `image` with its top left at (x, y) into an XRGB8888 surface, inside `clip`.
void BlitBaked(SDL_Surface* target, const BakedImage& image, int x, int y, const BlitRegion& clip);

}  // namespace engine
