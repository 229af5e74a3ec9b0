#pragma once
// Handles to running tweens and sequences. A handle is a small value (manager, slot, generation):
// copying it is free, and once its tween has completed or been killed every call on it is a quiet
// no-op and IsActive() is false. The setters return the handle so that a tween is configured in one
// expression: Tweens().Move(node, to, 1).SetEase(Ease::Linear).SetDelay(0.2f).OnComplete(...).
// Settings take effect when the tween starts (after its delay); change them before the first update.

#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"

namespace engine {

class Node;
class TweenManager;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // odd loops run back from the end value to the start value
};

struct TweenId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no tween
    bool operator==(const TweenId&) const = default;
};

namespace detail {

// The identity a target pointer is killed by: the address of the whole object, so that a tween made
// on an interface pointer of an object is found from a pointer to the object itself.
template <class T>
const void* TargetIdentity(const T* target) {
    if constexpr (std::is_polymorphic_v<T>) {
        return dynamic_cast<const void*>(target);
    } else {
        return static_cast<const void*>(target);
    }
}

}  // namespace detail

template <class Self>
class BasicTween {
  public:
    // Not yet completed or killed.
    bool IsActive() const;
    // Active and not paused (a tween waiting out its delay is playing).
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }
    TweenId Id() const { return m_id; }

    Self& SetEase(Ease ease);
    // Seconds before the tween starts (its start value is read when the delay is over).
    Self& SetDelay(float seconds);
    // loops: number of runs, -1 for endless.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: runs in real time (unscaled by the game clock's time scale).
    Self& SetUpdate(bool unscaledTime);
    // The end value is an offset from the start value.
    Self& SetRelative(bool relative = true);
    // What Kill(target) finds this tween by. A node or a component target also stops the tween
    // silently when that node is destroyed.
    template <class T>
    Self& SetTarget(T* target) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return SetTargetParts(detail::TargetIdentity(target), target ? target->NodePtr() : nullptr);
        } else if constexpr (std::is_same_v<std::remove_cv_t<T>, Node>) {
            return SetTargetParts(target, const_cast<Node*>(target));
        } else {
            return SetTargetParts(detail::TargetIdentity(target), nullptr);
        }
    }

    // Callbacks run on the game thread inside TweenManager::Update. One that throws ends its tween
    // (the error is logged on channel "tween").
    Self& OnStart(std::function<void()> callback);
    Self& OnUpdate(std::function<void()> callback);
    Self& OnComplete(std::function<void()> callback);
    // Runs when the tween ends by completion or Kill (not when its target node was destroyed).
    Self& OnKill(std::function<void()> callback);

    // Ends the tween; with complete it first jumps to the end (see Complete).
    void Kill(bool complete = false);
    // Jumps to the end: end values are set, a sequence's remaining callbacks run, OnComplete runs and
    // the tween ends. An endless tween ends at the end of its current loop.
    void Complete();
    void Pause();
    void Play();

    // Seconds of one loop, or of all loops (infinity for endless tweens); without the delay.
    float Duration(bool includeLoops = true) const;
    // Seconds played since the start (after the delay), over all loops.
    float Elapsed() const;

  protected:
    BasicTween() = default;
    BasicTween(TweenManager* manager, TweenId id) : m_manager(manager), m_id(id) {}
    Self& SetTargetParts(const void* identity, Node* node);
    Self& Me() { return static_cast<Self&>(*this); }
    TweenManager* m_manager = nullptr;
    TweenId m_id;
};

class Tween : public BasicTween<Tween> {
  public:
    Tween() = default;
    // Path tweens: turn the node's forward towards the point `lookAhead` (a fraction of the path)
    // further on, with `up` as the up hint.
    Tween& SetOrientToPath(float lookAhead = 0.01f, Vec3 up = {0, 1, 0});
    // Path tweens: add a last segment back to the start.
    Tween& SetClosedPath(bool closed = true);

  private:
    friend class TweenManager;
    Tween(TweenManager* manager, TweenId id) : BasicTween(manager, id) {}
};

// A timeline of tweens and callbacks. Items are added before the sequence starts; a tween in a
// sequence is driven by it (its own delay counts inside the sequence, Kill/Pause on it are ignored).
// A nested tween reads its start value when the timeline first reaches it, so "scale to 1.2, then to
// 1" starts the second step from 1.2.
class Sequence : public BasicTween<Sequence> {
  public:
    Sequence() = default;
    // At the current end of the timeline.
    template <class T>
    Sequence& Append(const BasicTween<T>& item) {
        return InsertId(-1, item.Id());
    }
    // At the start time of the item added last.
    template <class T>
    Sequence& Join(const BasicTween<T>& item) {
        return InsertId(-2, item.Id());
    }
    // At `seconds` from the start of the timeline.
    template <class T>
    Sequence& Insert(float seconds, const BasicTween<T>& item) {
        return InsertId(seconds < 0 ? 0 : seconds, item.Id());
    }
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

  private:
    friend class TweenManager;
    Sequence(TweenManager* manager, TweenId id) : BasicTween(manager, id) {}
    // at: seconds, -1 append, -2 join.
    Sequence& InsertId(float at, TweenId item);
};

extern template class BasicTween<Tween>;
extern template class BasicTween<Sequence>;

}  // namespace engine
