#include "engine/render/SoftwareBlit.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

const BakedImage& BakedImageCache::Get(SDL_Surface* source, const BlitRegion& region, int width, int height,
                                       const uint8_t tint[4], int64_t frame) {
    struct Key {
        const void* source;
        int region[4];
        int size[2];
        uint8_t tint[4];
    } key{};
    key.source = source;
    key.region[0] = region.x;
    key.region[1] = region.y;
    key.region[2] = region.w;
    key.region[3] = region.h;
    key.size[0] = width;
    key.size[1] = height;
    std::memcpy(key.tint, tint, 4);
    m_key.assign(reinterpret_cast<const char*>(&key), sizeof key);
    auto it = m_images.find(m_key);
    if (it == m_images.end()) {
        BakedImage image;
        image.width = std::max(0, width);
        image.height = std::max(0, height);
        image.pixels.resize(static_cast<size_t>(image.width) * image.height);
        SDL_LockSurface(source);
        const auto* base = static_cast<const uint8_t*>(source->pixels);
        for (int y = 0; y < image.height; ++y) {
            const int sy = std::clamp(region.y + (y * region.h + region.h / 2) / std::max(1, image.height), 0,
                                      source->h - 1);
            const auto* row =
                reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(sy) * source->pitch);
            for (int x = 0; x < image.width; ++x) {
                const int sx = std::clamp(region.x + (x * region.w + region.w / 2) / std::max(1, image.width),
                                          0, source->w - 1);
                const uint32_t p = row[sx];
                const uint32_t a = ((p >> 24) * tint[3] + 127) / 255;
                const uint32_t r = (((p >> 16) & 0xff) * tint[0] + 127) / 255 * a / 255;
                const uint32_t g = (((p >> 8) & 0xff) * tint[1] + 127) / 255 * a / 255;
                const uint32_t b = ((p & 0xff) * tint[2] + 127) / 255 * a / 255;
                image.pixels[static_cast<size_t>(y) * image.width + x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
        SDL_UnlockSurface(source);
        image.rowBegin.assign(image.height, 0);
        image.rowEnd.assign(image.height, 0);
        for (int y = 0; y < image.height; ++y) {
            const uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
            int begin = 0, end = image.width;
            while (begin < end && (row[begin] >> 24) == 0) ++begin;
            while (end > begin && (row[end - 1] >> 24) == 0) --end;
            image.rowBegin[y] = begin;
            image.rowEnd[y] = end;
        }
        it = m_images.emplace(m_key, std::move(image)).first;
    }
    it->second.lastUsed = frame;
    return it->second;
}

void BakedImageCache::Trim(int64_t frame, size_t limit, int64_t maxAge) {
    if (m_images.size() <= limit) return;
    std::erase_if(m_images, [&](const auto& entry) { return frame - entry.second.lastUsed > maxAge; });
}

void BlitBaked(SDL_Surface* target, const BakedImage& image, int x, int y, const BlitRegion& clip) {
    const int x0 = std::max({x, clip.x, 0}), y0 = std::max({y, clip.y, 0});
    const int x1 = std::min({x + image.width, clip.x + clip.w, target->w});
    const int y1 = std::min({y + image.height, clip.y + clip.h, target->h});
    if (x0 >= x1 || y0 >= y1) return;
    auto* base = static_cast<uint8_t*>(target->pixels);
    for (int ty = y0; ty < y1; ++ty) {
        auto* out = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(ty) * target->pitch);
        const int row = ty - y;
        const uint32_t* in = image.pixels.data() + static_cast<size_t>(row) * image.width - x;
        const int begin = std::max(x0, x + image.rowBegin[row]), end = std::min(x1, x + image.rowEnd[row]);
        // dst = src + dst × (256 − a) / 256 per channel, two channels at a time; premultiplied
        // source, so a sum never carries into the next channel. Branch-free so it vectorises.
        for (int tx = begin; tx < end; ++tx) {
            const uint32_t s = in[tx];
            const uint32_t d = out[tx];
            const uint32_t k = 256 - (s >> 24);
            const uint32_t rb = (((d & 0x00ff00ffu) * k) >> 8) & 0x00ff00ffu;
            const uint32_t g = (((d & 0x0000ff00u) * k) >> 8) & 0x0000ff00u;
            out[tx] = 0xff000000u | ((s & 0x00ffffffu) + rb + g);
        }
    }
}

}  // namespace engine
