/*
 * Makes the component types of the main screen known by name, so that node templates can create
 * them. The toolkit's own components and the tutorial hand go through their own registration
 * functions, and the rest are entered here under their kTypeName.
 */
#include "game/ui/MainScreenWindows.h"

#include <string>

#include "engine/anim/AnimComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIComponents.h"
#include "game/ui/BottomPanelProxy.h"
#include "game/ui/RateMgr.h"
#include "game/ui/RatingWindow.h"
#include "game/ui/SettingGM.h"
#include "game/ui/SettingWindow.h"
#include "game/ui/TutorialProxy.h"

// Registration below uses kTypeName, while WindowTypeName is a second source for the same name; a
// difference between them stops the build.
static_assert(SettingWindow::kTypeName == WindowTypeName<SettingWindow>::value);
static_assert(SettingGM::kTypeName == WindowTypeName<SettingGM>::value);
static_assert(RatingWindow::kTypeName == WindowTypeName<RatingWindow>::value);

void RegisterMainScreenWindows() {
    engine::RegisterUIComponents();
    engine::RegisterAnimComponents();
    RegisterTutorialProxy();
    engine::ComponentRegistry& registry = engine::Components();
    registry.Register<SettingWindow>(std::string(SettingWindow::kTypeName));
    registry.Register<SettingGM>(std::string(SettingGM::kTypeName));
    registry.Register<RatingWindow>(std::string(RatingWindow::kTypeName));
    registry.Register<BottomPanelProxy>(std::string(BottomPanelProxy::kTypeName));
    registry.Register<RateMgr>(std::string(RateMgr::kTypeName));
}
