#pragma once
// Animation controller stand-in on a figure, a gate wing or a UI piece: runs an AnimatorController
// and reports, per layer, the current state's name and normalised time (state time / state length,
// growing past 1 while the state keeps playing, looping or not). The renderer poses figures from
// these; the game sets triggers and polls "state name == X && normalised time >= 1".
//
// Each Update (game time, or real time with unscaledTime): every layer's state time advances by
// frame time x speed x state speed, then at most one transition per layer is taken: "Any"
// transitions first, then those of the current state, in definition order. A trigger stays set until
// a transition uses it (or ResetTrigger / Rebind); an "Any" transition into the current state that
// may not re-enter it uses its trigger up without changing anything, so such a trigger never fires
// late. A disabled animator keeps its state and pending triggers.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Animator : public Component {
  public:
    // Replaces the state machine and rebinds.
    void SetController(AnimatorController controller);
    const AnimatorController& Controller() const { return m_controller; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // Jumps to a state now. layer -1: the first layer that has the state. normalizedTime < 0 (the
    // default): from the start, unless that state is playing already, which then goes on.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = -1);

    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    bool UnscaledTime() const { return m_unscaledTime; }
    void SetUnscaledTime(bool unscaled) { m_unscaledTime = unscaled; }

    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    int LayerIndex(std::string_view layerName) const;  // -1 when absent
    float LayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // clamped to 0..1

    // Empty when the layer does not exist or has no states.
    const std::string& CurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view stateName, int layer = 0) const {
        return CurrentStateName(layer) == stateName;
    }
    float NormalizedTime(int layer = 0) const;
    // Seconds into the current state's clip for posing: wrapped for looping states, held at the
    // length for the others.
    float PoseTime(int layer = 0) const;
    bool CurrentStateLoops(int layer = 0) const;

    // Back to every layer's default state at time 0, triggers cleared, layer weights as defined.
    void Rebind();

    static void Load(Animator& animator, const Fields& fields);

  protected:
    void Update() override;

  private:
    struct Transition {
        int from;     // state index, -1: any state
        int to;       // state index
        int trigger;  // trigger index, -1: exit time
        float exitTime;
        bool canTransitionToSelf;
    };
    struct Layer {
        std::vector<int> transitions;  // indices into m_transitions: "Any" first, then by definition
        int defaultState = -1;
        int state = -1;
        float time = 0;  // seconds of state time
        float weight = 1;
    };

    void Build();
    void Step(float seconds);
    void Enter(Layer& layer, int state);
    int FindState(int layer, std::string_view name) const;
    int FindTrigger(std::string_view name) const;
    const AnimatorState* Current(int layer) const;
    bool ValidLayer(int layer, const char* what) const;

    AnimatorController m_controller;
    std::vector<Layer> m_layers;
    std::vector<Transition> m_transitions;
    std::vector<std::string> m_triggerNames;
    std::vector<char> m_triggers;  // per trigger: set
    std::vector<char> m_used;      // per trigger: used by a transition this step
    float m_speed = 1;
    bool m_unscaledTime = false;
};

}  // namespace engine
