/*
 * Turns collected copies into levels. AddExp and TryUpgrade save through the setters, then
 * recompute the state and send SkinInfoChange last, so receivers read finished values.
 */
#include "game/economy/Skin.h"

#include <climits>

#include "engine/log/Log.h"
#include "game/core/LocalSave.h"
#include "game/core/SaveRules.h"
#include "game/core/Send.h"

namespace {

// The store keeps the damaged value until a setter next writes that key.
int LoadCount(const std::string& key) {
    const int value = LocalSave::GetInt(key, 0);
    if (value >= 0) return value;
    engine::log::Error("save", key + " holds " + std::to_string(value) + "; using 0");
    return 0;
}

}  // namespace

Skin::Skin(int id) : m_id(id) {
    level = LoadCount(Key(DOLL_LEVEL));
    curExp = LoadCount(Key(DOLL_CUR_EXP));
    RefreshState();
}

void Skin::SetLevel(int value) {
    level = value;
    LocalSave::SetInt(Key(DOLL_LEVEL), value);
}

void Skin::SetCurExp(int value) {
    curExp = value;
    LocalSave::SetInt(Key(DOLL_CUR_EXP), value);
}

void Skin::RefreshState() {
    if (level > 0 || curExp > 0) {
        m_curSkinState = CanUpgrade() ? SkinState::CanUpgrade : SkinState::Unlock;
    } else {
        m_curSkinState = SkinState::Lock;
    }
}

std::string Skin::GetProgress() const {
    return std::to_string(curExp) + "/" + std::to_string(MAX_EXP);
}

// Not capped at 1: seven waiting copies give 1.4.
float Skin::GetFill() const {
    return static_cast<float>(curExp) / static_cast<float>(MAX_EXP);
}

std::string Skin::GetAttribute() const {
    // In 64 bits: a level past INT_MAX / 5 still prints its true percentage.
    return "+ " + std::to_string(static_cast<long long>(levelMul) * level) + "%";
}

float Skin::GetAdditionValue() const {
    return static_cast<float>(levelMul) * static_cast<float>(level) / 100.0f;
}

void Skin::AddExp() {
    // Copies and levels stop at what a save can hold rather than wrapping to a negative count.
    if (curExp < SaveRules::kMaxCount) SetCurExp(curExp + 1);
    // The first copy also stays in curExp, so a new skin shows "1/5" and needs four more copies
    // for level 2.
    if (level == 0) SetLevel(1);
    RefreshState();
    Send::SendMsg(SendType::SkinInfoChange, Payload{m_id});
}

void Skin::TryUpgrade() {
    if (!CanUpgrade()) return;
    // Buys one level per call: 12 copies at level 1 become 7 copies at level 2, and the state
    // remains CanUpgrade.
    SetCurExp(curExp - MAX_EXP);
    SetLevel(level + 1);
    RefreshState();
    Send::SendMsg(SendType::SkinInfoChange, Payload{m_id});
}
