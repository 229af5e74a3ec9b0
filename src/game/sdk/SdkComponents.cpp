/*
 * Makes the reward component creatable by its type name and makes sure the current scene holds
 * one.
 */
#include "game/sdk/SdkComponents.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/sdk/GameSDK.h"
#include "game/sdk/KivaSDK.h"

void RegisterSdkComponents() {
    engine::Components().Register<Kiva::KivaSDK>(std::string(Kiva::KivaSDK::kTypeName));
    GameSDK::InstallRewardServiceHook();
}

void EnsureKivaSDK() {
    engine::Scene& scene = engine::CurrentScene();
    // A scene that already has the component returns here, so repeated calls add no second node.
    if (scene.FindComponent<Kiva::KivaSDK>(true)) return;
    engine::log::Warning("sdk", "the scene has no KivaSDK; one is added on a node of its own");
    scene.CreateNode(std::string(Kiva::KivaSDK::kTypeName))->AddComponent<Kiva::KivaSDK>();
}
