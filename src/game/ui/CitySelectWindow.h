#pragma once
// The city window: the list of the four cities (MapSelectPanelProxy on "MapSelectPanel") and a
// close button. The list opens and closes with the window. Any MapChange while it is open closes
// it, so buying or switching to a city takes the player straight to that city.

#include <string_view>

#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
}
class MapSelectPanelProxy;
class CitySelectWindow;

class CitySelectWindow : public BaseWindowWrapper<CitySelectWindow> {
  public:
    static constexpr std::string_view kTypeName = "CitySelectWindow";

    engine::Button* btnClosed = nullptr;                 // "BgTitle/btnClose"
    MapSelectPanelProxy* mapSelectPanelProxy = nullptr;  // on "MapSelectPanel"

    void InitCtrl() override;
    void OnOpen() override;
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnMapChange(const Payload& objs);
};
