#pragma once
// The start-up loading screen, open while the game state is Loading. It listens to the scene
// switcher's LoadingProgress while open; the screen itself is static.

#include <string_view>

#include "game/window/BaseWindowWrapper.h"

class LoadingWindow : public BaseWindowWrapper<LoadingWindow> {
  public:
    static constexpr std::string_view kTypeName = "LoadingWindow";

    void InitMsg() override;
    void ClearMsg() override;

    // Progress of the last LoadingProgress event (0..1), for whoever wants to show it.
    float Progress() const { return m_progress; }

  private:
    void OnLoadingProgress(const Payload& objs);
    float m_progress = 0;
};
