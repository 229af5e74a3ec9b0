// Headless pictures of the idle loop: a chain of handcuffed thieves behind an officer in the city
// (view 1) and prisoners working in the prison (view 2). The PNGs are written to the system's
// temporary folder, "cellblock-screenshots/", for a look; the test checks what must be in them.

#include <filesystem>

#include "IdleLoopFixture.h"
#include "engine/camera/Camera.h"
#include "engine/render/Renderer.h"

namespace {

class LoopScreenshotTest : public IdleLoopFixture {
  protected:
    void SetUp() override {
        IdleLoopFixture::SetUp();
        ASSERT_TRUE(engine::GetRenderer().InitHeadless(540, 960));
        std::filesystem::create_directories(Folder());
    }
    void TearDown() override {
        engine::GetRenderer().Shutdown();
        IdleLoopFixture::TearDown();
    }

    static std::filesystem::path Folder() {
        return std::filesystem::temp_directory_path() / "cellblock-screenshots";
    }
    // Points the main camera (pitched 45° down) at a ground point with a given half-height.
    static void LookAt(engine::Vec3 ground, float size) {
        engine::Node* camera = Find("Main Camera");
        ASSERT_NE(camera, nullptr);
        camera->SetPosition({ground.x, 64.87f, ground.z - 64.87f});
        camera->GetComponent<engine::Camera>()->SetOrthographicSize(size);
    }
    static bool Shoot(const std::string& name) {
        engine::GetRenderer().RenderFrame(engine::CurrentScene());
        return engine::GetRenderer().SaveScreenshot((Folder() / name).string());
    }
};

TEST_F(LoopScreenshotTest, ViewOneAChainOfHandcuffedThievesBehindAnOfficer) {
    Start([] { SetLevel(0, DataType::Arrest, 5); });
    Police* leader = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (Police* p : Officers().policeList[0]) {
                const auto& chain = Thieves().thieflist[0][p->id];
                int cuffed = 0;
                for (Thief* t : chain) cuffed += t->animState == ThiefAnimState::PrayWalk;
                if (cuffed >= 3 && p->state == PoliceState::Patrol && p->animState == PoliceAnimState::Walk) {
                    leader = p;
                    return true;
                }
            }
            return false;
        },
        240));
    // Until the officer has walked on for a while, so that the chain has straightened out.
    int walking = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            const engine::Vec3 v = leader->move->Velocity();
            walking = v.x * v.x + v.z * v.z > 25 ? walking + 1 : 0;
            return walking >= 60;
        },
        30));
    for (Thief* t : Thieves().thieflist[0][leader->id]) {
        ASSERT_NE(t->view, nullptr);
        EXPECT_TRUE(t->view->figure->Handcuffed());
        EXPECT_LT(GroundDistance(t->thief->Position(), leader->police->Position()), 16.0f);
    }
    // Frame the officer and its chain together.
    engine::Vec3 middle = leader->police->Position();
    const auto& chain = Thieves().thieflist[0][leader->id];
    for (Thief* t : chain) middle = middle + t->thief->Position();
    middle = middle * (1.0f / static_cast<float>(chain.size() + 1));
    LookAt(middle, 15);
    EXPECT_TRUE(Shoot("view1_chain.png"));
}

TEST_F(LoopScreenshotTest, ViewTwoPrisonersAtWork) {
    Start([] {
        SetLevel(0, DataType::Work, 16);
        LocalSave::SetInt("Prisoner_Num0", 40);
    });
    ASSERT_TRUE(RunUntil(
        [&] {
            int working = 0;
            for (Prisoner* p : Prisons().allQueue[0]) working += p->animState == PrisonerAnimState::Act;
            return working >= 8;
        },
        60));
    for (Prisoner* p : Prisons().allQueue[0]) {
        if (p->animState != PrisonerAnimState::Act) continue;
        ASSERT_NE(p->view, nullptr);
        EXPECT_NE(p->view->figure->Motion(), engine::FigureMotion::Walk);
    }
    LookAt({0, 0, -96}, 24);
    EXPECT_TRUE(Shoot("view2_work.png"));
}

}  // namespace
