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

Vec2 Font::Measure(std::string_view text) const {
    if (text.empty()) return {0, static_cast<float>(Height())};
    const std::string copy(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(m_handle, copy.c_str(), &w, &h) != 0) return {0, static_cast<float>(Height())};
    return {static_cast<float>(w), static_cast<float>(h)};
}

Font* FontCache::Get(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second.get();
    const std::string path = res::FullPath(bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf");
    TTF_Font* handle = TTF_OpenFont(path.c_str(), pixelSize);
    if (!handle) {
        log::Error("render", "cannot open font " + path + ": " + TTF_GetError());
        m_fonts[key] = nullptr;
        return nullptr;
    }
    auto& slot = m_fonts[key];
    slot = std::make_unique<Font>(handle, pixelSize, bold);
    return slot.get();
}

}  // namespace engine
