/*
 * Keeps one city's waiting count and work level, and derives the layout from the level. The
 * constructor loads the count straight into the field, so nothing is sent or saved; later changes
 * go through SetPrisonerNum. The level is read from DataMgr at construction and after each Work
 * change, with the layout computed right after it.
 */
#include "game/sim/Prison.h"

#include <algorithm>

#include "game/core/LocalSave.h"
#include "game/core/SaveRules.h"
#include "game/core/Send.h"
#include "game/economy/BaseData.h"
#include "game/economy/DataMgr.h"

Prison::Prison(int cityId) : mapId(cityId), m_key(std::string(PRISONER_NUM) + std::to_string(cityId)) {
    m_prisonerNum = LocalSave::GetInt(m_key, 0);
    ReadWorkLevel();
    InitPrisonLevel();
    Send::RegisterMsg(SendType::DataChange, BroadcastCallBack::Of<&Prison::OnDataChange>(this));
}

Prison::~Prison() {
    Send::UnregisterMsg(SendType::DataChange, BroadcastCallBack::Of<&Prison::OnDataChange>(this));
}

void Prison::SetPrisonerNum(int value) {
    // The count the save can hold: hand-ins past it while the prison is full are not counted.
    value = std::clamp(value, 0, SaveRules::kMaxWaitingPrisoners);
    // Set before the message goes out, so that listeners asking for the count get the new one.
    m_prisonerNum = value;
    Send::SendMsg(SendType::PrisonerChange);
    LocalSave::SetInt(m_key, value);
}

int Prison::LayoutOf(int level, int current) {
    if (level >= 1 && level <= WORKNUM_P1) return 1;
    if (level > WORKNUM_P1 && level <= WORKNUM_P2) return 2;
    if (level > WORKNUM_P2 && level <= WORKNUM_MAX) return 3;
    return current;
}

void Prison::InitPrisonLevel() {
    prisonLevel = LayoutOf(workLevel, prisonLevel);
}

void Prison::ReadWorkLevel() {
    const WorkData* work = DataMgr::Instance().GetDatasFromScene(mapId).workData;
    workLevel = work ? work->Level() : 1;
}

void Prison::OnDataChange(const Payload& objs) {
    const BaseData* record = objs.Get<BaseData*>(0);
    // The record may belong to another city; the reread takes this city's own level from DataMgr.
    if (!record || record->dataType() != DataType::Work) return;
    ReadWorkLevel();
    InitPrisonLevel();
}
