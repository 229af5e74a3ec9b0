// Util's listener, text and colour helpers: listeners per touch-event type, the float and date
// texts, alpha and colour setters, and nothing happening for a missing control.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Util.h"

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;

TEST(UtilTest, ListenersAreAddedToTheirTypeAndRemovedByTheirId) {
    engine::Scene scene;
    auto* trigger = scene.CreateNode("Event")->AddComponent<engine::EventTrigger>();
    std::vector<int> calls;
    // Only this id is kept, as it is the one needed to remove the listener later.
    const engine::ListenerId down =
        Util::AddListener(trigger, engine::EventTriggerType::PointerDown, [&](auto&) { calls.push_back(1); });
    Util::AddListener(trigger, engine::EventTriggerType::PointerDown, [&](auto&) { calls.push_back(2); });
    Util::AddListener(trigger, engine::EventTriggerType::PointerUp, [&](auto&) { calls.push_back(3); });
    engine::PointerEventData data;
    trigger->OnPointerDown(data);
    trigger->OnPointerUp(data);
    // Listeners of one type run in the order they were added, and each event reaches only its own
    // type.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    // Removal takes the type and the id together; the second PointerDown listener stays.
    Util::RemoveListener(trigger, engine::EventTriggerType::PointerDown, down);
    calls.clear();
    trigger->OnPointerDown(data);
    trigger->OnPointerUp(data);
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
    // Without a trigger nothing is added and the id is 0; removing from a missing trigger does
    // nothing.
    EXPECT_EQ(Util::AddListener(nullptr, engine::EventTriggerType::PointerDown, [](auto&) {}), 0u);
    Util::RemoveListener(nullptr, engine::EventTriggerType::PointerDown, down);
}

TEST(UtilTest, FloatAndDateTexts) {
    struct Case {
        float value;
        const char* text;
    };
    // The texts are the shortest ones that name the float, so 0.1f is "0.1" without the digits of
    // its binary value. 0.0001 is still written out, while 2e-5 and 1e15 use an exponent with a
    // sign and at least two digits.
    for (const Case& c : {Case{0, "0"}, Case{3, "3"}, Case{1.5f, "1.5"}, Case{0.1f, "0.1"},
                          Case{-2.25f, "-2.25"}, Case{0.0001f, "0.0001"}, Case{123456.7f, "123456.7"},
                          Case{2e-5f, "2E-05"}, Case{1e15f, "1E+15"}, Case{-3.5e20f, "-3.5E+20"}})
        EXPECT_EQ(Util::FloatText(c.value), c.text) << c.text;
    // Month and day have no leading zeros, so these texts do not sort by date.
    EXPECT_EQ(Util::DateText(year_month_day{year{2026}, month{3}, day{9}}), "2026-3-9");
    EXPECT_EQ(Util::DateText(year_month_day{year{2026}, month{12}, day{24}}), "2026-12-24");

    engine::Scene scene;
    auto* text = scene.CreateNode("Text")->AddComponent<engine::Text>();
    // SetText chooses the format by the value's type: a float goes out like FloatText, a date like
    // DateText.
    Util::SetText(text, 0.5f);
    EXPECT_EQ(text->GetText(), "0.5");
    Util::SetText(text, year_month_day{year{2027}, month{1}, day{2}});
    EXPECT_EQ(text->GetText(), "2027-1-2");
    // A missing control is passed over for both value types, so callers need no check of their
    // own.
    Util::SetText(nullptr, 1.0f);
    Util::SetText(nullptr, year_month_day{year{2027}, month{1}, day{2}});
}

TEST(UtilTest, AlphaAndColourSetEachOtherAlone) {
    engine::Scene scene;
    auto* image = scene.CreateNode("Image")->AddComponent<engine::Image>();
    auto* text = scene.CreateNode("Text")->AddComponent<engine::Text>();
    // Both controls are handled through their common base, so one pair of setters has to serve
    // images and texts alike.
    for (engine::Graphic* graphic :
         {static_cast<engine::Graphic*>(image), static_cast<engine::Graphic*>(text)}) {
        Util::SetAlpha(graphic, 0.25f);
        // The colour passed in has alpha 1, yet 0.25 remains: SetRGB ignores the alpha it is
        // given. In turn, SetAlpha below leaves the red as it was.
        Util::SetRGB(graphic, engine::Color{1, 0, 0, 1});
        EXPECT_EQ(graphic->GetColor(), (engine::Color{1, 0, 0, 0.25f}));
        Util::SetAlpha(graphic, 0.75f);
        EXPECT_EQ(graphic->GetColor(), (engine::Color{1, 0, 0, 0.75f}));
    }
    Util::SetAlpha(nullptr, 0.5f);
    Util::SetRGB(nullptr, engine::Color{});
}

}  // namespace
