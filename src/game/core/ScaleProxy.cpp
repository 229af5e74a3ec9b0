/*
 * Moves one uniform scale up and down, changing direction once a limit is reached.
 */
#include "game/core/ScaleProxy.h"

#include "engine/scene/Node.h"
#include "engine/time/Clock.h"

void ScaleProxy::Load(ScaleProxy& proxy, const engine::Fields& fields) {
    fields.Read("maxScale", proxy.maxScale);
    fields.Read("minScale", proxy.minScale);
    fields.Read("speed", proxy.speed);
}

void ScaleProxy::Awake() {
    local = GetNode().LocalScale();
    // Only x seeds the pulse, so unequal y and z are lost at the first Update.
    timer = local.x;
}

void ScaleProxy::Update() {
    const float step = static_cast<float>(engine::GameClock().DeltaTime()) * speed;
    if (isScale) {
        timer += step;
        GetNode().SetLocalScale({timer, timer, timer});
        // Tested after the scale is applied, so it may pass the limit by part of a step.
        if (timer >= maxScale) isScale = false;
    } else {
        timer -= step;
        GetNode().SetLocalScale({timer, timer, timer});
        if (timer <= minScale) isScale = true;
    }
}
