#pragma once
// Listeners for raw pointer events on a node (a full-screen touch area, a drag handle). The entries
// a template lists only document intent; listeners are added in code per event type. A trigger
// takes the down, up and click events of the pointer hitting its node or its children, so a button
// below a trigger's node does not also get them.

#include <array>

#include "engine/scene/Fields.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace engine {

enum class EventTriggerType { PointerDown = 0, PointerUp = 1, PointerClick = 2 };

class EventTrigger : public UIBehaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
  public:
    UIEvent<const PointerEventData&>& Entry(EventTriggerType type) {
        return m_entries[static_cast<int>(type)];
    }
    ListenerId AddListener(EventTriggerType type, std::function<void(const PointerEventData&)> listener,
                           const void* owner = nullptr) {
        return Entry(type).AddListener(std::move(listener), owner);
    }
    void RemoveListeners(const void* owner) {
        for (auto& entry : m_entries) entry.RemoveListeners(owner);
    }

    void OnPointerDown(PointerEventData& data) override { Entry(EventTriggerType::PointerDown).Invoke(data); }
    void OnPointerUp(PointerEventData& data) override { Entry(EventTriggerType::PointerUp).Invoke(data); }
    void OnPointerClick(PointerEventData& data) override {
        Entry(EventTriggerType::PointerClick).Invoke(data);
    }

    // Fields: entries (names "PointerDown", "PointerUp", "PointerClick"; checked, otherwise unused).
    static void Load(EventTrigger& trigger, const Fields& fields);

  private:
    std::array<UIEvent<const PointerEventData&>, 3> m_entries;
};

}  // namespace engine
