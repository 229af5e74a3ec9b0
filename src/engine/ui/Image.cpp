/*
 * Selects a sprite by path, measures it and turns the laid-out rectangle into a renderer quad.
 * Both SetSprite forms end in a path without the .png extension: Draw loads the sprite by it, and
 * SpriteSize reads the PNG file's header if no sprite object supplied the size. A change of path
 * resets the cached size and the missing-sprite warning together. Load goes through the setters
 * where they build a path or clamp a value.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Reads only the first 24 bytes, so no pixels are decoded. Returns false for a missing or short
// file, a wrong signature or a size that is not positive; width and height may already be
// overwritten in the last case.
bool ReadPngSize(const std::string& path, int& width, int& height) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24];
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSignature, kSignature + 8, header) || !std::equal(header + 12, header + 16, "IHDR"))
        return false;
    // PNG stores numbers with the high byte first: the bytes 0, 0, 1, 0 give 256.
    auto be32 = [&](int at) {
        return static_cast<int>((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) |
                                header[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return width > 0 && height > 0;
}

void Image::SetSprite(std::string_view pack, std::string_view name) {
    std::string path;
    if (!name.empty()) {
        // The 7 covers "Atlas/" and the second slash; pack "UI" and name "ok" give "Atlas/UI/ok".
        // An empty name leaves the path empty, which means no sprite.
        path.reserve(7 + pack.size() + name.size());
        path.append("Atlas/").append(pack).append("/").append(name);
    }
    // Setting the same sprite again keeps the measured size and does not repeat the warning.
    if (path == m_spritePath) return;
    m_spritePath = std::move(path);
    // A negative size means not measured yet; SpriteSize fills it in on demand.
    m_spriteSize = {-1, -1};
    m_warnedMissing = false;
}

void Image::SetSprite(const Sprite* sprite) {
    std::string path = sprite ? sprite->name : std::string();
    // The renderer accepts paths with or without the extension; keep the bare form.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) path.resize(path.size() - 4);
    if (path == m_spritePath) return;
    m_spritePath = std::move(path);
    m_spriteSize =
        sprite ? Vec2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)} : Vec2{-1, -1};
    m_warnedMissing = false;
}

std::string Image::SpriteName() const {
    const size_t slash = m_spritePath.rfind('/');
    return slash == std::string::npos ? m_spritePath : m_spritePath.substr(slash + 1);
}

// Returns zero without a sprite. The file is read at most once per path, because the result is
// cached even on failure.
Vec2 Image::SpriteSize() const {
    if (m_spritePath.empty()) return {};
    if (m_spriteSize.x < 0) {
        int w = 0, h = 0;
        if (ReadPngSize(res::FullPath(m_spritePath + ".png"), w, h)) {
            m_spriteSize = {static_cast<float>(w), static_cast<float>(h)};
        } else {
            // Zero rather than -1, so an unreadable file is not opened again on every call.
            m_spriteSize = {};
        }
    }
    return m_spriteSize;
}

void Image::SetNativeSize() {
    const Vec2 size = SpriteSize();
    // An empty path or an unreadable file gives a width of 0, and the rectangle then keeps its
    // current size.
    if (size.x <= 0 || !NodePtr()) return;
    if (auto* rect = GetNode().GetComponent<RectTransform>()) {
        rect->SetAnchorMax(rect->AnchorMin());
        rect->SetSizeDelta(size);
    }
}

void Image::SetFillAmount(float amount) {
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Draw(Renderer& renderer, const GraphicDraw& draw) {
    const Color color = DrawColor(draw.alpha);
    if (color.a <= 0 || draw.rectSize.x <= 0 || draw.rectSize.y <= 0) return;
    const Sprite* sprite = nullptr;
    if (!m_spritePath.empty()) {
        sprite = renderer.LoadSprite(m_spritePath);
        // Draw runs repeatedly, so the flag limits the warning to one until the sprite path
        // changes.
        if (!sprite && !m_warnedMissing) {
            m_warnedMissing = true;
            log::Warning("ui", "missing sprite " + m_spritePath);
        }
    }

    Vec2 rectMin = draw.rectMin, rectSize = draw.rectSize;
    // Shrinks one side to the sprite's aspect and centres the result. A square sprite in a 200 by
    // 100 rectangle compares 2 with 1, so the width becomes 100 and the left edge moves in by 50.
    // Sliced images keep the full rectangle.
    if (m_preserveAspect && sprite && m_type != ImageType::Sliced && sprite->width > 0 &&
        sprite->height > 0) {
        const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        Vec2 fitted = rectSize;
        if (rectSize.x / rectSize.y > aspect)
            fitted.x = rectSize.y * aspect;
        else
            fitted.y = rectSize.x / aspect;
        rectMin = {rectMin.x + (rectSize.x - fitted.x) * 0.5f, rectMin.y + (rectSize.y - fitted.y) * 0.5f};
        rectSize = fitted;
    }

    const float sx = draw.world.ScaleX(), sy = draw.world.ScaleY();
    // The local origin is the pivot, so mapping zero gives the pivot's place in output pixels.
    const Vec2 pivot = draw.world.Apply({0, 0});
    QuadDraw quad;
    // Renderer coordinates: top-left origin, y down; the rectangle before rotation about the pivot.
    quad.dest = {pivot.x + rectMin.x * sx,
                 static_cast<float>(draw.screenHeight) - (pivot.y + (rectMin.y + rectSize.y) * sy),
                 rectSize.x * sx, rectSize.y * sy};
    // The pivot as a fraction of the quad, measured from its top left. With rectMin.y at -10 and a
    // height of 40, the top is 30 above the pivot, so y is 0.75.
    quad.pivot = {-rectMin.x / rectSize.x, (rectMin.y + rectSize.y) / rectSize.y};
    // The sign flips because the angle is counter-clockwise with y up, while the quad has y down.
    quad.rotation = -draw.world.AngleDegrees();
    if (std::abs(quad.rotation) < 0.01f) quad.rotation = 0;
    quad.color = color;

    // Nine-slicing needs a loaded sprite; without one, a sliced image falls through to the plain
    // quad below.
    if (m_type == ImageType::Sliced && sprite) {
        renderer.DrawNineSlice(*sprite, quad.dest, m_border, color, sx);
        return;
    }
    if (m_type == ImageType::Filled) {
        quad.fill = m_fillMethod;
        quad.fillAmount = m_fillAmount;
        quad.fillOrigin = m_fillOrigin;
        quad.fillClockwise = m_fillClockwise;
    }
    renderer.DrawQuad(sprite, quad);
}

void Image::Load(Image& image, const Fields& fields) {
    LoadGraphic(image, fields);
    std::string sprite;
    fields.Read("sprite", sprite);
    if (!sprite.empty()) {
        // Splits at the first slash only: "Icons/a/b" is pack "Icons" and name "a/b", while a name
        // without a slash belongs to the "UI" pack.
        const size_t slash = sprite.find('/');
        if (slash == std::string::npos)
            image.SetSprite("UI", sprite);
        else
            image.SetSprite(std::string_view(sprite).substr(0, slash),
                            std::string_view(sprite).substr(slash + 1));
    }
    std::string text;
    fields.Read("type", text);
    if (text == "Simple")
        image.m_type = ImageType::Simple;
    else if (text == "Sliced")
        image.m_type = ImageType::Sliced;
    else if (text == "Filled")
        image.m_type = ImageType::Filled;
    else if (!text.empty())
        log::Warning("ui", "unknown image type \"" + text + "\"");
    // Four values are taken in order and a single one serves all four sides; with any other count
    // the border stays as it was.
    std::vector<float> border;
    fields.Read("border", border);
    if (border.size() == 4)
        image.m_border = {border[0], border[1], border[2], border[3]};
    else if (border.size() == 1)
        image.m_border = {border[0], border[0], border[0], border[0]};
    text.clear();
    fields.Read("fillMethod", text);
    if (text == "Horizontal")
        image.m_fillMethod = FillMethod::Horizontal;
    else if (text == "Vertical")
        image.m_fillMethod = FillMethod::Vertical;
    else if (text == "Radial360")
        image.m_fillMethod = FillMethod::Radial360;
    else if (!text.empty())
        log::Warning("ui", "unknown fill method \"" + text + "\"");
    fields.Read("fillOrigin", image.m_fillOrigin);
    float amount = image.m_fillAmount;
    fields.Read("fillAmount", amount);
    image.SetFillAmount(amount);
    fields.Read("fillClockwise", image.m_fillClockwise);
    fields.Read("preserveAspect", image.m_preserveAspect);
    // Applied after the sprite field, since SetNativeSize measures the sprite chosen above. It has
    // an effect only if the image is already on a node with a RectTransform.
    bool native = false;
    fields.Read("nativeSize", native);
    if (native) image.SetNativeSize();
}

}  // namespace engine
