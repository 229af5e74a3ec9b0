#pragma once
// An oriented box that rays can hit: `center` and `size` are in the node's local space, so the box
// turns and stretches with the node's world rotation and scale. Only colliders that are enabled and
// whose node is active in the hierarchy take part; each such collider is listed (in the order it
// became active) for the ray casts of its scene, so a cast walks no scene tree.

#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class BoxCollider : public Component {
  public:
    ~BoxCollider() override;

    Vec3 Center() const { return m_center; }
    void SetCenter(Vec3 center) { m_center = center; }
    // Full edge lengths in local units; negative values are taken as their magnitude.
    Vec3 Size() const { return m_size; }
    void SetSize(Vec3 size) { m_size = size; }

    static void Load(BoxCollider& collider, const Fields& fields);

    // The colliders that currently take part in ray casts, across all scenes.
    static const std::vector<BoxCollider*>& Participating();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Leave();
    Vec3 m_center;
    Vec3 m_size = Vec3::One();
    bool m_listed = false;
};

}  // namespace engine
