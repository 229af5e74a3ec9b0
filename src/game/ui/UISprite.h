#pragma once
// Sets a sprite of the "UI" atlas on an image of a panel or window: icons and button backgrounds.
// A sprite the atlas lacks logs "setsprite is null" with the atlas and sprite name and leaves the
// image empty; with setNative the image takes the sprite's own size.

#include <string_view>

namespace engine {
class Image;
}

namespace ui_sprite {

inline constexpr std::string_view kAtlas = "UI";

void SetSprite(engine::Image* image, std::string_view spriteName, std::string_view atlasName = kAtlas,
               bool setNative = false);

}  // namespace ui_sprite
