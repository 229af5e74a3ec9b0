#include "engine/pick/BoxCollider.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<BoxCollider*>& List() {
    static std::vector<BoxCollider*> list;
    return list;
}

}  // namespace

BoxCollider::~BoxCollider() {
    Leave();
}

const std::vector<BoxCollider*>& BoxCollider::Participating() {
    return List();
}

void BoxCollider::OnEnable() {
    if (m_listed) return;
    List().push_back(this);
    m_listed = true;
}

void BoxCollider::OnDisable() {
    Leave();
}

void BoxCollider::Leave() {
    if (!m_listed) return;
    auto& list = List();
    // Keep the order: equally near hits resolve to the collider that became active first.
    list.erase(std::find(list.begin(), list.end(), this));
    m_listed = false;
}

void BoxCollider::Load(BoxCollider& collider, const Fields& fields) {
    fields.Read("center", collider.m_center);
    fields.Read("size", collider.m_size);
}

}  // namespace engine
