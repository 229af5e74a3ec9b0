/*
 * Runs one tween sequence per opening, held in curSeq, whose last step asks to close the tip. Both
 * a new opening and OnClose stop a sequence that is still active, so the closing step of an
 * earlier tip cannot close a later one.
 */
#include "game/window/FloatTip.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void FloatTip::InitCtrl() {
    if (engine::Node* panel = GetNode().Find("bg")) {
        rectTrans = panel->GetComponent<engine::RectTransform>();
        bg = panel->GetComponent<engine::Image>();
    } else {
        engine::log::Warning("ui", "FloatTip: no child bg");
    }
    if (engine::Node* text = GetNode().Find("bg/txtTip")) txtTip = text->GetComponent<engine::Text>();
}

engine::Node* FloatTip::Panel() const {
    return rectTrans != nullptr ? rectTrans->NodePtr() : nullptr;
}

void FloatTip::OnPreOpenWithParams(const Payload& parms) {
    if (curSeq.IsActive()) curSeq.Kill();
    curSeq = {};
    // A parameter that is not text shows nothing.
    const std::string tip = parms.Is<std::string>(0) ? parms.Get<std::string>(0) : std::string();
    if (txtTip != nullptr) txtTip->SetText(tip);
    engine::Node* panel = Panel();
    if (panel == nullptr) return;
    engine::Vec3 position = panel->LocalPosition();
    // The last rise may have left the panel at y 300, and the next tip would start there; x and z
    // keep their values.
    position.y = 0;
    panel->SetLocalPosition(position);

    engine::TweenManager& tweens = engine::Tweens();
    curSeq = tweens.CreateSequence();
    // The steps run one after another: 0.2 + 0.2 for the pop, 1 for the wait and 1 for the rise,
    // so the close is asked for after 2.4 s.
    curSeq.Append(tweens.Scale(panel, POP_SCALE, POP_TIME))
        .Append(tweens.Scale(panel, 1.0f, POP_TIME))
        .AppendInterval(HOLD_TIME)
        .Append(tweens.LocalMoveY(panel, RISE_TO_Y, RISE_TIME))
        .AppendCallback([this] { CloseWindow(); })
        .SetTarget(this);
}

void FloatTip::OnClose() {
    if (curSeq.IsActive()) curSeq.Kill();
    curSeq = {};
    BaseWindowWrapper<FloatTip>::OnClose();
}
