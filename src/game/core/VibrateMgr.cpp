/*
 * Copies the saved switch into memory at Init, so playing a pattern reads no save; until then the
 * switch counts as on.
 */
#include "game/core/VibrateMgr.h"

#include "game/core/LocalSave.h"

void VibrateMgr::Init() {
    m_IsVirateOn = LocalSave::GetBool(VIRATESTATE, true);
    engine::GetHaptics().Init();
}

void VibrateMgr::Clear() {
    engine::GetHaptics().Release();
}

void VibrateMgr::PlayVibrate(engine::HapticPattern type) {
    if (!m_IsVirateOn) return;
    engine::GetHaptics().Play(type);
}

void VibrateMgr::SetIsVirateOn(bool on) {
    m_IsVirateOn = on;
    LocalSave::SetBool(VIRATESTATE, on);
}
