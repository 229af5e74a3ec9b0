/*
 * Multiplies the loaded speed by each frame's game time, so the turn rate does not follow the
 * frame rate.
 */
#include "game/core/RotateProxy.h"

#include "engine/scene/Node.h"
#include "engine/time/Clock.h"

void RotateProxy::Load(RotateProxy& proxy, const engine::Fields& fields) {
    fields.Read("speed", proxy.speed);
}

void RotateProxy::Update() {
    const float dt = static_cast<float>(engine::GameClock().DeltaTime());
    GetNode().Rotate({speed.x * dt, speed.y * dt, speed.z * dt});
}
