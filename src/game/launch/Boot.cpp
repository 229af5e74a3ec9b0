/*
 * Prepares the process for play in a fixed order: the save is repaired, component types are
 * registered, the seed is set, the devices are opened, and then the scene is built. The scene
 * comes late because building it needs the registered types. Steps that look into the scene, such
 * as forcing GM on its Launch, follow it.
 */
#include "game/launch/Boot.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/haptics/Haptics.h"
#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/CSExt.h"
#include "game/core/CoreComponents.h"
#include "game/core/EngineExt.h"
#include "game/core/SaveRules.h"
#include "game/data/DataComponents.h"
#include "game/launch/Launch.h"
#include "game/sdk/SdkComponents.h"
#include "game/sim/SimComponents.h"
#include "game/ui/UIWindows.h"

void RegisterGameComponents() {
    RegisterCoreComponents();
    RegisterDataComponents();
    RegisterSimComponents();
    RegisterUIWindows();
    RegisterSdkComponents();
    engine::Components().Register<Launch>(std::string(Launch::kTypeName), &Launch::Load);
}

bool BootGame(const GameBootOptions& options) {
    // Before any manager reads the save: nothing the game cannot have written reaches it.
    SaveRules::RepairSave(engine::Store());
    // Precedes InstantiateScene, which can only create components whose type names are registered.
    RegisterGameComponents();
    if (options.seed) Mavo::CSExt::SetSeed(*options.seed);
    engine::log::Info("BootGame: scene " + options.scene + ", random seed " +
                      std::to_string(Mavo::CSExt::Seed()));
    engine::GetAudio().Open(options.headless);
    engine::GetHaptics().SetDevicesEnabled(!options.headless);
    // On failure the audio opened above stays open until ShutdownGame closes it.
    if (!EngineExt::InstantiateScene(options.scene)) return false;
    // The reward plug-in's replies are handed on at the end of each frame, one per frame.
    engine::Bridge().InstallDelivery();
    EnsureKivaSDK();
    if (options.gm) {
        if (Launch* launch = engine::CurrentScene().FindComponent<Launch>()) {
            // SetGM writes both the field and DebugMode, so it holds whether or not Launch has
            // woken: a later OnAwake passes the same true on.
            launch->SetGM(true);
        } else {
            engine::log::Warning("BootGame: --gm without a Launch in scene " + options.scene);
        }
    }
    return true;
}

void ShutdownGame() {
    engine::GetHaptics().Release();
    engine::GetAudio().Close();
}
