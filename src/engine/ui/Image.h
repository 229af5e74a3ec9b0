#pragma once
// A sprite (or, without one, a solid rectangle of its colour) filling its node's rectangle: plain,
// 9-sliced with borders that keep their size, or filled (horizontal, vertical, radial) to a
// fraction. Sprites are PNGs below assets/Atlas/{pack}/{name}.png, loaded by the renderer that
// draws them; the image keeps the path, so it never holds a texture past its renderer.

#include <string>
#include <string_view>

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
  public:
    // "UI", "btn_ok@2x" -> Atlas/UI/btn_ok@2x. An empty name clears the sprite.
    void SetSprite(std::string_view pack, std::string_view name);
    // A sprite loaded by a renderer (its path is kept); null clears.
    void SetSprite(const Sprite* sprite);
    // Path below assets/ without ".png" ("Atlas/UI/btn_ok@2x"); empty when none.
    const std::string& SpritePath() const { return m_spritePath; }
    // The sprite's name without the pack ("btn_ok@2x"); empty when none.
    std::string SpriteName() const;
    // Size of the sprite in pixels, read from the PNG header (no renderer needed); zero when
    // there is no sprite or the file is missing.
    Vec2 SpriteSize() const;
    // Sizes the rectangle to the sprite's pixels (one reference unit per pixel).
    void SetNativeSize();

    ImageType Type() const { return m_type; }
    void SetType(ImageType type) { m_type = type; }
    SliceBorder Border() const { return m_border; }
    void SetBorder(SliceBorder border) { m_border = border; }
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);
    int FillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }
    bool FillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool on) { m_preserveAspect = on; }

    void Draw(Renderer& renderer, const GraphicDraw& draw) override;

    // Fields: sprite ("pack/name"), type ("Simple", "Sliced", "Filled"), border [l, t, r, b],
    // fillMethod ("Horizontal", "Vertical", "Radial360"), fillOrigin, fillAmount, fillClockwise,
    // preserveAspect, nativeSize (true: size the rectangle to the sprite), plus the graphic fields.
    static void Load(Image& image, const Fields& fields);

  private:
    std::string m_spritePath;
    mutable Vec2 m_spriteSize{-1, -1};  // cached header size; negative: not read yet
    ImageType m_type = ImageType::Simple;
    SliceBorder m_border;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    float m_fillAmount = 1;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;
    bool m_warnedMissing = false;
};

// Width and height of a PNG file from its header; nothing when it is not a readable PNG.
bool ReadPngSize(const std::string& path, int& width, int& height);

}  // namespace engine
