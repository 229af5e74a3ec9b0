#pragma once
// The test panel, reachable only when the start-up test flag is on: shortcuts that wipe the save,
// clear or add money, add grades, raise the current city's records and upgrade items to their
// maximum, and open a reward offer. It keeps no state; every action works on the city on screen.

#include <string_view>

#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
}

class SettingGM : public BaseWindowWrapper<SettingGM> {
  public:
    static constexpr std::string_view kTypeName = "SettingGM";

    static constexpr double LITTLE_COINS = 1'000'000;
    static constexpr double MORE_COINS = 10'000'000;
    static constexpr int MORE_LEVELS = 20;
    static constexpr int ALL_LEVELS = 400;
    // The reward offer the panel opens: this id and a random amount in cents, both ends included.
    static constexpr std::string_view TEST_OFFER_ID = "12345";
    static constexpr int TEST_OFFER_MIN = 123;
    static constexpr int TEST_OFFER_MAX = 499;

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnPreClose() override;

    void OnClickDataDelete();
    void OnClickCoinDelete();
    void OnClickAddLittleCoin();
    void OnClickAddMoreCoins();
    void OnClickAddLittleLevel();
    void OnClickAddMoreLevels();
    void OnClickAddAllLevels();
    void OnClickPPCollect();

    // The city's records and items at their top levels, as "all levels" leaves them.
    static void MaxRecordsAndItems(int city);

  private:
    struct Action {
        std::string_view path;
        void (SettingGM::*onClick)();
        engine::Button* button = nullptr;
    };
    Action m_actions[9] = {
        {"BgTitle/btnClose", &SettingGM::CloseWindow},
        {"btnDataDelete", &SettingGM::OnClickDataDelete},
        {"btnCoinDelete", &SettingGM::OnClickCoinDelete},
        {"btnAddLittleCoin", &SettingGM::OnClickAddLittleCoin},
        {"btnAddMoreCoins", &SettingGM::OnClickAddMoreCoins},
        {"btnAddLittleLevel", &SettingGM::OnClickAddLittleLevel},
        {"btnAddMoreLevels", &SettingGM::OnClickAddMoreLevels},
        {"btnAddAllLevels", &SettingGM::OnClickAddAllLevels},
        {"btnPPCollect", &SettingGM::OnClickPPCollect},
    };
};
