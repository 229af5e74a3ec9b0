#pragma once
// A decoded sound loaded from assets/: what a source plays. Clips are shared and cached by the
// audio service; the decoded data belongs to the backend that loaded it (the generation tells which).

#include <memory>
#include <string>

namespace engine {

struct AudioClip {
    std::string path;            // resource path below assets/, extension included ("Sound/up.wav")
    std::string name;            // file name without folder and extension ("up")
    double length = 0;           // seconds; 0 when the backend cannot tell (silent backend, compressed file)
    int generation = 0;          // the audio service's backend generation that decoded it
    std::shared_ptr<void> data;  // the backend's decoded sound; null for the silent backend
};

}  // namespace engine
