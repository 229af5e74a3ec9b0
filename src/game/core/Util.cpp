#include "game/core/Util.h"

void Util::SetPosX(engine::Node* node, float x) {
    if (!node) return;
    engine::Vec3 p = node->LocalPosition();
    p.x = x;
    node->SetLocalPosition(p);
}

void Util::SetPosY(engine::Node* node, float y) {
    if (!node) return;
    engine::Vec3 p = node->LocalPosition();
    p.y = y;
    node->SetLocalPosition(p);
}

void Util::SetRotZ(engine::Node* node, float z) {
    if (!node) return;
    engine::Vec3 angles = node->LocalEulerAngles();
    angles.z = z;
    node->SetLocalEulerAngles(angles);
}

void Util::SetScale(engine::Node* node, float scale) {
    if (node) node->SetLocalScale({scale, scale, scale});
}
