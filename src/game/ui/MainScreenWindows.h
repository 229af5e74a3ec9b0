#pragma once
// Registers the main screen's component types for node templates: the settings, test-panel and
// rating windows, the bottom panel, the rating manager and the tutorial hand, with the UI
// toolkit's and the effects' components they use. Call once at start-up with the other UI
// registrations; again is harmless.

void RegisterMainScreenWindows();
