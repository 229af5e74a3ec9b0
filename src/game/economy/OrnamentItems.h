#pragma once
// The four upgrade items of a city: police station and lights raise the experience of prison work
// (percent, flat), police officers and the police car raise money (percent, flat).

#include <string_view>

#include "game/economy/OrnamentData.h"

class PoliceStationData : public OrnamentData {
  public:
    static constexpr std::string_view POLICE_STATION_LEVEL = "PoliceStation_Level";
    explicit PoliceStationData(int sceneId) : OrnamentData(sceneId) {
        InitData();
        LoadState();
    }
    void InitData() override;
};

class LightData : public OrnamentData {
  public:
    static constexpr std::string_view INCOME_LEVEL = "Income_Level";
    explicit LightData(int sceneId) : OrnamentData(sceneId) {
        InitData();
        LoadState();
    }
    void InitData() override;
};

class PoliceData : public OrnamentData {
  public:
    static constexpr std::string_view POLICE_LEVEL = "Police_Level";
    explicit PoliceData(int sceneId) : OrnamentData(sceneId) {
        InitData();
        LoadState();
    }
    void InitData() override;
};

class PoliceCarData : public OrnamentData {
  public:
    static constexpr std::string_view PILICE_CAR_LEVEL = "PoliceCar_Level";
    explicit PoliceCarData(int sceneId) : OrnamentData(sceneId) {
        InitData();
        LoadState();
    }
    void InitData() override;
};
