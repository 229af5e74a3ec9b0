#pragma once
// One upgrade-item row of the upgrade window (police station, lights, police, police car): icon,
// name, what the item gives now, and a buy button that reads the grade the item needs while it is
// locked, else its price (or "Max"). The button is usable exactly when the item can be bought now.

#include <memory>

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine
class OrnamentData;

class OrnamentDataItemView {
  public:
    engine::Node* item = nullptr;
    OrnamentData* dataInfo = nullptr;
    engine::Image* imgIcon = nullptr;      // "Icon"
    engine::Text* txtName = nullptr;       // "txtName"
    engine::Text* txtDes = nullptr;        // "txtDes"
    engine::Button* btnUpgrade = nullptr;  // "btnOk"
    engine::Image* imgBtnBg = nullptr;     // "btnOk"
    engine::Text* txtCost = nullptr;       // "btnOk/Text"

    explicit OrnamentDataItemView(engine::Node* node);
    ~OrnamentDataItemView();
    OrnamentDataItemView(const OrnamentDataItemView&) = delete;
    OrnamentDataItemView& operator=(const OrnamentDataItemView&) = delete;

    // Icon and name of the item, shows the row, then Refresh.
    void SetData(OrnamentData* data);
    void Refresh();
    // Drops the item and hides the row.
    void ClearData();
    void OnBtnUpgradeClick();

  private:
    void SetActive(bool active);

    std::shared_ptr<const bool> m_alive;  // false once the row's node is destroyed
};
