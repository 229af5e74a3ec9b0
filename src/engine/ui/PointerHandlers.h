#pragma once
// What the UI event system delivers and to whom. A component receives pointer events by deriving
// from one of the handler interfaces below; the event system sends an event to the first component
// on the hit node or its ancestors that handles it. Every handler derives (virtually) from
// UIEventReceiver, whose destructor makes the event system forget it, so a pressed or dragged
// component may be destroyed at any time.

#include "engine/math/Vec.h"

namespace engine {

class Node;

struct PointerEventData {
    Vec2 position;              // output pixels, origin bottom left, y up
    Vec2 pressPosition;         // where the pointer went down
    Vec2 delta;                 // movement since the last event, pixels
    Vec2 scrollDelta;           // wheel: notches, y positive = away from the user
    Node* pressNode = nullptr;  // node hit when the pointer went down
    bool dragging = false;
};

class UIEventReceiver {
  public:
    UIEventReceiver(const UIEventReceiver&) = delete;
    UIEventReceiver& operator=(const UIEventReceiver&) = delete;

  protected:
    UIEventReceiver() = default;
    virtual ~UIEventReceiver();
};

class IPointerDownHandler : public virtual UIEventReceiver {
  public:
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler : public virtual UIEventReceiver {
  public:
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
// Sent on release when the pointer went down and up over the same handler without a drag.
class IPointerClickHandler : public virtual UIEventReceiver {
  public:
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
// Sent on pointer down to the drag handler that may take the coming drag (a scroll view stops its
// inertia).
class IInitializePotentialDragHandler : public virtual UIEventReceiver {
  public:
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler : public virtual UIEventReceiver {
  public:
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler : public virtual UIEventReceiver {
  public:
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler : public virtual UIEventReceiver {
  public:
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler : public virtual UIEventReceiver {
  public:
    virtual void OnScroll(PointerEventData& data) = 0;
};

}  // namespace engine
