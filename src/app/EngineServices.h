#pragma once
// Wiring of the runtime's services into the frame loop for the cellblock executable: component
// types for templates, the renderer (window or headless surface) and the per-frame stages.

namespace app {

struct ServiceOptions {
    bool headless = false;
    int width = 540;
    int height = 960;
    // In a window: the size was asked for on the command line; else the size (and place) the
    // window had last time is taken from the settings when there is one.
    bool sizeGiven = false;
};

void RegisterEngineComponents();
// Opens the output and adds the tween and render stages. False when no output could be made.
bool StartEngineServices(const ServiceOptions& options);
void StopEngineServices();

}  // namespace app
