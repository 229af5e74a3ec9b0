#pragma once
// Registers the core framework's components with the engine's registry, so scene and node
// templates can carry them by type name ("SoundMgr", "RotateProxy", ...). Call once at start-up,
// before the first template is instantiated.

void RegisterCoreComponents();
