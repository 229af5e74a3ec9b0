#pragma once
// The state machine an Animator runs: per layer, named states (a length in seconds and a loop flag)
// and transitions. A transition leaves its `from` state (or any state) when its trigger is set, or,
// without a trigger, when the state's normalised time reaches `exitTime`. Stand-in for authored
// animation: no clips and no blending, only the timing and the state names the game polls.
//
// Template form (fields of the "Animator" component):
//   {"speed": 1, "unscaledTime": false,
//    "layers": [{"name": "Base", "weight": 1, "defaultState": "Idle",
//                "states": [{"name": "Idle", "length": 1, "loop": true, "speed": 1}, ...],
//                "transitions": [{"from": "Any", "to": "Walk", "trigger": "Walk"},
//                                {"from": "Open", "to": "Opened", "exitTime": 1}]}]}
// A single layer may also be written directly: "states", "transitions", "defaultState" at the top.

#include <string>
#include <vector>

#include "engine/scene/Fields.h"

namespace engine {

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds of one play at speed 1; 0: over at once
    bool loop = false;
    float speed = 1;
};

struct AnimatorTransition {
    std::string from;  // a state name, or "Any" (also empty): from every state
    std::string to;
    std::string trigger;               // empty: leaves on exit time
    float exitTime = -1;               // normalised time; used when there is no trigger (1 when not given)
    bool canTransitionToSelf = false;  // for "Any" transitions into the current state
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;          // layer 0 always counts as 1 for the renderer; others blend by weight
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorController {
    std::vector<AnimatorLayer> layers;
    static AnimatorController Load(const Fields& fields, std::string_view owner);
};

}  // namespace engine
