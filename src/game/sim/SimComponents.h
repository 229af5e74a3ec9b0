#pragma once
// Registers the components the city maps and actor templates carry: the engine's world pieces
// (meshes, figures, lines, animators, particles, trails, 3-D text, material switch, navigation
// agents, box colliders, the camera) and the simulation's scene components ("WorkUpdateProxy",
// "EasyRopeView", "CameraFollowProxy"). Idempotent; call before the scene is instantiated.

void RegisterSimComponents();
