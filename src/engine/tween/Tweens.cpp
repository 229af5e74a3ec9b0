/*
 * Plays timed animations on scene nodes, fade targets and values behind getter and setter
 * functions, alone or arranged on a sequence's timeline. Creation calls take a record from chunked
 * storage and return a handle of index and generation; handle methods look the record up again, so
 * a handle that outlives its tween does nothing. Once a frame Update passes time to the top-level
 * tweens through Advance and Goto, which reads start values on the first step and then writes new
 * ones, while a sequence drives its own children. Drop just marks ended records, and Compact
 * recycles them once nothing is walking the active list. Callbacks may kill or create tweens
 * meanwhile, which is what the generation checks and fixed loop counts are for.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

// Tolerance of time comparisons: float durations converted to double and sums of frame times must
// not cost a frame.
constexpr double kEps = 1e-6;
// Bounds the catch-up in SequenceTo, so a very short looping timeline and a long frame cannot
// stall one step.
constexpr int kMaxLoopsPerStep = 1000;

// A record goes from Free to Alive in Create, to Dead in Drop and back to Free in Compact. Dead
// keeps the slot from being reused while callbacks or loops may still refer to it.
enum class State : uint8_t { Free, Alive, Dead };

}  // namespace

// Startup and Write both switch on the kind. A new kind that drives a value without a node must
// also be listed in Write's drivesValue, or Write returns before it reaches the switch.
enum class TweenManager::Kind : uint8_t {
    Position,
    LocalPosition,
    Scale,
    Rotation,
    LocalRotation,
    LookAt,
    Fade,
    Float,
    Vector2,
    Vector3,
    Colour,
    Path,
    LocalPath,
    Callback,
    Sequence,
};

// One struct serves all kinds, so a slot can be reused for any tween. Records sit in chunks that
// do not move, so a Record reference stays valid when a callback creates more tweens.
struct TweenManager::Record {
    struct Child {
        uint32_t index;
        double at;  // start in the sequence's timeline, seconds
    };

    // Must match the handle's generation. Starts at 1 because Get treats 0 as "no tween".
    uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Callback;
    // kNone marks a top-level tween. Update, the kill functions and ActiveCount skip records that
    // have a parent, since the sequence controls them.
    uint32_t parent = kNone;  // the sequence driving this record
    bool paused = false;
    bool started = false;   // start values read, OnStart ran
    bool complete = false;  // reached its end (inside a sequence: in the current loop)
    bool unscaled = false;
    bool relative = false;
    bool targetGone = false;  // the node or fade target was destroyed while nested in a sequence
    bool orient = false;
    bool closed = false;
    uint8_t axes = 7;  // bit per x, y, z for position and scale tweens
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    double duration = 0;  // one loop; a sequence's timeline length
    double delay = 0;
    // Counted down by Advance for top-level tweens. Inside a sequence RunTimeline subtracts delay
    // from the timeline instead and leaves this alone.
    double delayLeft = 0;
    double position = 0;  // played time after the delay, over all loops

    const void* target = nullptr;
    Node* node = nullptr;
    Fadeable* fadeable = nullptr;
    // The meaning follows the kind. Until Startup, to holds what the caller gave: Euler degrees
    // for rotations, a world point for LookAt, an offset for relative tweens. Startup turns it
    // into the final end value, a quaternion for the rotating kinds.
    float from[4] = {0, 0, 0, 0};
    float to[4] = {0, 0, 0, 0};
    Vec3 up{0, 1, 0};
    float lookAhead = 0.01f;

    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<Vec2()> getVec2;
    std::function<void(Vec2)> setVec2;
    std::function<Vec3()> getVec3;
    std::function<void(Vec3)> setVec3;
    std::function<Color()> getColor;
    std::function<void(Color)> setColor;
    std::function<void()> onStart, onUpdate, onComplete, onKill;

    std::vector<Vec3> points;     // path: the given points, then (from start) the whole polyline
    std::vector<float> lengths;   // path: cumulative length at each polyline point
    std::vector<Child> children;  // sequence: sorted by start time (stable)
    double lastAt = 0;            // sequence: start of the item added last (Join)
    // Children alone cannot tell of a trailing gap. After a 1 s tween and a 0.5 s interval the
    // children end at 1 but this is 1.5, and RecomputeSequence takes the later one.
    double intervalEnd = 0;       // sequence: end of the appended intervals
    int seqLoop = 0;              // sequence: loop the timeline is in
    double seqTime = 0;           // sequence: timeline position last applied

    Vec3 V(const float* v) const { return {v[0], v[1], v[2]}; }
    static void Put(float* out, Vec3 v) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }
    static void Put(float* out, Quat q) {
        out[0] = q.x;
        out[1] = q.y;
        out[2] = q.z;
        out[3] = q.w;
    }
    static void Put(float* out, Color c) {
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
    }
    Quat Q(const float* v) const { return {v[0], v[1], v[2], v[3]}; }

    // Back to a fresh record, keeping the buffers' capacity and the generation.
    void Reset() {
        // The vectors are moved out first, since assigning a fresh Record would replace them along
        // with their allocated memory.
        auto keepPoints = std::move(points);
        auto keepLengths = std::move(lengths);
        auto keepChildren = std::move(children);
        const uint32_t keepGeneration = generation;
        *this = Record{};
        // Restarting at 1 could make an old handle match the next tween in this slot.
        generation = keepGeneration;
        points = std::move(keepPoints);
        lengths = std::move(keepLengths);
        children = std::move(keepChildren);
        points.clear();
        lengths.clear();
        children.clear();
    }
};

// ---- handles ---------------------------------------------------------------------------------

#define CB_RECORD_OR_RETURN(...)                            \
    Record* r = m_manager ? m_manager->Get(m_id) : nullptr; \
    if (!r) return __VA_ARGS__

// False as soon as the tween is dropped, even though its slot is still waiting for Compact,
// because Get checks both state and generation.
template <class Self>
bool BasicTween<Self>::IsActive() const {
    return m_manager && m_manager->Get(m_id);
}

template <class Self>
bool BasicTween<Self>::IsPlaying() const {
    const auto* r = m_manager ? m_manager->Get(m_id) : nullptr;
    return r && !r->paused;
}

template <class Self>
Self& BasicTween<Self>::SetEase(Ease ease) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(Me());
    r->ease = ease;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetDelay(float seconds) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(Me());
    if (r->started) return Me();
    // The comparison also turns NaN into 0. Both fields are set: delayLeft is what Advance counts
    // down, delay is what a sequence uses for placement.
    r->delay = r->delayLeft = seconds > 0 ? seconds : 0;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetLoops(int loops, LoopType type) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(Me());
    if (r->started) return Me();
    // Any negative count becomes -1, meaning endless, and 0 becomes a single run, so the rest of
    // the code sees either -1 or at least 1 here.
    r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    r->loopType = type;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetUpdate(bool unscaledTime) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(Me());
    // Update reads this for top-level tweens only; a nested tween follows the time of the
    // outermost sequence.
    r->unscaled = unscaledTime;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetRelative(bool relative) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(Me());
    // Startup folds the start value into the end value once, so a later change could have no
    // effect.
    if (!r->started) r->relative = relative;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetTargetParts(const void* identity, Node* node) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(Me());
    // The destroyed listener has already fired for such a node and would not end this tween later,
    // so it is dropped now and the handle goes stale.
    if (node && node->IsDestroyed()) {
        m_manager->Drop(m_id.index);
        return Me();
    }
    r->target = identity;
    if (node) {
        // The node has to be in the linked set, or its destruction would not reach NodeGone and
        // the record would keep a dangling pointer.
        m_manager->Link(node);
        r->node = node;
    }
    return Me();
}

template <class Self>
Self& BasicTween<Self>::OnStart(std::function<void()> callback) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(Me());
    r->onStart = std::move(callback);
    return Me();
}

template <class Self>
Self& BasicTween<Self>::OnUpdate(std::function<void()> callback) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(Me());
    r->onUpdate = std::move(callback);
    return Me();
}

template <class Self>
Self& BasicTween<Self>::OnComplete(std::function<void()> callback) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(Me());
    r->onComplete = std::move(callback);
    return Me();
}

template <class Self>
Self& BasicTween<Self>::OnKill(std::function<void()> callback) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(Me());
    r->onKill = std::move(callback);
    return Me();
}

template <class Self>
void BasicTween<Self>::Kill(bool complete) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN();
    // A nested tween belongs to its sequence, whose timeline still counts on it, so it cannot be
    // ended alone.
    if (r->parent != TweenManager::kNone) return;
    m_manager->KillIndex(m_id.index, complete);
}

template <class Self>
void BasicTween<Self>::Complete() {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN();
    if (r->parent != TweenManager::kNone) return;
    m_manager->CompleteIndex(m_id.index);
}

template <class Self>
void BasicTween<Self>::Pause() {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN();
    // Update checks this on top-level tweens. RunTimeline does not look at it, so a nested tween
    // keeps moving with its sequence.
    r->paused = true;
}

template <class Self>
void BasicTween<Self>::Play() {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN();
    r->paused = false;
}

template <class Self>
float BasicTween<Self>::Duration(bool includeLoops) const {
    const auto* r = m_manager ? m_manager->Get(m_id) : nullptr;
    if (!r) return 0;
    // The delay is not included. With loops, an endless tween gives infinity.
    return static_cast<float>(includeLoops ? m_manager->Total(*r) : r->duration);
}

template <class Self>
float BasicTween<Self>::Elapsed() const {
    const auto* r = m_manager ? m_manager->Get(m_id) : nullptr;
    return r ? static_cast<float>(r->position) : 0.0f;
}

// The member templates are defined in this source file, so both handle types have to be
// instantiated here for other sources to link against them.
template class BasicTween<Tween>;
template class BasicTween<Sequence>;

Tween& Tween::SetOrientToPath(float lookAhead, Vec3 up) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(*this);
    r->orient = true;
    // A fraction of the path's length. The lower limit keeps the point looked at ahead of the
    // node, and more than 1 would gain nothing because PathPoint clamps to the end.
    r->lookAhead = std::clamp(lookAhead, 0.0001f, 1.0f);
    r->up = up;
    return *this;
}

Tween& Tween::SetClosedPath(bool closed) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(*this);
    // Startup builds the polyline, including the closing point, so the flag is of no use
    // afterwards.
    if (!r->started) r->closed = closed;
    return *this;
}

// Puts an existing tween on this sequence's timeline and takes it over: from then on Update skips
// the item and RunTimeline drives it. Refused items are left as they were and go on playing by
// themselves.
Sequence& Sequence::InsertId(float at, TweenId item) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(*this);
    Record* child = m_manager->Get(item);
    if (!child) return *this;
    if (r->started || child->started || child->parent != TweenManager::kNone || item == m_id) {
        log::Warning("tween", "sequence item ignored: it has started or belongs to a sequence already");
        return *this;
    }
    // Walks up through the enclosing sequences. If the item is one of them, linking it would close
    // a ring, and the loops that follow parents or children would not end.
    for (uint32_t p = r->parent; p != TweenManager::kNone; p = m_manager->At(p).parent) {
        if (p == item.index) {
            log::Warning("tween", "sequence item ignored: a sequence cannot contain itself");
            return *this;
        }
    }
    // An infinite length would push the end of the timeline to infinity, and nothing could be
    // appended after it.
    if (child->loops < 0) {
        log::Warning("tween", "an endless tween in a sequence runs once");
        child->loops = 1;
    }
    // -1 means append at the current end and -2 means join the item added last. After a 2 s and a
    // 3 s tween are appended, the duration is 5 and lastAt is 2, so an append starts at 5 and a
    // join at 2.
    const double start = at == -1 ? r->duration : (at == -2 ? r->lastAt : static_cast<double>(at));
    child->parent = m_id.index;
    // Finds the place after the items with the same start, so items that start together run in the
    // order they were added. RunTimeline relies on the sorting to stop early.
    auto pos = std::upper_bound(r->children.begin(), r->children.end(), start,
                                [](double s, const Record::Child& c) { return s < c.at; });
    r->children.insert(pos, Record::Child{item.index, start});
    r->lastAt = start;
    r->duration = std::max(r->duration, start + child->delay + m_manager->Total(*child));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(*this);
    // Written as a negated comparison so that NaN is refused as well as zero and negative values.
    if (r->started || !(seconds > 0)) return *this;
    r->duration += seconds;
    r->intervalEnd = r->duration;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(*this);
    return InsertCallback(static_cast<float>(r->duration), std::move(callback));
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    using Record = TweenManager::Record;
    CB_RECORD_OR_RETURN(*this);
    // Checked before the call is created. InsertId would refuse it too, but the new delayed call
    // would then remain a top-level tween and fire by itself.
    if (r->started) return *this;
    const Tween call = m_manager->DelayedCall(0, std::move(callback));
    // Negative times are raised to 0, because InsertId would read -1 and -2 as append and join.
    return InsertId(seconds < 0 ? 0 : seconds, call.Id());
}

#undef CB_RECORD_OR_RETURN

// ---- creation --------------------------------------------------------------------------------

// The scene reports every node it frees, however it goes (Destroy, Unload, Clear); the tweens of
// a node that had any stop then.
TweenManager::TweenManager()
    : m_nodeListener(Scene::AddNodeDestroyedListener([this](const Node& node) {
          // The set lookup spares a scan of the whole active list for nodes that were not tweened.
          // The entry is erased at the same time, so a new node at the same address starts
          // unlinked.
          if (m_linked.erase(&node) > 0) NodeGone(&node);
      })) {}

TweenManager::~TweenManager() {
    Scene::RemoveNodeDestroyedListener(m_nodeListener);
}

TweenManager& Tweens() {
    // Never destroyed: the scene and fade targets may report to it during exit.
    static TweenManager* manager = new TweenManager;
    return *manager;
}

// Ends the fades of this object before its address goes away. The pointer is just compared by
// FadeableGone, as the derived parts are already destroyed here.
Fadeable::~Fadeable() {
    Tweens().FadeableGone(this);
}

// Splits the index into chunk and slot without any check; callers pass an index from a live list
// or one that Get has tested against the capacity.
TweenManager::Record& TweenManager::At(uint32_t index) const {
    return m_chunks[index / kChunk][index % kChunk];
}

// The gate between handles and records: null for an empty handle, an index out of range, a slot
// not alive, or a slot since given to another tween.
TweenManager::Record* TweenManager::Get(TweenId id) {
    if (id.generation == 0 || id.index >= m_capacity) return nullptr;
    Record& r = At(id.index);
    return (r.state == State::Alive && r.generation == id.generation) ? &r : nullptr;
}

const TweenManager::Record* TweenManager::Get(TweenId id) const {
    return const_cast<TweenManager*>(this)->Get(id);
}

// Asked after a callback has run, with the generation read before it. Comparing the state alone
// would not be enough if the slot had been reused.
bool TweenManager::Alive(uint32_t index, uint32_t generation) const {
    const Record& r = At(index);
    return r.state == State::Alive && r.generation == generation;
}

void TweenManager::Link(Node* node) {
    m_linked.insert(node);
}

// Takes a slot and puts it at the end of the active list, so tweens are updated in the order they
// were created. An Update already running took its count earlier and leaves the new tween for the
// next one.
TweenId TweenManager::Create(Kind kind, Node* node, float duration) {
    if (m_free.empty()) {
        m_chunks.push_back(std::make_unique<Record[]>(kChunk));
        // Pushed from high to low because slots are taken from the back, so a new chunk is used
        // from its lowest index up.
        for (uint32_t i = kChunk; i-- > 0;) m_free.push_back(m_capacity + i);
        m_capacity += kChunk;
    }
    const uint32_t index = m_free.back();
    m_free.pop_back();
    Record& r = At(index);
    r.state = State::Alive;
    r.kind = kind;
    // A sequence's ease bends its whole timeline, so it starts Linear and leaves the children's
    // timing as arranged.
    r.ease = (kind == Kind::Sequence || kind == Kind::Callback) ? Ease::Linear : m_defaultEase;
    r.duration = duration > 0 ? duration : 0;
    if (node) {
        Link(node);
        r.node = node;
        r.target = node;
    }
    m_active.push_back(index);
    return {index, r.generation};
}

// Common path of the node tweens. A refused node gives an empty handle, on which chained setters
// do nothing. The axes mask has bit 1 for x, 2 for y and 4 for z; components outside the mask are
// not written.
Tween TweenManager::NodeTween(Kind kind, Node* node, Vec3 to, uint8_t axes, float duration) {
    if (!node || node->IsDestroyed()) {
        if (!node) log::Warning("tween", "tween on a null node ignored");
        return {};
    }
    const TweenId id = Create(kind, node, duration);
    Record& r = At(id.index);
    Record::Put(r.to, to);
    r.axes = axes;
    return Tween(this, id);
}

Tween TweenManager::Move(Node* node, Vec3 to, float duration) {
    return NodeTween(Kind::Position, node, to, 7, duration);
}
Tween TweenManager::MoveX(Node* node, float to, float duration) {
    return NodeTween(Kind::Position, node, {to, 0, 0}, 1, duration);
}
Tween TweenManager::MoveY(Node* node, float to, float duration) {
    return NodeTween(Kind::Position, node, {0, to, 0}, 2, duration);
}
Tween TweenManager::MoveZ(Node* node, float to, float duration) {
    return NodeTween(Kind::Position, node, {0, 0, to}, 4, duration);
}
Tween TweenManager::LocalMove(Node* node, Vec3 to, float duration) {
    return NodeTween(Kind::LocalPosition, node, to, 7, duration);
}
Tween TweenManager::LocalMoveX(Node* node, float to, float duration) {
    return NodeTween(Kind::LocalPosition, node, {to, 0, 0}, 1, duration);
}
Tween TweenManager::LocalMoveY(Node* node, float to, float duration) {
    return NodeTween(Kind::LocalPosition, node, {0, to, 0}, 2, duration);
}
Tween TweenManager::LocalMoveZ(Node* node, float to, float duration) {
    return NodeTween(Kind::LocalPosition, node, {0, 0, to}, 4, duration);
}
Tween TweenManager::Scale(Node* node, Vec3 to, float duration) {
    return NodeTween(Kind::Scale, node, to, 7, duration);
}
Tween TweenManager::Scale(Node* node, float uniform, float duration) {
    return NodeTween(Kind::Scale, node, {uniform, uniform, uniform}, 7, duration);
}
Tween TweenManager::ScaleX(Node* node, float to, float duration) {
    return NodeTween(Kind::Scale, node, {to, 0, 0}, 1, duration);
}
Tween TweenManager::ScaleY(Node* node, float to, float duration) {
    return NodeTween(Kind::Scale, node, {0, to, 0}, 2, duration);
}
Tween TweenManager::ScaleZ(Node* node, float to, float duration) {
    return NodeTween(Kind::Scale, node, {0, 0, to}, 4, duration);
}
Tween TweenManager::Rotate(Node* node, Vec3 eulerDegrees, float duration) {
    // The angles are kept as given; Startup converts them to a quaternion when the tween begins.
    return NodeTween(Kind::Rotation, node, eulerDegrees, 7, duration);
}
Tween TweenManager::LocalRotate(Node* node, Vec3 eulerDegrees, float duration) {
    return NodeTween(Kind::LocalRotation, node, eulerDegrees, 7, duration);
}

Tween TweenManager::LookAt(Node* node, Vec3 worldPoint, float duration, Vec3 up) {
    Tween t = NodeTween(Kind::LookAt, node, worldPoint, 7, duration);
    // Null when NodeTween refused the node.
    if (Record* r = Get(t.Id())) r->up = up;
    return t;
}

Tween TweenManager::Path(Node* node, std::span<const Vec3> points, float duration) {
    Tween t = NodeTween(Kind::Path, node, {}, 7, duration);
    // The points are copied, so the caller's span need not outlive this call. Startup later puts
    // the node's position in front of them.
    if (Record* r = Get(t.Id())) r->points.assign(points.begin(), points.end());
    return t;
}

Tween TweenManager::LocalPath(Node* node, std::span<const Vec3> points, float duration) {
    Tween t = NodeTween(Kind::LocalPath, node, {}, 7, duration);
    if (Record* r = Get(t.Id())) r->points.assign(points.begin(), points.end());
    return t;
}

Tween TweenManager::Fade(Fadeable* target, float to, float duration) {
    if (!target) {
        log::Warning("tween", "fade of a null target ignored");
        return {};
    }
    // A fade target need not be a component. If it is one, its node is linked too, so the fade
    // also ends when the node is destroyed.
    auto* component = dynamic_cast<Component*>(target);
    Node* node = component ? component->NodePtr() : nullptr;
    if (node && node->IsDestroyed()) return {};
    // The node is not passed to Create, which would make it the target. Kills by target have to
    // match the fade target's identity instead.
    const TweenId id = Create(Kind::Fade, nullptr, duration);
    Record& r = At(id.index);
    r.fadeable = target;
    r.target = detail::TargetIdentity(target);
    r.to[0] = to;
    if (node) {
        Link(node);
        r.node = node;
    }
    return Tween(this, id);
}

Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float to,
                       float duration) {
    const TweenId id = Create(Kind::Float, nullptr, duration);
    Record& r = At(id.index);
    r.getFloat = std::move(getter);
    r.setFloat = std::move(setter);
    r.to[0] = to;
    return Tween(this, id);
}

Tween TweenManager::To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to,
                       float duration) {
    const TweenId id = Create(Kind::Vector2, nullptr, duration);
    Record& r = At(id.index);
    r.getVec2 = std::move(getter);
    r.setVec2 = std::move(setter);
    r.to[0] = to.x;
    r.to[1] = to.y;
    return Tween(this, id);
}

Tween TweenManager::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
                       float duration) {
    const TweenId id = Create(Kind::Vector3, nullptr, duration);
    Record& r = At(id.index);
    r.getVec3 = std::move(getter);
    r.setVec3 = std::move(setter);
    Record::Put(r.to, to);
    return Tween(this, id);
}

Tween TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                       float duration) {
    const TweenId id = Create(Kind::Colour, nullptr, duration);
    Record& r = At(id.index);
    r.getColor = std::move(getter);
    r.setColor = std::move(setter);
    Record::Put(r.to, to);
    return Tween(this, id);
}

// A tween of zero length: the delay is the whole wait, and the first Goto after it finishes at
// once and runs the callback through OnComplete.
Tween TweenManager::DelayedCall(float seconds, std::function<void()> callback) {
    Tween t(this, Create(Kind::Callback, nullptr, 0));
    return t.SetDelay(seconds).OnComplete(std::move(callback));
}

Sequence TweenManager::CreateSequence() {
    return Sequence(this, Create(Kind::Sequence, nullptr, 0));
}

// ---- playing ---------------------------------------------------------------------------------

double TweenManager::Total(const Record& r) const {
    // Infinity keeps endless tweens out of the finish test without a special length; Goto tests
    // loops as well.
    if (r.loops < 0) return std::numeric_limits<double>::infinity();
    return r.duration * r.loops;
}

// Run when the sequence starts. Items may have been given a delay or other loops after they were
// inserted, and a nested sequence may have grown, so the length noted by InsertId can be out of
// date.
void TweenManager::RecomputeSequence(Record& r) {
    double end = r.intervalEnd;
    for (const auto& c : r.children) {
        const Record& child = At(c.index);
        end = std::max(end, c.at + child.delay + Total(child));
    }
    r.duration = end;
}

void TweenManager::Update() {
    const Clock& clock = GameClock();
    Update(clock.DeltaTime(), clock.UnscaledDeltaTime());
}

void TweenManager::Update(double gameSeconds, double unscaledSeconds) {
    if (m_updating) {
        log::Error("tween", "Update called from inside a tween callback; ignored");
        return;
    }
    m_updating = true;
    // Holds back Compact even when a callback completes or kills tweens, so the list keeps its
    // order and no record is cleared while its callback runs.
    ++m_iterating;
    const size_t count = m_active.size();  // tweens made by callbacks start next frame
    for (size_t i = 0; i < count; ++i) {
        // Read by index, because a callback that creates a tween can make the vector reallocate.
        const uint32_t index = m_active[i];
        Record& r = At(index);
        if (r.state != State::Alive || r.parent != kNone || r.paused) continue;
        if (r.node && r.node->IsDestroyed()) {
            Drop(index);
            continue;
        }
        const uint32_t generation = r.generation;
        // Caught for each tween separately, so one throwing callback ends its own tween and the
        // others still get their step.
        try {
            const bool finished = Advance(index, r.unscaled ? unscaledSeconds : gameSeconds);
            // Advance can return after a callback has already ended the tween; Finish must then
            // not run its callbacks.
            if (finished && Alive(index, generation)) Finish(index);
        } catch (const std::exception& e) {
            Fail(index, e.what());
        } catch (...) {
            Fail(index, "unknown exception");
        }
    }
    --m_iterating;
    m_updating = false;
    Compact();
}

void TweenManager::Fail(uint32_t index, const char* what) {
    log::Error("tween", std::string("tween callback threw, tween ended: ") + what);
    // The failing record may be nested; end the whole top-level tween it belongs to.
    uint32_t top = index;
    while (At(top).parent != kNone) top = At(top).parent;
    // Dropped directly, without OnKill, so no further user code of the broken tween runs.
    Drop(top);
}

bool TweenManager::Advance(uint32_t index, double step) {
    Record& r = At(index);
    if (r.delayLeft > 0) {
        r.delayLeft -= step;
        if (r.delayLeft > kEps) return false;
        // Time left over from the delay goes into the animation. With 0.1 s of delay left and a
        // step of 0.25 s, the tween moves on by 0.15 s instead of losing part of a frame.
        step = r.delayLeft < 0 ? -r.delayLeft : 0;
        r.delayLeft = 0;
    }
    return Goto(index, r.position + step);
}

// Moves a record to an absolute played time, after its delay, and tells whether it has reached its
// end. It does not run OnComplete itself: Finish does that for top-level tweens and RunTimeline
// for nested ones.
bool TweenManager::Goto(uint32_t index, double position) {
    Record& r = At(index);
    const uint32_t generation = r.generation;
    if (!r.started) {
        Startup(r);
        if (!Alive(index, generation)) return false;
    }
    // Taken after Startup, which can change both the loop count and a sequence's duration.
    const double total = Total(r);
    bool finished = false;
    if (r.loops >= 0 && position >= total - kEps) {
        // Snapped to the exact total, so an overshoot does not show in Elapsed or lead into a loop
        // that does not exist.
        position = total;
        finished = true;
    }
    if (r.kind == Kind::Sequence) {
        SequenceTo(index, position, finished);
        if (!Alive(index, generation)) return false;
    } else {
        Apply(r, position, finished);
    }
    r.position = position;
    if (r.onUpdate) {
        r.onUpdate();
        if (!Alive(index, generation)) return false;
    }
    return finished;
}

// Runs on the first step and not at creation, so start values are those the target has once the
// delay is over, after earlier tweens have moved it.
void TweenManager::Startup(Record& r) {
    r.started = true;
    // An endless tween without length would have an infinite total and could not finish; it runs
    // once instead.
    if (r.duration <= 0 && r.kind != Kind::Sequence) r.loops = std::max(r.loops, 1);
    Node* node = r.targetGone ? nullptr : r.node;
    switch (r.kind) {
        case Kind::Position:
        case Kind::LocalPosition:
        case Kind::Scale: {
            if (!node) break;
            const Vec3 v = r.kind == Kind::Position        ? node->Position()
                           : r.kind == Kind::LocalPosition ? node->LocalPosition()
                                                           : node->LocalScale();
            Record::Put(r.from, v);
            if (r.relative) {
                // All three components are shifted, even for a single axis tween. A relative MoveX
                // by 2 from x = 5 gets to[0] = 7, and the shifted y and z are ignored because of
                // the axes mask.
                for (int i = 0; i < 3; ++i) r.to[i] += r.from[i];
            }
            break;
        }
        case Kind::Rotation:
        case Kind::LocalRotation: {
            if (!node) break;
            const Quat q = r.kind == Kind::Rotation ? node->Rotation() : node->LocalRotation();
            Record::Put(r.from, q);
            const Quat target = Quat::Euler(r.V(r.to));
            Record::Put(r.to, r.relative ? q * target : target);
            break;
        }
        case Kind::LookAt: {
            if (!node) break;
            const Quat q = node->Rotation();
            Record::Put(r.from, q);
            const Vec3 direction = r.V(r.to) - node->Position();
            // The direction is worked out once, so a moving point is not followed. When the node
            // already stands on the point there is no direction to look in, and it keeps its
            // rotation.
            Record::Put(r.to, direction.SquaredLength() < 1e-12f ? q : Quat::LookRotation(direction, r.up));
            break;
        }
        case Kind::Fade:
            if (r.fadeable && !r.targetGone) r.from[0] = r.fadeable->Alpha();
            if (r.relative) r.to[0] += r.from[0];
            break;
        case Kind::Float:
            if (r.getFloat) r.from[0] = r.getFloat();
            if (r.relative) r.to[0] += r.from[0];
            break;
        case Kind::Vector2:
            if (r.getVec2) {
                const Vec2 v = r.getVec2();
                r.from[0] = v.x;
                r.from[1] = v.y;
            }
            if (r.relative) {
                r.to[0] += r.from[0];
                r.to[1] += r.from[1];
            }
            break;
        case Kind::Vector3:
            if (r.getVec3) Record::Put(r.from, r.getVec3());
            if (r.relative) {
                for (int i = 0; i < 3; ++i) r.to[i] += r.from[i];
            }
            break;
        case Kind::Colour:
            if (r.getColor) Record::Put(r.from, r.getColor());
            if (r.relative) {
                for (int i = 0; i < 4; ++i) r.to[i] += r.from[i];
            }
            break;
        case Kind::Path:
        case Kind::LocalPath: {
            const Vec3 start =
                !node ? Vec3{} : (r.kind == Kind::Path ? node->Position() : node->LocalPosition());
            if (r.relative) {
                // Shifted before the start point is inserted, which is already absolute and must
                // not be shifted as well.
                for (Vec3& p : r.points) p += start;
            }
            r.points.insert(r.points.begin(), start);
            if (r.closed) r.points.push_back(start);
            r.lengths.resize(r.points.size());
            float length = 0;
            for (size_t i = 0; i < r.points.size(); ++i) {
                if (i > 0) length += Distance(r.points[i - 1], r.points[i]);
                // Running length up to each point. From (0,0,0) through (3,0,0) to (3,4,0) the
                // lengths are 0, 3 and 7, which lets PathPoint move at even speed however the
                // points are spaced.
                r.lengths[i] = length;
            }
            break;
        }
        case Kind::Sequence:
            // The length has to be final before the loop count is checked, and an empty timeline
            // cannot loop.
            RecomputeSequence(r);
            if (r.duration <= 0) r.loops = 1;
            break;
        case Kind::Callback:
            break;
    }
    // Comes last, so changes the callback makes to the target do not alter the start values. It
    // may also kill the tween, which Goto checks for.
    if (r.onStart) r.onStart();
}

Vec3 TweenManager::PathPoint(const Record& r, float fraction) const {
    if (r.points.empty()) return {};
    const float total = r.lengths.back();
    if (total <= 0) return r.points.back();
    // Clamping lets Write ask for a point beyond the end when it looks ahead; it then gets the
    // last point.
    const float d = std::clamp(fraction, 0.0f, 1.0f) * total;
    const auto it = std::lower_bound(r.lengths.begin(), r.lengths.end(), d);
    if (it == r.lengths.begin()) return r.points.front();
    if (it == r.lengths.end()) return r.points.back();
    const size_t i = static_cast<size_t>(it - r.lengths.begin());
    const float segment = r.lengths[i] - r.lengths[i - 1];
    const float t = segment > 0 ? (d - r.lengths[i - 1]) / segment : 1.0f;
    return Lerp(r.points[i - 1], r.points[i], t);
}

void TweenManager::Apply(Record& r, double position, bool finished) {
    // The gone flag keeps a nested tween taking part in its sequence's timing after its target was
    // destroyed, without touching that target.
    if (r.targetGone || (r.node && r.node->IsDestroyed())) return;
    if (r.kind == Kind::Callback) return;
    double fraction;
    int loop;
    if (r.duration <= 0 || finished) {
        // The end belongs to the last loop at fraction 1. Dividing would give one loop too many:
        // two loops of 1 s at position 2 would be loop 2 at fraction 0, which shows the start
        // value.
        loop = std::max(r.loops, 1) - 1;
        fraction = 1;
    } else {
        // With a duration of 2, position 2.5 is loop 1 at fraction 0.25. In a yoyo that loop runs
        // backwards, so the fraction becomes 0.75.
        loop = static_cast<int>(std::floor(position / r.duration));
        fraction = (position - loop * r.duration) / r.duration;
    }
    // Mirrored before easing, so the way back follows the same curve in reverse. A yoyo with an
    // even number of loops therefore ends on its start value.
    if (r.loopType == LoopType::Yoyo && (loop % 2) == 1) fraction = 1 - fraction;
    const bool atStart = fraction <= 0;
    const bool atEnd = fraction >= 1;
    const float eased = atStart ? 0.0f : (atEnd ? 1.0f : Evaluate(r.ease, static_cast<float>(fraction)));
    Write(r, eased, atStart, atEnd);
}

void TweenManager::Write(Record& r, float eased, bool atStart, bool atEnd) {
    // The exact start or end value at the ends, so that "stands exactly at" tests hold.
    auto mix = [&](int i) {
        return atEnd ? r.to[i] : (atStart ? r.from[i] : Lerp(r.from[i], r.to[i], eased));
    };
    auto mixed3 = [&](Vec3 current) {
        float v[3] = {current.x, current.y, current.z};
        // Components outside the mask keep the node's current value, so separate tweens on x and y
        // of one node can run together.
        for (int i = 0; i < 3; ++i) {
            if (r.axes & (1 << i)) v[i] = mix(i);
        }
        return Vec3{v[0], v[1], v[2]};
    };
    auto rotation = [&] {
        return atEnd ? r.Q(r.to) : (atStart ? r.Q(r.from) : Slerp(r.Q(r.from), r.Q(r.to), eased));
    };
    Node* node = r.node;
    const bool drivesValue = r.kind == Kind::Fade || r.kind == Kind::Float || r.kind == Kind::Vector2 ||
                             r.kind == Kind::Vector3 || r.kind == Kind::Colour;
    if (!drivesValue && !node) return;  // node tweens always carry their node
    switch (r.kind) {
        case Kind::Position:
            node->SetPosition(mixed3(node->Position()));
            break;
        case Kind::LocalPosition:
            node->SetLocalPosition(mixed3(node->LocalPosition()));
            break;
        case Kind::Scale:
            node->SetLocalScale(mixed3(node->LocalScale()));
            break;
        case Kind::Rotation:
        case Kind::LookAt:
            node->SetRotation(rotation());
            break;
        case Kind::LocalRotation:
            node->SetLocalRotation(rotation());
            break;
        case Kind::Fade:
            if (r.fadeable) r.fadeable->SetAlpha(mix(0));
            break;
        case Kind::Float:
            if (r.setFloat) r.setFloat(mix(0));
            break;
        case Kind::Vector2:
            if (r.setVec2) r.setVec2({mix(0), mix(1)});
            break;
        case Kind::Vector3:
            if (r.setVec3) r.setVec3({mix(0), mix(1), mix(2)});
            break;
        case Kind::Colour:
            if (r.setColor) r.setColor({mix(0), mix(1), mix(2), mix(3)});
            break;
        case Kind::Path:
        case Kind::LocalPath: {
            const float fraction = atEnd ? 1.0f : (atStart ? 0.0f : eased);
            const Vec3 p = PathPoint(r, fraction);
            const bool world = r.kind == Kind::Path;
            if (world) {
                node->SetPosition(p);
            } else {
                node->SetLocalPosition(p);
            }
            if (r.orient && r.points.size() > 1) {
                // Looks towards the path's end, also while a yoyo loop carries the node backwards.
                Vec3 ahead = PathPoint(r, fraction + r.lookAhead);
                if ((ahead - p).SquaredLength() < 1e-10f) {
                    // At the end: keep facing along the last segment.
                    ahead = p + (r.points.back() - r.points[r.points.size() - 2]);
                }
                const Node* parent = node->Parent();
                // Points of a local path are in the parent's space, while LookAt is given a world
                // position.
                const Vec3 worldAhead = (world || !parent) ? ahead : parent->TransformPoint(ahead);
                node->LookAt(worldAhead, r.up);
            }
            break;
        }
        case Kind::Callback:
        case Kind::Sequence:
            break;
    }
}

// Turns played time into a loop and a time within it, then plays the timeline up to there. Loops
// passed since the last step are played out one by one, so their callbacks are not lost.
void TweenManager::SequenceTo(uint32_t index, double position, bool finished) {
    Record& r = At(index);
    const uint32_t generation = r.generation;
    const double d = r.duration;
    const bool yoyo = r.loopType == LoopType::Yoyo;
    int loop;
    double local;
    if (d <= 0) {
        loop = 0;
        local = 0;
    } else if (finished) {
        loop = std::max(r.loops, 1) - 1;
        // The full length of the last loop, for the same reason as in Apply: dividing would land
        // at the start of a further loop.
        local = d;
    } else {
        loop = static_cast<int>(std::floor(position / d));
        local = position - loop * d;
    }
    // Timeline time of a loop's local time (odd yoyo loops run backwards), eased.
    auto timeline = [&](int k, double s) {
        // With a length of 4, time 1 of an odd yoyo loop is timeline time 3.
        const double t = (yoyo && (k % 2) == 1) ? d - s : s;
        if (d <= 0) return 0.0;
        return static_cast<double>(Evaluate(r.ease, static_cast<float>(t / d))) * d;
    };
    // With a linear 1 s timeline in loop 0 and a new position of 2.25, loops 0 and 1 are each run
    // to their end, then loop 2 is run to 0.25.
    for (int guard = 0; r.seqLoop < loop && guard < kMaxLoopsPerStep; ++guard) {
        RunTimeline(index, timeline(r.seqLoop, d));
        if (!Alive(index, generation)) return;
        ++r.seqLoop;
        // A restarting loop has to put its children back to the start. A yoyo does not, as its
        // next loop runs from where this one ended.
        if (!yoyo) Rewind(index);
        if (!Alive(index, generation)) return;
    }
    RunTimeline(index, timeline(loop, local));
}

// Plays the children between the last applied timeline time and the new one. Going forward it
// starts, moves and completes them; going back it moves the started ones in reverse and fires no
// callback items.
void TweenManager::RunTimeline(uint32_t index, double to) {
    Record& r = At(index);
    const uint32_t generation = r.generation;
    const double from = r.seqTime;
    // Stored before any child runs, as a callback may end the sequence and make this return early.
    r.seqTime = to;
    if (to >= from) {
        for (size_t i = 0; i < r.children.size(); ++i) {
            const Record::Child c = r.children[i];
            if (to < c.at - kEps) break;  // sorted by start: the rest start later still
            Record& child = At(c.index);
            // Items already done in this loop are skipped, so a callback item fires once per
            // forward run.
            if (child.complete || child.state != State::Alive) continue;
            const double local = to - c.at - child.delay;
            // Still within the item's delay. This goes on instead of stopping, because a later
            // item with a shorter delay may be due already.
            if (local < -kEps) continue;
            const uint32_t childGeneration = child.generation;
            // Goes to Goto directly and not through Advance, since the delay has been taken off
            // above.
            const bool done = Goto(c.index, std::max(local, 0.0));
            if (!Alive(index, generation)) return;
            if (done && Alive(c.index, childGeneration) && !child.complete) {
                // The child is marked and not dropped, because the next loop plays it again. Set
                // before OnComplete so the mark is in place whatever the callback does.
                child.complete = true;
                if (child.onComplete) child.onComplete();
                if (!Alive(index, generation)) return;
            }
        }
    } else {
        // Last to first, so when several items move the same target the earliest one writes last
        // and its value stands, as it did on the way forward.
        for (size_t i = r.children.size(); i-- > 0;) {
            const Record::Child c = r.children[i];
            Record& child = At(c.index);
            // An item that has not started has read no start values, so there is nothing to play
            // back.
            if (!child.started || child.state != State::Alive) continue;
            const double total = Total(child);
            // Items that lie wholly after the new time are held at 0 and those wholly before it at
            // their total.
            const double local = std::clamp(to - c.at - child.delay, 0.0, total);
            // Callback items are not played here. One placed at 1 is armed again once the timeline
            // is back at 0.5, since 0.5 is not past its start.
            if (child.kind != Kind::Callback) {
                Goto(c.index, local);
                if (!Alive(index, generation)) return;
            }
            // Passed back over: armed again for the next forward run.
            child.complete = child.kind == Kind::Callback ? to > c.at + kEps : local >= total - kEps;
        }
    }
}

void TweenManager::Rewind(uint32_t index) {
    Record& r = At(index);
    // In reverse order, so the start value of the earliest item is what remains. With a move from
    // 0 to 1 followed by one from 1 to 2, the second puts the node at 1 and the first then at 0.
    for (size_t i = r.children.size(); i-- > 0;) {
        const uint32_t c = r.children[i].index;
        Record& child = At(c);
        if (child.state != State::Alive) continue;
        if (child.started) {
            if (child.kind == Kind::Sequence) {
                // The inner children go back first; then the loop counter is cleared, so
                // SequenceTo counts the inner loops from the beginning again.
                Rewind(c);
                child.seqLoop = 0;
            } else {
                Apply(child, 0, false);
            }
        }
        // The started flag is left set, so the next loop uses the start values read in the first
        // one and relative ends are not added twice.
        child.complete = false;
        child.position = 0;
    }
    r.seqTime = 0;
}

// Ends a top-level tween that reached its end: OnComplete, then OnKill, then Drop. Either callback
// may end the tween itself, and the rest is then skipped.
void TweenManager::Finish(uint32_t index) {
    Record& r = At(index);
    const uint32_t generation = r.generation;
    r.complete = true;
    if (r.onComplete) {
        r.onComplete();
        if (!Alive(index, generation)) return;
    }
    if (r.onKill) {
        r.onKill();
        if (!Alive(index, generation)) return;
    }
    Drop(index);
}

// Ends a record and its children without running callbacks. Handles go stale at once through the
// new generation, while the slot waits for Compact. A second call on the same record does nothing.
void TweenManager::Drop(uint32_t index) {
    Record& r = At(index);
    if (r.state != State::Alive) return;
    r.state = State::Dead;
    ++r.generation;
    // On wrapping round, 0 is passed over because Get rejects it.
    if (r.generation == 0) r.generation = 1;
    m_hasDead = true;
    for (const auto& c : r.children) Drop(c.index);
}

void TweenManager::KillIndex(uint32_t index, bool complete) {
    if (complete) {
        CompleteIndex(index);
        return;
    }
    // OnKill runs while the record is still alive. If it throws, the error is logged and the tween
    // is dropped all the same.
    Record& r = At(index);
    const uint32_t generation = r.generation;
    try {
        if (r.onKill) r.onKill();
    } catch (const std::exception& e) {
        log::Error("tween", std::string("tween callback threw, tween ended: ") + e.what());
    } catch (...) {
        log::Error("tween", "tween callback threw, tween ended: unknown exception");
    }
    if (Alive(index, generation)) Drop(index);
}

void TweenManager::CompleteIndex(uint32_t index) {
    Record& r = At(index);
    const uint32_t generation = r.generation;
    ++m_iterating;
    try {
        r.delayLeft = 0;
        if (r.loops < 0) {
            const int loop = (r.started && r.duration > 0) ? static_cast<int>(r.position / r.duration) : 0;
            // An endless tween is cut off at the end of its current loop. With a duration of 1 and
            // position 2.5 it is in loop 2, so it gets 3 loops and ends at 3.
            r.loops = loop + 1;
        }
        // Goto cuts any position beyond the end down to the total, so the largest double means "to
        // the end" without knowing the length, which Startup may still change.
        const bool finished = Goto(index, std::numeric_limits<double>::max());
        if (finished && Alive(index, generation)) Finish(index);
    } catch (const std::exception& e) {
        Fail(index, e.what());
    } catch (...) {
        Fail(index, "unknown exception");
    }
    --m_iterating;
    if (Alive(index, generation)) Drop(index);
    // During an Update the compaction is left to its end.
    if (!m_updating) Compact();
}

int TweenManager::KillTarget(const void* identity, bool complete) {
    // Tweens without a target hold null, so a null identity would match all of them.
    if (!identity) return 0;
    int killed = 0;
    ++m_iterating;
    // Fixed beforehand, so tweens that OnKill or OnComplete callbacks create for the same target
    // are left alive.
    const size_t count = m_active.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = m_active[i];
        const Record& r = At(index);
        if (r.state != State::Alive || r.parent != kNone || r.target != identity) continue;
        KillIndex(index, complete);
        ++killed;
    }
    --m_iterating;
    if (!m_updating) Compact();
    return killed;
}

bool TweenManager::IsTweeningTarget(const void* identity) const {
    for (uint32_t index : m_active) {
        const Record& r = At(index);
        if (r.state == State::Alive && r.parent == kNone && r.target == identity && identity) return true;
    }
    return false;
}

void TweenManager::KillAll(bool complete) {
    ++m_iterating;
    const size_t count = m_active.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = m_active[i];
        const Record& r = At(index);
        if (r.state == State::Alive && r.parent == kNone) KillIndex(index, complete);
    }
    --m_iterating;
    if (!m_updating) Compact();
}

void TweenManager::Clear() {
    // Drop runs no user callbacks, so nothing can be added to the list during this loop. Children
    // are in the list too, and those already dropped with their sequence are skipped.
    for (uint32_t index : m_active) Drop(index);
    if (!m_updating) Compact();
}

// A sequence counts as one, however many items it holds. Dead records that await Compact are left
// out.
int TweenManager::ActiveCount() const {
    int count = 0;
    for (uint32_t index : m_active) {
        const Record& r = At(index);
        if (r.state == State::Alive && r.parent == kNone) ++count;
    }
    return count;
}

// Moves the live indices to the front in their old order, which keeps the update order, and
// returns the dead slots to the free list. Does nothing while a loop over the list is running.
void TweenManager::Compact() {
    if (!m_hasDead || m_iterating > 0) return;
    size_t out = 0;
    for (uint32_t index : m_active) {
        Record& r = At(index);
        if (r.state == State::Alive) {
            m_active[out++] = index;
        } else {
            // Also destroys the stored callbacks and what they captured, which therefore live
            // until here and not just until the tween is dropped.
            r.Reset();
            m_free.push_back(index);
        }
    }
    m_active.resize(out);
    m_hasDead = false;
}

void TweenManager::NodeGone(const Node* node) {
    for (uint32_t index : m_active) {
        Record& r = At(index);
        if (r.state != State::Alive || r.node != node) continue;
        // Cleared so the record keeps no pointer to freed memory.
        r.node = nullptr;
        if (r.parent == kNone) {
            Drop(index);
        } else {
            // A nested tween stays in place, as its sequence's timing and its OnComplete still
            // count; Startup and Apply then leave the target alone.
            r.targetGone = true;
        }
    }
}

void TweenManager::FadeableGone(const Fadeable* fadeable) {
    for (uint32_t index : m_active) {
        Record& r = At(index);
        // Matched by the fade pointer and not by the target, which SetTargetParts can replace with
        // another identity.
        if (r.state != State::Alive || r.fadeable != fadeable) continue;
        r.fadeable = nullptr;
        if (r.parent == kNone) {
            Drop(index);
        } else {
            r.targetGone = true;
        }
    }
}

}  // namespace engine
