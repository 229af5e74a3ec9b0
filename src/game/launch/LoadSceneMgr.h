#pragma once
// A scene switcher that the running game never calls: shows the loading state, replaces the loaded
// scene (all but the nodes kept on load) and switches to the state that follows.
//
// A load replaces the game's world, not the game: the kept launch node (task runner, sound,
// progress log) and the plain managers live on, the old scene's nodes and components go. Once the
// old scene is gone (an unload asked for during a frame waits for its end), the launched game's
// Launch runs the managers' start-up steps again (Launch::Relaunch): each rebuilds from the save,
// which every change has already been written to, and binds to the new scene's nodes; the scene
// managers are found in the new scene or made anew. Then the state switches to nextState. The new
// scene's own Launch gives way to the kept one. Without a launched game (no Launch, or one still
// starting) only the state switches.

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
    // Waits for the end of the frame that unloaded the old scene, relaunches, switches the state.
    static engine::Task Rebuild(GameState nextState);
    friend class Singleton<LoadSceneMgr>;
    LoadSceneMgr() = default;
};
