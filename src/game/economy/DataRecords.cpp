/*
 * Gives each record its own label, save key and growth factor through Setup, called from the
 * derived constructors by way of InitData.
 */
#include "game/economy/DataRecords.h"

void ArrestData::InitData() {
    Setup(DataType::Arrest, "Arrest", ARREST_LEVEL, 500, static_cast<double>(1.111f));
}

void EffectData::InitData() {
    Setup(DataType::Effect, "Income", EFFECT_LEVEL, 500, static_cast<double>(1.123f));
}

void WorkData::InitData() {
    Setup(DataType::Work, "Prison", WORK_LEVEL, 1000, static_cast<double>(1.1351f));
}
