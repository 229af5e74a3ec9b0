/*
 * Shows on a figure what a prisoner is doing: an animation, the matching tool in the hand, and
 * effects for bonuses and speed-up. Awake collects the nodes and components once; a part the
 * figure lacks stays null and is skipped. Update follows the bonus state by itself, while pose,
 * tool and speed change only on request.
 */
#include "game/sim/PrisonerView.h"

#include <string>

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

// Acts only on a difference, so an effect already playing is not started anew every frame.
void Follow(engine::Particles* ps, bool on) {
    if (!ps) return;
    if (on && !ps->IsPlaying()) ps->Play();
    if (!on && ps->IsPlaying()) ps->Stop();
}

}  // namespace

void PrisonerView::Awake() {
    anim = GetNode().GetComponent<engine::Animator>();
    figure = GetNode().GetComponent<engine::Figure>();
    const std::string hand(HAND_PATH);
    handAxe = GetNode().Find(hand + "HandAxe");
    pickAxe = GetNode().Find(hand + "PickAxe");
    saw = GetNode().Find(hand + "Saw");
    man = GetNode().Find("man");
    psSpeed = ParticlesAt(GetNode(), "man/bonusSpeed");
    psGold = ParticlesAt(GetNode(), "Gold_Shines");
    psWorkHard = ParticlesAt(GetNode(), "FXspeedUp");
    material = GetNode().GetComponent<engine::MaterialSwitch>();
    // Must follow the three tool lookups, since it hides the tools through those pointers.
    ShowTool(nullptr);
    if (anim) anim->SetSpeed(ANIM_SPEED_BASE);
}

void PrisonerView::Update() {
    const BonusMgr& bonus = BonusMgr::Instance();
    Follow(psSpeed, bonus.GetSpeedUpState());
    const bool gold = bonus.GetGoldUpState();
    Follow(psGold, gold);
    // isGold remembers the last state applied, so the material is switched once per change and not
    // every frame.
    if (gold != isGold) {
        isGold = gold;
        if (material) material->SetGold(gold);
    }
}

// Shows at most one tool; null matches none of them and empties the hand.
void PrisonerView::ShowTool(engine::Node* tool) {
    for (engine::Node* each : {handAxe, pickAxe, saw}) {
        if (each) each->SetActive(each == tool);
    }
}

void PrisonerView::Play(std::string_view trigger) {
    if (anim) anim->SetTrigger(trigger);
    if (figure) figure->SetState(trigger);
}

void PrisonerView::SetChopVertical() {
    ShowTool(handAxe);
    Play("ChopVertical");
}

void PrisonerView::SetChopHorizon() {
    ShowTool(pickAxe);
    Play("ChopHorizon");
}

void PrisonerView::SetSaw() {
    ShowTool(saw);
    Play("Saw");
}

// Plays the same animation as SetWalk but also puts the tool away, which SetWalk does not.
void PrisonerView::SetLeave() {
    ShowTool(nullptr);
    Play("Walk");
}

void PrisonerView::SetWalk() {
    Play("Walk");
}
void PrisonerView::SetIdle() {
    Play("Idle");
}

void PrisonerView::SetAnimSpeed(bool on) {
    if (!anim) return;
    if (on) {
        anim->SetSpeed(2);
    } else {
        anim->SetSpeed(ANIM_SPEED_BASE);
        // Prisoner calls SetWorkHard only during work, so the effect is ended here for one that
        // has stopped working since it began.
        if (psWorkHard) psWorkHard->Stop();
    }
}

void PrisonerView::SetWorkHard(bool on) {
    if (!psWorkHard) return;
    if (on) {
        psWorkHard->Play();
    } else {
        psWorkHard->Stop();
    }
}

void PrisonerView::SetActive(bool active) {
    if (anim) anim->SetEnabled(active);
    GetNode().SetActive(active);
}

// Prisoner runs this before giving the figure back, so the next user does not inherit a pose or a
// tool.
void PrisonerView::Reset() {
    if (anim) anim->Rebind();
    if (figure) figure->SetState("Idle");
    ShowTool(nullptr);
}
