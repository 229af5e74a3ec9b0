/*
 * Turns template fields into plain controller data: Load builds one layer per entry of "layers",
 * and LoadLayer fills its states and transitions. Bad states are dropped or corrected with a
 * warning that carries the owner's name. Transition names are stored as read, without a check that
 * such states exist.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/log/Log.h"

namespace engine {
namespace {

AnimatorLayer LoadLayer(const Fields& fields, std::string_view owner, int index) {
    AnimatorLayer layer;
    layer.name = "Layer" + std::to_string(index);
    fields.Read("name", layer.name);
    fields.Read("weight", layer.weight);
    fields.Read("defaultState", layer.defaultState);
    for (const Fields& s : fields.Objects("states")) {
        AnimatorState state;
        s.Read("name", state.name);
        s.Read("length", state.length);
        s.Read("loop", state.loop);
        s.Read("speed", state.speed);
        // Transitions and defaultState refer to states by name, so an unnamed one is left out of
        // the layer.
        if (state.name.empty()) {
            log::Warning("anim", std::string(owner) + ": animator state without a name skipped");
            continue;
        }
        if (state.length < 0) {
            log::Warning("anim",
                         std::string(owner) + ": animator state " + state.name + " has a negative length");
            state.length = 0;
        }
        layer.states.push_back(std::move(state));
    }
    for (const Fields& t : fields.Objects("transitions")) {
        AnimatorTransition transition;
        t.Read("from", transition.from);
        t.Read("to", transition.to);
        t.Read("trigger", transition.trigger);
        t.Read("exitTime", transition.exitTime);
        t.Read("canTransitionToSelf", transition.canTransitionToSelf);
        layer.transitions.push_back(std::move(transition));
    }
    return layer;
}

}  // namespace

AnimatorController AnimatorController::Load(const Fields& fields, std::string_view owner) {
    AnimatorController controller;
    int index = 0;
    for (const Fields& layer : fields.Objects("layers"))
        controller.layers.push_back(LoadLayer(layer, owner, index++));
    // Short form: when no layer was loaded, the top-level object itself is read as layer 0, with
    // "Layer0" as its preset name. With neither form the controller stays empty.
    if (controller.layers.empty() && fields.Has("states"))
        controller.layers.push_back(LoadLayer(fields, owner, 0));
    return controller;
}

}  // namespace engine
