#pragma once
// The tween service: owns every running tween and sequence and advances them once per frame, after
// the tasks and before rendering (the frame loop calls Update). Tweens on a node have that node as
// their target; a tween whose target node is destroyed stops silently (no callbacks). Records are
// pooled: a steady state of running tweens allocates nothing per frame, and handles of finished
// tweens go quiet instead of dangling.
//
// Order: tweens advance in the order they were created, so of two tweens driving the same value the
// newer one is applied last. A tween created inside a tween callback starts advancing on the next
// Update. Times are seconds; game tweens advance by the clock's scaled frame time, SetUpdate(true)
// tweens by the unscaled one.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Fadeable.h"
#include "engine/tween/Tween.h"

namespace engine {

class Node;

class TweenManager {
  public:
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Node transforms. Start values are read when the tween starts; rotations take the shortest way.
    Tween Move(Node* node, Vec3 to, float duration);
    Tween MoveX(Node* node, float to, float duration);
    Tween MoveY(Node* node, float to, float duration);
    Tween MoveZ(Node* node, float to, float duration);
    Tween LocalMove(Node* node, Vec3 to, float duration);
    Tween LocalMoveX(Node* node, float to, float duration);
    Tween LocalMoveY(Node* node, float to, float duration);
    Tween LocalMoveZ(Node* node, float to, float duration);
    Tween Scale(Node* node, Vec3 to, float duration);  // local scale
    Tween Scale(Node* node, float uniform, float duration);
    Tween ScaleX(Node* node, float to, float duration);
    Tween ScaleY(Node* node, float to, float duration);
    Tween ScaleZ(Node* node, float to, float duration);
    Tween Rotate(Node* node, Vec3 eulerDegrees, float duration);  // world rotation
    Tween LocalRotate(Node* node, Vec3 eulerDegrees, float duration);
    // Turns the node's forward towards a world point (the direction is taken when the tween starts).
    Tween LookAt(Node* node, Vec3 worldPoint, float duration, Vec3 up = {0, 1, 0});
    // Straight segments from the node's position at the start through `points` (world or local),
    // at constant speed along the whole path.
    Tween Path(Node* node, std::span<const Vec3> points, float duration);
    Tween LocalPath(Node* node, std::span<const Vec3> points, float duration);

    // Opacity of a UI element. Its target is the element (a component target also stops the fade
    // when its node is destroyed).
    Tween Fade(Fadeable* target, float to, float duration);

    // Any value through a getter and a setter (fill amounts, anchored positions, colours...). Give
    // the owner with SetTarget so that Kill finds the tween and a destroyed node stops it.
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration);
    Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration);
    Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration);

    // Calls `callback` after `seconds` (a tween with nothing to animate).
    Tween DelayedCall(float seconds, std::function<void()> callback);
    // An empty timeline; see Sequence.
    Sequence CreateSequence();

    // Kills the tweens and sequences whose target is `target`; returns how many. Tweens nested in a
    // sequence go with their sequence only.
    template <class T>
    int Kill(const T* target, bool complete = false) {
        return KillTarget(detail::TargetIdentity(target), complete);
    }
    int KillTarget(const void* identity, bool complete = false);
    template <class T>
    bool IsTweening(const T* target) const {
        return IsTweeningTarget(detail::TargetIdentity(target));
    }
    bool IsTweeningTarget(const void* identity) const;
    void KillAll(bool complete = false);
    // Drops everything without callbacks (tests, scene reloads).
    void Clear();
    // Running tweens and sequences (not counting the tweens nested in sequences).
    int ActiveCount() const;

    // The ease of new tweens (not of sequences, which are linear by default); OutQuad at first.
    Ease DefaultEase() const { return m_defaultEase; }
    void SetDefaultEase(Ease ease) { m_defaultEase = ease; }

    // One frame with the game clock's frame times.
    void Update();
    void Update(double gameSeconds, double unscaledSeconds);

  private:
    template <class Self>
    friend class BasicTween;
    friend class Tween;
    friend class Sequence;
    friend class Fadeable;
    friend TweenManager& Tweens();

    struct Record;
    enum class Kind : uint8_t;
    static constexpr uint32_t kNone = 0xffffffffu;
    static constexpr uint32_t kChunk = 64;

    TweenManager();
    ~TweenManager();

    Record* Get(TweenId id);
    const Record* Get(TweenId id) const;
    Record& At(uint32_t index) const;
    bool Alive(uint32_t index, uint32_t generation) const;
    TweenId Create(Kind kind, Node* node, float duration);
    Tween NodeTween(Kind kind, Node* node, Vec3 to, uint8_t axes, float duration);
    void Link(Node* node);

    bool Advance(uint32_t index, double step);
    bool Goto(uint32_t index, double position);
    void Startup(Record& r);
    void Apply(Record& r, double position, bool finished);
    void Write(Record& r, float eased, bool atStart, bool atEnd);
    Vec3 PathPoint(const Record& r, float fraction) const;
    void SequenceTo(uint32_t index, double position, bool finished);
    void RunTimeline(uint32_t index, double to);
    void Rewind(uint32_t index);
    void Finish(uint32_t index);
    void Drop(uint32_t index);
    void KillIndex(uint32_t index, bool complete);
    void CompleteIndex(uint32_t index);
    void Fail(uint32_t index, const char* what);
    void Compact();
    double Total(const Record& r) const;
    void RecomputeSequence(Record& r);

    // Called when a node with tweens or a fade target is destroyed.
    void NodeGone(const Node* node);
    void FadeableGone(const Fadeable* fadeable);

    std::unordered_set<const Node*> m_linked;         // nodes that were given tweens and still exist
    int m_nodeListener = 0;                           // the scene's node-destroyed listener
    std::vector<std::unique_ptr<Record[]>> m_chunks;  // stable addresses: callbacks may add tweens
    uint32_t m_capacity = 0;
    std::vector<uint32_t> m_free;
    std::vector<uint32_t> m_active;  // creation order; dead entries removed by Compact
    int m_iterating = 0;             // Compact waits while a walk over m_active is running
    bool m_updating = false;
    bool m_hasDead = false;
    Ease m_defaultEase = Ease::OutQuad;
};

// The process's tween service (never destroyed, like the scene).
TweenManager& Tweens();

}  // namespace engine
