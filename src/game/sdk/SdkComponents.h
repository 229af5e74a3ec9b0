#pragma once
// Brings the reward service into the game: the KivaSDK component type for scene templates, and
// the economy's reward-service moments routed to GameSDK.

// Registers "KivaSDK" with the engine and installs GameSDK's trigger in the economy (idempotent).
void RegisterSdkComponents();

// The scene's KivaSDK. A scene without one gets it on a new root node named "KivaSDK" (the name
// the plug-in addresses its replies to), with a warning; it starts, and asks the plug-in to
// initialise, on the next frame.
void EnsureKivaSDK();
