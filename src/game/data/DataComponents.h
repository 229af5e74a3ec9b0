#pragma once
// Registers the number layer's components with the engine's registry ("BigNumAnimText"), so UI
// templates can carry them. Call once at start-up, before the first template is instantiated.

void RegisterDataComponents();
