// The prison seen from the second viewpoint: each layout's stations, built, are visible where they
// stand (6, 16, then 32 of them), and the picture is written as PNG (to $CELLBLOCK_SHOTS when set,
// so a developer can look at it).

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "engine/app/App.h"
#include "engine/camera/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "game/core/EngineExt.h"
#include "game/economy/MapMgr.h"
#include "game/sim/CameraFollowProxy.h"
#include "game/sim/SceneMgr.h"
#include "game/sim/SimComponents.h"
#include "game/sim/WorkUpdateProxy.h"

namespace {

// Indexed by layout - 1, and has to agree with the station counts that CityContentTest requires of
// the shipped scene.
constexpr int kStations[] = {6, 16, 32};

// A saved picture read back for comparison. The surface stays null when the file cannot be loaded
// or converted, so it is to be checked before At is used. The object owns the surface and frees
// it, so it is not meant to be copied.
struct Pixels {
    SDL_Surface* surface = nullptr;
    explicit Pixels(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            // A fixed format of 32 bits per pixel, whatever the PNG was stored as, lets At read
            // each pixel as one Uint32 and makes values from two pictures comparable.
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Pixels() {
        if (surface) SDL_FreeSurface(surface);
    }
    Uint32 At(int x, int y) const {
        // Rows are stepped in bytes, because the pitch is a byte count and may be larger than the
        // width times 4. Neither x nor y is checked here; callers keep them inside the picture.
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        return reinterpret_cast<const Uint32*>(row)[x];
    }
};

// Builds the renderer and the world anew for each test, so stations built or items shown by one
// test cannot turn up in the pictures of another.
class PrisonLayoutShot : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterSimComponents();
        // The tests repeat this size as literals when they flip y and check the bounds, so all of
        // these change together.
        ASSERT_TRUE(renderer.InitHeadless(540, 960));
        engine::CurrentScene().Clear();
        // The city is chosen before the world is built and the scene manager starts. The paths
        // used by the tests all name Map0.
        MapMgr::Instance().SetCurrentMapId(0);
        ASSERT_TRUE(EngineExt::InstantiateCityWorld());
        SceneMgr::Instance().Init();
        camera = engine::CurrentScene().Find("Main Camera");
        ASSERT_NE(camera, nullptr);
        Frame();
        // Both pictures of a comparison need this same viewpoint. If the camera moved between
        // them, pixels would differ without anything having been built.
        camera->SetPosition(camera->GetComponent<CameraFollowProxy>()->camera2Pos);
    }
    void TearDown() override {
        // Tweens go first, so that none is left referring to a node of the cleared scene, and the
        // renderer is shut down last.
        engine::Tweens().Clear();
        engine::CurrentScene().Clear();
        renderer.Shutdown();
    }
    // Advances by a fixed 1/60 second instead of measured time, and updates the tweens in the same
    // step.
    void Frame() {
        engine::GetApp().Frame(1.0 / 60);
        engine::Tweens().Update();
    }
    // Draws the scene as it stands without advancing time, so callers run Frame first when a
    // change needs it. A failed save is reported, but the path is still returned.
    std::string Shot(const std::string& name) {
        renderer.RenderFrame(engine::CurrentScene());
        const char* keep = std::getenv("CELLBLOCK_SHOTS");
        const std::string path = keep ? std::string(keep) + "/" + name : dir.File(name);
        EXPECT_TRUE(renderer.SaveScreenshot(path));
        return path;
    }
    static WorkUpdateProxy* Station(int layout, int n) {
        engine::Node* node = engine::CurrentScene().Find(
            "Works/Map0/Prison/Prison_" + std::to_string(layout) + "/Man/" + std::to_string(n));
        return node ? node->GetComponent<WorkUpdateProxy>() : nullptr;
    }

    engine::Renderer renderer;
    testing_support::TempDir dir;
    // Belongs to the scene, so it is valid only until the scene is cleared.
    engine::Node* camera = nullptr;
};

