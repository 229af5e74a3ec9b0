/*
 * Drives an officer's figure. Awake looks up the optional parts once; from then on the motion
 * setters pass a trigger through Play to both the animator and the figure, while Update polls
 * BonusMgr each frame for the boost effects. Each part may be missing, so its pointer is tested
 * before use. Motion, playback speed and trail thus change on request, the boost effects by
 * polling.
 */
#include "game/sim/PoliceView.h"

#include "engine/anim/Animator.h"
#include "engine/anim/MaterialSwitch.h"
#include "engine/anim/Particles.h"
#include "engine/render/Figure.h"
#include "engine/scene/Node.h"
#include "game/economy/BonusMgr.h"

namespace {

engine::Particles* ParticlesAt(engine::Node& root, std::string_view path) {
    engine::Node* node = root.Find(path);
    return node ? node->GetComponent<engine::Particles>() : nullptr;
}

// Plays or stops an effect so that it follows a boost flag.
void Follow(engine::Particles* ps, bool on) {
    if (!ps) return;
    if (on && !ps->IsPlaying()) ps->Play();
    if (!on && ps->IsPlaying()) ps->Stop();
}

}  // namespace

void PoliceView::Awake() {
    anim = GetNode().GetComponent<engine::Animator>();
    figure = GetNode().GetComponent<engine::Figure>();
    man = GetNode().Find("man");
    psSpeed = ParticlesAt(GetNode(), "bonusSpeed");
    psGold = ParticlesAt(GetNode(), "Gold_Shines");
    trail = GetNode().Find("Tail");
    material = GetNode().GetComponent<engine::MaterialSwitch>();
    if (trail) trail->SetActive(false);
    if (anim) anim->SetSpeed(ANIM_SPEED_BASE);
}

void PoliceView::Update() {
    const BonusMgr& bonus = BonusMgr::Instance();
    Follow(psSpeed, bonus.GetSpeedUpState());
    const bool gold = bonus.GetGoldUpState();
    Follow(psGold, gold);
    // The material is switched only when the flag changes, and isGold remembers the last state
    // applied; the particle effects need no such memory, as Follow asks them whether they are
    // playing.
    if (gold != isGold) {
        isGold = gold;
        if (material) material->SetGold(gold);
    }
}

void PoliceView::Play(std::string_view trigger) {
    if (anim) anim->SetTrigger(trigger);
    if (figure) figure->SetState(trigger);
}

void PoliceView::SetIdle() {
    Play("Idle");
}
void PoliceView::SetWalk() {
    Play("Walk");
}
void PoliceView::SetRunning() {
    Play("Running");
}
void PoliceView::SetLookAround() {
    Play("LookAround");
}

void PoliceView::SetAnimSpeed(bool isSpeedUp) {
    if (!anim) return;
    // 1.5 normally, 3.0 while sped up.
    anim->SetSpeed(isSpeedUp ? ANIM_SPEED_BASE * 2 : ANIM_SPEED_BASE);
    if (trail) trail->SetActive(isSpeedUp);
}

void PoliceView::SetActive(bool active) {
    if (anim) anim->SetEnabled(active);
    GetNode().SetActive(active);
}

void PoliceView::Reset() {
    if (anim) anim->Rebind();
    if (figure) figure->SetState("Idle");
    if (trail) trail->SetActive(false);
}
