#pragma once
// One data-record row of the main screen's bottom panel (arrest, income, prison): icon, label,
// level, the price on the buy button and a bar towards the record's next milestone. The row is
// created hidden over its node; which rows show depends on city 0's progress (the arrest row from
// the start, the prison row once city 0's arrest level is 2 and the price is affordable while the
// tutorial asks for it, or at arrest level 5; the income row at city 0's work level 2). A row once
// shown stays shown. The owner refreshes the rows on GoldChange, DataChange and MapChange.

#include <memory>
#include <optional>

#include "game/core/Payload.h"
#include "game/sim/TutorialType.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine
class BaseData;
class ScaleProxy;

class PrisonDataItemView {
  public:
    static constexpr float FILL_TIME = 0.3f;  // seconds of a bar change

    engine::Node* item = nullptr;
    BaseData* dataInfo = nullptr;
    engine::Image* imgIcon = nullptr;      // "icon"
    engine::Text* txtDes = nullptr;        // "txtDes"
    engine::Text* txtLevel = nullptr;      // "txtLevel"
    engine::Button* btnUpgrade = nullptr;  // "btnUpgrade"
    engine::Image* imgBtnBg = nullptr;     // "btnUpgrade"
    ScaleProxy* animScale = nullptr;       // "btnUpgrade", the pulse while buyable
    engine::Text* txtCost = nullptr;       // "btnUpgrade/txtCost"
    engine::Node* animLight = nullptr;     // "btnUpgrade/animLight", the glow while buyable
    engine::Image* imgFill = nullptr;      // "imgFill"

    // Binds the controls below `node` and hides it.
    explicit PrisonDataItemView(engine::Node* node);
    ~PrisonDataItemView();
    PrisonDataItemView(const PrisonDataItemView&) = delete;
    PrisonDataItemView& operator=(const PrisonDataItemView&) = delete;

    // Icon and label of the record, then Refresh.
    void SetData(BaseData* data);
    void Refresh();
    // Drops the record and hides the row.
    void ClearData();
    void OnBtnUpgradeClick();

    // The bar of each record at a level: progress to the next officer every 5 arrest levels, to
    // the next prison tier (6, 16, 32, 64) for the work record, quarters of 5 levels for income.
    // The work fill is empty for a level outside 1..64.
    static float ArrestFill(int level);
    static std::optional<float> WorkFill(int level);
    static float EffectFill(int level);

  private:
    // Buy button usable or not: its sprite, the glow and the pulse follow.
    void SetActive(bool active);
    // The TutorialStart payload of an upgrade step raised by this row.
    Payload UpgradeStep(TutorialType type) const;
    void Show();
    void FillTo(float fill);
    bool Visible() const;

    std::shared_ptr<const bool> m_alive;  // false once the row's node is destroyed
};
