/*
 * Puts an atlas sprite on an image and tells by the size the image then reports whether the atlas
 * had it.
 */
#include "game/ui/UISprite.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/ui/Image.h"

namespace ui_sprite {

void SetSprite(engine::Image* image, std::string_view spriteName, std::string_view atlasName,
               bool setNative) {
    if (image == nullptr) return;
    image->SetSprite(atlasName, spriteName);
    const engine::Vec2 size = image->SpriteSize();
    if (size.x <= 0 || size.y <= 0) {
        engine::log::Error("ui",
                           "setsprite is null" + std::string(atlasName) + "/" + std::string(spriteName));
        // Returning after the reset also keeps SetNativeSize from applying a zero size.
        image->SetSprite(nullptr);
        return;
    }
    if (setNative) image->SetNativeSize();
}

}  // namespace ui_sprite
