#pragma once
// The headless (software surface) fast path for images and text. SDL's software renderer blends
// scaled or colour-modulated textures pixel by pixel through its generic blitter, several times
// slower than an unscaled copy. UI images and texts keep their size and colour for many frames, so
// each (source, region, output size, colour) is baked once into premultiplied pixels of exactly the
// output size and then blended straight into the target surface, skipping transparent pixels.
// Rotated and radially filled images (textured triangles) are baked the same way, once per
// distinct shape, by the same integer raster as SDL's software triangles.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Vec.h"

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
    // Textured triangles (three vertices each: output pixels, and texture coordinates 0..1 in
    // `uvs`) rasterised as SDL's software renderer does (vertices cut to whole pixels, coverage
    // by pixel centre with the top-left rule, nearest texel between the vertices' whole texels,
    // its colour modulation), so the baked image shows exactly what SDL would draw. `x`, `y`
    // receive where the image's top left goes. The image depends only on the vertices' positions
    // relative to each other, so a moved image is found again.
    const BakedImage& GetTriangles(SDL_Surface* source, const std::vector<Vec2>& points,
                                   const std::vector<Vec2>& uvs, const uint8_t tint[4], int64_t frame, int& x,
                                   int& y);
    // Drops images unused for `maxAge` frames once more than `limit` are held.
    void Trim(int64_t frame, size_t limit = 2048, int64_t maxAge = 120);
    size_t Size() const { return m_images.size(); }

  private:
    struct Corner {
        int x, y;  // output pixels, relative to the image's placement
        int u, v;  // texels
    };
    static void RasteriseTriangle(const Corner* corners, int texW, int texH, const uint8_t* texels, int pitch,
                                  const uint8_t tint[4], BakedImage& image);
    std::unordered_map<std::string, BakedImage> m_images;
    std::vector<Corner> m_corners;  // scratch
    std::string m_key;
};

// Blends a flat triangle (output pixels; colour components 0..255, not premultiplied) into an
// XRGB8888 surface inside `clip`, over the pixels SDL's software renderer covers. SDL blends each
// translucent triangle through a temporary surface of its own, which dominates for small effects.
void BlendTriangle(SDL_Surface* target, const Vec2 points[3], const uint8_t rgba[4], const BlitRegion& clip);

// Blends a flat colour (components 0..255, not premultiplied) over the pixels of `rect` inside
// `clip` of an XRGB8888 surface, with the integer steps of SDL's blended rectangle fill.
void BlendRect(SDL_Surface* target, const BlitRegion& rect, const uint8_t rgba[4], const BlitRegion& clip);

// Blends `image` with its top left at (x, y) into an XRGB8888 surface, inside `clip`.
void BlitBaked(SDL_Surface* target, const BakedImage& image, int x, int y, const BlitRegion& clip);

}  // namespace engine
