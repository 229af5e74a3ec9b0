/*
 * Runs the wait of the skin box and hands out copies of skins. The frame tick, the time away,
 * advertisements and the restart after a box all change the wait through SetOpenBoxTime, which
 * clamps, announces and saves it. A handed-out copy goes through GetRole(int), which counts it,
 * lists the skin as obtained and raises its experience. skinList owns the skins, and
 * unlockedSkinList only points into it.
 */
#include "game/economy/SkinMgr.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "game/core/CSExt.h"
#include "game/core/LocalSave.h"
#include "game/core/SaveRules.h"
#include "game/core/Send.h"
#include "game/economy/FairClock.h"
#include "game/economy/OfflineMgr.h"

namespace {

// The wait as saved. A value the game cannot have written (not a number, above a full wait) is a
// damaged save; it reads as a full wait rather than locking the box for ever or opening it.
float LoadWait() {
    // With nothing saved yet, the first box costs a full wait as well.
    const float stored = LocalSave::GetFloat(SkinMgr::OPEN_TIME, SkinMgr::COLD_TIME);
    if (std::isnan(stored) || stored > SkinMgr::COLD_TIME) {
        engine::log::Error("save", std::string(SkinMgr::OPEN_TIME) + " holds " + std::to_string(stored) +
                                       "; using " + std::to_string(SkinMgr::COLD_TIME));
        return SkinMgr::COLD_TIME;
    }
    return stored < 0 ? 0 : stored;
}

}  // namespace

void SkinMgr::Init() {
    openBoxTime = LoadWait();
    openTimes = LocalSave::GetInt(OPEN_TIMES, 0);
    if (openTimes < 0) openTimes = 0;
    // Fixes the end of the time away. Everything after this moment is left to the frame tick, so
    // no second is counted twice.
    m_runStartMs = FairClock::NowMs();
    m_offlineCounted = false;
    m_inited = true;
    Send::SendMsg(SendType::OpenBoxTimeChange, Payload{openBoxTime});
    InitList();
    Send::RegisterMsg(SendType::CheckOffline, BroadcastCallBack::Of<&SkinMgr::OnBackGame>(this));
    Send::RegisterMsg(SendType::ReduceWaitTime, BroadcastCallBack::Of<&SkinMgr::OnReduceWaitTime>(this));
}

void SkinMgr::InitList() {
    // Cleared first because it points into skinList.
    unlockedSkinList.clear();
    skinList.clear();
    for (int id = 0; id < skinCount; ++id) {
        // The first id is the map key, the second the Skin's constructor argument. Map entries
        // never move, so the address stored below stays valid until the next clear.
        Skin& skin = skinList.try_emplace(id, id).first->second;
        if (skin.CurSkinState() != SkinState::Lock) unlockedSkinList.push_back(&skin);
    }
    engine::log::Info("game", "skins collected: " + std::to_string(unlockedSkinList.size()) + " of " +
                                  std::to_string(skinCount));
}

void SkinMgr::Clear() {
    Send::UnregisterMsg(SendType::CheckOffline, BroadcastCallBack::Of<&SkinMgr::OnBackGame>(this));
    Send::UnregisterMsg(SendType::ReduceWaitTime, BroadcastCallBack::Of<&SkinMgr::OnReduceWaitTime>(this));
}

void SkinMgr::Update() {
    if (!m_inited) return;
    // Once the wait is over this goes on every frame, announcing 0 each time.
    SetOpenBoxTime(openBoxTime - static_cast<float>(engine::GameClock().DeltaTime()));
}

void SkinMgr::SetOpenBoxTime(float value) {
    // Also catches NaN, which would otherwise leave the box open for ever.
    if (!(value >= 0)) value = 0;
    openBoxTime = value;
    Send::SendMsg(SendType::OpenBoxTimeChange, Payload{value});
    // Saved in whole seconds, rounded up: the frame tick changes the save once a second, and a run
    // that is killed gives back at most one second of the wait.
    LocalSave::SetFloat(OPEN_TIME, std::ceil(value));
}

void SkinMgr::SetOpenTimes(int value) {
    value = std::min(value, SaveRules::kMaxCount);
    openTimes = value;
    LocalSave::SetInt(OPEN_TIMES, value);
}

int SkinMgr::SkinAccuCount() {
    // Loaded on demand, so the count can be read before Init has run.
    if (skinAccuCount == -1) {
        skinAccuCount = LocalSave::GetInt(SKIN_ACCU_COUNT, 0);
        if (skinAccuCount < 0) skinAccuCount = 0;
    }
    return skinAccuCount;
}

