#pragma once
// The three data records of a city. They differ only in label, save key and price growth; the
// growth factors are the single-precision constants of the original balance, widened to double.

#include <string_view>

#include "game/economy/BaseData.h"

class ArrestData : public BaseData {
  public:
    static constexpr std::string_view ARREST_LEVEL = "Arrest_Level";
    explicit ArrestData(int sceneId) : BaseData(sceneId) { InitData(); }
    void InitData() override;
};

class EffectData : public BaseData {
  public:
    static constexpr std::string_view EFFECT_LEVEL = "Effect_Level";
    explicit EffectData(int sceneId) : BaseData(sceneId) { InitData(); }
    void InitData() override;
};

class WorkData : public BaseData {
  public:
    static constexpr std::string_view WORK_LEVEL = "Work_Level";
    explicit WorkData(int sceneId) : BaseData(sceneId) { InitData(); }
    void InitData() override;
};
