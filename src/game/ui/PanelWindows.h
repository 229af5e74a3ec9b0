#pragma once
// Registers the component types of the upgrade and city windows, the bonus windows and the boost
// offers (BonusWindow, RewardCollect, CitySelectWindow, OrnamentUpgradeWindow, their list panels
// and BonusItemProxy), so templates can carry them by type name. Call once at start-up next to
// RegisterUIWindows (again is harmless).

void RegisterPanelWindows();
