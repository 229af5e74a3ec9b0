/*
 * Hands Setup each item's values in the order of Config's fields: type, name, label, unit, save
 * key, unlock grade, price of the first level and attribute added per level.
 */
#include "game/economy/OrnamentItems.h"

void PoliceStationData::InitData() {
    Setup({OrnamentType::PoliceStation, "PoliceStation", "Exp increase: ", "%", POLICE_STATION_LEVEL, 5, 5000,
           1});
}

void LightData::InitData() {
    Setup({OrnamentType::Light, "Light", "Extra Exp: ", "", INCOME_LEVEL, 10, 10000, 1});
}

void PoliceData::InitData() {
    Setup({OrnamentType::Police, "Police", "Income increase: ", "%", POLICE_LEVEL, 15, 20000, 1});
}

void PoliceCarData::InitData() {
    Setup({OrnamentType::PoliceCar, "PoliceCar", "Exp Income: ", "", PILICE_CAR_LEVEL, 20, 40000, 10});
}
