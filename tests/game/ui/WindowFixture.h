#pragma once
// A fresh world for window tests: the core fixture's empty scene and clock, the UI and window
// components registered, the tween and UI stages in the frame loop, no windows and no remembered
// failures. The asset root is the shipped assets/ with the probe windows of tests/game/ui/assets/ui
// laid over its ui/ folder (links in a temporary folder), so shipped and probe templates load
// through the same path. Probe windows record each lifecycle step in Trace().

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/CoreFixture.h"
#include "TestSupport.h"
#include "engine/math/Vec.h"
#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Node;
class RectTransform;
}  // namespace engine

// Every probe step, as "ProbeA.OnOpen" or "ProbeA.OnPreOpenWithParams(first)".
std::vector<std::string>& Trace();

template <char Id>
class Probe;
template <char Id>
struct WindowTypeName<Probe<Id>> {
    static constexpr char chars[] = {'P', 'r', 'o', 'b', 'e', Id, '\0'};
    static constexpr std::string_view value{chars, 6};
};

// A window that logs its steps; its template (Win_Probe<Id>.json) holds a button "panel/btnGo" whose
// clicks it counts, and for ProbeI an input field "inputEmail".
template <char Id>
class Probe : public BaseWindowWrapper<Probe<Id>> {
  public:
    int clicks = 0;

    void InitCtrl() override;
    void DestroyUI() override { Step("DestroyUI"); }
    void OnPreOpen() override { Step("OnPreOpen"); }
    void OnPreOpenWithParams(const Payload& parms) override {
        Step("OnPreOpenWithParams(" + (parms.Is<std::string>(0) ? parms.Get<std::string>(0) : std::string()) +
             ")");
    }
    void OnOpen() override { Step("OnOpen"); }
    void OnPreClose() override { Step("OnPreClose"); }
    void OnClose() override {
        Step("OnClose");
        BaseWindowWrapper<Probe<Id>>::OnClose();
    }
    void InitMsg() override { Step("InitMsg"); }
    void ClearMsg() override { Step("ClearMsg"); }
    void InitBtn() override { Step("InitBtn"); }

  private:
    void Step(const std::string& step) {
        Trace().push_back(std::string(WindowTypeName<Probe<Id>>::value) + "." + step);
    }
};

using ProbeA = Probe<'A'>;  // group 3, Normal, no animation
using ProbeB = Probe<'B'>;  // group 3, Normal, no animation
using ProbeC = Probe<'C'>;  // group 0, Normal, close on empty
using ProbeI = Probe<'I'>;  // group 0, Normal, button and input field

class WindowFixture : public CoreFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Steps recorded since the last call.
    std::vector<std::string> TakeTrace();
    // Frames of kFrame (real time) until `seconds` have passed.
    static void Run(double seconds);

    // Pointer events through SDL's queue, as a window delivers them; positions are output pixels
    // with the origin at the bottom left.
    static void PushMouse(Uint32 type, engine::Vec2 at);
    static void Click(engine::Vec2 at);
    static void ClickNode(engine::Node& node);
    static void PushText(const char* text);
    static void PushKey(SDL_Keycode key);
    // Centre of a laid-out UI node in output pixels (bottom-left origin).
    static engine::Vec2 Centre(engine::Node& node);

    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

  private:
    testing_support::TempDir m_assets;
    std::string m_oldRoot;
};

extern template class Probe<'A'>;
extern template class Probe<'B'>;
extern template class Probe<'C'>;
extern template class Probe<'I'>;
