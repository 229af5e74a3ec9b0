/*
 * Runs a layered state machine described by an AnimatorController. SetController keeps the
 * controller and Build turns its state and trigger names into indices, ending in Rebind, which
 * puts each layer in its default state. From then on Update feeds clock time to Step, which
 * advances the layers and takes transitions, while SetTrigger and Play steer it from outside.
 * m_layers runs parallel to the controller's layers and holds indices into their states, so the
 * controller must not change without a new Build.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

// CurrentStateName returns a reference, so its empty result has to be an object that outlives the
// call.
const std::string kEmpty;

bool IsAny(const std::string& from) {
    return from.empty() || from == "Any" || from == "AnyState";
}

}  // namespace

void Animator::SetController(AnimatorController controller) {
    m_controller = std::move(controller);
    Build();
}

void Animator::Load(Animator& animator, const Fields& fields) {
    fields.Read("speed", animator.m_speed);
    fields.Read("unscaledTime", animator.m_unscaledTime);
    const std::string owner = animator.NodePtr() ? "Animator on " + animator.GetNode().Name() : "Animator";
    animator.SetController(AnimatorController::Load(fields, owner));
}

void Animator::Build() {
    m_layers.clear();
    m_transitions.clear();
    m_triggerNames.clear();
    const std::string owner = NodePtr() ? GetNode().Name() : std::string("?");
    for (size_t li = 0; li < m_controller.layers.size(); ++li) {
        const AnimatorLayer& def = m_controller.layers[li];
        Layer layer;
        for (size_t si = 0; si < def.states.size(); ++si) {
            for (size_t sj = 0; sj < si; ++sj) {
                // Duplicates stay in the list so that indices keep matching the controller;
                // FindState stops at the first match, which leaves the later one unreachable by
                // name.
                if (def.states[sj].name == def.states[si].name) {
                    log::Warning("anim", "animator on " + owner + ": state " + def.states[si].name +
                                             " defined twice; the first is used");
                }
            }
        }
        m_layers.push_back(layer);
        const int layerIndex = static_cast<int>(li);
        Layer& built = m_layers.back();
        built.weight = std::clamp(def.weight, 0.0f, 1.0f);
        // A layer without states keeps -1 as its default and current state, which Step and Current
        // check before indexing.
        if (!def.states.empty()) {
            built.defaultState = def.defaultState.empty() ? 0 : FindState(layerIndex, def.defaultState);
            if (built.defaultState < 0) {
                log::Warning("anim", "animator on " + owner + ": unknown default state " + def.defaultState);
                built.defaultState = 0;
            }
        }
        // "Any" transitions are looked at first.
        for (int pass = 0; pass < 2; ++pass) {
            for (const AnimatorTransition& t : def.transitions) {
                // Pass 0 keeps the "Any" transitions and pass 1 the rest: A to B, Any to C, B to A
                // is stored as Any to C, A to B, B to A. Step takes the first match, so this order
                // is the priority.
                if (IsAny(t.from) != (pass == 0)) continue;
                const int from = pass == 0 ? -1 : FindState(layerIndex, t.from);
                const int to = FindState(layerIndex, t.to);
                if (to < 0 || (pass == 1 && from < 0)) {
                    log::Warning("anim", "animator on " + owner + ": transition " + t.from + " -> " + t.to +
                                             " names an unknown state; skipped");
                    continue;
                }
                int trigger = -1;
                if (!t.trigger.empty()) {
                    // Transitions naming the same trigger share one slot, across layers too. A
                    // skipped transition never gets here, so a trigger named only by such ones
                    // stays unknown to SetTrigger.
                    trigger = FindTrigger(t.trigger);
                    if (trigger < 0) {
                        m_triggerNames.push_back(t.trigger);
                        trigger = static_cast<int>(m_triggerNames.size()) - 1;
                    }
                }
                // With neither a trigger nor an exit time, the transition waits for normalised
                // time 1, the end of the state. With a trigger, the exit time is stored but Step
                // does not test it.
                const float exitTime = trigger < 0 && t.exitTime < 0 ? 1.0f : t.exitTime;
                built.transitions.push_back(static_cast<int>(m_transitions.size()));
                m_transitions.push_back({from, to, trigger, exitTime, t.canTransitionToSelf});
            }
        }
    }
    m_triggers.assign(m_triggerNames.size(), 0);
    m_used.assign(m_triggerNames.size(), 0);
    Rebind();
}

void Animator::Rebind() {
    for (size_t i = 0; i < m_layers.size(); ++i) {
        Layer& layer = m_layers[i];
        layer.state = layer.defaultState;
        layer.time = 0;
        layer.weight = std::clamp(m_controller.layers[i].weight, 0.0f, 1.0f);
    }
    std::fill(m_triggers.begin(), m_triggers.end(), 0);
}

// The layer is not range-checked here; callers must pass a valid one.
int Animator::FindState(int layer, std::string_view name) const {
    const auto& states = m_controller.layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int Animator::FindTrigger(std::string_view name) const {
    for (size_t i = 0; i < m_triggerNames.size(); ++i) {
        if (m_triggerNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

void Animator::SetTrigger(std::string_view name) {
    const int trigger = FindTrigger(name);
    if (trigger < 0) {
        log::Warning("anim", "animator on " + (NodePtr() ? GetNode().Name() : std::string("?")) +
                                 " has no trigger " + std::string(name));
        return;
    }
    m_triggers[trigger] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    const int trigger = FindTrigger(name);
    if (trigger >= 0) m_triggers[trigger] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int trigger = FindTrigger(name);
    return trigger >= 0 && m_triggers[trigger];
}

bool Animator::ValidLayer(int layer, const char* what) const {
    if (layer >= 0 && layer < LayerCount()) return true;
    log::Warning("anim", std::string(what) + ": animator on " +
                             (NodePtr() ? GetNode().Name() : std::string("?")) + " has no layer " +
                             std::to_string(layer));
    return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int state = -1;
    if (layer < 0) {
        for (int i = 0; i < LayerCount() && state < 0; ++i) {
            state = FindState(i, stateName);
            if (state >= 0) layer = i;
        }
    } else if (ValidLayer(layer, "Play")) {
        state = FindState(layer, stateName);
    } else {
        return;
    }
    if (state < 0) {
        log::Warning("anim", "Play: animator on " + (NodePtr() ? GetNode().Name() : std::string("?")) +
                                 " has no state " + std::string(stateName));
        return;
    }
    Layer& l = m_layers[layer];
    if (normalizedTime < 0) {
        if (l.state != state) Enter(l, state);
        return;
    }
    l.state = state;
    // Normalised time becomes seconds: 0.5 in a state of length 2 gives 1. Pending triggers stay
    // set, so the next Step may leave this state again.
    l.time = normalizedTime * m_controller.layers[layer].states[state].length;
}

int Animator::LayerIndex(std::string_view layerName) const {
    for (size_t i = 0; i < m_controller.layers.size(); ++i) {
        if (m_controller.layers[i].name == layerName) return static_cast<int>(i);
    }
    return -1;
}

float Animator::LayerWeight(int layer) const {
    return (layer >= 0 && layer < LayerCount()) ? m_layers[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!ValidLayer(layer, "SetLayerWeight")) return;
    m_layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Returns null without a warning for a bad layer or one without states, and the queries below turn
// that into their neutral results. The pointer goes into m_controller and is good only until the
// controller is replaced.
const AnimatorState* Animator::Current(int layer) const {
    if (layer < 0 || layer >= LayerCount() || m_layers[layer].state < 0) return nullptr;
    return &m_controller.layers[layer].states[m_layers[layer].state];
}

const std::string& Animator::CurrentStateName(int layer) const {
    const AnimatorState* state = Current(layer);
    return state ? state->name : kEmpty;
}

float Animator::NormalizedTime(int layer) const {
    const AnimatorState* state = Current(layer);
    if (!state) return 0;
    if (state->length <= 0) return 1;
    return m_layers[layer].time / state->length;
}

float Animator::PoseTime(int layer) const {
    const AnimatorState* state = Current(layer);
    if (!state || state->length <= 0) return 0;
    // A negative speed can take the time below 0, hence the clamp. At 2.5 seconds with length 1, a
    // looping state gives 0.5 and any other gives 1.
    const float t = std::max(m_layers[layer].time, 0.0f);
    return state->loop ? std::fmod(t, state->length) : std::min(t, state->length);
}

bool Animator::CurrentStateLoops(int layer) const {
    const AnimatorState* state = Current(layer);
    return state && state->loop;
}

void Animator::Enter(Layer& layer, int state) {
    layer.state = state;
    layer.time = 0;
}

void Animator::Update() {
    const Clock& clock = GameClock();
    Step(static_cast<float>(m_unscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime()));
}

void Animator::Step(float seconds) {
    // Uses are collected here and the triggers cleared after the layer loop, so one trigger can
    // move several layers in the same step.
    std::fill(m_used.begin(), m_used.end(), 0);
    for (size_t li = 0; li < m_layers.size(); ++li) {
        Layer& layer = m_layers[li];
        if (layer.state < 0) continue;
        const auto& states = m_controller.layers[li].states;
        // Time advances before transitions are tested, in the state the layer is still in. Enter
        // then resets it to 0 and drops the overshoot: 0.9 plus 0.25 in a state of length 1 passes
        // the end, and the extra 0.15 is not carried over.
        layer.time += seconds * m_speed * states[layer.state].speed;
        for (int ti : layer.transitions) {
            const Transition& t = m_transitions[ti];
            if (t.from >= 0 && t.from != layer.state) continue;
            if (t.trigger >= 0) {
                if (!m_triggers[t.trigger]) continue;
            } else {
                const float length = states[layer.state].length;
                // A zero-length state counts as being at 1, so an exit time up to 1 passes on the
                // first step. Time is not wrapped for loops, so exit time 2 means two full rounds.
                const float normalized = length > 0 ? layer.time / length : 1.0f;
                if (normalized < t.exitTime) continue;
            }
            if (t.trigger >= 0) m_used[t.trigger] = 1;
            // The break also ends the search, so no later transition of this layer is tried in
            // this step.
            if (t.from < 0 && t.to == layer.state && !t.canTransitionToSelf) break;  // already there
            Enter(layer, t.to);
            break;
        }
    }
    for (size_t i = 0; i < m_triggers.size(); ++i) {
        if (m_used[i]) m_triggers[i] = 0;
    }
}

}  // namespace engine
