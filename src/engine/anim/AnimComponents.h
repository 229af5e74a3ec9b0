#pragma once
// Explicit registration of the animation stand-ins for node templates (called at start-up).

namespace engine {

// "Animator", "Particles", "Trail", "TextMesh" and "MaterialSwitch".
void RegisterAnimComponents();

}  // namespace engine
