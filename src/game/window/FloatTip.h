#pragma once
// The floating one-line message: the panel ("bg") pops (to 1.2 and back in 0.2 s each), waits a
// second, rises to local y 300 in a second, and the tip closes itself. Showing a new tip while one
// is on screen goes through WindowMgr::ShowFloatTip, which closes the old one first, so the new
// text restarts from the first step.

#include <string_view>

#include "engine/tween/Tween.h"
#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Image;
class Node;
class RectTransform;
class Text;
}  // namespace engine

class FloatTip : public BaseWindowWrapper<FloatTip> {
  public:
    static constexpr std::string_view kTypeName = "FloatTip";

    // Local y the panel rises to, and the timings of its sequence (seconds).
    static constexpr float RISE_TO_Y = 300;
    static constexpr float POP_SCALE = 1.2f;
    static constexpr float POP_TIME = 0.2f;
    static constexpr float HOLD_TIME = 1;
    static constexpr float RISE_TIME = 1;

    engine::Text* txtTip = nullptr;              // child "bg/txtTip"
    engine::RectTransform* rectTrans = nullptr;  // child "bg", the moving panel
    engine::Image* bg = nullptr;                 // child "bg"
    engine::Sequence curSeq;                     // the running sequence; inactive when none

    void InitCtrl() override;
    // [tip]
    void OnPreOpenWithParams(const Payload& parms) override;
    void OnClose() override;

  private:
    engine::Node* Panel() const;
};
