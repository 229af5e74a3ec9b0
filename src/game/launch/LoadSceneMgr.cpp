/*
 * Replaces the scene either in one call or as a task spread over frames. Both ways start from the
 * Loading state and end in Rebuild, which waits a frame, relaunches the managers and switches to
 * the next state. If the scene can't be loaded, Rebuild is not reached and the state stays at
 * Loading.
 */
#include "game/launch/LoadSceneMgr.h"

#include <utility>

#include "engine/log/Log.h"
#include "engine/scene/Template.h"
#include "game/core/CoDelegator.h"
#include "game/core/LocalAssetMgr.h"
#include "game/core/Send.h"
#include "game/launch/GameStateMgr.h"
#include "game/launch/Launch.h"

void LoadSceneMgr::LoadScene(std::string_view sceneName, GameState nextState, bool syn) {
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    if (syn) {
        LoadSceneSyn(sceneName, nextState);
    } else {
        // The name is copied into a string because the task outlives the caller's view.
        CoDelegator::StartTask(LoadSceneAsyn(std::string(sceneName), nextState), "LoadSceneAsyn");
    }
}

void LoadSceneMgr::LoadSceneSyn(std::string_view sceneName, GameState nextState) {
    if (!LocalAssetMgr::Instance().Load_Scene(sceneName)) return;
    CoDelegator::StartTask(Rebuild(nextState), "LoadSceneRebuild");
}

engine::Task LoadSceneMgr::Rebuild(GameState nextState) {
    co_await engine::NextFrame{};
    Launch* launch = Launch::InstanceOrNull();
    // A Launch still in InitClient is left alone, since its own InitLogic will run the steps.
    if (launch != nullptr && launch->IsLaunched()) launch->Relaunch();
    GameStateMgr::Instance().SwitchState(nextState);
}

engine::Task LoadSceneMgr::LoadSceneAsyn(std::string sceneName, GameState nextState) {
    float progress = 0;
    while (progress < 1.0f) {
        // Sent twice in a full load, with 0 and then 0.5; the loop ends at 1 without sending it.
        Send::SendMsg(SendType::LoadingProgress, Payload{progress});
        co_await engine::NextFrame{};
        if (progress == 0) {
            // Reading the template is the first half; the engine caches it for the load itself.
            if (!engine::LoadTemplate("scenes/" + sceneName)) {
                engine::log::Error("LoadSceneAsyn: no scene scenes/" + sceneName);
                co_return;
            }
            progress = 0.5f;
        } else {
            if (!LocalAssetMgr::Instance().Load_Scene(sceneName)) co_return;
            progress = 1.0f;
        }
    }
    engine::Task rebuild = Rebuild(nextState);
    co_await std::move(rebuild);
}
