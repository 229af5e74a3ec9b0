#pragma once
// The entry component: the one node of the scene that brings the game up. When created it logs the
// start-up, makes sure its node carries the task runner (CoDelegator), the sound manager and the
// progress log, and keeps the node across scene loads. On its first frame it starts InitClient: the loading
// state, the reference tables (awaited), then InitLogic, which initialises every manager in one fixed order,
// ending in the main state; then the background music starts. A scene load keeps this node and,
// once the new scene is in place, runs the managers' steps again (Relaunch).

#include <string>
#include <string_view>

#include "engine/scene/Fields.h"
#include "engine/task/Task.h"
#include "game/core/AliveFlag.h"
#include "game/core/SingletonMonoBehavior.h"

class Launch : public SingletonMonoBehavior<Launch> {
  public:
    static constexpr std::string_view kTypeName = "Launch";

    std::string mainBgMusic;  // music started once start-up is complete; empty: none
    bool GM = false;          // shows the test button of the main window and the debug console

    // Sets GM and the flag the windows read (DebugMode), which follows this component's lifetime.
    void SetGM(bool on);

    static void Load(Launch& launch, const engine::Fields& fields);

    // The managers' Init calls in their binding order (see Launch.cpp). A step that throws is
    // logged and the next step runs.
    void InitLogic();
    // After a scene load: the managers' steps again, every one but the closing state switch, so
    // that they rebuild from the save over the new scene's nodes (the scene components among them
    // are found in the new scene or made anew). The switch to the next state is the loader's.
    void Relaunch();
    // InitLogic has run: the game is up.
    bool IsLaunched() const { return m_launched; }

  protected:
    void OnAwake() override;
    void Start() override;
    void OnDestroyed() override;

  private:
    engine::Task InitClient();
    template <class T>
    void EnsureOnLaunchNode();

    // Runs the steps numbered below `endBefore`.
    void RunSteps(int endBefore);

    AliveToken m_alive;
    bool m_launched = false;
};
