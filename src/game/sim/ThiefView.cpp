/*
 * Turns a thief's motion requests into animator triggers and figure states, sent together through
 * Play so the two agree. Awake looks up the parts, and a missing one stays null and is skipped.
 * The boost effect is polled from BonusMgr each frame, while the trail follows SetAnimSpeed.
 */
#include "game/sim/ThiefView.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Particles.h"
#include "engine/render/Figure.h"
#include "engine/scene/Node.h"
#include "game/economy/BonusMgr.h"

void ThiefView::Awake() {
    anim = GetNode().GetComponent<engine::Animator>();
    figure = GetNode().GetComponent<engine::Figure>();
    SetPrayWalk(false);
    if (engine::Node* speed = GetNode().Find("man/bonusSpeed"))
        psSpeed = speed->GetComponent<engine::Particles>();
    trail = GetNode().Find("man/Tail");
    if (trail) trail->SetActive(false);
    if (anim) anim->SetSpeed(ANIM_SPEED_BASE);
}

void ThiefView::Update() {
    if (!psSpeed) return;
    const bool boost = BonusMgr::Instance().GetSpeedUpState();
    // The IsPlaying checks make Play and Stop run only on a change, so a running effect is not
    // restarted every frame.
    if (boost && !psSpeed->IsPlaying()) psSpeed->Play();
    if (!boost && psSpeed->IsPlaying()) psSpeed->Stop();
}

void ThiefView::Play(std::string_view trigger) {
    if (anim) anim->SetTrigger(trigger);
    if (figure) figure->SetState(trigger);
}

void ThiefView::SetWalk() {
    Play("Walk");
}
void ThiefView::SetRunning() {
    Play("Running");
}
void ThiefView::SetIdle() {
    Play("Idle");
}
void ThiefView::SetPray() {
    Play("Praying");
}

void ThiefView::SetPrayWalk(bool isArrest) {
    if (!anim) return;
    const float weight = isArrest ? 1.0f : 0.0f;
    // Each layer is checked against the layer count, so an animator with fewer layers still works.
    if (anim->LayerCount() > 1) anim->SetLayerWeight(1, weight);
    if (anim->LayerCount() > 2) anim->SetLayerWeight(2, weight);
    if (figure) {
        figure->SetHandcuffed(isArrest);
        // The arrested walk is the walk motion seen through the arrest layers.
        if (isArrest) figure->SetState("Walk");
    }
}

void ThiefView::SetAnimSpeed(bool isSpeedUp) {
    if (!anim) return;
    // Sped up gives 1.5 * 2 = 3.0, otherwise 1.5. It is set from the base each time, so repeated
    // calls do not add up.
    anim->SetSpeed(isSpeedUp ? ANIM_SPEED_BASE * 2 : ANIM_SPEED_BASE);
    if (trail) trail->SetActive(isSpeedUp);
}

void ThiefView::SetActive(bool active) {
    if (anim) anim->SetEnabled(active);
    GetNode().SetActive(active);
}

void ThiefView::Reset() {
    if (anim) anim->Rebind();
    if (figure) {
        figure->SetHandcuffed(false);
        figure->SetState("Idle");
    }
    if (trail) trail->SetActive(false);
}