void SkinMgr::SetSkinAccuCount(int value) {
    if (value < 0) return;
    value = std::min(value, SaveRules::kMaxCount);
    // Stored before the message goes out, so a receiver that asks for the count gets the new one.
    skinAccuCount = value;
    LocalSave::SetInt(SKIN_ACCU_COUNT, value);
    Send::SendMsg(SendType::UpdateExchangeView);
}

Skin* SkinMgr::GetRoleInfo(int id) {
    const auto it = skinList.find(id);
    return it == skinList.end() ? nullptr : &it->second;
}

void SkinMgr::AddUnlockRole(Skin* info) {
    if (info == nullptr) return;
    // Each skin is listed once. A duplicate would raise both the chance of wearing a skin and the
    // odds of that particular one.
    for (const Skin* skin : unlockedSkinList) {
        if (skin == info) return;
    }
    unlockedSkinList.push_back(info);
}

float SkinMgr::GetNewRolePercent() const {
    // 0.125 is one eighth, matching skinCount: three skins give 0.375, all eight give 1. A
    // different skinCount needs a different factor.
    return static_cast<float>(unlockedSkinList.size()) * 0.125f;
}

Skin* SkinMgr::GetRandomRoleInfo() {
    const float r = Mavo::CSExt::Rand(0.0f, 1.0f);
    if (unlockedSkinList.empty() || r > GetNewRolePercent()) return nullptr;
    Skin* skin = unlockedSkinList[Mavo::CSExt::Rand(0, static_cast<int>(unlockedSkinList.size()))];
    engine::log::Info("game", "an officer puts on skin " + std::to_string(skin->Id()));
    return skin;
}

Skin* SkinMgr::OpenBox() {
    if (openBoxTime > 0) {
        engine::log::Info("not arrive open time");
        return nullptr;
    }
    // The wait restarts before the draw, and only a box that yields a skin adds to the accumulated
    // count.
    SetOpenBoxTime(COLD_TIME);
    Skin* skin = GetRole();
    if (skin != nullptr) SetSkinAccuCount(SkinAccuCount() + 1);
    return skin;
}

Skin* SkinMgr::GetRole() {
    int n = 8;
    // Reads the count before this copy is added: the tenth copy still draws from ids 0 to 4, the
    // eleventh is the first that can give id 5.
    if (openTimes < 10) {
        n = 5;
    } else if (openTimes < 50) {
        n = 6;
    } else if (openTimes < 80) {
        n = 7;
    }
    return GetRole(Mavo::CSExt::Rand(0, n));
}

Skin* SkinMgr::GetRole(int index) {
    if (index < 0 || index >= skinCount) {
        engine::log::Error("role index out role length: " + std::to_string(index));
        index = 0;
    }
    SetOpenTimes(openTimes + 1);
    Skin* skin = GetRoleInfo(index);
    // The list is empty only when Init never ran.
    if (skin == nullptr) return nullptr;
    // Listed before AddExp sends SkinInfoChange, so receivers already find the skin among the
    // obtained ones.
    AddUnlockRole(skin);
    skin->AddExp();
    engine::log::Info("game", "skin box gave skin " + std::to_string(index) + ", now level " +
                                  std::to_string(skin->Level()) + " with " + skin->GetProgress());
    return skin;
}

void SkinMgr::OnBackGame(const Payload&) {
    RefreshTime();
}

void SkinMgr::RefreshTime() {
    if (m_offlineCounted) return;
    const std::int64_t lastSave = OfflineMgr::Instance().LastSaveTime();
    // No last-seen time loaded (the offline manager not started): nothing to measure.
    if (lastSave <= 0) return;
    // Set only once a save time is known, so an earlier check does not use up the single count. A
    // clock set backwards does use it up.
    m_offlineCounted = true;
    const std::int64_t elapsedMs = m_runStartMs - lastSave;
    if (elapsedMs <= 0) return;
    // Whole seconds only: 90,500 ms takes off 90 s. An absence longer than the wait ends at 0.
    SetOpenBoxTime(openBoxTime - static_cast<float>(elapsedMs / 1000));
}

void SkinMgr::OnReduceWaitTime(const Payload&) {
    // Time beyond the end is lost: with 1800 s left the wait becomes 0, and nothing carries over
    // to the next box.
    SetOpenBoxTime(openBoxTime - AD_MINUS_TIME);
}
