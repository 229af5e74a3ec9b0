/*
 * Wires the upgrade window to its close button and item list, and passes opening and closing on to
 * the list, so that the list listens to the bus only while the window is open. Without the list
 * the window still works, after a warning in the log.
 */
#include "game/ui/OrnamentUpgradeWindow.h"

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "game/core/Util.h"
#include "game/ui/OrnamentPanelProxy.h"

void OrnamentUpgradeWindow::InitCtrl() {
    btnClosed = Util::GetChildControl<engine::Button>(&GetNode(), "BgTitle/btnClose");
    equipPanelProxy = Util::GetChildControl<OrnamentPanelProxy>(&GetNode(), "OrnamentPanel");
    if (btnClosed != nullptr) btnClosed->OnClick().AddListener([this] { CloseWindow(); }, this);
    if (equipPanelProxy != nullptr) {
        equipPanelProxy->Init();
    } else {
        engine::log::Warning("ui", "OrnamentUpgradeWindow: no OrnamentPanel");
    }
}

void OrnamentUpgradeWindow::OnOpen() {
    if (equipPanelProxy != nullptr) equipPanelProxy->OnOpen();
}

void OrnamentUpgradeWindow::OnClose() {
    // The base class's own close handling is kept, since this override replaces it.
    BaseWindowWrapper<OrnamentUpgradeWindow>::OnClose();
    if (equipPanelProxy != nullptr) equipPanelProxy->OnClose();
}
