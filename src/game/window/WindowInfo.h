#pragma once
// The designer's settings of one window, a component on the window template's root next to the
// window's own component: its canvas layer, its open and close animation, whether it gets a
// close-on-empty button and a mask behind its content, and its exclusivity group (0: none).

#include <string_view>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/window/WindowType.h"

class WindowInfo : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "WindowInfo";

    WindowType windowType = WindowType::Normal;
    OpenAnimType animType = OpenAnimType::None;
    float animTime = 0.3f;  // seconds of the Position animation
    bool closeOnEmpty = false;
    bool mask = false;
    engine::Vec3 defaultPos;  // where the Position animation starts from and returns to
    engine::Vec3 openPos;     // local position of the open window
    int group = 0;

    // Fields: windowType and animType (member names), animTime, closeOnEmpty, mask,
    // defaultPos, openPos ([x, y, z]), group.
    static void Load(WindowInfo& info, const engine::Fields& fields);
};
