// The first screens of a new player in the whole game at three window sizes: every tutorial hand
// points where a tap (or swipe) does what its step waits for, found through the real picking of the
// UI and then the scene, and the camera frames the station and the prison gate inside the part of
// the screen the panels leave free.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "../core/CoreFixture.h"
#include "engine/anim/AnimComponents.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/pick/Raycast.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UISystem.h"
#include "game/core/EngineExt.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/data/BigNumber.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataRecords.h"
#include "game/economy/MapMgr.h"
#include "game/launch/Boot.h"
#include "game/sim/CameraFollowProxy.h"
#include "game/sim/SceneMgr.h"
#include "game/sim/TutorialType.h"
#include "game/ui/MainWindow.h"
#include "game/ui/TutorialProxy.h"
#include "game/window/WindowMgr.h"

namespace {

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{360, 640}, {540, 960}, {1080, 1920}};

std::string Name(Size s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

bool Within(const engine::Node* node, const engine::Node* ancestor) {
    for (; node != nullptr; node = node->Parent())
        if (node == ancestor) return true;
    return false;
}

class FirstScreenTest : public CoreFixture {
  protected:
    void TearDown() override {
        CloseGame();
        CoreFixture::TearDown();
    }

    // A fresh game on an empty store at `size`, up to the open main window.
    void Boot(Size size, const std::function<void()>& prepare = {}) {
        CloseGame();
        Reset();
        m_size = size;
        engine::App& app = engine::GetApp();
        ASSERT_TRUE(app.InitPlatform(true));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        app.ClearStages();
        app.AddStage(engine::FrameStage::Tweens, [] { engine::Tweens().Update(); });
        engine::Tweens().Clear();
        ASSERT_TRUE(engine::GetRenderer().InitHeadless(size.width, size.height));
        engine::GetInput().SetOutputSize(size.width, size.height);
        engine::UI().Reset();
        engine::UI().SetScreenSize(0, 0);
        engine::UI().Install();
        engine::RegisterCameraComponents();
        engine::RegisterPickComponents();
        engine::RegisterAnimComponents();
        engine::RegisterNavComponents();
        engine::RegisterRenderComponents();
        engine::RegisterUIComponents();
        WindowMgr::Instance().Reset();
        if (prepare) prepare();
        GameBootOptions options;
        options.headless = true;
        options.seed = 7;
        ASSERT_TRUE(BootGame(options));
        m_booted = true;
        for (int i = 0; i < 600 && !WindowMgr::Instance().IsOpen("MainWindow"); ++i) Frames(1);
        ASSERT_TRUE(WindowMgr::Instance().IsOpen("MainWindow"));
        Frames(2);
        camera = engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
        // The renderer keeps the viewport up to date when it draws; these frames are not drawn.
        camera->SetViewportSize({static_cast<float>(size.width), static_cast<float>(size.height)});
        window = &MainWindow::Instance()->GetNode();
    }

    void CloseGame() {
        if (!m_booted) return;
        m_booted = false;
        ShutdownGame();
        WindowMgr::Instance().Reset();
        engine::Tweens().Clear();
        engine::UI().Uninstall();
        engine::UI().Reset();
        engine::GetApp().ClearStages();
        engine::GetRenderer().Shutdown();
    }

    // The fingertip (the hand's pivot) in output pixels, bottom-left origin.
    engine::Vec2 Fingertip() {
        engine::UI().UpdateLayout();
        engine::Node* hand = TutorialProxy::Instance().rectFinger;
        const auto* parent = hand->Parent()->GetComponent<engine::RectTransform>();
        const engine::Vec3 local = hand->LocalPosition();
        return parent->LocalToScreen().Apply(engine::Vec2{local.x, local.y});
    }

    // The node the UI gives a press at `pixel` to (null: none, the world's).
    engine::Node* UITop(engine::Vec2 pixel) {
        const std::vector<engine::Graphic*> hits = engine::UI().RaycastAll(pixel);
        return hits.empty() ? nullptr : hits.front()->NodePtr();
    }

    // Along one pass of the showing hand, every fingertip position reaches what the step waits
    // for: the control, or (through the main window's touch area) the tagged scene collider.
    void ExpectHandOnTarget(TutorialType type, engine::Node* control, std::string_view tag) {
        engine::Node* touchArea = window->Find("Event");
        for (int sample = 0; sample < 8; ++sample) {
            const engine::Vec2 tip = Fingertip();
            const std::string at = Name(m_size) + " " + std::string(EnumName(type)) + " sample " +
                                   std::to_string(sample) + " at (" + std::to_string(tip.x) + ", " +
                                   std::to_string(tip.y) + ")";
            EXPECT_TRUE(tip.x >= 0 && tip.y >= 0 && tip.x < m_size.width && tip.y < m_size.height) << at;
            engine::Node* top = UITop(tip);
            if (control != nullptr) {
                EXPECT_TRUE(Within(top, control))
                    << at << ": the press goes to " << (top ? top->Name() : std::string("nothing"));
            } else {
                EXPECT_EQ(top, touchArea) << at << ": covered by " << (top ? top->Name() : std::string("-"));
                if (!tag.empty()) {
                    const auto hit = engine::Raycast(*camera, tip);
                    EXPECT_TRUE(hit && hit->node->CompareTag(tag))
                        << at << ": the ray meets " << (hit ? hit->node->Name() : std::string("nothing"));
                }
            }
            Frames(7);  // 8 samples over about one pass
        }
    }

    void PushMouse(Uint32 type, engine::Vec2 at) {
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(at.x), y = m_size.height - static_cast<int>(at.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    void Tap(engine::Vec2 at) {
        PushMouse(SDL_MOUSEBUTTONDOWN, at);
        Frames(1);
        PushMouse(SDL_MOUSEBUTTONUP, at);
        Frames(1);
    }

    engine::Camera* camera = nullptr;
    engine::Node* window = nullptr;
    Size m_size{};
    bool m_booted = false;
};

std::optional<TutorialType> Showing() {
    const TutorialProxy& proxy = TutorialProxy::Instance();
    if (!proxy.isTutorial) return std::nullopt;
    return proxy.ShowingType();
}

TEST_F(FirstScreenTest, EveryTutorialHandPointsAtWhatItsStepWaitsFor) {
    for (const Size size : kSizes) {
        // A grade that lets the upgrade items and the next city be bought.
        Boot(size, [] { LocalSave::SetInt("Grade0", MapMgr::MAP_UNLOCK_LEVEL); });
        if (HasFatalFailure()) return;
        std::set<TutorialType> seen;
        // Money for every purchase the steps teach; the steps come as the game raises them.
        CurrencyMgr::Instance().AddGold(BigNumber(1e6), 0);
        Frames(2);
        for (int round = 0; round < 12 && seen.size() < 7; ++round) {
            if (!Showing()) {
                // The slide step comes from the police (a second thief); raise it as they do.
                if (!TutorialProxy::Instance().isSlideTutorial)
                    Send::SendMsg(SendType::TutorialStart, Payload{TutorialType::Slide, engine::Vec3{}});
                Advance(1.2);
                if (!Showing()) CurrencyMgr::Instance().AddGold(BigNumber(1e6), 0), Frames(2);
            }
            const std::optional<TutorialType> type = Showing();
            if (!type) continue;
            seen.insert(*type);
            TutorialProxy& proxy = TutorialProxy::Instance();
            switch (*type) {
                case TutorialType::Touch:
                case TutorialType::TouchPrison: {
                    const char* tag = *type == TutorialType::Touch ? "PoliceSpeedUp" : "WorkSpeedUp";
                    ExpectHandOnTarget(*type, nullptr, tag);
                    Tap(Fingertip());
                    break;
                }
                case TutorialType::Slide: {
                    ExpectHandOnTarget(*type, nullptr, {});
                    const engine::Vec2 from = Fingertip();
                    PushMouse(SDL_MOUSEBUTTONDOWN, from);
                    Frames(1);
                    for (int step = 1; step <= 5; ++step) {
                        PushMouse(SDL_MOUSEMOTION, from + engine::Vec2{0, 0.04f * m_size.height * step});
                        Frames(1);
                    }
                    PushMouse(SDL_MOUSEBUTTONUP, from + engine::Vec2{0, 0.2f * m_size.height});
                    Frames(1);
                    Advance(0.7);
                    break;
                }
                case TutorialType::UpdateBottom:
                case TutorialType::Work: {
                    engine::Node* button = nullptr;
                    // The row of the record the step upgrades: arrest or work.
                    const std::string label = *type == TutorialType::Work ? "Prison" : "Arrest";
                    engine::Node* content = window->Find("BottomPanel/Content");
                    for (int i = 0; i < content->ChildCount(); ++i) {
                        engine::Node* item = content->Child(i);
                        engine::Node* text = item->Find("txtDes");
                        if (text && item->ActiveInHierarchy() && text->GetComponent<engine::Text>() &&
                            text->GetComponent<engine::Text>()->GetText() == label)
                            button = item->Find("btnUpgrade");
                    }
                    ASSERT_NE(button, nullptr) << label;
                    ExpectHandOnTarget(*type, button, {});
                    Tap(Fingertip());
                    break;
                }
                case TutorialType::Map:
                case TutorialType::Ornaments: {
                    engine::Node* button = window->Find(
                        *type == TutorialType::Map ? "RightPanel/btnPlace" : "RightPanel/btnEquipUpgrade");
                    ExpectHandOnTarget(*type, button, {});
                    Tap(Fingertip());
                    Advance(0.6);
                    const char* opened =
                        *type == TutorialType::Map ? "CitySelectWindow" : "OrnamentUpgradeWindow";
                    EXPECT_TRUE(WindowMgr::Instance().IsOpen(opened)) << Name(size) << " " << opened;
                    // The ornament step ends with a purchase in that window.
                    if (*type == TutorialType::Ornaments)
                        Send::SendMsg(SendType::TutorialEnd, Payload{TutorialType::Ornaments});
                    WindowMgr::Instance().CloseWindow(opened);
                    Advance(0.6);
                    break;
                }
            }
            EXPECT_TRUE(proxy.IsFinished(*type))
                << Name(size) << " " << EnumName(*type) << " not finished by its gesture";
        }
        std::string missing;
        for (int t = 0; t < 7; ++t)
            if (!seen.contains(static_cast<TutorialType>(t)))
                missing += " " + std::string(EnumName(static_cast<TutorialType>(t)));
        EXPECT_EQ(missing, "") << Name(size) << ": steps never shown";
    }
}

// The part of the screen no panel covers, in output pixels (bottom-left origin): below the top
// bar, above the bottom panel's highest row, left of the right-hand buttons.
struct FreeArea {
    float left = 0, right = 0, bottom = 0, top = 0;
    bool Contains(engine::Vec3 p) const { return p.x > left && p.x < right && p.y > bottom && p.y < top; }
};

TEST_F(FirstScreenTest, TheCameraFramesTheStationAndThePrisonGateWhereNoPanelCovers) {
    for (const Size size : kSizes) {
        // All three rows of the bottom panel show: the arrest, prison and income records.
        Boot(size, [] {
            LocalSave::SetInt("Arrest_Level0", 5);
            LocalSave::SetInt("Work_Level0", 2);
        });
        if (HasFatalFailure()) return;
        engine::UI().UpdateLayout();
        FreeArea free;
        free.right = static_cast<float>(size.width);
        free.top = window->Find("imgTopBg")->GetComponent<engine::RectTransform>()->ScreenBounds().y;
        engine::Node* content = window->Find("BottomPanel/Content");
        int rows = 0;
        for (int i = 0; i < content->ChildCount(); ++i) {
            engine::Node* item = content->Child(i);
            if (!item->ActiveInHierarchy()) continue;
            ++rows;
            const engine::RectF r = item->GetComponent<engine::RectTransform>()->ScreenBounds();
            free.bottom = std::max(free.bottom, r.y + r.h);
        }
        free.bottom =
            std::max(free.bottom, content->GetComponent<engine::RectTransform>()->ScreenBounds().y +
                                      content->GetComponent<engine::RectTransform>()->ScreenBounds().h);
        free.right =
            window->Find("RightPanel/btnSetting")->GetComponent<engine::RectTransform>()->ScreenBounds().x;
        EXPECT_EQ(rows, 3) << Name(size);

        engine::Node* map = SceneMgr::Instance().GetMapObj(0);
        engine::Node* station = engine::CurrentScene().Find("Paths/Map0/Paths/Path1/Walk/point0");
        ASSERT_NE(station, nullptr);
        ASSERT_NE(map, nullptr);
        // The gate prisoners come in by and the gate of the first prison layout they leave by.
        const char* const gates[] = {"Prison/Gate/left", "Prison/Gate/right", "Prison/Prison_1/Gate/left",
                                     "Prison/Prison_1/Gate/right"};
        auto* follow = camera->GetNode().GetComponent<CameraFollowProxy>();
        ASSERT_NE(follow, nullptr);
        const auto expectFramed = [&](const char* view, const char* what, engine::Node* node) {
            const engine::Vec3 p = camera->WorldToScreen(node->Position());
            EXPECT_TRUE(free.Contains(p))
                << Name(size) << " " << view << ": " << what << " at (" << p.x << ", " << p.y << "), free ("
                << free.left << ".." << free.right << ", " << free.bottom << ".." << free.top << ")";
        };
        EXPECT_EQ(camera->GetNode().Position(), follow->camera1Pos);
        expectFramed("view 1", "station point", station);
        follow->Drag(true, false, {100, 100});
        follow->Drag(false, true, {100, 200});
        Advance(CameraFollowProxy::MOVE_TIME + 0.1);
        EXPECT_EQ(camera->GetNode().Position(), follow->camera2Pos);
        for (const char* wing : gates) {
            engine::Node* node = map->Find(wing);
            ASSERT_NE(node, nullptr) << wing;
            expectFramed("view 2", wing, node);
        }
    }
}

}  // namespace
