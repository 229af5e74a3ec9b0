/*
 * Fills the registry returned by Components() with the animation component types, pairing the name
 * of each with its type's Load function; none of these names is registered here until
 * RegisterAnimComponents runs.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/MaterialSwitch.h"
#include "engine/anim/Particles.h"
#include "engine/anim/TextMesh.h"
#include "engine/anim/Trail.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents() {
    ComponentRegistry& registry = Components();
    registry.Register<Animator>("Animator", &Animator::Load);
    registry.Register<Particles>("Particles", &Particles::Load);
    registry.Register<Trail>("Trail", &Trail::Load);
    registry.Register<TextMesh>("TextMesh", &TextMesh::Load);
    registry.Register<MaterialSwitch>("MaterialSwitch", &MaterialSwitch::Load);
}

}  // namespace engine
