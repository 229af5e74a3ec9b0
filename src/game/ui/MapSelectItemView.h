#pragma once
// One city row of the city window: the city's picture and name, its income per second once it is
// unlocked, and a button that buys the city when it can be bought, switches to it when it is
// unlocked, and does nothing for the city on screen (which carries the current-city mark). A
// locked city's button reads the previous city and the grade it needs there. The row follows
// MapChange and its own city's MapInfoChange for as long as it exists.

#include <memory>

#include "game/core/Payload.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine
class MapData;

class MapSelectItemView {
  public:
    engine::Node* item = nullptr;
    int mapId = 0;
    MapData* dataInfo = nullptr;
    engine::Image* imgIcon = nullptr;      // "Icon", the city's picture
    engine::Text* txtName = nullptr;       // "txtName"
    engine::Button* btnUpgrade = nullptr;  // "btnOk"
    engine::Image* imgBtnBg = nullptr;     // "btnOk"
    engine::Node* selected = nullptr;      // "btnOk/Selected", the current-city mark
    engine::Text* txtState = nullptr;      // "btnOk/Text"
    engine::Text* txtEffect = nullptr;     // "imgCoin/txtEffect", income per second
    engine::Node* imgCoin = nullptr;       // "imgCoin", shown with the income of a city that has one
    engine::Node* imgLock = nullptr;       // "imgLock", in the coin's place while the city is locked
    engine::Node* imgGo = nullptr;         // "btnOk/Go", "go there" on the switch of an unlocked city

    MapSelectItemView(engine::Node* node, int id);
    ~MapSelectItemView();
    MapSelectItemView(const MapSelectItemView&) = delete;
    MapSelectItemView& operator=(const MapSelectItemView&) = delete;

    // Picture and name of the city, shows the row, then Refresh.
    void SetData(MapData* data);
    void Refresh();
    // Drops the city and hides the row.
    void ClearData();
    void OnBtnClick();

    void OnMapChange(const Payload& objs);
    // [int city id, MapState]: refreshes when it is this row's city.
    void OnMapInfoChange(const Payload& objs);

  private:
    void SetActive(bool active);
    std::shared_ptr<const bool> m_alive;  // false once the row's node is destroyed
};
