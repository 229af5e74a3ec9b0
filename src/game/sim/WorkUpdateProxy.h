#pragma once
// The look of one work station ("Works/Map{0}/Prison/Prison_{1}/Man/{2}", named by its number):
// "view/1" when built, "view/2" when upgraded, with a pop from 0.1 to full size; the work
// particles play while a prisoner works here (ParticleStart / ParticleOver for its number and
// city), a sparkle when it is built or upgraded, and the experience-boost effect while the
// advertisement experience boost runs on a station in use. "view" is shown only while the
// station's city is on screen. Driven by PrisonMgr, which sets mapId and the state.

#include <string_view>

#include "engine/scene/Component.h"
#include "game/core/Payload.h"
#include "game/sim/WorkUpdateState.h"

namespace engine {
class Node;
class Particles;
}  // namespace engine

class WorkUpdateProxy : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "WorkUpdateProxy";
    static constexpr float POP_SCALE = 0.1f;
    static constexpr float POP_TIME = 0.2f;  // seconds

    engine::Node* view = nullptr;
    engine::Node* work1 = nullptr;
    engine::Node* work2 = nullptr;
    engine::Particles* ps1 = nullptr;
    engine::Particles* ps2 = nullptr;
    engine::Particles* psUp = nullptr;
    engine::Particles* psExpUp = nullptr;
    bool activeSelf = false;  // Normal or Update
    bool isUpdate = false;    // Update
    WorkUpdateState workState = WorkUpdateState::None;
    int mapId = 0;

    void SetWork(WorkUpdateState state);
    void PlayPsUp();
    void OnParticleStart(const Payload& objs);
    void OnParticleOver(const Payload& objs);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // Finds the children once (Awake, or the first SetWork before it).
    void Bind();
    bool IsMe(const Payload& objs) const;
    void Pop(engine::Node* look);

    bool m_bound = false;
    bool m_subscribed = false;
};
