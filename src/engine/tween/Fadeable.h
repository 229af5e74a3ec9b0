#pragma once
// Anything whose opacity a fade tween can drive: UI images, texts and canvas groups implement it.
// Destroying an implementer stops the fades that drive it, so a fade never outlives its target.

namespace engine {

class Fadeable {
  public:
    // Opacity in 0..1.
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;

  protected:
    Fadeable() = default;
    Fadeable(const Fadeable&) = default;
    Fadeable& operator=(const Fadeable&) = default;
    virtual ~Fadeable();
};

}  // namespace engine