TEST_F(PrisonLayoutShot, EveryBuiltStationOfEachLayoutShows) {
    engine::Node* prison = engine::CurrentScene().Find("Scene/Map0/Prison");
    ASSERT_NE(prison, nullptr);
    for (int layout = 1; layout <= 3; ++layout) {
        // Exactly one layout is active at a time, so stations of the other two cannot appear in
        // its pictures.
        for (int n = 1; n <= 3; ++n) prison->Find("Prison_" + std::to_string(n))->SetActive(n == layout);
        Frame();
        const std::string empty = Shot("prison" + std::to_string(layout) + "_empty.png");
        for (int n = 1; n <= kStations[layout - 1]; ++n) {
            WorkUpdateProxy* station = Station(layout, n);
            ASSERT_NE(station, nullptr);
            // Every fifth station gets the Update state, so both looks are tested: station 5 in
            // layout 1, and 5, 10 and 15 in layout 2.
            station->SetWork(n % 5 == 0 ? WorkUpdateState::Update : WorkUpdateState::Normal);
        }
        // Twenty steps give the stations a third of a second to appear before the second picture.
        for (int i = 0; i < 20; ++i) Frame();
        const std::string built = Shot("prison" + std::to_string(layout) + ".png");
        Pixels before(empty), after(built);
        ASSERT_NE(before.surface, nullptr);
        ASSERT_NE(after.surface, nullptr);
        const engine::Camera* view = camera->GetComponent<engine::Camera>();
        for (int n = 1; n <= kStations[layout - 1]; ++n) {
            // Aims one unit above the station's origin, to hit what was built there and not the
            // ground at its foot.
            const engine::Vec3 s =
                view->WorldToScreen(Station(layout, n)->GetNode().Position() + engine::Vec3{0, 1, 0});
            // Screen y counts from the bottom and picture rows from the top, so a screen y of 0.5
            // becomes row 959.
            const int x = static_cast<int>(s.x), y = 960 - 1 - static_cast<int>(s.y);
            // Guards the reads below, since At does not check its range.
            ASSERT_TRUE(x >= 0 && x < 540 && y >= 0 && y < 960) << "layout " << layout << " station " << n;
            EXPECT_NE(before.At(x, y), after.At(x, y)) << "layout " << layout << " station " << n;
        }
        for (int n = 1; n <= kStations[layout - 1]; ++n) Station(layout, n)->SetWork(WorkUpdateState::None);
    }
}

TEST_F(PrisonLayoutShot, BoughtUpgradeItemsShowInThePrison) {
    // Taken while the items are still switched off, as the scene ships them, to serve as the
    // baseline.
    const std::string empty = Shot("upgrades_none.png");
    // Each item with a height at which it shows (a guard's chest, not the gap between his legs).
    const std::pair<const char*, float> items[] = {{"PoliceStation", 1.2f},
                                                   {"Light/UpgradeLight", 3.0f},
                                                   {"Police/UpgradePolice", 3.0f},
                                                   {"PoliceCar/UpgradeCop", 1.2f}};
    engine::Node* upgrade = engine::CurrentScene().Find("Scene/Map0/Prison/Prison_1/UPGRADE");
    ASSERT_NE(upgrade, nullptr);
    // Switches on all direct children, then judges four chosen spots in a single picture.
    for (int i = 0; i < upgrade->ChildCount(); ++i) upgrade->Child(i)->SetActive(true);
    Frame();
    const std::string shown = Shot("upgrades.png");
    Pixels before(empty), after(shown);
    const engine::Camera* view = camera->GetComponent<engine::Camera>();
    for (const auto& [item, height] : items) {
        engine::Node* node = upgrade->Find(item);
        ASSERT_NE(node, nullptr) << item;
        const engine::Vec3 s = view->WorldToScreen(node->Position() + engine::Vec3{0, height, 0});
        const int x = static_cast<int>(s.x), y = 960 - 1 - static_cast<int>(s.y);
        ASSERT_TRUE(x >= 0 && x < 540 && y >= 0 && y < 960) << item;
        EXPECT_NE(before.At(x, y), after.At(x, y)) << item;
    }
}

}  // namespace
