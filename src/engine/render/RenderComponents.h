#pragma once
// Registers the world-pass components for node templates: "MeshRenderer", "Figure" and
// "LineRenderer". Call once at start-up, beside the other layers' Register...Components().

namespace engine {

void RegisterRenderComponents();

}  // namespace engine
