/*
 * Keeps a Grade per city in memory and routes changes and queries to it by city id. At is the
 * bounds check behind lookups in the list: for a bad id it gives null, and its callers then do
 * nothing or return a fallback value. Calls that take no id act on m_mapId, which Init reads from
 * the save and OnMapChange moves afterwards.
 */
#include "game/economy/GradeMgr.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/log/Log.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/economy/MapMgr.h"

void GradeMgr::Init() {
    m_mapId = MapMgr::LoadSavedMapIndex();
    InitList();
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&GradeMgr::OnMapChange>(this));
}

void GradeMgr::InitList() {
    // Rebuilding invalidates pointers handed out by At and GetGradeDataById, so none may be kept
    // across a second Init.
    gradeList.clear();
    gradeList.reserve(4);
    for (int id = 0; id < 4; ++id) gradeList.emplace_back(id);
}

void GradeMgr::Clear() {
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&GradeMgr::OnMapChange>(this));
}

void GradeMgr::OnMapChange(const Payload& objs) {
    m_mapId = objs.Get<int>(0);
}

Grade* GradeMgr::At(int mapId, const char* operation) {
    if (mapId >= 0 && mapId < static_cast<int>(gradeList.size())) return &gradeList[mapId];
    engine::log::Error(std::string("GradeMgr.") + operation + ": no city " + std::to_string(mapId));
    return nullptr;
}

void GradeMgr::AddExp(int addExp, int mapId) {
    Grade* grade = At(mapId, "AddExp");
    if (grade == nullptr) return;
    // Summed in 64 bits and then clamped, because overflow of a signed int is undefined:
    // 2147483647 + 10 stays 2147483647.
    const long long sum = static_cast<long long>(grade->CurExp()) + addExp;
    grade->SetCurExp(static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}

void GradeMgr::AddCueGrade(int addGrade) {
    Grade* grade = At(m_mapId, "AddCueGrade");
    if (grade == nullptr) return;
    const long long sum = static_cast<long long>(grade->CurGrade()) + addGrade;
    grade->SetCurGrade(static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}

int GradeMgr::GetCueGrade() {
    const Grade* grade = At(m_mapId, "GetCueGrade");
    return grade != nullptr ? grade->CurGrade() : 1;
}

int GradeMgr::GetGradeById(int i) const {
    // Reads the save and not gradeList, so MapData can ask for a grade while the city list is
    // being built, whether or not InitList has run here.
    return LocalSave::GetInt(std::string(Grade::GRADE) + std::to_string(std::max(i, 0)), 1);
}

Grade* GradeMgr::GetGradeDataById(int i) {
    return At(std::max(i, 0), "GetGradeDataById");
}

float GradeMgr::GetProgressById(int mapId) {
    Grade* grade = At(mapId, "GetProgressById");
    return grade != nullptr ? grade->GetProgress() : 0.0f;
}

float GradeMgr::GetCurProgress() {
    return GetProgressById(m_mapId);
}

void GradeMgr::LevelUp(int mapId) {
    if (Grade* grade = At(mapId, "LevelUp")) grade->LevelUp();
}
