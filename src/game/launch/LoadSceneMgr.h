#pragma once
// A scene switcher that the running game never calls: shows the loading state, replaces the loaded
// scene (all but the nodes kept on load) and switches to the state that follows.

#include <string>
#include <string_view>

#include "engine/task/Task.h"
#include "game/core/GameState.h"
#include "game/core/Singleton.h"

class LoadSceneMgr : public Singleton<LoadSceneMgr> {
  public:
    // Switches to Loading, then loads at once (syn) or as a task over a few frames.
    void LoadScene(std::string_view sceneName, GameState nextState, bool syn);
    void LoadSceneSyn(std::string_view sceneName, GameState nextState);
    // Sends LoadingProgress [float 0..1] every frame while the load is below 1, then switches to
    // nextState. The load has two steps: reading the scene template, then replacing the scene. A
    // missing scene is logged and leaves the state at Loading.
    engine::Task LoadSceneAsyn(std::string sceneName, GameState nextState);

  private:
    friend class Singleton<LoadSceneMgr>;
    LoadSceneMgr() = default;
};
