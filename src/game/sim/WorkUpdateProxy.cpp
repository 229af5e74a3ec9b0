/*
 * Shows one work station's state by switching two child looks and running its particle effects.
 * SetWork drives the look, and broadcasts matched by station number and city drive the work
 * particles. Update polls the current city and the experience boost every frame. mapId has to be
 * set for the city checks to hold, and Bind has to run before a child is used, so each entry that
 * may come first calls it.
 */
#include "game/sim/WorkUpdateProxy.h"

#include <string>

#include "engine/anim/Particles.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "game/core/Send.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/MapMgr.h"

namespace {

engine::Particles* ParticlesAt(engine::Node& root, std::string_view path) {
    engine::Node* node = root.Find(path);
    return node ? node->GetComponent<engine::Particles>() : nullptr;
}

void Play(engine::Particles* particles) {
    if (particles) particles->Play();
}

void Stop(engine::Particles* particles) {
    if (particles) particles->Stop();
}

}  // namespace

void WorkUpdateProxy::Bind() {
    // The flag is set before the lookups, so they run once; a child not found stays null and every
    // use checks for it.
    if (m_bound) return;
    m_bound = true;
    engine::Node& node = GetNode();
    view = node.Find("view");
    work1 = node.Find("view/1");
    work2 = node.Find("view/2");
    ps1 = ParticlesAt(node, "view/1/particle");
    ps2 = ParticlesAt(node, "view/2/particle");
    psUp = ParticlesAt(node, "view/SparkleSmall");
    psExpUp = ParticlesAt(node, "view/bonusExp");
}

void WorkUpdateProxy::Awake() {
    Bind();
}

void WorkUpdateProxy::Start() {
    Bind();
    // A state set before the first frame keeps its look.
    if (workState == WorkUpdateState::None) {
        if (work1) work1->SetActive(false);
        if (work2) work2->SetActive(false);
    }
    // The flag pairs one registration with one removal: OnDestroy unregisters only what Start
    // registered.
    if (!m_subscribed) {
        m_subscribed = true;
        Send::RegisterMsg(SendType::ParticleStart,
                          BroadcastCallBack::Of<&WorkUpdateProxy::OnParticleStart>(this));
        Send::RegisterMsg(SendType::ParticleOver,
                          BroadcastCallBack::Of<&WorkUpdateProxy::OnParticleOver>(this));
    }
}

void WorkUpdateProxy::OnDestroy() {
    if (!m_subscribed) return;
    m_subscribed = false;
    Send::UnregisterMsg(SendType::ParticleStart,
                        BroadcastCallBack::Of<&WorkUpdateProxy::OnParticleStart>(this));
    Send::UnregisterMsg(SendType::ParticleOver,
                        BroadcastCallBack::Of<&WorkUpdateProxy::OnParticleOver>(this));
}

void WorkUpdateProxy::Pop(engine::Node* look) {
    if (!look) return;
    // A pop still running is ended first, otherwise two scale tweens would work on the same node.
    // The look then grows from 0.1 to 1 in 0.2 seconds.
    engine::Tweens().Kill(look);
    look->SetLocalScale(engine::Vec3{POP_SCALE, POP_SCALE, POP_SCALE});
    engine::Tweens().Scale(look, 1.0f, POP_TIME);
}

void WorkUpdateProxy::SetWork(WorkUpdateState state) {
    // A state may be set before Awake, when the children are not yet looked up.
    Bind();
    workState = state;
    switch (state) {
        case WorkUpdateState::None:
            if (work1) work1->SetActive(false);
            if (work2) work2->SetActive(false);
            activeSelf = false;
            isUpdate = false;
            Stop(psUp);
            Stop(psExpUp);
            break;
        case WorkUpdateState::Normal:
            if (work2) work2->SetActive(false);
            if (work1) work1->SetActive(true);
            Pop(work1);
            activeSelf = true;
            isUpdate = false;
            break;
        case WorkUpdateState::Update:
            if (work1) work1->SetActive(false);
            if (work2) work2->SetActive(true);
            Pop(work2);
            activeSelf = true;
            isUpdate = true;
            break;
    }
}

void WorkUpdateProxy::PlayPsUp() {
    Bind();
    Play(psUp);
}

bool WorkUpdateProxy::IsMe(const Payload& objs) const {
    // The node's name is the station number: for the payload (3, 1) only a node named "3" with
    // mapId 1 answers.
    return GetNode().Name() == std::to_string(objs.Get<int>(0)) && objs.Get<int>(1) == mapId;
}

void WorkUpdateProxy::OnParticleStart(const Payload& objs) {
    if (!IsMe(objs)) return;
    Play(ps1);
    Play(ps2);
}

void WorkUpdateProxy::OnParticleOver(const Payload& objs) {
    if (!IsMe(objs)) return;
    Stop(ps1);
    Stop(ps2);
}

void WorkUpdateProxy::Update() {
    if (view) view->SetActive(mapId == MapMgr::Instance().CurrentMapId());
    if (!psExpUp) return;
    const bool boost = BonusMgr::Instance().ADExpUpState();
    // A station not in use never starts the effect; SetWork(None) stops one already playing.
    if (boost && !psExpUp->IsPlaying() && workState != WorkUpdateState::None) {
        psExpUp->Play();
    } else if (!boost && psExpUp->IsPlaying()) {
        psExpUp->Stop();
    }
}
