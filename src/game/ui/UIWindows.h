#pragma once
// Registers the window framework's components (WindowInfo, UIRootTwoD and the window classes)
// and the UI toolkit's components, so window templates can carry them by type name. Call once at
// start-up, before the first window is created (again is harmless).

void RegisterUIWindows();
