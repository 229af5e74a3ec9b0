/*
 * Finds the text and the button once, at creation; each opening then fills the text and binds the
 * button, and each close unbinds it.
 */
#include "game/window/Confirm.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void Confirm::InitCtrl() {
    if (engine::Node* text = GetNode().Find("imgBg/imgTipBg/txtTip"))
        txtTip = text->GetComponent<engine::Text>();
    if (engine::Node* ok = GetNode().Find("imgBg/btnOk")) btnOk = ok->GetComponent<engine::Button>();
    if (txtTip == nullptr) engine::log::Warning("ui", "Confirm: no text imgBg/imgTipBg/txtTip");
    if (btnOk == nullptr) engine::log::Warning("ui", "Confirm: no button imgBg/btnOk");
}

void Confirm::OnPreOpenWithParams(const Payload& parms) {
    // A first parameter that is not text empties the box, so the previous message does not stay.
    const std::string tip = parms.Is<std::string>(0) ? parms.Get<std::string>(0) : std::string();
    if (txtTip != nullptr) txtTip->SetText(tip);
}

void Confirm::OnPreOpen() {
    if (btnOk != nullptr) btnOk->OnClick().AddListener([this] { OnClickOk(); }, this);
}

void Confirm::OnPreClose() {
    // Without this a second opening would leave two handlers, and one click would call CloseWindow
    // twice.
    if (btnOk != nullptr) btnOk->OnClick().RemoveListeners(this);
}

void Confirm::OnClickOk() {
    CloseWindow();
}
