#pragma once
// The upgrade window: the four upgrade items of the city on screen (OrnamentPanelProxy on
// "OrnamentPanel") and a close button. The list opens and closes with the window; the camera
// closes the window when a first purchase unlocks an item, to show it in the prison.

#include <string_view>

#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
}
class OrnamentPanelProxy;
class OrnamentUpgradeWindow;

class OrnamentUpgradeWindow : public BaseWindowWrapper<OrnamentUpgradeWindow> {
  public:
    static constexpr std::string_view kTypeName = "OrnamentUpgradeWindow";

    engine::Button* btnClosed = nullptr;            // "BgTitle/btnClose"
    OrnamentPanelProxy* equipPanelProxy = nullptr;  // on "OrnamentPanel"

    void InitCtrl() override;
    void OnOpen() override;
    void OnClose() override;
};
